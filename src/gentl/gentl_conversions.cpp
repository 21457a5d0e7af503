#include "gentl/gentl_conversions.h"

#include <cstring>

#include "trace/trace.h"

namespace brisquel::gentl {
namespace {

using host::CopyFromHostString;
using host::CopyRaw;
using host::CopyToHostString;
using host::FieldName;
using host::HostGuard;
using host::Unguarded;
using vantoro::GenTLDeviceInfo;
using vantoro::GenTLInterfaceInfo;

constexpr const char* kInterfaceReachedTrace = "VTR_EnumInterfacesByGenTL nInterfaceNum[%x]";
constexpr const char* kInterfaceWrittenTrace =
    "zubtest:GenTLIfInfoNum[%d], chDisplayName[%s],chInterfaceID[%s], chTLType[%s], nCtiIndex[%d]\n";

constexpr int kDeviceTexts = 9;

template <typename Guard>
void InterfaceInfoToHostCluster(const GenTLInterfaceInfo& record, HostGenTLInterfaceCluster& element, Guard& guard) {
    element.nCtiIndex = record.nCtiIndex;
    CopyRaw(element.nReserved, record.nReserved);
    CopyToHostString(record.chInterfaceID, element.chInterfaceID, guard, FieldName{"chInterfaceID"});
    CopyToHostString(record.chTLType, element.chTLType, guard, FieldName{"chTLType"});
    CopyToHostString(record.chDisplayName, element.chDisplayName, guard, FieldName{"chDisplayName"});
}

template <typename Guard>
void GenTLDeviceInfoToHostCluster(const GenTLDeviceInfo& record, HostGenTLDeviceCluster& element, Guard& guard) {
    element.nCtiIndex = record.nCtiIndex;
    CopyRaw(element.nReserved, record.nReserved);
    for (int k = 0; k < kDeviceTexts; ++k) {
        CopyToHostString(record.chDeviceText[k], element.chDeviceText[k], guard, FieldName{"chDeviceText", k});
    }
}

template <typename Guard>
GenTLInterfaceInfo ClusterToInterfaceInfo(const HostGenTLInterfaceCluster& cluster, Guard& guard) {
    GenTLInterfaceInfo record;
    std::memset(&record, 0, sizeof record);
    record.nCtiIndex = cluster.nCtiIndex;
    CopyFromHostString(cluster.chInterfaceID, record.chInterfaceID, guard, FieldName{"chInterfaceID"});
    CopyFromHostString(cluster.chTLType, record.chTLType, guard, FieldName{"chTLType"});
    CopyFromHostString(cluster.chDisplayName, record.chDisplayName, guard, FieldName{"chDisplayName"});
    return record;
}

template <typename Guard>
GenTLDeviceInfo ClusterToGenTLDeviceInfo(const HostGenTLDeviceCluster& cluster, Guard& guard) {
    GenTLDeviceInfo record;
    std::memset(&record, 0, sizeof record);
    for (int k = 0; k < kDeviceTexts; ++k) {
        CopyFromHostString(cluster.chDeviceText[k], record.chDeviceText[k], guard, FieldName{"chDeviceText", k});
    }
    record.nCtiIndex = cluster.nCtiIndex;
    CopyRaw(record.nReserved, cluster.nReserved);
    return record;
}

}  // namespace

GenTLInterfaceInfo HostClusterToInterfaceInfo(const HostGenTLInterfaceCluster& cluster, HostGuard* guard) {
    if (guard != nullptr) {
        return ClusterToInterfaceInfo(cluster, *guard);
    }
    Unguarded trust;
    return ClusterToInterfaceInfo(cluster, trust);
}

GenTLDeviceInfo HostClusterToGenTLDeviceInfo(const HostGenTLDeviceCluster& cluster, HostGuard* guard) {
    if (guard != nullptr) {
        return ClusterToGenTLDeviceInfo(cluster, *guard);
    }
    Unguarded trust;
    return ClusterToGenTLDeviceInfo(cluster, trust);
}

uint32_t InterfaceListToHostArray(const vantoro::GenTLInterfaceInfoList& list, const host::HostArrayView& array) {
    return host::FillHostArray<HostGenTLInterfaceCluster>(
        list.nInterfaceNum, host::EntrySlots(list.pInterfaces, host::NullSlot::EndsWalk), array,
        [](const GenTLInterfaceInfo& record, HostGenTLInterfaceCluster& element, uint64_t capacity, auto& guard) {
            TraceLog(kInterfaceWrittenTrace, capacity, record.chDisplayName, record.chInterfaceID, record.chTLType,
                     record.nCtiIndex);
            InterfaceInfoToHostCluster(record, element, guard);
        },
        [&list](const GenTLInterfaceInfo&) { TraceLog(kInterfaceReachedTrace, list.nInterfaceNum); });
}

// The library promises a record in every slot below its count; a null one
// would take the host down with it, so it ends the walk as it does for
// interfaces.
uint32_t GenTLDeviceListToHostArray(const vantoro::GenTLDeviceInfoList& list, const host::HostArrayView& array) {
    return host::FillHostArray<HostGenTLDeviceCluster>(
        list.nDeviceCount, host::EntrySlots(list.pDevices, host::NullSlot::EndsWalk), array,
        [](const GenTLDeviceInfo& record, HostGenTLDeviceCluster& element, uint64_t, auto& guard) {
            GenTLDeviceInfoToHostCluster(record, element, guard);
        });
}

}  // namespace brisquel::gentl
