#include "device/device_conversions.h"

#include <cstddef>
#include <cstring>

#include "device/device_elements.h"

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

// The six GigE texts, in the same slots of both layouts.
template <typename HostGigE>
[[gnu::always_inline]] inline void GigETextsToHost(const GigEDeviceInfo& from, HostGigE& to, HostGuard& guard) {
    CopyToHostString(from.chManfacName, to.chManfacName, guard, FieldName{"chManfacName"});
    CopyToHostString(from.chModelName, to.chModelName, guard, FieldName{"chModelName"});
    CopyToHostString(from.chDeviceVersion, to.chDeviceVersion, guard, FieldName{"chDeviceVersion"});
    CopyToHostString(from.chManufacturerSpecificInfo, to.chManufacturerSpecificInfo, guard,
                     FieldName{"chManufacturerSpecificInfo"});
    CopyToHostString(from.chSerialNumber, to.chSerialNumber, guard, FieldName{"chSerialNumber"});
    CopyToHostString(from.chUserDefinedName, to.chUserDefinedName, guard, FieldName{"chUserDefinedName"});
}

template <typename HostGigE>
[[gnu::always_inline]] inline void GigEToHost(const GigEDeviceInfo& from, HostGigE& to, HostGuard& guard) {
    CopyGigENumbers(from, to);
    GigETextsToHost(from, to, guard);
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

namespace {

// Record to element, once the element is known to be of the record's type
// definition.
void WriteIntoElement(const DeviceInfo& record, HostDeviceCluster& element, HostGuard& guard) {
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

[[gnu::always_inline]] inline void WriteIntoElement(const DeviceInfo& record, HostDeviceClusterNew& element,
                                                    HostGuard& guard) {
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
        CopyNumber(element.stType4.nType4Dword3, type4.nType4Dword3);
        CopyRaw(element.stType4.nReserved, type4.nReserved);
        break;
    }
    default:
        break;
    }
}

// The New shape a device of this transport type is written in; null for a
// type that carries its header alone.
const host::ElementShape* NewShapeOf(uint32_t transport) {
    switch (transport) {
    case vantoro::kTransportGigE:
        return &host::kNewGigEShape;
    case vantoro::kTransportType4:
        return &host::kNewType4Shape;
    default:
        return nullptr;
    }
}

// Whether one cluster the host hands over holds a string of another type
// definition where the record's shape has a number to write (only where the
// host offers the check); the guard names it, and nothing is written back.
bool OfAnotherTypeDefinition(const void* element, const host::ElementShape* shape, HostGuard& guard) {
    return shape != nullptr && guard.checksHandles() &&
           host::OfAnotherTypeDefinition(static_cast<const unsigned char*>(element), 1, sizeof(HostDeviceCluster),
                                         *shape, guard, true);
}

}  // namespace

void RecordIntoElement(const DeviceInfo& record, HostDeviceCluster& element, HostGuard& guard) {
    if (OfAnotherTypeDefinition(&element, &host::kClassicDeviceShape, guard)) {
        return;
    }
    WriteIntoElement(record, element, guard);
}

void RecordIntoElement(const DeviceInfo& record, HostDeviceClusterNew& element, HostGuard& guard) {
    if (OfAnotherTypeDefinition(&element, NewShapeOf(record.stHeader.nTLayerType), guard)) {
        return;
    }
    WriteIntoElement(record, element, guard);
}

namespace {

uint32_t ClassicListIntoArray(const vantoro::DeviceInfoList& list, HostArray hArray, HostGuard& guard) {
    return host::FillHostArray<HostDeviceCluster>(guard, list.nDeviceCount, host::EntrySlots(list.pDevices), hArray,
                                                  host::kClassicDeviceShape,
                                                  [](const DeviceInfo& record, HostDeviceCluster& element,
                                                     HostGuard& g) { WriteIntoElement(record, element, g); });
}

// A New array holds one shape, the one its enumeration's mask asks for: the
// shape its elements are examined as and its new elements' strings made in.
// A device of the other shape's transport would put Strings where the
// array's type definition keeps numbers, which LabVIEW never frees, and
// numbers where it frees Strings: on a host with a memory manager it gets
// its header alone, as a device of any other type does. In 32-bit LabVIEW
// the two shapes differ in size and the elements lie at the size of the
// array's shape: there such a device gets its header alone on every host.
template <const host::ElementShape& Shape, uint32_t Transport>
uint32_t NewListIntoArray(const vantoro::DeviceInfoList& list, HostArray hArray, HostGuard& guard) {
    using Element = NewElement<Transport>;
    const bool oneShape = BRQ_ABI_X86 != 0 || guard.hasMemoryManager();
    return host::FillHostArray<Element>(guard, list.nDeviceCount, host::EntrySlots(list.pDevices), hArray, Shape,
                                        [oneShape](const DeviceInfo& record, Element& element, HostGuard& g) {
                                            auto& cluster = reinterpret_cast<HostDeviceClusterNew&>(element);
                                            const uint32_t type = record.stHeader.nTLayerType;
                                            if (oneShape && type != Transport && NewShapeOf(type) != nullptr)
                                                [[unlikely]] {
                                                CopyHeader(record.stHeader, cluster.stHeader);
                                                return;
                                            }
                                            WriteIntoElement(record, cluster, g);
                                        });
}

}  // namespace

bool AsksForBothNewShapes(uint32_t nTLayerMask) {
    constexpr uint32_t both = vantoro::kTransportGigE | vantoro::kTransportType4;
    return (nTLayerMask & both) == both;
}

template <>
DeviceListConverter ListIntoArrayFor<HostDeviceCluster>(uint32_t /*nTLayerMask*/) {
    return ClassicListIntoArray;
}

template <>
DeviceListConverter ListIntoArrayFor<HostDeviceClusterNew>(uint32_t nTLayerMask) {
    return AsksForType4Shape(nTLayerMask) ? NewListIntoArray<host::kNewType4Shape, vantoro::kTransportType4>
                                          : NewListIntoArray<host::kNewGigEShape, vantoro::kTransportGigE>;
}

}  // namespace brisquel::device
