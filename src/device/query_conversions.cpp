#include "device/query_conversions.h"

#include <cstring>

#include "host/host_memory.h"

namespace brisquel::device {

using host::CopyNumber;

// The host's block takes the record's bytes from 264 on. Only 8 of them lie
// inside the record, so the block's other half is zeroed instead of being
// read from whatever follows the record on the stack.
void StringValueToHostCluster(const vantoro::StringValue& value, HostStringValueCluster& cluster,
                              host::HostGuard& guard) {
    host::CopyToHostString(value.chValue, cluster.chValue, guard, host::FieldName{"chValue"});
    CopyNumber(cluster.nReserved[0], value.nTail[2]);
    CopyNumber(cluster.nReserved[1], value.nTail[3]);
    cluster.nReserved[2] = 0;
    cluster.nReserved[3] = 0;
}

vantoro::MatchInfoQuery HostClusterToMatchInfoQuery(const HostMatchInfoCluster& cluster, void* pMatchInfo) {
    vantoro::MatchInfoQuery query{};
    CopyNumber(query.nMatchParam1, cluster.nMatchParam1);
    query.pMatchInfo = pMatchInfo;
    CopyNumber(query.nMatchParam2, cluster.nMatchParam2);
    return query;
}

}  // namespace brisquel::device
