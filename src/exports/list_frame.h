// The list frame that every list-filling export shares (the five device
// enumerations, the GenTL interface and device enumerations, the action
// command's answers), in the order of the call: what goes in before the
// call, an empty list on the stack, one library call, what goes back into
// the host's cluster, then the list converted into the host's array
// whatever the status and the library's count into the host's integer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "brisquel.h"
#include "exports/traced.h"
#include "host/host_guard.h"
#include "host/host_memory.h"
#include "trace/call_trace.h"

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
// `describe` names the export's own arguments for the trace (after
// `before`, so that it sees what the library receives); the frame adds the
// count pointer and the array of `elementSize`-byte elements.
template <typename List, typename Before, typename Call, typename After, typename Describe>
[[gnu::always_inline]] inline uint32_t EnumerateIntoHostArray(
    host::HostGuard& guard, int32_t* pnCount, HostArray hList, const char* countParameter, const char* listParameter,
    std::size_t elementSize, uint32_t (*convert)(const List&, HostArray, host::HostGuard&), Before&& before,
    Call&& call, After&& after, Describe&& describe) {
    CallTrace trace(guard.exportName());
    if (pnCount == nullptr) {
        // Refused before the host's cluster is read: the line names only
        // the count pointer.
        if (trace.on()) [[unlikely]] {
            trace.line().Pointer(countParameter, pnCount);
            trace.Status(ERR_INVALID_PARAMETER);
        }
        return ERR_INVALID_PARAMETER;
    }
    before();
    if (trace.on()) [[unlikely]] {
        describe(trace.line());
        trace.line().Pointer(countParameter, pnCount);
        TraceArray(trace.line(), listParameter, hList, elementSize, guard);
    }
    guard.Enter(listParameter);
    List list{};
    const uint32_t status = call(&list);
    after();
    *pnCount = static_cast<int32_t>(convert(list, hList, guard));
    if (trace.on()) [[unlikely]] {
        trace.Status(status);
        TraceList(trace, *pnCount, guard);
    }
    return status;
}

// The frame of an enumeration that takes no cluster.
template <typename List, typename Call, typename Describe>
uint32_t EnumerateIntoHostArray(host::HostGuard& guard, int32_t* pnCount, HostArray hList, const char* countParameter,
                                const char* listParameter, std::size_t elementSize,
                                uint32_t (*convert)(const List&, HostArray, host::HostGuard&), Call&& call,
                                Describe&& describe) {
    return EnumerateIntoHostArray(guard, pnCount, hList, countParameter, listParameter, elementSize, convert, NoStep{},
                                  call, NoStep{}, describe);
}

}  // namespace brisquel::exports
