// Device discovery and handle operations: the five enumerations and the ten
// exports that take one device cluster.
#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "device/device_conversions.h"
#include "exports/list_frame.h"

using brisquel::device::DeviceInfoToHostCluster;
using brisquel::device::DeviceInfoToHostClusterNew;
using brisquel::device::DeviceListToHostArray;
using brisquel::device::DeviceListToHostArrayNew;
using brisquel::device::HostClusterNewToDeviceInfo;
using brisquel::device::HostClusterToDeviceInfo;
using brisquel::exports::EnumerateIntoHostArray;
using brisquel::host::HostGuard;
using vantoro::DeviceInfo;
using vantoro::DeviceInfoList;

namespace {

// A record the library hands back is written into the host's cluster only
// when the query succeeded and the device kept the transport type the host
// described: a cluster of the other shape holds numbers where the record's
// texts would need string handles.
template <typename Cluster, typename WriteBack>
uint32_t WriteBackOnSuccess(uint32_t status, const DeviceInfo& record, Cluster& cluster, HostGuard* guard,
                            WriteBack&& write) {
    if (status == 0 && record.stHeader.nTLayerType == cluster.stHeader.nTLayerType) {
        write(record, cluster, guard);
    }
    return status;
}

}  // namespace

extern "C" {

// ------------------------------------------------------------- enumeration

BRQ_API uint32_t BRQ_EnumDevices(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList) {
    HostGuard guard(__func__, "hDeviceList");
    return EnumerateIntoHostArray(guard.engaged(), pnDeviceNum, hDeviceList, DeviceListToHostArray,
                                  [&](DeviceInfoList* list) { return VTR_EnumDevices(nTLayerMask, list); });
}

BRQ_API uint32_t BRQ_EnumDevicesNew(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList) {
    HostGuard guard(__func__, "hDeviceList");
    return EnumerateIntoHostArray(guard.engaged(), pnDeviceNum, hDeviceList, DeviceListToHostArrayNew,
                                  [&](DeviceInfoList* list) { return VTR_EnumDevices(nTLayerMask, list); });
}

BRQ_API uint32_t BRQ_EnumDevicesEx(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList,
                                   void* pEnumParam) {
    HostGuard guard(__func__, "hDeviceList");
    return EnumerateIntoHostArray(
        guard.engaged(), pnDeviceNum, hDeviceList, DeviceListToHostArray,
        [&](DeviceInfoList* list) { return VTR_EnumDevicesEx(nTLayerMask, list, pEnumParam); });
}

BRQ_API uint32_t BRQ_EnumDevicesExNew(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList,
                                      void* pEnumParam) {
    HostGuard guard(__func__, "hDeviceList");
    return EnumerateIntoHostArray(
        guard.engaged(), pnDeviceNum, hDeviceList, DeviceListToHostArrayNew,
        [&](DeviceInfoList* list) { return VTR_EnumDevicesEx(nTLayerMask, list, pEnumParam); });
}

BRQ_API uint32_t BRQ_EnumDevicesEx2(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList, void* pEnumParam,
                                    uint32_t nEnumParam) {
    HostGuard guard(__func__, "hDeviceList");
    return EnumerateIntoHostArray(
        guard.engaged(), pnDeviceNum, hDeviceList, DeviceListToHostArrayNew,
        [&](DeviceInfoList* list) { return VTR_EnumDevicesEx2(nTLayerMask, list, pEnumParam, nEnumParam); });
}

// ---------------------------------------------------------- handle creation

BRQ_API uint32_t BRQ_CreateHandle(BRQ_DeviceHandle* pHandle, const HostDeviceCluster* pDeviceCluster) {
    if (pDeviceCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    HostGuard guard(__func__, "pDeviceCluster");
    DeviceInfo record = HostClusterToDeviceInfo(*pDeviceCluster, guard.engaged());
    return VTR_CreateHandle(pHandle, &record);
}

BRQ_API uint32_t BRQ_CreateHandleNew(BRQ_DeviceHandle* pHandle, const HostDeviceClusterNew* pDeviceCluster) {
    if (pDeviceCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    HostGuard guard(__func__, "pDeviceCluster");
    DeviceInfo record = HostClusterNewToDeviceInfo(*pDeviceCluster, guard.engaged());
    return VTR_CreateHandle(pHandle, &record);
}

BRQ_API uint32_t BRQ_CreateHandleWithoutLog(BRQ_DeviceHandle* pHandle, const HostDeviceCluster* pDeviceCluster) {
    if (pDeviceCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    HostGuard guard(__func__, "pDeviceCluster");
    DeviceInfo record = HostClusterToDeviceInfo(*pDeviceCluster, guard.engaged());
    return VTR_CreateHandleWithoutLog(pHandle, &record);
}

BRQ_API uint32_t BRQ_CreateHandleWithoutLogNew(BRQ_DeviceHandle* pHandle, const HostDeviceClusterNew* pDeviceCluster) {
    if (pDeviceCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    HostGuard guard(__func__, "pDeviceCluster");
    DeviceInfo record = HostClusterNewToDeviceInfo(*pDeviceCluster, guard.engaged());
    return VTR_CreateHandleWithoutLog(pHandle, &record);
}

// ------------------------------------------------------------ access tests

BRQ_API uint8_t BRQ_IsDeviceAccessible(const HostDeviceCluster* pDeviceCluster, uint32_t nAccessMode) {
    if (pDeviceCluster == nullptr) {
        return 0;
    }
    HostGuard guard(__func__, "pDeviceCluster");
    DeviceInfo record = HostClusterToDeviceInfo(*pDeviceCluster, guard.engaged());
    return VTR_IsDeviceAccessible(&record, nAccessMode);
}

BRQ_API uint8_t BRQ_IsDeviceAccessibleNew(const HostDeviceClusterNew* pDeviceCluster, uint32_t nAccessMode) {
    if (pDeviceCluster == nullptr) {
        return 0;
    }
    HostGuard guard(__func__, "pDeviceCluster");
    DeviceInfo record = HostClusterNewToDeviceInfo(*pDeviceCluster, guard.engaged());
    return VTR_IsDeviceAccessible(&record, nAccessMode);
}

// ----------------------------------------------------------- device queries

BRQ_API uint32_t BRQ_GetDeviceInfo(BRQ_DeviceHandle hDevice, HostDeviceCluster* pDeviceCluster) {
    if (pDeviceCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    HostGuard guard(__func__, "pDeviceCluster");
    DeviceInfo record = HostClusterToDeviceInfo(*pDeviceCluster, guard.engaged());
    const uint32_t status = VTR_GetDeviceInfo(hDevice, &record);
    return WriteBackOnSuccess(status, record, *pDeviceCluster, guard.engaged(), DeviceInfoToHostCluster);
}

BRQ_API uint32_t BRQ_GetDeviceInfoNew(BRQ_DeviceHandle hDevice, HostDeviceClusterNew* pDeviceCluster) {
    if (pDeviceCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    HostGuard guard(__func__, "pDeviceCluster");
    DeviceInfo record = HostClusterNewToDeviceInfo(*pDeviceCluster, guard.engaged());
    const uint32_t status = VTR_GetDeviceInfo(hDevice, &record);
    return WriteBackOnSuccess(status, record, *pDeviceCluster, guard.engaged(), DeviceInfoToHostClusterNew);
}

BRQ_API uint32_t BRQ_GIGE_GetMulticastStatus(const HostDeviceCluster* pDeviceCluster, void* pMulticastStatus) {
    if (pDeviceCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    HostGuard guard(__func__, "pDeviceCluster");
    DeviceInfo record = HostClusterToDeviceInfo(*pDeviceCluster, guard.engaged());
    return VTR_GIGE_GetMulticastStatus(&record, pMulticastStatus);
}

BRQ_API uint32_t BRQ_GIGE_GetMulticastStatusNew(const HostDeviceClusterNew* pDeviceCluster, void* pMulticastStatus) {
    if (pDeviceCluster == nullptr) {
        return ERR_INVALID_PARAMETER;
    }
    HostGuard guard(__func__, "pDeviceCluster");
    DeviceInfo record = HostClusterNewToDeviceInfo(*pDeviceCluster, guard.engaged());
    return VTR_GIGE_GetMulticastStatus(&record, pMulticastStatus);
}

}  // extern "C"
