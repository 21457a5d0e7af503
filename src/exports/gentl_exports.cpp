// GenTL and GigE services: a producer's interfaces, the devices on one
// interface, a handle for one of them, GigE action commands, and two
// queries on an open device.
//
// Besides the cluster each export marks, a null count pointer would have the
// host's integer written through null: it is refused before the library is
// called. An empty array (a null handle or block) gets no element and the
// call goes ahead. Every other pointer goes to the library as the host
// passed it.
#include <cstddef>
#include <iterator>

#include "brisquel.h"
#include "camera_api/vantoro.h"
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
using brisquel::exports::CallWithRecord;
using brisquel::exports::EnumerateIntoHostArray;
using brisquel::exports::NoStep;
using brisquel::exports::Traced;
using brisquel::exports::TraceText;
using brisquel::exports::TraceTexts;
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
    return EnumerateIntoHostArray(
        guard, pnInterfaceNum, hInterfaceList, "pnInterfaceNum", "hInterfaceList", sizeof(HostGenTLInterfaceCluster),
        InterfaceListToHostArray,
        [&](vantoro::GenTLInterfaceInfoList* list) { return VTR_EnumInterfacesByGenTL(list, strGenTLPath); },
        [&](TraceLine& t) { t.Path("strGenTLPath", strGenTLPath); });
}

BRQ_API uint32_t BRQ_EnumDevicesByGenTL(const HostGenTLInterfaceCluster* pInterfaceCluster, int32_t* pnDeviceNum,
                                        HostArray hDeviceList) {
    HostGuard guard(__func__, "pInterfaceCluster");
    if (pInterfaceCluster == nullptr) {
        CallTrace trace(__func__);
        if (trace.on()) {
            trace.line().Text("pInterfaceCluster null");
            trace.Status(ERR_INVALID_PARAMETER);
        }
        return ERR_INVALID_PARAMETER;
    }
    vantoro::GenTLInterfaceInfo record;  // built from the cluster before the call
    return EnumerateIntoHostArray(
        guard, pnDeviceNum, hDeviceList, "pnDeviceNum", "hDeviceList", sizeof(HostGenTLDeviceCluster),
        GenTLDeviceListToHostArray, [&] { record = HostClusterToInterfaceInfo(*pInterfaceCluster, guard); },
        [&](vantoro::GenTLDeviceInfoList* list) { return VTR_EnumDevicesByGenTL(&record, list); }, NoStep{},
        [&](TraceLine& t) {
            t.Arg("pInterfaceCluster").Quoted(record.chInterfaceID, sizeof record.chInterfaceID);
            TraceText(t, record.chTLType);
            TraceText(t, record.chDisplayName);
        });
}

BRQ_API uint32_t BRQ_CreateHandleByGenTL(BRQ_DeviceHandle* pHandle, const HostGenTLDeviceCluster* pDeviceCluster) {
    HostGuard guard(__func__, "pDeviceCluster");
    CallTrace trace(__func__);
    if (trace.on()) {
        trace.line().Pointer("pHandle", pHandle);
    }
    if (pDeviceCluster == nullptr) {
        if (trace.on()) {
            trace.line().Pointer("pDeviceCluster", pDeviceCluster);
            trace.Status(ERR_INVALID_PARAMETER);
        }
        return ERR_INVALID_PARAMETER;
    }
    vantoro::GenTLDeviceInfo record = HostClusterToGenTLDeviceInfo(*pDeviceCluster, guard);
    if (trace.on()) {
        trace.line().Arg("pDeviceCluster").Quoted(record.chDeviceText[0], sizeof record.chDeviceText[0]);
        for (std::size_t k = 1; k < std::size(record.chDeviceText); ++k) {
            TraceText(trace.line(), record.chDeviceText[k]);
        }
    }
    const uint32_t status = VTR_CreateHandleByGenTL(pHandle, &record);
    if (trace.on()) {
        trace.Status(status);
        TraceTexts(trace, guard, false);
    }
    return status;
}

BRQ_API uint32_t BRQ_GIGE_IssueActionCommand(void* pCmdData, HostActionCmdCluster* pActionCmd, int32_t* pnResultNum,
                                             HostArray hResultList) {
    HostGuard guard(__func__, "hResultList");
    if (pActionCmd == nullptr) {
        CallTrace trace(__func__);
        if (trace.on()) {
            trace.line().Pointer("pCmdData", pCmdData).Pointer("pActionCmd", pActionCmd);
            trace.Status(ERR_INVALID_PARAMETER);
        }
        return ERR_INVALID_PARAMETER;
    }
    vantoro::ActionCmdInfo record;  // built from the cluster before the call
    return EnumerateIntoHostArray(
        guard, pnResultNum, hResultList, "pnResultNum", "hResultList", sizeof(HostActionCmdResultCluster),
        ActionResultListToHostArray, [&] { record = HostClusterToActionCmdInfo(*pActionCmd, pCmdData); },
        [&](vantoro::ActionCmdResultList* list) { return VTR_GIGE_IssueActionCommand(&record, list); },
        [&] { ActionCmdReservedToHostCluster(record, *pActionCmd); },
        [&](TraceLine& t) {
            t.Pointer("pCmdData", pCmdData).Arg("pActionCmd");
            t.Hex(record.nCmdParam1).Text(" ").Hex(record.nCmdParam2).Text(" ").Hex(record.nCmdParam3);
            t.Text(" ").Hex(record.nCmdParam4).Text(" ").Hex(record.nCmdParam5).Text(" ").Hex(record.nCmdParam6);
        });
}

BRQ_API uint32_t BRQ_GetStringValue(BRQ_DeviceHandle hDevice, const char* strKey,
                                    HostStringValueCluster* pValueCluster) {
    // Nothing of the cluster goes in: the value is the library's alone.
    HostGuard guard(__func__, "pValueCluster");
    return CallWithRecord<vantoro::StringValue>(
        Traced{__func__, &guard}, pValueCluster, [](vantoro::StringValue&, const HostStringValueCluster&) {},
        [=](vantoro::StringValue* value) { return VTR_GetStringValue(hDevice, strKey, value); },
        [g = &guard](const vantoro::StringValue& value, HostStringValueCluster& cluster) {
            StringValueToHostCluster(value, cluster, *g);
        },
        [=](TraceLine& t) {
            t.Pointer("hDevice", hDevice).Path("strKey", strKey).Pointer("pValueCluster", pValueCluster);
        });
}

BRQ_API uint32_t BRQ_GetAllMatchInfo(BRQ_DeviceHandle hDevice, void* pMatchInfo,
                                     const HostMatchInfoCluster* pMatchCluster) {
    CallTrace trace(__func__);
    if (trace.on()) {
        trace.line().Pointer("hDevice", hDevice).Pointer("pMatchInfo", pMatchInfo);
        trace.line().Pointer("pMatchCluster", pMatchCluster);
    }
    if (pMatchCluster == nullptr) {
        if (trace.on()) {
            trace.Status(ERR_INVALID_PARAMETER);
        }
        return ERR_INVALID_PARAMETER;
    }
    vantoro::MatchInfoQuery query = HostClusterToMatchInfoQuery(*pMatchCluster, pMatchInfo);
    const uint32_t status = VTR_GetAllMatchInfo(hDevice, &query);
    if (trace.on()) {
        trace.Status(status);
    }
    return status;
}

}  // extern "C"
