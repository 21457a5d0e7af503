// The GenTL clusters as the array rule sees them: their String slots.
#pragma once

#include <cstddef>
#include <cstdint>

#include "brisquel.h"
#include "host/host_memory.h"

namespace brisquel::host {

template <>
struct HostElement<HostGenTLInterfaceCluster> {
    // OwnShape copies at most 27 characters of this name into a shape; its 25 fit, and a longer
    // name would be cut in the guard's report.
    static constexpr const char* kName = "HostGenTLInterfaceCluster";
    // A String left out here would keep its handle when a shrinking array gives its strings back.
    static constexpr uint64_t kStrings =
        StringWords(offsetof(HostGenTLInterfaceCluster, chInterfaceID), offsetof(HostGenTLInterfaceCluster, chTLType),
                    offsetof(HostGenTLInterfaceCluster, chDisplayName));
};

template <>
struct HostElement<HostGenTLDeviceCluster> {
    // Same 27-character limit.
    static constexpr const char* kName = "HostGenTLDeviceCluster";
    using T = HostGenTLDeviceCluster;
    // Nine slots per element: an array lowered from 5 elements to 3 has 18 slots visited.
    static constexpr uint64_t kStrings =
        StringWords(offsetof(T, chDeviceText[0]), offsetof(T, chDeviceText[1]), offsetof(T, chDeviceText[2]),
                    offsetof(T, chDeviceText[3]), offsetof(T, chDeviceText[4]), offsetof(T, chDeviceText[5]),
                    offsetof(T, chDeviceText[6]), offsetof(T, chDeviceText[7]), offsetof(T, chDeviceText[8]));
};

}  // namespace brisquel::host
