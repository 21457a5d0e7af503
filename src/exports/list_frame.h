// The list frame that every list-filling export shares (the five device
// enumerations, the GenTL interface and device enumerations, the action
// command's answers): an empty list on the stack, one library call, the
// list converted into the host's array whatever the status, the library's
// count into the host's integer.
#pragma once

#include <cstdint>
#include <cstring>

#include "brisquel.h"
#include "host/host_guard.h"
#include "host/host_memory.h"

namespace brisquel::exports {

// A null count pointer or array handle (or block) would have the host's
// memory written through null; it is refused before the library is called.
// `call` receives the zero-filled list and returns the library's status.
// The array is filled under the call's guard (null: none).
template <typename List, typename LibraryCall>
uint32_t EnumerateIntoHostArray(host::HostGuard* guard, int32_t* pnCount, HostArray hList,
                                uint32_t (*convert)(const List&, const host::HostArrayView&), LibraryCall&& call) {
    const host::HostArrayView array(hList, guard);
    if (pnCount == nullptr || !array.valid()) {
        return ERR_INVALID_PARAMETER;
    }
    List list;
    std::memset(&list, 0, sizeof list);
    const uint32_t status = call(&list);
    *pnCount = static_cast<int32_t>(convert(list, array));
    return status;
}

}  // namespace brisquel::exports
