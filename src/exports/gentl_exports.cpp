// GenTL and GigE services: a producer's interfaces, the devices on one
// interface, a handle for one of them, GigE action commands, and two
// queries on an open device.
//
// Besides the cluster each export marks, a null count pointer would have the
// host's integer written through null: it is refused before the library is
// called. An empty array (a null handle or block) gets no element and the
// call goes ahead. Every other pointer goes to the library as the host
// passed it.
#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "exports/list_frame.h"
#include "exports/record_frame.h"
#include "gige/action_conversions.h"
#include "gentl/gentl_conversions.h"
#include "device/query_conversions.h"
#include "trace/trace.h"

using brisquel::TraceLog;
using brisquel::device::HostClusterToMatchInfoQuery;
using brisquel::device::StringValueToHostCluster;
using brisquel::exports::CallWithRecord;
using brisquel::exports::EnumerateIntoHostArray;
using brisquel::exports::NoStep;
using brisquel::gentl::GenTLDeviceListToHostArray;
using brisquel::gentl::HostClusterToGenTLDeviceInfo;
using brisquel::gentl::HostClusterToInterfaceInfo;
using brisquel::gentl::InterfaceListToHostArray;
using brisquel::gige::ActionCmdReservedToHostCluster;
using brisquel::gige::ActionResultListToHostArray;
using brisquel::gige::HostClusterToActionCmdInfo;
using brisquel::host::HostGuard;

namespace {

constexpr const char* kEnumInterfacesTrace = "VTR_EnumInterfacesByGenTL nRet[%x], strGenTLPath[%s]";

}  // namespace

extern "C" {

BRQ_API uint32_t BRQ_EnumInterfacesByGenTL(int32_t* pnInterfaceNum, HostArray hInterfaceList,
                                           const char* strGenTLPath) {
    HostGuard guard(__func__, "hInterfaceList");
    return EnumerateIntoHostArray(guard, pnInterfaceNum, hInterfaceList, "hInterfaceList", InterfaceListToHostArray,
                                  [&](vantoro::GenTLInterfaceInfoList* list) {
                                      const uint32_t status = VTR_EnumInterfacesByGenTL(list, strGenTLPath);
                                      TraceLog(kEnumInterfacesTrace, status, strGenTLPath);
                                      return status;
                                  });
}

BRQ_API uint32_t BRQ_EnumDevicesByGenTL(const HostGenTLInterfaceCluster* pInterfaceCluster, int32_t* pnDeviceNum,
                                        HostArray hDeviceList) {
    if (pInterfaceCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    HostGuard guard(__func__, "pInterfaceCluster");
    vantoro::GenTLInterfaceInfo record;
    return EnumerateIntoHostArray(
        guard, pnDeviceNum, hDeviceList, "hDeviceList", GenTLDeviceListToHostArray,
        [&] { record = HostClusterToInterfaceInfo(*pInterfaceCluster, guard); },
        [&](vantoro::GenTLDeviceInfoList* list) { return VTR_EnumDevicesByGenTL(&record, list); }, NoStep{});
}

BRQ_API uint32_t BRQ_CreateHandleByGenTL(BRQ_DeviceHandle* pHandle, const HostGenTLDeviceCluster* pDeviceCluster) {
    if (pDeviceCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    HostGuard guard(__func__, "pDeviceCluster");
    vantoro::GenTLDeviceInfo record = HostClusterToGenTLDeviceInfo(*pDeviceCluster, guard);
    return VTR_CreateHandleByGenTL(pHandle, &record);
}

BRQ_API uint32_t BRQ_GIGE_IssueActionCommand(void* pCmdData, HostActionCmdCluster* pActionCmd, int32_t* pnResultNum,
                                             HostArray hResultList) {
    if (pActionCmd == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    HostGuard guard(__func__, "hResultList");
    vantoro::ActionCmdInfo record;
    return EnumerateIntoHostArray(
        guard, pnResultNum, hResultList, "hResultList", ActionResultListToHostArray,
        [&] { record = HostClusterToActionCmdInfo(*pActionCmd, pCmdData); },
        [&](vantoro::ActionCmdResultList* list) { return VTR_GIGE_IssueActionCommand(&record, list); },
        [&] { ActionCmdReservedToHostCluster(record, *pActionCmd); });
}

BRQ_API uint32_t BRQ_GetStringValue(BRQ_DeviceHandle hDevice, const char* strKey,
                                    HostStringValueCluster* pValueCluster) {
    // Nothing of the cluster goes in: the value is the library's alone.
    HostGuard guard(__func__, "pValueCluster");
    return CallWithRecord<vantoro::StringValue>(
        pValueCluster, [](vantoro::StringValue&, const HostStringValueCluster&) {},
        [&](vantoro::StringValue* value) { return VTR_GetStringValue(hDevice, strKey, value); },
        [&](const vantoro::StringValue& value, HostStringValueCluster& cluster) {
            StringValueToHostCluster(value, cluster, guard);
        });
}

BRQ_API uint32_t BRQ_GetAllMatchInfo(BRQ_DeviceHandle hDevice, void* pMatchInfo,
                                     const HostMatchInfoCluster* pMatchCluster) {
    if (pMatchCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    vantoro::MatchInfoQuery query = HostClusterToMatchInfoQuery(*pMatchCluster, pMatchInfo);
    return VTR_GetAllMatchInfo(hDevice, &query);
}

}  // extern "C"
