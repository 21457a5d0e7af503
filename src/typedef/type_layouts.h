// The type definitions the LabVIEW guide tells a VI builder to make, each as
// the list of elements a VI's definition must lay out: every element at its
// byte offset, with its type and name, in the order of the bytes. The lists
// are built at compile time from the layouts brisquel.h pins (offsetof and
// sizeof of each member), and a static_assert holds each one to cover its
// cluster from the first byte to the last without a hole: an element the
// header adds, moves or widens changes the list with it.
//
// A member that is a row of numbers (nReserved[4], a byte row such as
// nHostOwn) is as many elements of the guide's type; the device header is
// nested as stHeader. The tables hold no pointer, so they are read-only data
// with no relocation to make.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "brisquel.h"

namespace brisquel::typedefs {

// The element types the clusters use, by LabVIEW's type codes.
enum class Kind : uint8_t {
    I32 = 0x03,
    U8 = 0x05,
    U16 = 0x06,
    U32 = 0x07,
    U64 = 0x08,
    SGL = 0x09,
    String = 0x30,
};

constexpr uint32_t WidthOf(Kind kind) {
    switch (kind) {
    case Kind::U8:
        return 1;
    case Kind::U16:
        return 2;
    case Kind::I32:
    case Kind::U32:
    case Kind::SGL:
        return 4;
    case Kind::U64:
        return 8;
    case Kind::String:
        return sizeof(HostString);
    }
    return 0;
}

constexpr const char* NameOf(Kind kind) {
    switch (kind) {
    case Kind::I32:
        return "I32";
    case Kind::U8:
        return "U8";
    case Kind::U16:
        return "U16";
    case Kind::U32:
        return "U32";
    case Kind::U64:
        return "U64";
    case Kind::SGL:
        return "SGL";
    case Kind::String:
        return "String";
    }
    return "?";
}

inline constexpr std::size_t kNameBytes = 32;  // the longest name and its zero

// One element: where it lies, what it is, what the guide calls it.
struct Element {
    uint16_t offset;
    Kind kind;
    bool inHeader;  // an element of the nested stHeader
    int8_t index;   // its place in a row of numbers, or -1
    bool optional;  // a trailing filler the guide lets a VI leave out
    uint8_t nameLength;
    char name[kNameBytes];
};

inline constexpr std::size_t kMaxElements = 40;

struct TypeLayout {
    char name[kNameBytes];
    uint16_t size;  // the header's sizeof
    uint16_t count;
    Element elements[kMaxElements];

    constexpr const Element* begin() const { return elements; }
    constexpr const Element* end() const { return elements + count; }
};

namespace detail {

constexpr void CopyName(char (&to)[kNameBytes], const char* from) {
    std::size_t i = 0;
    for (; from[i] != '\0' && i + 1 < kNameBytes; ++i) {
        to[i] = from[i];
    }
    for (; i < kNameBytes; ++i) {
        to[i] = '\0';
    }
}

constexpr std::size_t NameLength(const char* name) {
    std::size_t n = 0;
    while (name[n] != '\0') {
        ++n;
    }
    return n;
}

// A layout as its members are added in the order of their offsets.
class Builder {
public:
    constexpr Builder(const char* name, std::size_t size) {
        CopyName(layout_.name, name);
        layout_.size = static_cast<uint16_t>(size);
    }
    // A member of `bytes` bytes at `offset`: one element, or a row of
    // elements of `kind` when it is wider.
    constexpr Builder& Add(std::size_t offset, std::size_t bytes, Kind kind, const char* name, bool inHeader = false,
                           bool optional = false) {
        const std::size_t width = WidthOf(kind);
        const std::size_t n = bytes / width;
        if (n * width != bytes || layout_.count + n > kMaxElements) {
            broken_ = true;
            return *this;
        }
        for (std::size_t i = 0; i < n; ++i) {
            Element& e = layout_.elements[layout_.count++];
            e.offset = static_cast<uint16_t>(offset + i * width);
            e.kind = kind;
            e.inHeader = inHeader;
            e.index = static_cast<int8_t>(n > 1 ? static_cast<int>(i) : -1);
            e.optional = optional;
            e.nameLength = static_cast<uint8_t>(NameLength(name));
            CopyName(e.name, name);
        }
        return *this;
    }
    // The device header, nested, at `offset`.
    constexpr Builder& Header(std::size_t offset);
    // Whether the elements cover the layout from byte 0 to its size, each
    // where the one before it ends, and every name fits.
    constexpr bool Covers() const {
        std::size_t at = 0;
        for (const Element& e : layout_) {
            if (e.offset != at) {
                return false;
            }
            at += WidthOf(e.kind);
        }
        return !broken_ && at == layout_.size;
    }
    constexpr const TypeLayout& layout() const { return layout_; }

private:
    TypeLayout layout_{};
    bool broken_ = false;
};

#define BRQ_MEMBER(T, member) offsetof(T, member), sizeof(T::member)
#define BRQ_ELEMENT(T, member, kind) Add(BRQ_MEMBER(T, member), Kind::kind, #member)

constexpr Builder& Builder::Header(std::size_t offset) {
    using H = HostDeviceHeader;
    const struct {
        std::size_t at;
        std::size_t bytes;
        Kind kind;
        const char* name;
    } members[] = {{BRQ_MEMBER(H, nMajorVer), Kind::U16, "nMajorVer"},
                   {BRQ_MEMBER(H, nMinor), Kind::U16, "nMinor"},
                   {BRQ_MEMBER(H, nMacAddrHigh), Kind::U32, "nMacAddrHigh"},
                   {BRQ_MEMBER(H, nMacAddrLow), Kind::U32, "nMacAddrLow"},
                   {BRQ_MEMBER(H, nTLayerType), Kind::U32, "nTLayerType"},
                   {BRQ_MEMBER(H, nReserved), Kind::U32, "nReserved"}};
    for (const auto& m : members) {
        Add(offset + m.at, m.bytes, m.kind, m.name, true);
    }
    return *this;
}

// The GigE shape's numbers and texts from nIpCfgOption to chUserDefinedName,
// the same in the classic and the New cluster.
template <typename T>
constexpr Builder& GigEFields(Builder& b) {
    return b.Header(offsetof(T, stHeader))
        .BRQ_ELEMENT(T, nIpCfgOption, U32)
        .BRQ_ELEMENT(T, nIpCfgCurrent, U32)
        .BRQ_ELEMENT(T, nCurrentIp, U32)
        .BRQ_ELEMENT(T, nCurrentSubNetMask, U32)
        .BRQ_ELEMENT(T, nDefultGateWay, U32)
        .BRQ_ELEMENT(T, nGap52, U32)
        .BRQ_ELEMENT(T, chManfacName, String)
        .BRQ_ELEMENT(T, chModelName, String)
        .BRQ_ELEMENT(T, chDeviceVersion, String)
        .BRQ_ELEMENT(T, chManufacturerSpecificInfo, String)
        .BRQ_ELEMENT(T, chSerialNumber, String)
        .BRQ_ELEMENT(T, chUserDefinedName, String);
}

constexpr Builder ClassicGigE() {
    using T = HostDeviceClusterGigE;
    Builder b("HostDeviceClusterGigE", sizeof(T));
    GigEFields<T>(b)
        .BRQ_ELEMENT(T, hUnused104, String)
        .BRQ_ELEMENT(T, hUnused112, String)
        .BRQ_ELEMENT(T, nNetExport, U32)
        .BRQ_ELEMENT(T, nHostOwn, U32);
    return b;
}

constexpr Builder NewGigE() {
    using T = HostDeviceClusterNewGigE;
    Builder b("HostDeviceClusterNewGigE", sizeof(T));
    GigEFields<T>(b).BRQ_ELEMENT(T, nNetExport, U32).BRQ_ELEMENT(T, nReserved, U32).BRQ_ELEMENT(T, nHostOwn, U32);
    return b;
}

constexpr Builder NewType4() {
    using T = HostDeviceClusterNewType4;
    Builder b("HostDeviceClusterNewType4", sizeof(T));
    b.Header(offsetof(T, stHeader))
        .BRQ_ELEMENT(T, nType4Byte1, U8)
        .BRQ_ELEMENT(T, nType4Byte2, U8)
        .BRQ_ELEMENT(T, nType4Byte3, U8)
        .BRQ_ELEMENT(T, nType4Byte4, U8)
        .BRQ_ELEMENT(T, nType4Word1, U16)
        .BRQ_ELEMENT(T, nType4Word2, U16)
        .BRQ_ELEMENT(T, nType4Dword1, U32)
        .BRQ_ELEMENT(T, nGap44, U32)
        .BRQ_ELEMENT(T, chType4Text, String)
        .BRQ_ELEMENT(T, nType4Dword2, U32)
        .BRQ_ELEMENT(T, nType4Dword3, U32)
        .BRQ_ELEMENT(T, nReserved, U32)
        .BRQ_ELEMENT(T, nHostOwn, U32);
    return b;
}

constexpr Builder GenTLInterface() {
    using T = HostGenTLInterfaceCluster;
    Builder b("HostGenTLInterfaceCluster", sizeof(T));
    b.BRQ_ELEMENT(T, chInterfaceID, String)
        .BRQ_ELEMENT(T, chTLType, String)
        .BRQ_ELEMENT(T, chDisplayName, String)
        .BRQ_ELEMENT(T, nCtiIndex, I32)
        .BRQ_ELEMENT(T, nReserved, U32)
        .BRQ_ELEMENT(T, nGap60, U32);
    return b;
}

constexpr Builder GenTLDevice() {
    using T = HostGenTLDeviceCluster;
    Builder b("HostGenTLDeviceCluster", sizeof(T));
    b.BRQ_ELEMENT(T, chDeviceText, String)
        .BRQ_ELEMENT(T, nCtiIndex, I32)
        .BRQ_ELEMENT(T, nReserved, U32)
        .BRQ_ELEMENT(T, nGap108, U32);
    return b;
}

constexpr Builder ActionCmd() {
    using T = HostActionCmdCluster;
    Builder b("HostActionCmdCluster", sizeof(T));
    b.BRQ_ELEMENT(T, nCmdParam1, U32)
        .BRQ_ELEMENT(T, nCmdParam2, U32)
        .BRQ_ELEMENT(T, nCmdParam3, U32)
        .BRQ_ELEMENT(T, nCmdParam4, U32)
        .BRQ_ELEMENT(T, nCmdParam5, U64)
        .BRQ_ELEMENT(T, nCmdParam6, U32)
        .BRQ_ELEMENT(T, nReserved, U32)
        .Add(BRQ_MEMBER(T, nGap84), Kind::U32, "nGap84", false, true);
    return b;
}

constexpr Builder ActionCmdResult() {
    using T = HostActionCmdResultCluster;
    Builder b("HostActionCmdResultCluster", sizeof(T));
    b.BRQ_ELEMENT(T, strDeviceAddress, String)
        .BRQ_ELEMENT(T, nStatus, I32)
        .BRQ_ELEMENT(T, nReserved, U32)
        .BRQ_ELEMENT(T, nGap28, U32);
    return b;
}

constexpr Builder StringValue() {
    using T = HostStringValueCluster;
    Builder b("HostStringValueCluster", sizeof(T));
    b.BRQ_ELEMENT(T, chValue, String).BRQ_ELEMENT(T, nReserved, U32);
    return b;
}

constexpr Builder MatchInfo() {
    using T = HostMatchInfoCluster;
    Builder b("HostMatchInfoCluster", sizeof(T));
    b.BRQ_ELEMENT(T, nMatchParam1, U32).BRQ_ELEMENT(T, nMatchParam2, U32);
    return b;
}

constexpr Builder SaveImage() {
    using T = HostSaveImageCluster;
    Builder b("HostSaveImageCluster", sizeof(T));
    b.BRQ_ELEMENT(T, nSaveParam1, U32)
        .BRQ_ELEMENT(T, nSaveParam2, U32)
        .BRQ_ELEMENT(T, nSaveParam3, U16)
        .BRQ_ELEMENT(T, nSaveParam4, U16)
        .BRQ_ELEMENT(T, nSaveParam5, U32)
        .BRQ_ELEMENT(T, nSaveParam6, U32)
        .BRQ_ELEMENT(T, nSaveParam7, U32)
        .BRQ_ELEMENT(T, nSaveParam8, U32)
        .BRQ_ELEMENT(T, nSaveParam9, U32)
        .BRQ_ELEMENT(T, nReserved, U32);
    return b;
}

constexpr Builder SaveImageToFile() {
    using T = HostSaveImageToFileCluster;
    Builder b("HostSaveImageToFileCluster", sizeof(T));
    b.BRQ_ELEMENT(T, nFileParam1, U32)
        .BRQ_ELEMENT(T, nFileParam2, U32)
        .BRQ_ELEMENT(T, nFileParam3, U16)
        .BRQ_ELEMENT(T, nFileParam4, U16)
        .BRQ_ELEMENT(T, nFileParam5, U32)
        .BRQ_ELEMENT(T, nFileParam6, U32)
        .BRQ_ELEMENT(T, nFileParam7, U32)
        .BRQ_ELEMENT(T, nReserved, U32);
    return b;
}

constexpr Builder PixelConvert() {
    using T = HostPixelConvertCluster;
    Builder b("HostPixelConvertCluster", sizeof(T));
    b.BRQ_ELEMENT(T, nConvParam1, U16)
        .BRQ_ELEMENT(T, nConvParam2, U16)
        .BRQ_ELEMENT(T, nConvParam3, U32)
        .BRQ_ELEMENT(T, nConvParam4, U32)
        .BRQ_ELEMENT(T, nConvParam5, U32)
        .BRQ_ELEMENT(T, nConvParam6, U32)
        .BRQ_ELEMENT(T, nConvParam7, U32)
        .BRQ_ELEMENT(T, nReserved, U32);
    return b;
}

constexpr Builder DisplayFrame() {
    using T = HostDisplayFrameCluster;
    Builder b("HostDisplayFrameCluster", sizeof(T));
    b.BRQ_ELEMENT(T, nDisplayParam1, U32)
        .BRQ_ELEMENT(T, nDisplayParam2, U16)
        .BRQ_ELEMENT(T, nDisplayParam3, U16)
        .BRQ_ELEMENT(T, nDisplayParam4, U32)
        .BRQ_ELEMENT(T, nReserved, U32);
    return b;
}

constexpr Builder Recording() {
    using T = HostRecordingCluster;
    Builder b("HostRecordingCluster", sizeof(T));
    b.BRQ_ELEMENT(T, nRecParam1, U32)
        .BRQ_ELEMENT(T, nRecParam2, U16)
        .BRQ_ELEMENT(T, nRecParam3, U16)
        .BRQ_ELEMENT(T, fRecParam4, SGL)
        .BRQ_ELEMENT(T, nRecParam5, U32)
        .BRQ_ELEMENT(T, nRecParam6, U32)
        .BRQ_ELEMENT(T, nReserved, U32);
    return b;
}

constexpr Builder InputFrame() {
    using T = HostInputFrameCluster;
    Builder b("HostInputFrameCluster", sizeof(T));
    b.BRQ_ELEMENT(T, nInputParam1, U32).BRQ_ELEMENT(T, nReserved, U32);
    return b;
}

constexpr Builder PointCloud() {
    using T = HostPointCloudCluster;
    Builder b("HostPointCloudCluster", sizeof(T));
    b.BRQ_ELEMENT(T, nCloudParam1, U32)
        .BRQ_ELEMENT(T, nCloudParam2, U32)
        .BRQ_ELEMENT(T, nCloudParam3, U32)
        .BRQ_ELEMENT(T, nCloudParam4, U32)
        .BRQ_ELEMENT(T, nCloudParam5, U32)
        .BRQ_ELEMENT(T, nCloudParam6, U32)
        .BRQ_ELEMENT(T, nCloudParam7, U32)
        .BRQ_ELEMENT(T, nReserved, U32);
    return b;
}

constexpr Builder FileAccess() {
    using T = HostFileAccessCluster;
    Builder b("HostFileAccessCluster", sizeof(T));
    b.BRQ_ELEMENT(T, nReserved, U32);
    return b;
}

#undef BRQ_ELEMENT
#undef BRQ_MEMBER

constexpr Builder kBuilders[] = {
    ClassicGigE(),     NewGigE(),     NewType4(),   GenTLInterface(), GenTLDevice(),     ActionCmd(),
    ActionCmdResult(), StringValue(), MatchInfo(),  SaveImage(),      SaveImageToFile(), PixelConvert(),
    DisplayFrame(),    Recording(),   InputFrame(), PointCloud(),     FileAccess(),
};

constexpr bool AllCover() {
    for (const Builder& b : kBuilders) {
        if (!b.Covers()) {
            return false;
        }
    }
    return true;
}
static_assert(AllCover(), "every type definition's elements cover its cluster, byte for byte");

constexpr std::array<TypeLayout, std::size(kBuilders)> Layouts() {
    std::array<TypeLayout, std::size(kBuilders)> layouts{};
    for (std::size_t i = 0; i < std::size(kBuilders); ++i) {
        layouts[i] = kBuilders[i].layout();
    }
    return layouts;
}

}  // namespace detail

// Every type definition of the guide, in the order of its Clusters section.
// Not inline: each unit that reads it at run time keeps its own read-only
// copy, so that no shared (weak) data symbol stands for it.
constexpr std::array<TypeLayout, std::size(detail::kBuilders)> kTypeLayouts = detail::Layouts();

static_assert(kTypeLayouts[1].count == 29 && kTypeLayouts[1].size == BRQ_ABI(136, 112));

// The layout of that name, or null. Compared byte by byte, so that the
// library imports no comparison function for it.
constexpr const TypeLayout* FindLayout(std::string_view name) {
    for (const TypeLayout& layout : kTypeLayouts) {
        std::size_t i = 0;
        while (i < name.size() && i < kNameBytes && layout.name[i] == name[i]) {
            ++i;
        }
        if (i == name.size() && i < kNameBytes && layout.name[i] == '\0') {
            return &layout;
        }
    }
    return nullptr;
}

}  // namespace brisquel::typedefs
