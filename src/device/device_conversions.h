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
// guard.
vantoro::DeviceInfo HostClusterToDeviceInfo(const HostDeviceCluster& cluster, host::HostGuard& guard);
vantoro::DeviceInfo HostClusterNewToDeviceInfo(const HostDeviceClusterNew& cluster, host::HostGuard& guard);

// Record to one host element: the header always, then the slots of the
// record's transport type; every other byte keeps what the host put there.
void DeviceInfoToHostCluster(const vantoro::DeviceInfo& record, HostDeviceCluster& element, host::HostGuard& guard);
void DeviceInfoToHostClusterNew(const vantoro::DeviceInfo& record, HostDeviceClusterNew& element,
                                host::HostGuard& guard);

// List to host array: fills elements while the list, its 256 slots and the
// host's capacity last, up to the first null slot, and returns the list's
// count.
uint32_t DeviceListToHostArray(const vantoro::DeviceInfoList& list, HostArray hArray, host::HostGuard& guard);
uint32_t DeviceListToHostArrayNew(const vantoro::DeviceInfoList& list, HostArray hArray, host::HostGuard& guard);

}  // namespace brisquel::device
