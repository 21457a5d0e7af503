/*
 * Converts GenTL interface and device descriptions between the camera library's records and the
 * host's clusters, in both directions. On the way out, a list function hands the shared array
 * filler the library's count, its entry slots and a lambda that turns one record into one host
 * element. On the way in, a cluster becomes a record returned by value. Numbers are copied
 * directly, while texts go through the caller's guard under their field name.
 */
#include "gentl/gentl_conversions.h"

#include <cstring>

#include "gentl/gentl_elements.h"

namespace brisquel::gentl {
namespace {

using host::CopyFromHostString;
using host::CopyNumber;
using host::CopyRaw;
using host::CopyToHostString;
using host::FieldName;
using host::HostGuard;
using vantoro::GenTLDeviceInfo;
using vantoro::GenTLInterfaceInfo;

// Bounds the text loops in both directions, so it must not exceed the length of chDeviceText in
// either the record or the cluster.
constexpr int kDeviceTexts = 9;

void InterfaceInfoToHostCluster(const GenTLInterfaceInfo& record, HostGenTLInterfaceCluster& element,
                                HostGuard& guard) {
    CopyNumber(element.nCtiIndex, record.nCtiIndex);
    CopyRaw(element.nReserved, record.nReserved);
    // The element's own string slot is passed, not a copy of it, so that a handle made for the
    // text stays in the host's array.
    CopyToHostString(record.chInterfaceID, element.chInterfaceID, guard, FieldName{"chInterfaceID"});
    CopyToHostString(record.chTLType, element.chTLType, guard, FieldName{"chTLType"});
    CopyToHostString(record.chDisplayName, element.chDisplayName, guard, FieldName{"chDisplayName"});
}

void GenTLDeviceInfoToHostCluster(const GenTLDeviceInfo& record, HostGenTLDeviceCluster& element, HostGuard& guard) {
    CopyNumber(element.nCtiIndex, record.nCtiIndex);
    CopyRaw(element.nReserved, record.nReserved);
    for (int k = 0; k < kDeviceTexts; ++k) {
        // The texts share one field name, so k tells them apart: the third goes under chDeviceText
        // with index 2.
        CopyToHostString(record.chDeviceText[k], element.chDeviceText[k], guard, FieldName{"chDeviceText", k});
    }
}

GenTLInterfaceInfo ClusterToInterfaceInfo(const HostGenTLInterfaceCluster& cluster, HostGuard& guard) {
    GenTLInterfaceInfo record{};
    CopyNumber(record.nCtiIndex, cluster.nCtiIndex);
    CopyFromHostString(cluster.chInterfaceID, record.chInterfaceID, guard, FieldName{"chInterfaceID"});
    CopyFromHostString(cluster.chTLType, record.chTLType, guard, FieldName{"chTLType"});
    CopyFromHostString(cluster.chDisplayName, record.chDisplayName, guard, FieldName{"chDisplayName"});
    return record;
}

GenTLDeviceInfo ClusterToGenTLDeviceInfo(const HostGenTLDeviceCluster& cluster, HostGuard& guard) {
    // Starts zeroed, so that no field holds indeterminate bytes before the copies.
    GenTLDeviceInfo record{};
    for (int k = 0; k < kDeviceTexts; ++k) {
        CopyFromHostString(cluster.chDeviceText[k], record.chDeviceText[k], guard, FieldName{"chDeviceText", k});
    }
    CopyNumber(record.nCtiIndex, cluster.nCtiIndex);
    CopyRaw(record.nReserved, cluster.nReserved);
    return record;
}

}  // namespace

GenTLInterfaceInfo HostClusterToInterfaceInfo(const HostGenTLInterfaceCluster& cluster, HostGuard& guard) {
    return ClusterToInterfaceInfo(cluster, guard);
}

GenTLDeviceInfo HostClusterToGenTLDeviceInfo(const HostGenTLDeviceCluster& cluster, HostGuard& guard) {
    return ClusterToGenTLDeviceInfo(cluster, guard);
}

// The signature fits the convert parameter of EnumerateIntoHostArray, which runs it even after a
// failed call; a list still zero-filled then has a count of 0.
uint32_t InterfaceListToHostArray(const vantoro::GenTLInterfaceInfoList& list, HostArray hArray, HostGuard& guard) {
    return host::FillHostArray<HostGenTLInterfaceCluster>(
        guard, list.nInterfaceNum, host::EntrySlots(list.pInterfaces), hArray,
        [](const GenTLInterfaceInfo& record, HostGenTLInterfaceCluster& element, HostGuard& g) {
            InterfaceInfoToHostCluster(record, element, g);
        });
}

uint32_t GenTLDeviceListToHostArray(const vantoro::GenTLDeviceInfoList& list, HostArray hArray, HostGuard& guard) {
    return host::FillHostArray<HostGenTLDeviceCluster>(
        guard, list.nDeviceCount, host::EntrySlots(list.pDevices), hArray,
        [](const GenTLDeviceInfo& record, HostGenTLDeviceCluster& element, HostGuard& g) {
            GenTLDeviceInfoToHostCluster(record, element, g);
        });
}

}  // namespace brisquel::gentl
