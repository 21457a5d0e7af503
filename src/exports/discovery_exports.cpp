// Device discovery and handle operations: the five enumerations and the ten
// exports that take one device cluster.
#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "device/device_conversions.h"
#include "exports/device_frame.h"
#include "exports/list_frame.h"
#include "exports/traced.h"
#include "trace/call_trace.h"

using brisquel::TraceLine;
using brisquel::device::DeviceInfoToHostCluster;
using brisquel::device::DeviceInfoToHostClusterNew;
using brisquel::device::DeviceListToHostArray;
using brisquel::device::DeviceListToHostArrayNew;
using brisquel::device::HostClusterNewToDeviceInfo;
using brisquel::device::HostClusterToDeviceInfo;
using brisquel::exports::CallWithDeviceCluster;
using brisquel::exports::EnumerateIntoHostArray;
using brisquel::exports::TraceDevice;
using brisquel::exports::WriteBackOnSuccess;
using brisquel::host::HostGuard;
using vantoro::DeviceInfo;
using vantoro::DeviceInfoList;

extern "C" {

// ------------------------------------------------------------- enumeration

BRQ_API uint32_t BRQ_EnumDevices(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList) {
    HostGuard guard(__func__, "hDeviceList");
    return EnumerateIntoHostArray(
        guard, pnDeviceNum, hDeviceList, "pnDeviceNum", "hDeviceList", sizeof(HostDeviceCluster), DeviceListToHostArray,
        [&](DeviceInfoList* list) { return VTR_EnumDevices(nTLayerMask, list); },
        [&](TraceLine& t) { t.HexNumber("nTLayerMask", nTLayerMask); });
}

BRQ_API uint32_t BRQ_EnumDevicesNew(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList) {
    HostGuard guard(__func__, "hDeviceList");
    return EnumerateIntoHostArray(
        guard, pnDeviceNum, hDeviceList, "pnDeviceNum", "hDeviceList", sizeof(HostDeviceClusterNew),
        DeviceListToHostArrayNew, [&](DeviceInfoList* list) { return VTR_EnumDevices(nTLayerMask, list); },
        [&](TraceLine& t) { t.HexNumber("nTLayerMask", nTLayerMask); });
}

BRQ_API uint32_t BRQ_EnumDevicesEx(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList,
                                   void* pEnumParam) {
    HostGuard guard(__func__, "hDeviceList");
    return EnumerateIntoHostArray(
        guard, pnDeviceNum, hDeviceList, "pnDeviceNum", "hDeviceList", sizeof(HostDeviceCluster), DeviceListToHostArray,
        [&](DeviceInfoList* list) { return VTR_EnumDevicesEx(nTLayerMask, list, pEnumParam); },
        [&](TraceLine& t) { t.HexNumber("nTLayerMask", nTLayerMask).Pointer("pEnumParam", pEnumParam); });
}

BRQ_API uint32_t BRQ_EnumDevicesExNew(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList,
                                      void* pEnumParam) {
    HostGuard guard(__func__, "hDeviceList");
    return EnumerateIntoHostArray(
        guard, pnDeviceNum, hDeviceList, "pnDeviceNum", "hDeviceList", sizeof(HostDeviceClusterNew),
        DeviceListToHostArrayNew,
        [&](DeviceInfoList* list) { return VTR_EnumDevicesEx(nTLayerMask, list, pEnumParam); },
        [&](TraceLine& t) { t.HexNumber("nTLayerMask", nTLayerMask).Pointer("pEnumParam", pEnumParam); });
}

BRQ_API uint32_t BRQ_EnumDevicesEx2(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList, void* pEnumParam,
                                    uint32_t nEnumParam) {
    HostGuard guard(__func__, "hDeviceList");
    return EnumerateIntoHostArray(
        guard, pnDeviceNum, hDeviceList, "pnDeviceNum", "hDeviceList", sizeof(HostDeviceClusterNew),
        DeviceListToHostArrayNew,
        [&](DeviceInfoList* list) { return VTR_EnumDevicesEx2(nTLayerMask, list, pEnumParam, nEnumParam); },
        [&](TraceLine& t) {
            t.HexNumber("nTLayerMask", nTLayerMask)
                .Pointer("pEnumParam", pEnumParam)
                .HexNumber("nEnumParam", nEnumParam);
        });
}

// ---------------------------------------------------------- handle creation

BRQ_API uint32_t BRQ_CreateHandle(BRQ_DeviceHandle* pHandle, const HostDeviceCluster* pDeviceCluster) {
    return CallWithDeviceCluster(
        __func__, pDeviceCluster, ERR_INVALID_PARAMETER, HostClusterToDeviceInfo,
        [&](DeviceInfo& record, auto&&...) { return VTR_CreateHandle(pHandle, &record); },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t.Pointer("pHandle", pHandle), "pDeviceCluster", record);
        });
}

BRQ_API uint32_t BRQ_CreateHandleNew(BRQ_DeviceHandle* pHandle, const HostDeviceClusterNew* pDeviceCluster) {
    return CallWithDeviceCluster(
        __func__, pDeviceCluster, ERR_INVALID_PARAMETER, HostClusterNewToDeviceInfo,
        [&](DeviceInfo& record, auto&&...) { return VTR_CreateHandle(pHandle, &record); },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t.Pointer("pHandle", pHandle), "pDeviceCluster", record);
        });
}

BRQ_API uint32_t BRQ_CreateHandleWithoutLog(BRQ_DeviceHandle* pHandle, const HostDeviceCluster* pDeviceCluster) {
    return CallWithDeviceCluster(
        __func__, pDeviceCluster, ERR_INVALID_PARAMETER, HostClusterToDeviceInfo,
        [&](DeviceInfo& record, auto&&...) { return VTR_CreateHandleWithoutLog(pHandle, &record); },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t.Pointer("pHandle", pHandle), "pDeviceCluster", record);
        });
}

BRQ_API uint32_t BRQ_CreateHandleWithoutLogNew(BRQ_DeviceHandle* pHandle, const HostDeviceClusterNew* pDeviceCluster) {
    return CallWithDeviceCluster(
        __func__, pDeviceCluster, ERR_INVALID_PARAMETER, HostClusterNewToDeviceInfo,
        [&](DeviceInfo& record, auto&&...) { return VTR_CreateHandleWithoutLog(pHandle, &record); },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t.Pointer("pHandle", pHandle), "pDeviceCluster", record);
        });
}

// ------------------------------------------------------------ access tests

BRQ_API uint8_t BRQ_IsDeviceAccessible(const HostDeviceCluster* pDeviceCluster, uint32_t nAccessMode) {
    return CallWithDeviceCluster(
        __func__, pDeviceCluster, uint8_t{0}, HostClusterToDeviceInfo,
        [&](DeviceInfo& record, auto&&...) { return VTR_IsDeviceAccessible(&record, nAccessMode); },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t, "pDeviceCluster", record);
            t.HexNumber("nAccessMode", nAccessMode);
        });
}

BRQ_API uint8_t BRQ_IsDeviceAccessibleNew(const HostDeviceClusterNew* pDeviceCluster, uint32_t nAccessMode) {
    return CallWithDeviceCluster(
        __func__, pDeviceCluster, uint8_t{0}, HostClusterNewToDeviceInfo,
        [&](DeviceInfo& record, auto&&...) { return VTR_IsDeviceAccessible(&record, nAccessMode); },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t, "pDeviceCluster", record);
            t.HexNumber("nAccessMode", nAccessMode);
        });
}

// ----------------------------------------------------------- device queries

BRQ_API uint32_t BRQ_GetDeviceInfo(BRQ_DeviceHandle hDevice, HostDeviceCluster* pDeviceCluster) {
    return CallWithDeviceCluster(
        __func__, pDeviceCluster, ERR_INVALID_PARAMETER, HostClusterToDeviceInfo,
        [&](DeviceInfo& record, HostGuard& guard, brisquel::CallTrace& trace) {
            const uint32_t status = VTR_GetDeviceInfo(hDevice, &record);
            return WriteBackOnSuccess(status, record, *pDeviceCluster, guard, trace, DeviceInfoToHostCluster);
        },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t.Pointer("hDevice", hDevice), "pDeviceCluster", record);
        });
}

BRQ_API uint32_t BRQ_GetDeviceInfoNew(BRQ_DeviceHandle hDevice, HostDeviceClusterNew* pDeviceCluster) {
    return CallWithDeviceCluster(
        __func__, pDeviceCluster, ERR_INVALID_PARAMETER, HostClusterNewToDeviceInfo,
        [&](DeviceInfo& record, HostGuard& guard, brisquel::CallTrace& trace) {
            const uint32_t status = VTR_GetDeviceInfo(hDevice, &record);
            return WriteBackOnSuccess(status, record, *pDeviceCluster, guard, trace, DeviceInfoToHostClusterNew);
        },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t.Pointer("hDevice", hDevice), "pDeviceCluster", record);
        });
}

BRQ_API uint32_t BRQ_GIGE_GetMulticastStatus(const HostDeviceCluster* pDeviceCluster, void* pMulticastStatus) {
    return CallWithDeviceCluster(
        __func__, pDeviceCluster, ERR_INVALID_PARAMETER, HostClusterToDeviceInfo,
        [&](DeviceInfo& record, auto&&...) { return VTR_GIGE_GetMulticastStatus(&record, pMulticastStatus); },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t, "pDeviceCluster", record);
            t.Pointer("pMulticastStatus", pMulticastStatus);
        });
}

BRQ_API uint32_t BRQ_GIGE_GetMulticastStatusNew(const HostDeviceClusterNew* pDeviceCluster, void* pMulticastStatus) {
    return CallWithDeviceCluster(
        __func__, pDeviceCluster, ERR_INVALID_PARAMETER, HostClusterNewToDeviceInfo,
        [&](DeviceInfo& record, auto&&...) { return VTR_GIGE_GetMulticastStatus(&record, pMulticastStatus); },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t, "pDeviceCluster", record);
            t.Pointer("pMulticastStatus", pMulticastStatus);
        });
}

}  // extern "C"
