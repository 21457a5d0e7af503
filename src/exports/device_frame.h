// The cluster frame: the call of every export that takes one cluster to
// build one record from (handle creation, the access tests, the information
// and multicast queries, the GenTL handle creation). Only the library
// function and, for the information queries, the write-back differ, so the
// order of the steps is written here once.
#pragma once

#include <cstdint>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "exports/traced.h"
#include "host/host_guard.h"
#include "trace/call_trace.h"

namespace brisquel::exports {

template <typename Record, typename Cluster>
using ClusterToRecord = Record (*)(const Cluster&, host::HostGuard&);

// The entry line names the arguments as values. A null cluster gives
// `refused` before anything is read or called. Otherwise the record is
// built from the cluster under the call's guard (`exportName` names the
// call in its report and its trace lines), and `call` receives it, the
// guard and the trace, calls the library once and returns its result
// unchanged. `describe` names the arguments for the trace from the record
// the library receives, or as values when handed none (on entry, and when
// refused).
template <typename Record, typename Cluster, typename Result, typename Call, typename Describe>
[[gnu::always_inline]] inline Result CallWithCluster(const char* exportName, const Cluster* cluster, Result refused,
                                                     ClusterToRecord<Record, Cluster> toRecord, Call&& call,
                                                     Describe&& describe) {
    host::HostGuard guard(exportName, "pDeviceCluster");
    CallTrace trace(exportName);
    if (trace.on()) [[unlikely]] {
        trace.Enter([&](TraceLine& t) { describe(t, static_cast<const Record*>(nullptr)); });
    }
    if (cluster == nullptr) {
        if (trace.on()) [[unlikely]] {
            trace.line().ValuesOnly();
            describe(trace.line(), static_cast<const Record*>(nullptr));
            TraceRefusal(trace, refused, "pDeviceCluster");
        }
        return refused;
    }
    Record record = toRecord(*cluster, guard);
    if (trace.on()) [[unlikely]] {
        describe(trace.line(), &record);
    }
    const Result result = call(record, guard, trace);
    if (trace.on()) [[unlikely]] {
        TraceResult(trace, result);
        TraceTexts(trace, guard, false);
    }
    return result;
}

// A record the library hands back is written into the host's cluster only
// when the query succeeded and the device kept the transport type the host
// described: a cluster of the other shape holds numbers where the record's
// texts would need string handles. The trace says which it was.
template <typename Cluster>
uint32_t WriteBackOnSuccess(uint32_t status, const vantoro::DeviceInfo& record, Cluster& cluster,
                            host::HostGuard& guard, CallTrace& trace,
                            void (*write)(const vantoro::DeviceInfo&, Cluster&, host::HostGuard&)) {
    const bool writes = status == 0 && record.stHeader.nTLayerType == cluster.stHeader.nTLayerType;
    if (writes) {
        write(record, cluster, guard);
    }
    if (trace.on()) [[unlikely]] {
        trace.Later(writes ? "written back" : "not written back: a failure, or the device's type is not the cluster's");
    }
    return status;
}

}  // namespace brisquel::exports
