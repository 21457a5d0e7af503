// Device discovery and handle operations: the five enumerations and the ten
// exports that take one device cluster. The classic and New exports of an
// operation share one body; the cluster type (HostDeviceCluster or
// HostDeviceClusterNew) picks the conversions, which are overloaded on it.
#include <type_traits>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "device/device_conversions.h"
#include "exports/device_frame.h"
#include "exports/list_frame.h"
#include "exports/traced.h"
#include "trace/call_trace.h"

namespace {

using brisquel::CallTrace;
using brisquel::TraceLine;
using brisquel::device::AsksForBothNewShapes;
using brisquel::device::ListIntoArrayFor;
using brisquel::device::RecordFromCluster;
using brisquel::device::RecordIntoElement;
using brisquel::exports::CallWithCluster;
using brisquel::exports::EnumerateIntoHostArray;
using brisquel::exports::ListParameters;
using brisquel::exports::Refusal;
using brisquel::exports::TraceDevice;
using brisquel::exports::WriteBackOnSuccess;
using brisquel::host::HostGuard;
using vantoro::DeviceInfo;
using vantoro::DeviceInfoList;

// ------------------------------------------------------------- enumeration

// `call` asks the library for the list; `describe` names the export's own
// arguments before the frame's. A New array holds one shape, so that on
// LabVIEW's host (where the library found its memory manager) a mask that
// asks for both transports is refused before the library is called: no
// element size and no String slots fit both, and either way LabVIEW would
// be left with Strings it never frees or numbers it frees as Strings.
template <typename Cluster, typename Call, typename Describe>
[[gnu::always_inline]] inline uint32_t Enumerate(const char* exportName, uint32_t nTLayerMask, int32_t* pnDeviceNum,
                                                 HostArray hDeviceList, Call&& call, Describe&& describe) {
    HostGuard guard(exportName, "hDeviceList");
    Refusal own = brisquel::exports::kNoRefusal;
    if constexpr (std::is_same_v<Cluster, HostDeviceClusterNew>) {
        // In 32-bit LabVIEW the shapes differ in size too: refused on every host.
        if (AsksForBothNewShapes(nTLayerMask) && (BRQ_ABI_X86 != 0 || guard.hasMemoryManager()) &&
            pnDeviceNum != nullptr) [[unlikely]] {
            own = Refusal{"nTLayerMask",
                          "asks for GigE (0x1) and type-4 (0x4) devices, which no New array holds; "
                          "enumerate them apart"};
            guard.Enter("nTLayerMask");
            guard.BothTransports(nTLayerMask);
        }
    }
    return EnumerateIntoHostArray(
        guard, pnDeviceNum, hDeviceList,
        ListParameters{"pnDeviceNum", "hDeviceList", brisquel::device::ElementSizeFor<Cluster>(nTLayerMask)},
        ListIntoArrayFor<Cluster>(nTLayerMask), call, describe, own);
}

template <typename Cluster>
uint32_t EnumDevices(const char* exportName, uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList) {
    return Enumerate<Cluster>(
        exportName, nTLayerMask, pnDeviceNum, hDeviceList,
        [&](DeviceInfoList* list) { return VTR_EnumDevices(nTLayerMask, list); },
        [&](TraceLine& t) { t.HexNumber("nTLayerMask", nTLayerMask); });
}

template <typename Cluster>
uint32_t EnumDevicesEx(const char* exportName, uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList,
                       void* pEnumParam) {
    return Enumerate<Cluster>(
        exportName, nTLayerMask, pnDeviceNum, hDeviceList,
        [&](DeviceInfoList* list) { return VTR_EnumDevicesEx(nTLayerMask, list, pEnumParam); },
        [&](TraceLine& t) { t.HexNumber("nTLayerMask", nTLayerMask).Pointer("pEnumParam", pEnumParam); });
}

// ---------------------------------------------------- one device cluster

void DescribeHandleCreation(TraceLine& t, BRQ_DeviceHandle* pHandle, const void* cluster, const DeviceInfo* record) {
    TraceDevice(t.Pointer("pHandle", pHandle), "pDeviceCluster", cluster, record);
}

template <typename Cluster>
uint32_t CreateHandle(const char* exportName, BRQ_DeviceHandle* pHandle, const Cluster* pDeviceCluster) {
    return CallWithCluster<DeviceInfo>(
        exportName, pDeviceCluster, ERR_INVALID_PARAMETER, RecordFromCluster,
        [&](DeviceInfo& record, auto&&...) { return VTR_CreateHandle(pHandle, &record); },
        [&](TraceLine& t, const DeviceInfo* record) { DescribeHandleCreation(t, pHandle, pDeviceCluster, record); });
}

template <typename Cluster>
uint32_t CreateHandleWithoutLog(const char* exportName, BRQ_DeviceHandle* pHandle, const Cluster* pDeviceCluster) {
    return CallWithCluster<DeviceInfo>(
        exportName, pDeviceCluster, ERR_INVALID_PARAMETER, RecordFromCluster,
        [&](DeviceInfo& record, auto&&...) { return VTR_CreateHandleWithoutLog(pHandle, &record); },
        [&](TraceLine& t, const DeviceInfo* record) { DescribeHandleCreation(t, pHandle, pDeviceCluster, record); });
}

template <typename Cluster>
uint8_t IsDeviceAccessible(const char* exportName, const Cluster* pDeviceCluster, uint32_t nAccessMode) {
    return CallWithCluster<DeviceInfo>(
        exportName, pDeviceCluster, uint8_t{0}, RecordFromCluster,
        [&](DeviceInfo& record, auto&&...) { return VTR_IsDeviceAccessible(&record, nAccessMode); },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t, "pDeviceCluster", pDeviceCluster, record);
            t.HexNumber("nAccessMode", nAccessMode);
        });
}

template <typename Cluster>
uint32_t GetDeviceInfo(const char* exportName, BRQ_DeviceHandle hDevice, Cluster* pDeviceCluster) {
    return CallWithCluster<DeviceInfo>(
        exportName, static_cast<const Cluster*>(pDeviceCluster), ERR_INVALID_PARAMETER, RecordFromCluster,
        [&](DeviceInfo& record, HostGuard& guard, CallTrace& trace) {
            const uint32_t status = VTR_GetDeviceInfo(hDevice, &record);
            return WriteBackOnSuccess(status, record, *pDeviceCluster, guard, trace, RecordIntoElement);
        },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t.Pointer("hDevice", hDevice), "pDeviceCluster", pDeviceCluster, record);
        });
}

template <typename Cluster>
uint32_t GetMulticastStatus(const char* exportName, const Cluster* pDeviceCluster, void* pMulticastStatus) {
    return CallWithCluster<DeviceInfo>(
        exportName, pDeviceCluster, ERR_INVALID_PARAMETER, RecordFromCluster,
        [&](DeviceInfo& record, auto&&...) { return VTR_GIGE_GetMulticastStatus(&record, pMulticastStatus); },
        [&](TraceLine& t, const DeviceInfo* record) {
            TraceDevice(t, "pDeviceCluster", pDeviceCluster, record);
            t.Pointer("pMulticastStatus", pMulticastStatus);
        });
}

}  // namespace

extern "C" {

using Classic = HostDeviceCluster;
using New = HostDeviceClusterNew;

BRQ_API uint32_t BRQ_EnumDevices(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList) {
    return EnumDevices<Classic>(__func__, nTLayerMask, pnDeviceNum, hDeviceList);
}

BRQ_API uint32_t BRQ_EnumDevicesNew(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList) {
    return EnumDevices<New>(__func__, nTLayerMask, pnDeviceNum, hDeviceList);
}

BRQ_API uint32_t BRQ_EnumDevicesEx(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList,
                                   void* pEnumParam) {
    return EnumDevicesEx<Classic>(__func__, nTLayerMask, pnDeviceNum, hDeviceList, pEnumParam);
}

BRQ_API uint32_t BRQ_EnumDevicesExNew(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList,
                                      void* pEnumParam) {
    return EnumDevicesEx<New>(__func__, nTLayerMask, pnDeviceNum, hDeviceList, pEnumParam);
}

// The one enumeration without a classic twin.
BRQ_API uint32_t BRQ_EnumDevicesEx2(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList, void* pEnumParam,
                                    uint32_t nEnumParam) {
    return Enumerate<New>(
        __func__, nTLayerMask, pnDeviceNum, hDeviceList,
        [&](DeviceInfoList* list) { return VTR_EnumDevicesEx2(nTLayerMask, list, pEnumParam, nEnumParam); },
        [&](TraceLine& t) {
            t.HexNumber("nTLayerMask", nTLayerMask)
                .Pointer("pEnumParam", pEnumParam)
                .HexNumber("nEnumParam", nEnumParam);
        });
}

BRQ_API uint32_t BRQ_CreateHandle(BRQ_DeviceHandle* pHandle, const HostDeviceCluster* pDeviceCluster) {
    return CreateHandle(__func__, pHandle, pDeviceCluster);
}

BRQ_API uint32_t BRQ_CreateHandleNew(BRQ_DeviceHandle* pHandle, const HostDeviceClusterNew* pDeviceCluster) {
    return CreateHandle(__func__, pHandle, pDeviceCluster);
}

BRQ_API uint32_t BRQ_CreateHandleWithoutLog(BRQ_DeviceHandle* pHandle, const HostDeviceCluster* pDeviceCluster) {
    return CreateHandleWithoutLog(__func__, pHandle, pDeviceCluster);
}

BRQ_API uint32_t BRQ_CreateHandleWithoutLogNew(BRQ_DeviceHandle* pHandle, const HostDeviceClusterNew* pDeviceCluster) {
    return CreateHandleWithoutLog(__func__, pHandle, pDeviceCluster);
}

BRQ_API uint8_t BRQ_IsDeviceAccessible(const HostDeviceCluster* pDeviceCluster, uint32_t nAccessMode) {
    return IsDeviceAccessible(__func__, pDeviceCluster, nAccessMode);
}

BRQ_API uint8_t BRQ_IsDeviceAccessibleNew(const HostDeviceClusterNew* pDeviceCluster, uint32_t nAccessMode) {
    return IsDeviceAccessible(__func__, pDeviceCluster, nAccessMode);
}

BRQ_API uint32_t BRQ_GetDeviceInfo(BRQ_DeviceHandle hDevice, HostDeviceCluster* pDeviceCluster) {
    return GetDeviceInfo(__func__, hDevice, pDeviceCluster);
}

BRQ_API uint32_t BRQ_GetDeviceInfoNew(BRQ_DeviceHandle hDevice, HostDeviceClusterNew* pDeviceCluster) {
    return GetDeviceInfo(__func__, hDevice, pDeviceCluster);
}

BRQ_API uint32_t BRQ_GIGE_GetMulticastStatus(const HostDeviceCluster* pDeviceCluster, void* pMulticastStatus) {
    return GetMulticastStatus(__func__, pDeviceCluster, pMulticastStatus);
}

BRQ_API uint32_t BRQ_GIGE_GetMulticastStatusNew(const HostDeviceClusterNew* pDeviceCluster, void* pMulticastStatus) {
    return GetMulticastStatus(__func__, pDeviceCluster, pMulticastStatus);
}

}  // extern "C"
