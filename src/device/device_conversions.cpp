#include "device/device_conversions.h"

#include <cstring>

namespace brisquel::device {
namespace {

using host::CopyFromHostString;
using host::CopyRaw;
using host::CopyToHostString;
using host::FieldName;
using host::HostGuard;
using vantoro::DeviceHeader;
using vantoro::DeviceInfo;
using vantoro::GigEDeviceInfo;
using vantoro::Type4DeviceInfo;

DeviceInfo ZeroRecord() {
    DeviceInfo record;
    std::memset(&record, 0, sizeof record);
    return record;
}

// The header is the same 32 bytes on both sides, in either direction.
template <typename From, typename To>
void CopyHeader(const From& from, To& to) {
    to.nMajorVer = from.nMajorVer;
    to.nMinor = from.nMinor;
    to.nMacAddrHigh = from.nMacAddrHigh;
    to.nMacAddrLow = from.nMacAddrLow;
    to.nTLayerType = from.nTLayerType;
    CopyRaw(to.nReserved, from.nReserved);
}

// The GigE numbers, under the same names on both sides and in both
// layouts; only nNetExport sits elsewhere in the host's (120 classic, 104 New).
template <typename From, typename To>
void CopyGigENumbers(const From& from, To& to) {
    to.nIpCfgOption = from.nIpCfgOption;
    to.nIpCfgCurrent = from.nIpCfgCurrent;
    to.nCurrentIp = from.nCurrentIp;
    to.nCurrentSubNetMask = from.nCurrentSubNetMask;
    to.nDefultGateWay = from.nDefultGateWay;
    to.nNetExport = from.nNetExport;
}

template <typename HostGigE>
[[gnu::always_inline]] inline void GigEFromHost(const HostGigE& from, GigEDeviceInfo& to, HostGuard& guard) {
    CopyGigENumbers(from, to);
    CopyFromHostString(from.chManfacName, to.chManfacName, guard, FieldName{"chManfacName"});
    CopyFromHostString(from.chModelName, to.chModelName, guard, FieldName{"chModelName"});
    CopyFromHostString(from.chDeviceVersion, to.chDeviceVersion, guard, FieldName{"chDeviceVersion"});
    CopyFromHostString(from.chManufacturerSpecificInfo, to.chManufacturerSpecificInfo, guard,
                       FieldName{"chManufacturerSpecificInfo"});
    CopyFromHostString(from.chSerialNumber, to.chSerialNumber, guard, FieldName{"chSerialNumber"});
    CopyFromHostString(from.chUserDefinedName, to.chUserDefinedName, guard, FieldName{"chUserDefinedName"});
}

template <typename HostGigE>
[[gnu::always_inline]] inline void GigEToHost(const GigEDeviceInfo& from, HostGigE& to, HostGuard& guard) {
    CopyGigENumbers(from, to);
    CopyToHostString(from.chManfacName, to.chManfacName, guard, FieldName{"chManfacName"});
    CopyToHostString(from.chModelName, to.chModelName, guard, FieldName{"chModelName"});
    CopyToHostString(from.chDeviceVersion, to.chDeviceVersion, guard, FieldName{"chDeviceVersion"});
    CopyToHostString(from.chManufacturerSpecificInfo, to.chManufacturerSpecificInfo, guard,
                     FieldName{"chManufacturerSpecificInfo"});
    CopyToHostString(from.chSerialNumber, to.chSerialNumber, guard, FieldName{"chSerialNumber"});
    CopyToHostString(from.chUserDefinedName, to.chUserDefinedName, guard, FieldName{"chUserDefinedName"});
}

// The type-4 numbers that both layouts carry at the record's own offsets,
// and nType4Dword2 (120 classic, 112 New). The eight texts sit at 56..112
// in the classic layout and at 48..104 in the New one.
template <typename From, typename To>
void CopyType4Numbers(const From& from, To& to) {
    to.nType4Byte1 = from.nType4Byte1;
    to.nType4Byte2 = from.nType4Byte2;
    to.nType4Byte3 = from.nType4Byte3;
    to.nType4Byte4 = from.nType4Byte4;
    to.nType4Word1 = from.nType4Word1;
    to.nType4Word2 = from.nType4Word2;
    to.nType4Dword1 = from.nType4Dword1;
    to.nType4Dword2 = from.nType4Dword2;
}

template <typename HostType4>
[[gnu::always_inline]] inline void Type4FromHost(const HostType4& from, Type4DeviceInfo& to, HostGuard& guard) {
    CopyType4Numbers(from, to);
    for (int k = 0; k < 8; ++k) {
        CopyFromHostString(from.chType4Text[k], to.chType4Text[k], guard, FieldName{"chType4Text", k});
    }
}

template <typename HostType4>
[[gnu::always_inline]] inline void Type4ToHost(const Type4DeviceInfo& from, HostType4& to, HostGuard& guard) {
    CopyType4Numbers(from, to);
    for (int k = 0; k < 8; ++k) {
        CopyToHostString(from.chType4Text[k], to.chType4Text[k], guard, FieldName{"chType4Text", k});
    }
}

DeviceInfo ClassicToRecord(const HostDeviceCluster& cluster, HostGuard& guard) {
    DeviceInfo record = ZeroRecord();
    CopyHeader(cluster.stHeader, record.stHeader);
    switch (cluster.stHeader.nTLayerType) {
    case vantoro::kTransportGigE:
        GigEFromHost(cluster.stGigE, record.stSpecialInfo.stGigEInfo, guard);
        break;
    case vantoro::kTransportType4:
        Type4FromHost(cluster.stType4, record.stSpecialInfo.stType4Info, guard);
        break;
    default:
        break;  // any other transport travels as its header alone
    }
    return record;
}

DeviceInfo NewToRecord(const HostDeviceClusterNew& cluster, HostGuard& guard) {
    DeviceInfo record = ZeroRecord();
    CopyHeader(cluster.stHeader, record.stHeader);
    switch (cluster.stHeader.nTLayerType) {
    case vantoro::kTransportGigE: {
        GigEDeviceInfo& gige = record.stSpecialInfo.stGigEInfo;
        GigEFromHost(cluster.stGigE, gige, guard);
        CopyRaw(gige.nReserved, cluster.stGigE.nReserved);
        break;
    }
    case vantoro::kTransportType4: {
        Type4DeviceInfo& type4 = record.stSpecialInfo.stType4Info;
        Type4FromHost(cluster.stType4, type4, guard);
        type4.nType4Dword3 = cluster.stType4.nType4Dword3;
        CopyRaw(type4.nReserved, cluster.stType4.nReserved);
        break;
    }
    default:
        break;
    }
    return record;
}

void RecordToClassic(const DeviceInfo& record, HostDeviceCluster& element, HostGuard& guard) {
    CopyHeader(record.stHeader, element.stHeader);
    switch (record.stHeader.nTLayerType) {
    case vantoro::kTransportGigE:
        GigEToHost(record.stSpecialInfo.stGigEInfo, element.stGigE, guard);
        break;
    case vantoro::kTransportType4:
        Type4ToHost(record.stSpecialInfo.stType4Info, element.stType4, guard);
        break;
    default:
        break;
    }
}

void RecordToNew(const DeviceInfo& record, HostDeviceClusterNew& element, HostGuard& guard) {
    CopyHeader(record.stHeader, element.stHeader);
    switch (record.stHeader.nTLayerType) {
    case vantoro::kTransportGigE: {
        const GigEDeviceInfo& gige = record.stSpecialInfo.stGigEInfo;
        GigEToHost(gige, element.stGigE, guard);
        CopyRaw(element.stGigE.nReserved, gige.nReserved);
        break;
    }
    case vantoro::kTransportType4: {
        const Type4DeviceInfo& type4 = record.stSpecialInfo.stType4Info;
        Type4ToHost(type4, element.stType4, guard);
        element.stType4.nType4Dword3 = type4.nType4Dword3;
        CopyRaw(element.stType4.nReserved, type4.nReserved);
        break;
    }
    default:
        break;
    }
}

}  // namespace

DeviceInfo HostClusterToDeviceInfo(const HostDeviceCluster& cluster, HostGuard& guard) {
    return ClassicToRecord(cluster, guard);
}

DeviceInfo HostClusterNewToDeviceInfo(const HostDeviceClusterNew& cluster, HostGuard& guard) {
    return NewToRecord(cluster, guard);
}

void DeviceInfoToHostCluster(const DeviceInfo& record, HostDeviceCluster& element, HostGuard& guard) {
    RecordToClassic(record, element, guard);
}

void DeviceInfoToHostClusterNew(const DeviceInfo& record, HostDeviceClusterNew& element, HostGuard& guard) {
    RecordToNew(record, element, guard);
}

uint32_t DeviceListToHostArray(const vantoro::DeviceInfoList& list, HostArray hArray, HostGuard& guard) {
    return host::FillHostArray<HostDeviceCluster>(guard, list.nDeviceCount, host::EntrySlots(list.pDevices), hArray,
                                                  [](const DeviceInfo& record, HostDeviceCluster& element,
                                                     HostGuard& g) { RecordToClassic(record, element, g); });
}

uint32_t DeviceListToHostArrayNew(const vantoro::DeviceInfoList& list, HostArray hArray, HostGuard& guard) {
    return host::FillHostArray<HostDeviceClusterNew>(
        guard, list.nDeviceCount, host::EntrySlots(list.pDevices), hArray,
        [](const DeviceInfo& record, HostDeviceClusterNew& element, HostGuard& g) { RecordToNew(record, element, g); });
}

}  // namespace brisquel::device
