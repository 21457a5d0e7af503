// GenTL interfaces and devices: host clusters to the camera library's
// records, and the library's lists into host arrays.
#pragma once

#include <cstdint>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host/host_memory.h"

namespace brisquel::gentl {

// Cluster to record, from 228 zero bytes: the index and the three texts.
// The cluster's reserved words stay with the host. The texts go by the
// rules under the call's guard, here and in every conversion below.
vantoro::GenTLInterfaceInfo HostClusterToInterfaceInfo(const HostGenTLInterfaceCluster& cluster,
                                                       host::HostGuard& guard);

// Cluster to record, from 612 zero bytes: the nine texts, the index and the
// reserved words, so that an element the enumeration filled gives back the
// record it came from (a text of 64 bytes, which has no room for its
// terminator inbound, arrives empty).
vantoro::GenTLDeviceInfo HostClusterToGenTLDeviceInfo(const HostGenTLDeviceCluster& cluster, host::HostGuard& guard);

// List to host array, up to the first null slot; returns the list's count.
uint32_t InterfaceListToHostArray(const vantoro::GenTLInterfaceInfoList& list, HostArray hArray,
                                  host::HostGuard& guard);

// List to host array, up to the first null slot; returns the list's count.
uint32_t GenTLDeviceListToHostArray(const vantoro::GenTLDeviceInfoList& list, HostArray hArray, host::HostGuard& guard);

}  // namespace brisquel::gentl
