// GenTL and GigE services: a producer's interfaces, the devices on one
// interface, a handle for one of them, GigE action commands, and two
// queries on an open device. Every pointer an export does not test goes to
// the library as the host passed it.
#include <cstdint>

#include "brisquel.h"
#include "brisquel_signatures.h"
#include "camera_api/vantoro.h"
#include "device/query_conversions.h"
#include "exports/export_call.h"
#include "gentl/gentl_conversions.h"
#include "gige/action_conversions.h"
#include "host/host_guard.h"

namespace {

namespace signature = brisquel::exports::signature;
using brisquel::device::HostClusterToMatchInfoQuery;
using brisquel::device::StringValueToHostCluster;
using brisquel::exports::Dispatch;
using brisquel::exports::ListRefusal;
using brisquel::exports::Refusal;
using brisquel::gentl::GenTLDeviceListToHostArray;
using brisquel::gentl::HostClusterToGenTLDeviceInfo;
using brisquel::gentl::HostClusterToInterfaceInfo;
using brisquel::gentl::InterfaceListToHostArray;
using brisquel::gige::ActionCmdReservedToHostCluster;
using brisquel::gige::ActionResultListToHostArray;
using brisquel::gige::HostClusterToActionCmdInfo;
using brisquel::host::HostGuard;

// The lists: the refusals, what the cluster brings in, one library call,
// what goes back into the cluster, then the list into the host's array
// whatever the status and the library's count into the host's integer.

struct EnumInterfaces {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, int32_t* pnInterfaceNum,
                                                HostArray hInterfaceList, const char* strGenTLPath) {
        HostGuard guard(exportName, "hInterfaceList");
        Call call(exportName);
        auto args = signature::BRQ_EnumInterfacesByGenTL::Of(pnInterfaceNum, hInterfaceList, strGenTLPath);
        call.Enter(args);
        if (const Refusal r = ListRefusal(nullptr, nullptr, "pnInterfaceNum", pnInterfaceNum); r.what != nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, r.what, r.reason);
        }
        args.Measured(guard, sizeof(HostGenTLInterfaceCluster));
        call.Arguments();
        guard.MoveTo("hInterfaceList");
        vantoro::GenTLInterfaceInfoList list{};
        const uint32_t status = VTR_EnumInterfacesByGenTL(&list, strGenTLPath);
        *pnInterfaceNum = static_cast<int32_t>(InterfaceListToHostArray(list, hInterfaceList, guard));
        return call.ReturnsList(status, *pnInterfaceNum, guard);
    }
};

struct EnumGenTLDevices {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName,
                                                const HostGenTLInterfaceCluster* pInterfaceCluster,
                                                int32_t* pnDeviceNum, HostArray hDeviceList) {
        HostGuard guard(exportName, "pInterfaceCluster");
        Call call(exportName);
        auto args = signature::BRQ_EnumDevicesByGenTL::Of(pInterfaceCluster, pnDeviceNum, hDeviceList);
        call.Enter(args);
        if (const Refusal r = ListRefusal("pInterfaceCluster", pInterfaceCluster, "pnDeviceNum", pnDeviceNum);
            r.what != nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, r.what, r.reason);
        }
        vantoro::GenTLInterfaceInfo record = HostClusterToInterfaceInfo(*pInterfaceCluster, guard);
        args.record = &record;
        args.Measured(guard, sizeof(HostGenTLDeviceCluster));
        call.Arguments();
        guard.MoveTo("hDeviceList");
        vantoro::GenTLDeviceInfoList list{};
        const uint32_t status = VTR_EnumDevicesByGenTL(&record, &list);
        *pnDeviceNum = static_cast<int32_t>(GenTLDeviceListToHostArray(list, hDeviceList, guard));
        return call.ReturnsList(status, *pnDeviceNum, guard);
    }
};

struct IssueActionCommand {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, void* pCmdData,
                                                HostActionCmdCluster* pActionCmd, int32_t* pnResultNum,
                                                HostArray hResultList) {
        HostGuard guard(exportName, "hResultList");
        Call call(exportName);
        auto args = signature::BRQ_GIGE_IssueActionCommand::Of(pCmdData, pActionCmd, pnResultNum, hResultList);
        call.Enter(args);
        if (const Refusal r = ListRefusal("pActionCmd", pActionCmd, "pnResultNum", pnResultNum); r.what != nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, r.what, r.reason);
        }
        vantoro::ActionCmdInfo record = HostClusterToActionCmdInfo(*pActionCmd, pCmdData);
        args.record = &record;
        args.Measured(guard, sizeof(HostActionCmdResultCluster));
        call.Arguments();
        guard.MoveTo("hResultList");
        vantoro::ActionCmdResultList list{};
        const uint32_t status = VTR_GIGE_IssueActionCommand(&record, &list);
        ActionCmdReservedToHostCluster(record, *pActionCmd);
        *pnResultNum = static_cast<int32_t>(ActionResultListToHostArray(list, hResultList, guard));
        return call.ReturnsList(status, *pnResultNum, guard);
    }
};

// A null cluster is refused before anything is read or called.
struct CreateHandleByGenTL {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle* pHandle,
                                                const HostGenTLDeviceCluster* pDeviceCluster) {
        HostGuard guard(exportName, "pDeviceCluster");
        Call call(exportName);
        auto args = signature::BRQ_CreateHandleByGenTL::Of(pHandle, pDeviceCluster);
        call.Enter(args);
        if (pDeviceCluster == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pDeviceCluster", "null");
        }
        vantoro::GenTLDeviceInfo record = HostClusterToGenTLDeviceInfo(*pDeviceCluster, guard);
        args.record = &record;
        call.Arguments();
        return call.Returns(VTR_CreateHandleByGenTL(pHandle, &record), guard);
    }
};

// The queries: the arguments as values, then a null cluster refused; the
// record starts as zero bytes. Nothing of the string-value cluster goes
// in: the value is the library's alone, and goes back whatever the status.
struct GetStringValue {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, const char* strKey,
                                                HostStringValueCluster* pValueCluster) {
        HostGuard guard(exportName, "pValueCluster");
        Call call(exportName);
        const auto args = signature::BRQ_GetStringValue::Of(hDevice, strKey, pValueCluster);
        call.Enter(args);
        call.Arguments();
        if (pValueCluster == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, signature::BRQ_GetStringValue::kCluster, "null");
        }
        vantoro::StringValue value{};
        const uint32_t status = VTR_GetStringValue(hDevice, strKey, &value);
        StringValueToHostCluster(value, *pValueCluster, guard);
        call.Result(status);
        if (call.tracing()) {
            call.Output("value ").Quoted(value.chValue, sizeof value.chValue);
        }
        call.Texts(guard);
        return status;
    }
};

struct GetAllMatchInfo {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, void* pMatchInfo,
                                                const HostMatchInfoCluster* pMatchCluster) {
        Call call(exportName);
        const auto args = signature::BRQ_GetAllMatchInfo::Of(hDevice, pMatchInfo, pMatchCluster);
        call.Enter(args);
        call.Arguments();
        if (pMatchCluster == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, signature::BRQ_GetAllMatchInfo::kCluster, "null");
        }
        vantoro::MatchInfoQuery query = HostClusterToMatchInfoQuery(*pMatchCluster, pMatchInfo);
        return call.Returns(VTR_GetAllMatchInfo(hDevice, &query));
    }
};

}  // namespace

extern "C" {

BRQ_API uint32_t BRQ_EnumInterfacesByGenTL(int32_t* pnInterfaceNum, HostArray hInterfaceList,
                                           const char* strGenTLPath) {
    return Dispatch<EnumInterfaces>(__func__, pnInterfaceNum, hInterfaceList, strGenTLPath);
}

BRQ_API uint32_t BRQ_EnumDevicesByGenTL(const HostGenTLInterfaceCluster* pInterfaceCluster, int32_t* pnDeviceNum,
                                        HostArray hDeviceList) {
    return Dispatch<EnumGenTLDevices>(__func__, pInterfaceCluster, pnDeviceNum, hDeviceList);
}

BRQ_API uint32_t BRQ_CreateHandleByGenTL(BRQ_DeviceHandle* pHandle, const HostGenTLDeviceCluster* pDeviceCluster) {
    return Dispatch<CreateHandleByGenTL>(__func__, pHandle, pDeviceCluster);
}

BRQ_API uint32_t BRQ_GIGE_IssueActionCommand(void* pCmdData, HostActionCmdCluster* pActionCmd, int32_t* pnResultNum,
                                             HostArray hResultList) {
    return Dispatch<IssueActionCommand>(__func__, pCmdData, pActionCmd, pnResultNum, hResultList);
}

BRQ_API uint32_t BRQ_GetStringValue(BRQ_DeviceHandle hDevice, const char* strKey,
                                    HostStringValueCluster* pValueCluster) {
    return Dispatch<GetStringValue>(__func__, hDevice, strKey, pValueCluster);
}

BRQ_API uint32_t BRQ_GetAllMatchInfo(BRQ_DeviceHandle hDevice, void* pMatchInfo,
                                     const HostMatchInfoCluster* pMatchCluster) {
    return Dispatch<GetAllMatchInfo>(__func__, hDevice, pMatchInfo, pMatchCluster);
}

}  // extern "C"
