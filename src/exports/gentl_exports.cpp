// GenTL and GigE services: a producer's interfaces, the devices on one
// interface, a handle for one of them, GigE action commands, and two
// queries on an open device.
//
// The list exports go through the list frame, the handle creation through
// the cluster frame and the two queries through the record frame. Every
// pointer a frame does not test goes to the library as the host passed it.
#include <cstddef>
#include <iterator>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "exports/device_frame.h"
#include "exports/list_frame.h"
#include "exports/record_frame.h"
#include "gige/action_conversions.h"
#include "gentl/gentl_conversions.h"
#include "device/query_conversions.h"
#include "exports/traced.h"
#include "trace/call_trace.h"

using brisquel::CallTrace;
using brisquel::TraceLine;
using brisquel::device::HostClusterToMatchInfoQuery;
using brisquel::device::StringValueToHostCluster;
using brisquel::exports::CallWithCluster;
using brisquel::exports::CallWithRecord;
using brisquel::exports::EnumerateIntoHostArray;
using brisquel::exports::ListParameters;
using brisquel::exports::NoStep;
using brisquel::exports::NothingBack;
using brisquel::exports::RequiredCluster;
using brisquel::exports::Traced;
using brisquel::exports::TraceText;
using brisquel::gentl::GenTLDeviceListToHostArray;
using brisquel::gentl::HostClusterToGenTLDeviceInfo;
using brisquel::gentl::HostClusterToInterfaceInfo;
using brisquel::gentl::InterfaceListToHostArray;
using brisquel::gige::ActionCmdReservedToHostCluster;
using brisquel::gige::ActionResultListToHostArray;
using brisquel::gige::HostClusterToActionCmdInfo;
using brisquel::host::HostGuard;

extern "C" {

BRQ_API uint32_t BRQ_EnumInterfacesByGenTL(int32_t* pnInterfaceNum, HostArray hInterfaceList,
                                           const char* strGenTLPath) {
    HostGuard guard(__func__, "hInterfaceList");
    // The element size and the converter are paired by hand here, with no template parameter tying
    // them together, so a change of cluster type has to touch both. strGenTLPath is passed on
    // untested.
    return EnumerateIntoHostArray(
        guard, pnInterfaceNum, hInterfaceList,
        ListParameters{"pnInterfaceNum", "hInterfaceList", sizeof(HostGenTLInterfaceCluster)}, InterfaceListToHostArray,
        [&](vantoro::GenTLInterfaceInfoList* list) { return VTR_EnumInterfacesByGenTL(list, strGenTLPath); },
        [&](TraceLine& t) { t.Path("strGenTLPath", strGenTLPath); });
}

BRQ_API uint32_t BRQ_EnumDevicesByGenTL(const HostGenTLInterfaceCluster* pInterfaceCluster, int32_t* pnDeviceNum,
                                        HostArray hDeviceList) {
    // The guard bears the input cluster's name because that cluster is converted under it.
    HostGuard guard(__func__, "pInterfaceCluster");
    // Three lambdas share this record: one fills it, one hands its address to the library and one
    // traces it. It therefore has to live outside the frame, and it holds zeros until the fill
    // step has run.
    vantoro::GenTLInterfaceInfo record{};  // built from the cluster before the call
    // RequiredCluster names the pointer that has to be non-null, since the fill step dereferences
    // it with no test of its own. NoStep sits where BRQ_GIGE_IssueActionCommand copies words back:
    // this cluster is const and receives nothing.
    return EnumerateIntoHostArray(
        guard, RequiredCluster{pInterfaceCluster, "pInterfaceCluster"}, pnDeviceNum, hDeviceList,
        ListParameters{"pnDeviceNum", "hDeviceList", sizeof(HostGenTLDeviceCluster)}, GenTLDeviceListToHostArray,
        [&] { record = HostClusterToInterfaceInfo(*pInterfaceCluster, guard); },
        [&](vantoro::GenTLDeviceInfoList* list) { return VTR_EnumDevicesByGenTL(&record, list); }, NoStep{},
        [&](TraceLine& t) {
            // When only values are wanted the record may still be all zeros, so the pointer is
            // printed and the record left alone. Without the early return the line would show
            // empty texts as if the host had sent them.
            if (t.valuesOnly()) {
                t.Pointer("pInterfaceCluster", pInterfaceCluster);
                return;
            }
            // The size passed is that of the text's own field. The other two texts follow under
            // the same argument name.
            t.Arg("pInterfaceCluster").Quoted(record.chInterfaceID, sizeof record.chInterfaceID);
            TraceText(t, record.chTLType);
            TraceText(t, record.chDisplayName);
        });
}

BRQ_API uint32_t BRQ_CreateHandleByGenTL(BRQ_DeviceHandle* pHandle, const HostGenTLDeviceCluster* pDeviceCluster) {
    // A null cluster gives ERR_INVALID_PARAMETER and the library is not asked for a handle.
    // pHandle itself is not tested here.
    return CallWithCluster<vantoro::GenTLDeviceInfo>(
        __func__, pDeviceCluster, ERR_INVALID_PARAMETER, HostClusterToGenTLDeviceInfo,
        [&](vantoro::GenTLDeviceInfo& record, auto&&...) { return VTR_CreateHandleByGenTL(pHandle, &record); },
        [&](TraceLine& t, const vantoro::GenTLDeviceInfo* record) {
            t.Pointer("pHandle", pHandle);
            // The frame passes no record on entry and on refusal, so the cluster's address is
            // printed instead and the texts below are not touched.
            if (record == nullptr) {
                t.Pointer("pDeviceCluster", pDeviceCluster);
                return;
            }
            // The first text follows the argument's name and the loop adds the rest, starting at 1
            // so that text 0 is not repeated. With three texts k would take the values 1 and 2.
            // std::size keeps the loop in step with the array's length.
            t.Arg("pDeviceCluster").Quoted(record->chDeviceText[0], sizeof record->chDeviceText[0]);
            for (std::size_t k = 1; k < std::size(record->chDeviceText); ++k) {
                TraceText(t, record->chDeviceText[k]);
            }
        });
}

BRQ_API uint32_t BRQ_GIGE_IssueActionCommand(void* pCmdData, HostActionCmdCluster* pActionCmd, int32_t* pnResultNum,
                                             HostArray hResultList) {
    // The guard is named after the result array, not the command: HostClusterToActionCmdInfo takes
    // no guard, so the input side reports nothing through it.
    HostGuard guard(__func__, "hResultList");
    vantoro::ActionCmdInfo record{};  // built from the cluster before the call
    // The command cluster goes both ways, which is why it is not const: it fills the record, and
    // the step listed after the library call copies the record's reserved words back. The result
    // array is filled separately by its own converter.
    return EnumerateIntoHostArray(
        guard, RequiredCluster{pActionCmd, "pActionCmd"}, pnResultNum, hResultList,
        ListParameters{"pnResultNum", "hResultList", sizeof(HostActionCmdResultCluster)}, ActionResultListToHostArray,
        [&] { record = HostClusterToActionCmdInfo(*pActionCmd, pCmdData); },
        [&](vantoro::ActionCmdResultList* list) { return VTR_GIGE_IssueActionCommand(&record, list); },
        [&] { ActionCmdReservedToHostCluster(record, *pActionCmd); },
        [&](TraceLine& t) {
            // This stands before the test because it is a plain address, fit to print whether or
            // not the record has been built.
            t.Pointer("pCmdData", pCmdData);
            if (t.valuesOnly()) {
                t.Pointer("pActionCmd", pActionCmd);
                return;
            }
            t.Arg("pActionCmd");
            // All six numbers stand under the one argument name, parted by spaces; the next
            // statement opens with the space between the third and the fourth.
            t.Hex(record.nCmdParam1).Text(" ").Hex(record.nCmdParam2).Text(" ").Hex(record.nCmdParam3);
            t.Text(" ").Hex(record.nCmdParam4).Text(" ").Hex(record.nCmdParam5).Text(" ").Hex(record.nCmdParam6);
        });
}

BRQ_API uint32_t BRQ_GetStringValue(BRQ_DeviceHandle hDevice, const char* strKey,
                                    HostStringValueCluster* pValueCluster) {
    // Nothing of the cluster goes in: the value is the library's alone.
    HostGuard guard(__func__, "pValueCluster");
    // The guard goes in because the answer holds a text that has to become a host string. The
    // empty fill step leaves the record as the frame made it.
    return CallWithRecord<vantoro::StringValue>(
        Traced{__func__, &guard, "pValueCluster"}, pValueCluster,
        [](vantoro::StringValue&, const HostStringValueCluster&) {},
        [=](vantoro::StringValue* value) { return VTR_GetStringValue(hDevice, strKey, value); },
        [g = &guard](const vantoro::StringValue& value, HostStringValueCluster& cluster) {
            // The guard is captured by address, so the conversion uses the same one that Traced
            // was given and not a copy.
            StringValueToHostCluster(value, cluster, *g);
        },
        [=](TraceLine& t) {
            t.Pointer("hDevice", hDevice).Path("strKey", strKey).Pointer("pValueCluster", pValueCluster);
        },
        [](CallTrace& trace, const vantoro::StringValue& value) {
            // The text is traced from the library's record, with the size of its field, and not
            // from the host's converted string.
            trace.Output("value ").Quoted(value.chValue, sizeof value.chValue);
        });
}

BRQ_API uint32_t BRQ_GetAllMatchInfo(BRQ_DeviceHandle hDevice, void* pMatchInfo,
                                     const HostMatchInfoCluster* pMatchCluster) {
    // No guard is given, as only numbers and an address cross here and no text is converted.
    return CallWithRecord<vantoro::MatchInfoQuery>(
        Traced{__func__, nullptr, "pMatchCluster"}, pMatchCluster,
        [=](vantoro::MatchInfoQuery& query, const HostMatchInfoCluster& cluster) {
            // This replaces the whole query, so anything set on it earlier would be lost. The
            // address comes from the export's argument, not from the cluster.
            query = HostClusterToMatchInfoQuery(cluster, pMatchInfo);
        },
        [=](vantoro::MatchInfoQuery* query) { return VTR_GetAllMatchInfo(hDevice, query); }, NothingBack{},
        [=](TraceLine& t) {
            t.Pointer("hDevice", hDevice).Pointer("pMatchInfo", pMatchInfo).Pointer("pMatchCluster", pMatchCluster);
        });
}

}  // extern "C"
