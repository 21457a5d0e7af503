// Conversions between the host's device clusters and the camera library's
// device record, in both directions and for both host layouts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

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
using DeviceListConverter = uint32_t (*)(const vantoro::DeviceInfoList& list, HostArray hArray, host::HostGuard& guard);

// The converter for an enumeration's mask: the classic array holds every
// transport in its one shape; a New array holds the shape the mask asks
// for, the type-4 shape for a mask with 0x4 and without 0x1, else the GigE
// shape.
template <typename Cluster>
DeviceListConverter ListIntoArrayFor(uint32_t nTLayerMask);
template <>
DeviceListConverter ListIntoArrayFor<HostDeviceCluster>(uint32_t nTLayerMask);
template <>
DeviceListConverter ListIntoArrayFor<HostDeviceClusterNew>(uint32_t nTLayerMask);

// Whether a mask asks for both transports that have a shape of their own
// in the New layout (0x1 and 0x4): no New array holds both.
bool AsksForBothNewShapes(uint32_t nTLayerMask);

// Whether the New array's shape for this mask is the type-4 one: 0x4 without
// 0x1.
constexpr bool AsksForType4Shape(uint32_t nTLayerMask) {
    return (nTLayerMask & vantoro::kTransportType4) != 0 && (nTLayerMask & vantoro::kTransportGigE) == 0;
}

// The element a New array of one transport's shape holds: the union on a
// 64-bit host, where both shapes are 136 bytes; the shape itself in 32-bit
// LabVIEW, where they differ in size.
template <uint32_t Transport>
using NewElement = std::conditional_t<
    BRQ_ABI_X86 == 0, HostDeviceClusterNew,
    std::conditional_t<Transport == vantoro::kTransportType4, HostDeviceClusterNewType4, HostDeviceClusterNewGigE>>;

// The element size of an enumeration's array, for its mask.
template <typename Cluster>
constexpr std::size_t ElementSizeFor(uint32_t nTLayerMask) {
    if constexpr (std::is_same_v<Cluster, HostDeviceClusterNew>) {
        return AsksForType4Shape(nTLayerMask) ? sizeof(NewElement<vantoro::kTransportType4>)
                                              : sizeof(NewElement<vantoro::kTransportGigE>);
    } else {
        return sizeof(Cluster);
    }
}

// The list into an array the classic or New way, for a mask of one shape.
template <typename Cluster>
uint32_t ListIntoArray(const vantoro::DeviceInfoList& list, HostArray hArray, host::HostGuard& guard) {
    return ListIntoArrayFor<Cluster>(vantoro::kTransportGigE)(list, hArray, guard);
}

}  // namespace brisquel::device
