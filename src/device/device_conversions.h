// Conversions between the host's device clusters and the camera library's
// device record, in both directions and for both host layouts.
#pragma once

#include <cstdint>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host/host_memory.h"

namespace brisquel::device {

// Cluster to record. The record starts as 572 zero bytes; only the fields
// the cluster carries for its own transport type are set. The host's
// cluster is only read; its texts go by the inbound rule under the call's
// guard. One overload per host layout: the classic cluster, whose slots the
// transport type interprets, and the New one, with a shape per transport.
vantoro::DeviceInfo RecordFromCluster(const HostDeviceCluster& cluster, host::HostGuard& guard);
vantoro::DeviceInfo RecordFromCluster(const HostDeviceClusterNew& cluster, host::HostGuard& guard);

// Record to one host element: the header always, then the slots of the
// record's transport type; every other byte keeps what the host put there.
void RecordIntoElement(const vantoro::DeviceInfo& record, HostDeviceCluster& element, host::HostGuard& guard);
void RecordIntoElement(const vantoro::DeviceInfo& record, HostDeviceClusterNew& element, host::HostGuard& guard);

// List to host array of `Cluster` elements, by the array rule
// (host_memory.h), and the list's count back.
template <typename Cluster>
uint32_t ListIntoArray(const vantoro::DeviceInfoList& list, HostArray hArray, host::HostGuard& guard);

}  // namespace brisquel::device
