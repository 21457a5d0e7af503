// GenTL and GigE services: a producer's interfaces, the devices on one
// interface, a handle for one of them, GigE action commands, and two
// queries on an open device.
//
// Besides the cluster each export marks, a null count pointer or array
// handle (or block) would have the host's memory written through null; all
// of them are refused before the library is called. Every other pointer
// goes to the library as the host passed it.
#include <cstring>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "gentl/action_conversions.h"
#include "gentl/gentl_conversions.h"
#include "gentl/query_conversions.h"
#include "host/host_memory.h"
#include "trace/trace.h"

using brisquel::TraceLog;
using brisquel::gentl::ActionCmdReservedToHostCluster;
using brisquel::gentl::ActionResultListToHostArray;
using brisquel::gentl::GenTLDeviceListToHostArray;
using brisquel::gentl::HostClusterToActionCmdInfo;
using brisquel::gentl::HostClusterToGenTLDeviceInfo;
using brisquel::gentl::HostClusterToInterfaceInfo;
using brisquel::gentl::HostClusterToMatchInfoQuery;
using brisquel::gentl::InterfaceListToHostArray;
using brisquel::gentl::StringValueToHostCluster;
using brisquel::host::HostArrayView;

namespace {

constexpr const char* kEnumInterfacesTrace = "VTR_EnumInterfacesByGenTL nRet[%x], strGenTLPath[%s]";

template <typename Record>
Record ZeroFilled() {
    Record record;
    std::memset(&record, 0, sizeof record);
    return record;
}

}  // namespace

extern "C" {

BRQ_API uint32_t BRQ_EnumInterfacesByGenTL(int32_t* pnInterfaceNum, HostArray hInterfaceList,
                                           const char* strGenTLPath) {
    const HostArrayView array(hInterfaceList);
    if (pnInterfaceNum == nullptr || !array.valid()) {
        return ERR_INVALID_PARAMETER;
    }
    auto list = ZeroFilled<vantoro::GenTLInterfaceInfoList>();
    const uint32_t status = VTR_EnumInterfacesByGenTL(&list, strGenTLPath);
    TraceLog(kEnumInterfacesTrace, status, strGenTLPath);
    *pnInterfaceNum = static_cast<int32_t>(InterfaceListToHostArray(list, array));
    return status;
}

BRQ_API uint32_t BRQ_EnumDevicesByGenTL(const HostGenTLInterfaceCluster* pInterfaceCluster, int32_t* pnDeviceNum,
                                        HostArray hDeviceList) {
    const HostArrayView array(hDeviceList);
    if (pInterfaceCluster == nullptr || pnDeviceNum == nullptr || !array.valid()) {
        return ERR_INVALID_PARAMETER;
    }
    vantoro::GenTLInterfaceInfo record = HostClusterToInterfaceInfo(*pInterfaceCluster);
    auto list = ZeroFilled<vantoro::GenTLDeviceInfoList>();
    const uint32_t status = VTR_EnumDevicesByGenTL(&record, &list);
    *pnDeviceNum = static_cast<int32_t>(GenTLDeviceListToHostArray(list, array));
    return status;
}

BRQ_API uint32_t BRQ_CreateHandleByGenTL(BRQ_DeviceHandle* pHandle, const HostGenTLDeviceCluster* pDeviceCluster) {
    if (pDeviceCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    vantoro::GenTLDeviceInfo record = HostClusterToGenTLDeviceInfo(*pDeviceCluster);
    return VTR_CreateHandleByGenTL(pHandle, &record);
}

BRQ_API uint32_t BRQ_GIGE_IssueActionCommand(void* pCmdData, HostActionCmdCluster* pActionCmd, int32_t* pnResultNum,
                                             HostArray hResultList) {
    const HostArrayView array(hResultList);
    if (pActionCmd == nullptr || pnResultNum == nullptr || !array.valid()) {
        return ERR_INVALID_PARAMETER;
    }
    vantoro::ActionCmdInfo record = HostClusterToActionCmdInfo(*pActionCmd, pCmdData);
    auto list = ZeroFilled<vantoro::ActionCmdResultList>();
    const uint32_t status = VTR_GIGE_IssueActionCommand(&record, &list);
    ActionCmdReservedToHostCluster(record, *pActionCmd);
    *pnResultNum = static_cast<int32_t>(ActionResultListToHostArray(list, array));
    return status;
}

BRQ_API uint32_t BRQ_GetStringValue(BRQ_DeviceHandle hDevice, const char* strKey,
                                    HostStringValueCluster* pValueCluster) {
    if (pValueCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    auto value = ZeroFilled<vantoro::StringValue>();
    const uint32_t status = VTR_GetStringValue(hDevice, strKey, &value);
    StringValueToHostCluster(value, *pValueCluster);
    return status;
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
