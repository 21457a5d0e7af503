// The GigE action command: the host's command cluster to the camera
// library's record and back, and the library's answers into a host array.
#pragma once

#include <cstdint>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host/host_memory.h"

namespace brisquel::gige {

// Cluster to record, from 104 zero bytes. The record's one pointer comes
// from the caller, never from the cluster. From pCmdData on the two layouts
// part ways: nCmdParam6 moves from 24 to 32 and the reserved words from 28
// to 44, with two zero words between.
vantoro::ActionCmdInfo HostClusterToActionCmdInfo(const HostActionCmdCluster& cluster, void* pCmdData);

// The record's reserved words back into the cluster, whatever the library
// did with them.
void ActionCmdReservedToHostCluster(const vantoro::ActionCmdInfo& record, HostActionCmdCluster& cluster);

// The contiguous answers into the host array; returns the library's count.
// Only that count bounds the walk: there is no table of 256 slots here. A
// null first answer writes nothing.
uint32_t ActionResultListToHostArray(const vantoro::ActionCmdResultList& list, HostArray hArray,
                                     host::HostGuard& guard);

}  // namespace brisquel::gige
