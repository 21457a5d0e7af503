// Queries on an open device: a string value into the host's cluster, and
// the host's match-information cluster to the camera library's query.
#pragma once

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host/host_guard.h"

namespace brisquel::device {

// The value's text by the outbound rule, then the cluster's reserved words:
// words 0 and 1 from the last 8 bytes of the record (264 to 271), words 2
// and 3 zero. The record ends at 272; nothing past it is read.
void StringValueToHostCluster(const vantoro::StringValue& value, HostStringValueCluster& cluster,
                              host::HostGuard& guard);

// Cluster to query, from 24 zero bytes: nMatchParam2 sits at 16 in the
// query, behind the caller's pointer, not at 4 as in the cluster.
vantoro::MatchInfoQuery HostClusterToMatchInfoQuery(const HostMatchInfoCluster& cluster, void* pMatchInfo);

}  // namespace brisquel::device
