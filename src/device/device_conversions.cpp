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

// A word of an element that one shape fills with numbers where another
// type definition of the same size keeps a string: the GigE gateway at 48
// and, in the New layout, nNetExport and the reserved words at 104 and 112,
// and the type-4 shape's last numbers at 112.
struct NumberWord {
    std::size_t offset;
    char field[16];  // the number's name, for the report; held here, so that the tables need no relocation
};

// The words of an element that hold a handle the memory manager vouches
// for, kept as they are while the record's numbers are written around them
// and put back afterwards: numbers over them would lose the VI's strings
// and leave it numbers to free as handles. Only a host that offers the
// check can tell; elsewhere, and for null words, nothing is kept. Each kept
// word is named by the guard.
template <std::size_t N>
class KeptHandles {
public:
    KeptHandles(void* element, const NumberWord (&words)[N], HostGuard& guard) noexcept
        : element_(static_cast<unsigned char*>(element)) {
        if (!guard.checksHandles()) [[likely]] {
            return;
        }
        for (const NumberWord& w : words) {
            void* value;
            std::memcpy(&value, element_ + w.offset, sizeof value);
            if (value != nullptr && guard.Vouches(value)) [[unlikely]] {
                guard.NumberOverHandle(w.field);
                kept_[count_++] = Kept{w.offset, value};
            }
        }
    }
    ~KeptHandles() {
        for (std::size_t i = 0; i < count_; ++i) {
            std::memcpy(element_ + kept_[i].offset, &kept_[i].value, sizeof kept_[i].value);
        }
    }
    KeptHandles(const KeptHandles&) = delete;
    KeptHandles& operator=(const KeptHandles&) = delete;

private:
    struct Kept {
        std::size_t offset;
        void* value;
    };
    unsigned char* element_;
    std::size_t count_ = 0;
    Kept kept_[N] = {};
};

constexpr NumberWord kClassicGigENumbers[] = {{offsetof(HostDeviceClusterGigE, nDefultGateWay), "nDefultGateWay"}};
constexpr NumberWord kNewGigENumbers[] = {{offsetof(HostDeviceClusterNewGigE, nDefultGateWay), "nDefultGateWay"},
                                          {offsetof(HostDeviceClusterNewGigE, nNetExport), "nNetExport"},
                                          {offsetof(HostDeviceClusterNewGigE, nReserved[1]), "nReserved"}};
constexpr NumberWord kNewType4Numbers[] = {{offsetof(HostDeviceClusterNewType4, nType4Dword2), "nType4Dword2"}};
// Each is a whole word, where a string of the other reading sits.
static_assert(offsetof(HostDeviceClusterGigE, nDefultGateWay) == offsetof(HostDeviceClusterNewType4, chType4Text[0]));
static_assert(offsetof(HostDeviceClusterNewGigE, nNetExport) == offsetof(HostDeviceClusterNewType4, chType4Text[7]));
static_assert(offsetof(HostDeviceClusterNewGigE, nReserved[1]) == offsetof(HostDeviceClusterType4, chType4Text[7]));
static_assert(offsetof(HostDeviceClusterNewType4, nType4Dword2) == offsetof(HostDeviceClusterType4, chType4Text[7]));

}  // namespace

void RecordIntoElement(const DeviceInfo& record, HostDeviceCluster& element, HostGuard& guard) {
    CopyHeader(record.stHeader, element.stHeader);
    switch (record.stHeader.nTLayerType) {
    case vantoro::kTransportGigE: {
        const KeptHandles kept(&element, kClassicGigENumbers, guard);
        GigEToHost(record.stSpecialInfo.stGigEInfo, element.stGigE, guard);
        break;
    }
    case vantoro::kTransportType4:
        Type4ToHost(record.stSpecialInfo.stType4Info, element.stType4, guard);
        break;
    default:
        break;
    }
}

void RecordIntoElement(const DeviceInfo& record, HostDeviceClusterNew& element, HostGuard& guard) {
    CopyHeader(record.stHeader, element.stHeader);
    switch (record.stHeader.nTLayerType) {
    case vantoro::kTransportGigE: {
        const GigEDeviceInfo& gige = record.stSpecialInfo.stGigEInfo;
        const KeptHandles kept(&element, kNewGigENumbers, guard);
        GigEToHost(gige, element.stGigE, guard);
        CopyRaw(element.stGigE.nReserved, gige.nReserved);
        break;
    }
    case vantoro::kTransportType4: {
        const Type4DeviceInfo& type4 = record.stSpecialInfo.stType4Info;
        const KeptHandles kept(&element, kNewType4Numbers, guard);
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
