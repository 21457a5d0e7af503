// Where LabVIEW's device type definitions keep their Strings, and the
// handle in one slot of an array element, for the tests that check what a
// call left in a device array. Offsets come from the clusters' own pins, so
// the tables hold for either ABI.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "brisquel.h"
#include "host_sim/host_memory.h"

namespace brqtest {

// `kCount` handle-wide slots from `kFirst` on.
template <std::size_t kFirst, std::size_t kCount>
constexpr std::array<std::size_t, kCount> SlotRun() {
    std::array<std::size_t, kCount> at{};
    for (std::size_t i = 0; i < kCount; ++i) {
        at[i] = kFirst + i * sizeof(HostString);
    }
    return at;
}

// The classic cluster's eight (the same in both its readings), the New
// cluster's GigE shape's six and its type-4 shape's eight.
inline constexpr auto kClassicStrings = SlotRun<offsetof(HostDeviceClusterType4, chType4Text), 8>();
inline constexpr auto kNewGigEStrings = SlotRun<offsetof(HostDeviceClusterNewGigE, chManfacName), 6>();
inline constexpr auto kNewType4Strings = SlotRun<offsetof(HostDeviceClusterNewType4, chType4Text), 8>();
static_assert(kClassicStrings[0] == offsetof(HostDeviceClusterGigE, chManfacName));
static_assert(kClassicStrings[7] == offsetof(HostDeviceClusterGigE, hUnused112));
static_assert(kNewGigEStrings[5] == offsetof(HostDeviceClusterNewGigE, chUserDefinedName));

// LabVIEW's device type definitions: how far apart their elements lie in
// an array, and where they keep their strings.
struct TypeDefinition {
    std::size_t stride;
    std::span<const std::size_t> strings;
};
inline constexpr TypeDefinition kClassic{BRQ_DEVICE_CLUSTER_STRIDE, kClassicStrings};
inline constexpr TypeDefinition kNewGigE{BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE, kNewGigEStrings};
inline constexpr TypeDefinition kNewType4{BRQ_DEVICE_CLUSTER_NEW_TYPE4_STRIDE, kNewType4Strings};

// The handle in element i's slot at `offset`, in an array whose elements
// lie `stride` bytes apart.
inline HostString SlotIn(HostArray a, std::size_t stride, std::size_t i, std::size_t offset) {
    HostString h;
    std::memcpy(&h, reinterpret_cast<const uint8_t*>(*a) + hostsim::kElementsAt + i * stride + offset, sizeof h);
    return h;
}

}  // namespace brqtest
