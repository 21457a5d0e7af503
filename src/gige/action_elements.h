// The action command's result cluster as the array rule sees it: its
// String slot.
#pragma once

#include <cstddef>
#include <cstdint>

#include "brisquel.h"
#include "host/host_memory.h"

namespace brisquel::host {

template <>
struct HostElement<HostActionCmdResultCluster> {
    static constexpr const char* kName = "HostActionCmdResultCluster";
    static constexpr uint64_t kStrings = StringWords(offsetof(HostActionCmdResultCluster, strDeviceAddress));
};

}  // namespace brisquel::host
