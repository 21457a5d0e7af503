// The device frame: the call of every export that takes one device cluster
// (handle creation, the access tests, the information and multicast
// queries). Only the library function and, for the information queries,
// the write-back differ, so the order of the steps is written here once.
#pragma once

#include <cstdint>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host/host_guard.h"

namespace brisquel::exports {

template <typename Cluster>
using ClusterToRecord = vantoro::DeviceInfo (*)(const Cluster&, host::HostGuard&);

// A null cluster gives `refused` before anything is read or called.
// Otherwise the record is built from the cluster under the call's guard
// (`exportName` names the call in its report) and `call` receives it and
// the guard, calls the library once and returns its result unchanged.
template <typename Cluster, typename Result, typename Call>
Result CallWithDeviceCluster(const char* exportName, const Cluster* cluster, Result refused,
                             ClusterToRecord<Cluster> toRecord, Call&& call) {
    if (cluster == nullptr) {
        return refused;
    }
    host::HostGuard guard(exportName, "pDeviceCluster");
    vantoro::DeviceInfo record = toRecord(*cluster, guard);
    return call(record, guard);
}

// A record the library hands back is written into the host's cluster only
// when the query succeeded and the device kept the transport type the host
// described: a cluster of the other shape holds numbers where the record's
// texts would need string handles.
template <typename Cluster>
uint32_t WriteBackOnSuccess(uint32_t status, const vantoro::DeviceInfo& record, Cluster& cluster,
                            host::HostGuard& guard,
                            void (*write)(const vantoro::DeviceInfo&, Cluster&, host::HostGuard&)) {
    if (status == 0 && record.stHeader.nTLayerType == cluster.stHeader.nTLayerType) {
        write(record, cluster, guard);
    }
    return status;
}

}  // namespace brisquel::exports
