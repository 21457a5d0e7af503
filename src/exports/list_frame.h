// The list frame that every list-filling export shares (the five device
// enumerations, the GenTL interface and device enumerations, the action
// command's answers), in the order of the call: what goes in before the
// call, an empty list on the stack, one library call, what goes back into
// the host's cluster, then the list converted into the host's array
// whatever the status and the library's count into the host's integer.
#pragma once

#include <cstdint>
#include <cstring>

#include "brisquel.h"
#include "host/host_guard.h"
#include "host/host_memory.h"

namespace brisquel::exports {

// A step of the frame that an export does not need.
struct NoStep {
    void operator()() const noexcept {}
};

// A null count pointer would have the host's integer written through null:
// it is refused before anything is read or called. An empty array (a null
// handle or block) gets no element and the call goes ahead, so that a host
// learns the count from it. `before` moves the host's cluster in under the
// guard's current parameter; then the guard moves on to `listParameter`,
// `call` receives the zero-filled list and returns the library's status,
// and `after` moves what the library wrote back into the host's cluster.
template <typename List, typename Before, typename Call, typename After>
uint32_t EnumerateIntoHostArray(host::HostGuard& guard, int32_t* pnCount, HostArray hList, const char* listParameter,
                                uint32_t (*convert)(const List&, HostArray, host::HostGuard&), Before&& before,
                                Call&& call, After&& after) {
    if (pnCount == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    before();
    guard.Enter(listParameter);
    List list;
    std::memset(&list, 0, sizeof list);
    const uint32_t status = call(&list);
    after();
    *pnCount = static_cast<int32_t>(convert(list, hList, guard));
    return status;
}

// The frame of an enumeration that takes no cluster.
template <typename List, typename Call>
uint32_t EnumerateIntoHostArray(host::HostGuard& guard, int32_t* pnCount, HostArray hList, const char* listParameter,
                                uint32_t (*convert)(const List&, HostArray, host::HostGuard&), Call&& call) {
    return EnumerateIntoHostArray(guard, pnCount, hList, listParameter, convert, NoStep{}, call, NoStep{});
}

}  // namespace brisquel::exports
