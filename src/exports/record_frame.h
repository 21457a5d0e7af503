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
#include "host/host_memory.h"
#include "trace/call_trace.h"

namespace brisquel::exports {

using host::CopyNumber;

// The export a frame serves, for its trace: its name, its guard when it
// moves a text through one, and the name of its cluster parameter.
struct Traced {
    const char* exportName;
    const host::HostGuard* guard;  // null when the export moves no text
    const char* cluster;           // "pSaveParam"
};

// What a frame's trace adds after the status: nothing, unless an export
// shows an output of its record (the string value as it went out).
struct NoOutputs {
    template <typename Trace, typename Record>
    void operator()(Trace&, const Record&) const noexcept {}
};

// The entry line names the arguments as values. A null cluster is refused
// before anything is read or called. Otherwise the record starts as zero
// bytes (its alignment gaps are named fields, so none is left
// indeterminate), `fill` moves the host's values in, the library is called
// once, and `copyBack` moves what the library may have written into the
// cluster whatever the status: the host learns the outcome from the status
// alone. The status is returned unchanged. A fill that returns a reason
// (a literal naming the parameter, "pFilePath null") refuses the call
// instead; one that returns null, or nothing, lets it go ahead. `describe`
// names the arguments for the trace, `outputs` what the record brought
// back.
//
// The steps are written once, for a Trace that is a CallTrace or, when the
// trace is known to be off, a NoTrace: the image exports are so small that a
// test of the trace at every step would cost a fifth of their work.
template <typename Trace, typename Record, typename Cluster, typename Fill, typename Call, typename CopyBack,
          typename Describe, typename Outputs>
[[gnu::always_inline]] inline uint32_t RecordCall(Traced traced, Cluster* cluster, Fill& fill, Call& call,
                                                  CopyBack& copyBack, Describe& describe, Outputs& outputs) {
    static_assert(std::is_trivially_copyable_v<Record> && std::is_aggregate_v<Record>);
    constexpr bool kTraced = std::is_same_v<Trace, CallTrace>;
    [[maybe_unused]] Trace trace(traced.exportName);
    if constexpr (kTraced) {
        trace.Enter(describe);
        describe(trace.line());
    }
    if (cluster == nullptr) {
        if constexpr (kTraced) {
            trace.Refused(traced.cluster, "null");
        }
        return ERR_INVALID_PARAMETER;
    }
    Record record{};
    if constexpr (std::is_same_v<std::invoke_result_t<Fill&, Record&, const Cluster&>, const char*>) {
        // A fill that can refuse: what the host passed does not fit the
        // record, and the library is not called.
        if (const char* refusal = fill(record, std::as_const(*cluster)); refusal != nullptr) {
            if constexpr (kTraced) {
                trace.Refused(refusal, nullptr);
            }
            return ERR_INVALID_PARAMETER;
        }
    } else {
        fill(record, std::as_const(*cluster));
    }
    const uint32_t status = call(&record);
    copyBack(std::as_const(record), *cluster);
    if constexpr (kTraced) {
        trace.Status(status);
        outputs(trace, std::as_const(record));
        if (traced.guard != nullptr) {
            TraceTexts(trace, *traced.guard, true);
        }
    }
    return status;
}

// The first call of the process, which reads the switch, and every call
// with the trace on come here, out of the way of the path without it. The
// export's names come apart, in registers: a 24-byte Traced would be built
// in memory on the path without the trace too.
template <typename Record, typename Cluster, typename Fill, typename Call, typename CopyBack, typename Describe,
          typename Outputs>
[[gnu::noinline, gnu::cold]] uint32_t TracedRecordCall(const char* exportName, const host::HostGuard* guard,
                                                       const char* clusterName, Cluster* cluster, Fill fill, Call call,
                                                       CopyBack copyBack, Describe describe, Outputs outputs) {
    const Traced traced{exportName, guard, clusterName};
    if (!TraceIsOn()) {
        return RecordCall<NoTrace, Record>(traced, cluster, fill, call, copyBack, describe, outputs);
    }
    return RecordCall<CallTrace, Record>(traced, cluster, fill, call, copyBack, describe, outputs);
}

template <typename Record, typename Cluster, typename Fill, typename Call, typename CopyBack, typename Describe,
          typename Outputs = NoOutputs>
[[gnu::always_inline]] inline uint32_t CallWithRecord(Traced traced, Cluster* cluster, Fill&& fill, Call&& call,
                                                      CopyBack&& copyBack, Describe&& describe,
                                                      Outputs&& outputs = Outputs{}) {
    if (!TraceKnownOff()) [[unlikely]] {
        return TracedRecordCall<Record>(traced.exportName, traced.guard, traced.cluster, cluster, fill, call, copyBack,
                                        describe, outputs);
    }
    return RecordCall<NoTrace, Record>(traced, cluster, fill, call, copyBack, describe, outputs);
}

// A copy-back for a cluster the export only reads: nothing goes back.
struct NothingBack {
    template <typename Record, typename Cluster>
    void operator()(const Record&, const Cluster&) const noexcept {}
};

}  // namespace brisquel::exports
