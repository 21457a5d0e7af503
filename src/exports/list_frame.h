// The list frame that every list-filling export shares (the five device
// enumerations, the GenTL interface and device enumerations, the action
// command's answers), in the order of the call: the entry line of the
// trace, the refusals, what goes in before the call, an empty list on the
// stack, one library call, what goes back into the host's cluster, then the
// list converted into the host's array whatever the status and the
// library's count into the host's integer.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The cluster an export reads before the call, which must not be null;
// none when `name` is null.
struct RequiredCluster {
    const void* pointer;
    const char* name;
};
inline constexpr RequiredCluster kNoCluster{nullptr, nullptr};

// A refusal of the export's own, for an argument the library must not be
// called with: the argument's name and why; none when `what` is null.
struct Refusal {
    const char* what;
    const char* reason;
};
inline constexpr Refusal kNoRefusal{nullptr, nullptr};

// What a list export hands the frame about its list.
struct ListParameters {
    const char* count;  // "pnDeviceNum"
    const char* list;   // "hDeviceList"
    std::size_t elementSize;
};

// A null cluster or count pointer would have the host's memory read or
// written through null: either is refused before anything is read or
// called. An empty array (a null handle or block) gets no element and the
// call goes ahead, so that a host learns the count from it. `before` moves
// the host's cluster in under the guard's current parameter; then the
// guard moves on to the list's parameter, `call` receives the zero-filled
// list and returns the library's status, and `after` moves what the
// library wrote back into the host's cluster. `describe` names the export's
// own arguments for the trace: as values on entry and in a refusal
// (line.valuesOnly()), else after `before`, as the library receives them;
// the frame adds the count pointer and the array.
template <typename List, typename Before, typename Call, typename After, typename Describe>
[[gnu::always_inline]] inline uint32_t EnumerateIntoHostArray(
    host::HostGuard& guard, RequiredCluster cluster, int32_t* pnCount, HostArray hList, const ListParameters& p,
    uint32_t (*convert)(const List&, HostArray, host::HostGuard&), Before&& before, Call&& call, After&& after,
    Describe&& describe, Refusal own = kNoRefusal) {
    CallTrace trace(guard.exportName());
    const auto values = [&](TraceLine& t) {
        describe(t);
        t.Pointer(p.count, pnCount).Pointer(p.list, hList);
    };
    if (trace.on()) [[unlikely]] {
        trace.Enter(values);
    }
    const Refusal refused = cluster.name != nullptr && cluster.pointer == nullptr ? Refusal{cluster.name, "null"}
                            : pnCount == nullptr                                  ? Refusal{p.count, "null"}
                                                                                  : own;
    if (refused.what != nullptr) {
        if (trace.on()) [[unlikely]] {
            trace.line().ValuesOnly();
            values(trace.line());
            trace.Refused(refused.what, refused.reason);
        }
        return ERR_INVALID_PARAMETER;
    }
    before();
    if (trace.on()) [[unlikely]] {
        describe(trace.line());
        trace.line().Pointer(p.count, pnCount);
        TraceArray(trace.line(), p.list, hList, p.elementSize, guard);
    }
    guard.Enter(p.list);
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
uint32_t EnumerateIntoHostArray(host::HostGuard& guard, int32_t* pnCount, HostArray hList, const ListParameters& p,
                                uint32_t (*convert)(const List&, HostArray, host::HostGuard&), Call&& call,
                                Describe&& describe, Refusal own = kNoRefusal) {
    return EnumerateIntoHostArray(guard, kNoCluster, pnCount, hList, p, convert, NoStep{}, call, NoStep{}, describe,
                                  own);
}

}  // namespace brisquel::exports
