/*
 * Carries an action command from the host's cluster into the library's record, returns the
 * record's reserved words, and spreads the library's answers over a host array. Numbers and
 * reserved blocks cross by width-checked copies, while the array rule decides how many answers are
 * written.
 */
#include "gige/action_conversions.h"

#include <cstring>

#include "gige/action_elements.h"

namespace brisquel::gige {
namespace {

using host::CopyNumber;
using host::CopyRaw;
using vantoro::ActionCmdInfo;
using vantoro::ActionCmdResult;

}  // namespace

ActionCmdInfo HostClusterToActionCmdInfo(const HostActionCmdCluster& cluster, void* pCmdData) {
    // The zeros stay in the words between nCmdParam6 and the reserved block, which nothing below
    // assigns.
    ActionCmdInfo record{};
    CopyNumber(record.nCmdParam1, cluster.nCmdParam1);
    CopyNumber(record.nCmdParam2, cluster.nCmdParam2);
    CopyNumber(record.nCmdParam3, cluster.nCmdParam3);
    CopyNumber(record.nCmdParam4, cluster.nCmdParam4);
    CopyNumber(record.nCmdParam5, cluster.nCmdParam5);
    // Only the address is stored, so the caller's buffer must outlive every use of the record.
    record.pCmdData = pCmdData;
    CopyNumber(record.nCmdParam6, cluster.nCmdParam6);
    CopyRaw(record.nReserved, cluster.nReserved);
    return record;
}

void ActionCmdReservedToHostCluster(const ActionCmdInfo& record, HostActionCmdCluster& cluster) {
    CopyRaw(cluster.nReserved, record.nReserved);
}

uint32_t ActionResultListToHostArray(const vantoro::ActionCmdResultList& list, HostArray hArray,
                                     host::HostGuard& guard) {
    // With 5 answers and a dimSize of 3, a host that does not resize gets 3 elements, yet 5 is
    // returned.
    return host::FillHostArray<HostActionCmdResultCluster>(
        guard, list.nResultNum, host::EntryRun<ActionCmdResult>(list.pResults), hArray,
        [](const ActionCmdResult& result, HostActionCmdResultCluster& element, host::HostGuard& g) {
            CopyNumber(element.nStatus, result.nStatus);
            CopyRaw(element.nReserved, result.nReserved);
            // A text without room leaves only this String as it was; the status is already in.
            host::CopyToHostString(result.strDeviceAddress, element.strDeviceAddress, g,
                                   host::FieldName{"strDeviceAddress"});
        });
}

}  // namespace brisquel::gige
