// The device clusters as the array rule sees them: the String slots of each
// type definition, and the words that tell the three 136-byte (in 32-bit
// LabVIEW: 104- and 112-byte) definitions apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "brisquel.h"
#include "host/host_memory.h"

namespace brisquel::host {

template <>
struct HostElement<HostDeviceCluster> {
    static constexpr const char* kName = "HostDeviceCluster";
    using T = HostDeviceClusterType4;
    static constexpr uint64_t kStrings =
        StringWords(offsetof(T, chType4Text[0]), offsetof(T, chType4Text[1]), offsetof(T, chType4Text[2]),
                    offsetof(T, chType4Text[3]), offsetof(T, chType4Text[4]), offsetof(T, chType4Text[5]),
                    offsetof(T, chType4Text[6]), offsetof(T, chType4Text[7]));
    // The GigE reading's strings lie in the same slots.
    static_assert(kStrings == StringWords(offsetof(HostDeviceClusterGigE, chManfacName),
                                          offsetof(HostDeviceClusterGigE, chModelName),
                                          offsetof(HostDeviceClusterGigE, chDeviceVersion),
                                          offsetof(HostDeviceClusterGigE, chManufacturerSpecificInfo),
                                          offsetof(HostDeviceClusterGigE, chSerialNumber),
                                          offsetof(HostDeviceClusterGigE, chUserDefinedName),
                                          offsetof(HostDeviceClusterGigE, hUnused104),
                                          offsetof(HostDeviceClusterGigE, hUnused112)));
};

template <>
struct HostElement<HostDeviceClusterNew> {
    static constexpr const char* kName = "HostDeviceClusterNew";
    using T = HostDeviceClusterNewType4;
    static constexpr uint64_t kStrings =
        StringWords(offsetof(T, chType4Text[0]), offsetof(T, chType4Text[1]), offsetof(T, chType4Text[2]),
                    offsetof(T, chType4Text[3]), offsetof(T, chType4Text[4]), offsetof(T, chType4Text[5]),
                    offsetof(T, chType4Text[6]), offsetof(T, chType4Text[7]));
    // The GigE shape's six strings lie within the type-4 shape's eight.
    static constexpr uint64_t kGigEStrings = StringWords(
        offsetof(HostDeviceClusterNewGigE, chManfacName), offsetof(HostDeviceClusterNewGigE, chModelName),
        offsetof(HostDeviceClusterNewGigE, chDeviceVersion),
        offsetof(HostDeviceClusterNewGigE, chManufacturerSpecificInfo),
        offsetof(HostDeviceClusterNewGigE, chSerialNumber), offsetof(HostDeviceClusterNewGigE, chUserDefinedName));
    static_assert((kStrings & kGigEStrings) == kGigEStrings);
};

// In 32-bit LabVIEW the New cluster's two shapes differ in size, and a New
// array holds elements of the one shape its mask asks for: each shape is an
// element of its own, whose String slots are its own.
template <>
struct HostElement<HostDeviceClusterNewGigE> {
    static constexpr const char* kName = "HostDeviceClusterNewGigE";
    static constexpr uint64_t kStrings = HostElement<HostDeviceClusterNew>::kGigEStrings;
};

template <>
struct HostElement<HostDeviceClusterNewType4> {
    static constexpr const char* kName = "HostDeviceClusterNewType4";
    static constexpr uint64_t kStrings = HostElement<HostDeviceClusterNew>::kStrings;
};

// The device clusters' three type definitions. On a 64-bit host all three
// are 136 bytes: the classic one (whose eight slots hold Strings for either
// transport), and the New one's GigE and type-4 shapes. What tells them
// apart, word by word: 48 is a number in the classic and New GigE
// definitions and a String in the New type-4 one; 104 is a String in the
// classic and type-4 ones and nNetExport in the GigE one; 112 is a String in
// the classic one only. In 32-bit LabVIEW the classic cluster and the New
// type-4 shape are 104 bytes, the New GigE shape 112: 48 is a number in the
// classic and GigE definitions and a String in the type-4 one; 80 and 84
// are Strings in the classic one and numbers in both New shapes. A single
// cluster is told by the same words.
constexpr ElementShape kClassicDeviceShape{"HostDeviceCluster",
                                           HostElement<HostDeviceCluster>::kStrings,
                                           3,
                                           {{offsetof(HostDeviceClusterGigE, nDefultGateWay), false, "nDefultGateWay"},
                                            {offsetof(HostDeviceClusterGigE, hUnused104), true, "hUnused104"},
                                            {offsetof(HostDeviceClusterGigE, hUnused112), true, "hUnused112"}}};
#if !BRQ_ABI_X86
constexpr ElementShape kNewGigEShape{"HostDeviceClusterNewGigE",
                                     HostElement<HostDeviceClusterNew>::kGigEStrings,
                                     3,
                                     {{offsetof(HostDeviceClusterNewGigE, nDefultGateWay), false, "nDefultGateWay"},
                                      {offsetof(HostDeviceClusterNewGigE, nNetExport), false, "nNetExport"},
                                      {offsetof(HostDeviceClusterNewGigE, nReserved[1]), false, "nReserved[1]"}}};
constexpr ElementShape kNewType4Shape{"HostDeviceClusterNewType4",
                                      HostElement<HostDeviceClusterNew>::kStrings,
                                      3,
                                      {{offsetof(HostDeviceClusterNewType4, chType4Text[0]), true, "chType4Text[0]"},
                                       {offsetof(HostDeviceClusterNewType4, chType4Text[7]), true, "chType4Text[7]"},
                                       {offsetof(HostDeviceClusterNewType4, nType4Dword2), false, "nType4Dword2"}}};
// Each telling word is a String slot of one shape and a number of another.
static_assert(offsetof(HostDeviceClusterGigE, nDefultGateWay) == offsetof(HostDeviceClusterNewType4, chType4Text[0]));
static_assert(offsetof(HostDeviceClusterGigE, hUnused104) == offsetof(HostDeviceClusterNewGigE, nNetExport));
static_assert(offsetof(HostDeviceClusterGigE, hUnused112) == offsetof(HostDeviceClusterNewGigE, nReserved[1]));
static_assert(offsetof(HostDeviceClusterGigE, hUnused112) == offsetof(HostDeviceClusterNewType4, nType4Dword2));
static_assert(offsetof(HostDeviceClusterNewType4, chType4Text[7]) == offsetof(HostDeviceClusterNewGigE, nNetExport));
#else
constexpr ElementShape kNewGigEShape{"HostDeviceClusterNewGigE",
                                     HostElement<HostDeviceClusterNew>::kGigEStrings,
                                     3,
                                     {{offsetof(HostDeviceClusterNewGigE, nDefultGateWay), false, "nDefultGateWay"},
                                      {offsetof(HostDeviceClusterNewGigE, nNetExport), false, "nNetExport"},
                                      {offsetof(HostDeviceClusterNewGigE, nReserved[0]), false, "nReserved[0]"}}};
constexpr ElementShape kNewType4Shape{"HostDeviceClusterNewType4",
                                      HostElement<HostDeviceClusterNew>::kStrings,
                                      3,
                                      {{offsetof(HostDeviceClusterNewType4, chType4Text[0]), true, "chType4Text[0]"},
                                       {offsetof(HostDeviceClusterNewType4, nType4Dword2), false, "nType4Dword2"},
                                       {offsetof(HostDeviceClusterNewType4, nType4Dword3), false, "nType4Dword3"}}};
// Each telling word is a String slot of one shape and a number of another.
static_assert(offsetof(HostDeviceClusterGigE, nDefultGateWay) == offsetof(HostDeviceClusterNewType4, chType4Text[0]));
static_assert(offsetof(HostDeviceClusterGigE, hUnused104) == offsetof(HostDeviceClusterNewGigE, nNetExport));
static_assert(offsetof(HostDeviceClusterGigE, hUnused112) == offsetof(HostDeviceClusterNewGigE, nReserved[0]));
static_assert(offsetof(HostDeviceClusterGigE, hUnused104) == offsetof(HostDeviceClusterNewType4, nType4Dword2));
static_assert(offsetof(HostDeviceClusterGigE, hUnused112) == offsetof(HostDeviceClusterNewType4, nType4Dword3));
static_assert(sizeof(HostDeviceClusterGigE) == sizeof(HostDeviceClusterNewType4));
#endif
static_assert((kNewType4Shape.strings & kNewGigEShape.strings) == kNewGigEShape.strings);
static_assert(((kClassicDeviceShape.strings | kNewType4Shape.strings) & ~HostElement<HostDeviceCluster>::kStrings &
               ~HostElement<HostDeviceClusterNew>::kStrings) == 0);

}  // namespace brisquel::host
