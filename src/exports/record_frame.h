// The record frame: the call of every export that moves one host cluster
// into one camera-library record (the image and file exports, the string-
// value query), calls one function with it and moves the library's outputs
// back. Only the field lists differ, so the order of the steps is written
// here once and each export names its fields.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "brisquel.h"
#include "exports/traced.h"
#include "host/host_guard.h"
#include "trace/call_trace.h"

namespace brisquel::exports {

// A number moves at its own width, bit for bit. Both sides must declare it
// with the same type, so a field declared at the wrong width on one side
// does not build instead of being widened or cut.
template <typename To, typename From>
void CopyNumber(To& to, const From& from) {
    static_assert(std::is_same_v<To, From>, "a number crosses at one width");
    to = from;
}

// The export a frame serves, for its trace: its name, and its guard when it
// moves a text through one.
struct Traced {
    const char* exportName;
    const host::HostGuard* guard;  // null when the export moves no text
};

// A null cluster is refused before anything is read or called. Otherwise the
// record starts as zero bytes (its alignment gaps are named fields, so none
// is left indeterminate), `fill` moves the host's values in, the library is
// called once, and `copyBack` moves what the library may have written into
// the cluster whatever the status: the host learns the outcome from the
// status alone. The status is returned unchanged. A fill that returns false
// refuses the call instead. `describe` names the arguments for the trace.
template <typename Record, typename Cluster, typename Fill, typename Call, typename CopyBack, typename Describe>
uint32_t CallWithRecord(Traced traced, Cluster* cluster, Fill&& fill, Call&& call, CopyBack&& copyBack,
                        Describe&& describe) {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_aggregate_v<Record>);
    CallTrace trace(traced.exportName);
    if (trace.on()) {
        describe(trace.line());
    }
    if (cluster == nullptr) {
        if (trace.on()) {
            trace.Status(ERR_INVALID_PARAMETER);
        }
        return ERR_INVALID_PARAMETER;
    }
    Record record{};
    if constexpr (std::is_same_v<std::invoke_result_t<Fill&, Record&, const Cluster&>, bool>) {
        // A fill that can refuse: what the host passed does not fit the
        // record, and the library is not called.
        if (!fill(record, std::as_const(*cluster))) {
            if (trace.on()) {
                trace.Status(ERR_INVALID_PARAMETER);
            }
            return ERR_INVALID_PARAMETER;
        }
    } else {
        fill(record, std::as_const(*cluster));
    }
    const uint32_t status = call(&record);
    copyBack(std::as_const(record), *cluster);
    if (trace.on()) {
        trace.Status(status);
        if (traced.guard != nullptr) {
            TraceTexts(trace, *traced.guard, true);
        }
    }
    return status;
}

// A copy-back for a cluster the export only reads: nothing goes back.
struct NothingBack {
    template <typename Record, typename Cluster>
    void operator()(const Record&, const Cluster&) const noexcept {}
};

}  // namespace brisquel::exports
