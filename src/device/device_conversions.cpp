#include "device/device_conversions.h"

#include <cstddef>
#include <cstring>

namespace brisquel::device {
namespace {

using host::CopyFromHostString;
using host::CopyNumber;
using host::CopyRaw;
using host::CopyToHostString;
using host::FieldName;
using host::HostGuard;
using vantoro::DeviceHeader;
using vantoro::DeviceInfo;
using vantoro::GigEDeviceInfo;
using vantoro::Type4DeviceInfo;

// The header is the same 32 bytes on both sides, in either direction.
template <typename From, typename To>
void CopyHeader(const From& from, To& to) {
    CopyNumber(to.nMajorVer, from.nMajorVer);
    CopyNumber(to.nMinor, from.nMinor);
    CopyNumber(to.nMacAddrHigh, from.nMacAddrHigh);
    CopyNumber(to.nMacAddrLow, from.nMacAddrLow);
    CopyNumber(to.nTLayerType, from.nTLayerType);
    CopyRaw(to.nReserved, from.nReserved);
}

// The GigE numbers, under the same names on both sides and in both
// layouts; only nNetExport sits elsewhere in the host's (120 classic, 104 New).
template <typename From, typename To>
void CopyGigENumbers(const From& from, To& to) {
    CopyNumber(to.nIpCfgOption, from.nIpCfgOption);
    CopyNumber(to.nIpCfgCurrent, from.nIpCfgCurrent);
    CopyNumber(to.nCurrentIp, from.nCurrentIp);
    CopyNumber(to.nCurrentSubNetMask, from.nCurrentSubNetMask);
    CopyNumber(to.nDefultGateWay, from.nDefultGateWay);
    CopyNumber(to.nNetExport, from.nNetExport);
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
    CopyNumber(to.nType4Byte1, from.nType4Byte1);
    CopyNumber(to.nType4Byte2, from.nType4Byte2);
    CopyNumber(to.nType4Byte3, from.nType4Byte3);
    CopyNumber(to.nType4Byte4, from.nType4Byte4);
    CopyNumber(to.nType4Word1, from.nType4Word1);
    CopyNumber(to.nType4Word2, from.nType4Word2);
    CopyNumber(to.nType4Dword1, from.nType4Dword1);
    CopyNumber(to.nType4Dword2, from.nType4Dword2);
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

}  // namespace

DeviceInfo RecordFromCluster(const HostDeviceCluster& cluster, HostGuard& guard) {
    DeviceInfo record{};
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

DeviceInfo RecordFromCluster(const HostDeviceClusterNew& cluster, HostGuard& guard) {
    DeviceInfo record{};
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
        CopyNumber(type4.nType4Dword3, cluster.stType4.nType4Dword3);
        CopyRaw(type4.nReserved, cluster.stType4.nReserved);
        break;
    }
    default:
        break;
    }
    return record;
}

void RecordIntoElement(const DeviceInfo& record, HostDeviceCluster& element, HostGuard& guard) {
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

namespace {

// Whether a slot of a New element holds a handle the memory manager vouches
// for; only a host that offers the check can tell, and a null slot holds
// none.
bool HoldsHandle(HostString slot, const HostGuard& guard) {
    return slot != nullptr && guard.checksHandles() && guard.Vouches(slot);
}

// A GigE device into a New element of the type-4 shape (an array of that
// type definition re-used for a mask with the GigE bit): the type-4 shape's
// first and last strings lie where the GigE shape has the gateway (48) and
// nNetExport with the first reserved word (104). Numbers written there would
// lose the VI's strings and leave it numbers to free as handles, so those
// two stay as they are and the guard names them; the rest of the device
// goes in as everywhere.
[[gnu::cold, gnu::noinline]] void GigEIntoType4Shape(const GigEDeviceInfo& gige, HostDeviceClusterNew& element,
                                                     HostGuard& guard) {
    HostDeviceClusterNewGigE& to = element.stGigE;
    CopyNumber(to.nIpCfgOption, gige.nIpCfgOption);
    CopyNumber(to.nIpCfgCurrent, gige.nIpCfgCurrent);
    CopyNumber(to.nCurrentIp, gige.nCurrentIp);
    CopyNumber(to.nCurrentSubNetMask, gige.nCurrentSubNetMask);
    guard.NumberOverHandle("nDefultGateWay", "chType4Text[0]");
    guard.NumberOverHandle("nNetExport", "chType4Text[7]");
    CopyToHostString(gige.chManfacName, to.chManfacName, guard, FieldName{"chManfacName"});
    CopyToHostString(gige.chModelName, to.chModelName, guard, FieldName{"chModelName"});
    CopyToHostString(gige.chDeviceVersion, to.chDeviceVersion, guard, FieldName{"chDeviceVersion"});
    CopyToHostString(gige.chManufacturerSpecificInfo, to.chManufacturerSpecificInfo, guard,
                     FieldName{"chManufacturerSpecificInfo"});
    CopyToHostString(gige.chSerialNumber, to.chSerialNumber, guard, FieldName{"chSerialNumber"});
    CopyToHostString(gige.chUserDefinedName, to.chUserDefinedName, guard, FieldName{"chUserDefinedName"});
    static_assert(offsetof(HostDeviceClusterNewGigE, nReserved) + 4 ==
                  offsetof(HostDeviceClusterNewType4, chType4Text[7]) + 8);
    std::memcpy(&to.nReserved[1], &gige.nReserved[1], sizeof gige.nReserved - sizeof gige.nReserved[0]);
}

}  // namespace

void RecordIntoElement(const DeviceInfo& record, HostDeviceClusterNew& element, HostGuard& guard) {
    CopyHeader(record.stHeader, element.stHeader);
    switch (record.stHeader.nTLayerType) {
    case vantoro::kTransportGigE: {
        const GigEDeviceInfo& gige = record.stSpecialInfo.stGigEInfo;
        if (HoldsHandle(element.stType4.chType4Text[0], guard) || HoldsHandle(element.stType4.chType4Text[7], guard))
            [[unlikely]] {
            GigEIntoType4Shape(gige, element, guard);
            break;
        }
        GigEToHost(gige, element.stGigE, guard);
        CopyRaw(element.stGigE.nReserved, gige.nReserved);
        break;
    }
    case vantoro::kTransportType4: {
        const Type4DeviceInfo& type4 = record.stSpecialInfo.stType4Info;
        Type4ToHost(type4, element.stType4, guard);
        CopyNumber(element.stType4.nType4Dword3, type4.nType4Dword3);
        CopyRaw(element.stType4.nReserved, type4.nReserved);
        break;
    }
    default:
        break;
    }
}

template <typename Cluster>
uint32_t ListIntoArray(const vantoro::DeviceInfoList& list, HostArray hArray, HostGuard& guard) {
    return host::FillHostArray<Cluster>(
        guard, list.nDeviceCount, host::EntrySlots(list.pDevices), hArray,
        [](const DeviceInfo& record, Cluster& element, HostGuard& g) { RecordIntoElement(record, element, g); });
}

template uint32_t ListIntoArray<HostDeviceCluster>(const vantoro::DeviceInfoList&, HostArray, HostGuard&);
template uint32_t ListIntoArray<HostDeviceClusterNew>(const vantoro::DeviceInfoList&, HostArray, HostGuard&);

}  // namespace brisquel::device
