// Device discovery and handle operations: the five enumerations and the ten
// exports that take one device cluster. The classic and New exports of an
// operation share one body; the cluster type (HostDeviceCluster or
// HostDeviceClusterNew) picks the conversions, which are overloaded on it,
// and the export's entry in the table its arguments.
#include <type_traits>

#include "brisquel.h"
#include "brisquel_signatures.h"
#include "camera_api/vantoro.h"
#include "device/device_conversions.h"
#include "exports/export_call.h"
#include "trace/call_trace.h"

namespace {

namespace signature = brisquel::exports::signature;
using brisquel::device::AsksForBothNewShapes;
using brisquel::device::ListIntoArrayFor;
using brisquel::device::RecordFromCluster;
using brisquel::device::RecordIntoElement;
using brisquel::exports::Dispatch;
using brisquel::exports::ListRefusal;
using brisquel::exports::Refusal;
using brisquel::host::HostGuard;
using vantoro::DeviceInfo;
using vantoro::DeviceInfoList;

// ------------------------------------------------------------- enumeration

// A null count is refused before anything is read or called. A New array
// holds one shape, so that on LabVIEW's host (where the library found its
// memory manager) a mask that asks for both transports is refused too: no
// element size and no String slots fit both, and either way LabVIEW would
// be left with Strings it never frees or numbers it frees as Strings. An
// empty array (a null handle or block) gets no element and the call goes
// ahead, so that a host learns the count from it.
template <typename Cluster>
Refusal DeviceListRefusal(HostGuard& guard, uint32_t nTLayerMask, const int32_t* pnDeviceNum) {
    if constexpr (std::is_same_v<Cluster, HostDeviceClusterNew>) {
        // In 32-bit LabVIEW the shapes differ in size too: refused on every host.
        if (AsksForBothNewShapes(nTLayerMask) && (BRQ_ABI_X86 != 0 || guard.hasMemoryManager()) &&
            pnDeviceNum != nullptr) [[unlikely]] {
            guard.MoveTo("nTLayerMask");
            guard.BothTransports(nTLayerMask);
            return Refusal{"nTLayerMask",
                           "asks for GigE (0x1) and type-4 (0x4) devices, which no New array holds; "
                           "enumerate them apart"};
        }
    }
    return ListRefusal(nullptr, nullptr, "pnDeviceNum", pnDeviceNum);
}

// The library's list into the host's array, whatever the status, and its
// count into the host's integer.
template <typename Cluster>
int32_t DevicesIntoHost(const DeviceInfoList& list, uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList,
                        HostGuard& guard) {
    *pnDeviceNum = static_cast<int32_t>(ListIntoArrayFor<Cluster>(nTLayerMask)(list, hDeviceList, guard));
    return *pnDeviceNum;
}

template <typename Cluster, typename Args>
struct EnumDevices {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, uint32_t nTLayerMask, int32_t* pnDeviceNum,
                                                HostArray hDeviceList) {
        HostGuard guard(exportName, "hDeviceList");
        Call call(exportName);
        Args args = Args::Of(nTLayerMask, pnDeviceNum, hDeviceList);
        call.Enter(args);
        if (const Refusal r = DeviceListRefusal<Cluster>(guard, nTLayerMask, pnDeviceNum); r.what != nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, r.what, r.reason);
        }
        args.Measured(guard, brisquel::device::ElementSizeFor<Cluster>(nTLayerMask));
        call.Arguments();
        guard.MoveTo("hDeviceList");
        DeviceInfoList list{};
        const uint32_t status = VTR_EnumDevices(nTLayerMask, &list);
        const int32_t count = DevicesIntoHost<Cluster>(list, nTLayerMask, pnDeviceNum, hDeviceList, guard);
        return call.ReturnsList(status, count, guard);
    }
};

template <typename Cluster, typename Args>
struct EnumDevicesEx {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, uint32_t nTLayerMask, int32_t* pnDeviceNum,
                                                HostArray hDeviceList, void* pEnumParam) {
        HostGuard guard(exportName, "hDeviceList");
        Call call(exportName);
        Args args = Args::Of(nTLayerMask, pnDeviceNum, hDeviceList, pEnumParam);
        call.Enter(args);
        if (const Refusal r = DeviceListRefusal<Cluster>(guard, nTLayerMask, pnDeviceNum); r.what != nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, r.what, r.reason);
        }
        args.Measured(guard, brisquel::device::ElementSizeFor<Cluster>(nTLayerMask));
        call.Arguments();
        guard.MoveTo("hDeviceList");
        DeviceInfoList list{};
        const uint32_t status = VTR_EnumDevicesEx(nTLayerMask, &list, pEnumParam);
        const int32_t count = DevicesIntoHost<Cluster>(list, nTLayerMask, pnDeviceNum, hDeviceList, guard);
        return call.ReturnsList(status, count, guard);
    }
};

// The one enumeration without a classic twin.
struct EnumDevicesEx2 {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, uint32_t nTLayerMask, int32_t* pnDeviceNum,
                                                HostArray hDeviceList, void* pEnumParam, uint32_t nEnumParam) {
        using Cluster = HostDeviceClusterNew;
        HostGuard guard(exportName, "hDeviceList");
        Call call(exportName);
        auto args = signature::BRQ_EnumDevicesEx2::Of(nTLayerMask, pnDeviceNum, hDeviceList, pEnumParam, nEnumParam);
        call.Enter(args);
        if (const Refusal r = DeviceListRefusal<Cluster>(guard, nTLayerMask, pnDeviceNum); r.what != nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, r.what, r.reason);
        }
        args.Measured(guard, brisquel::device::ElementSizeFor<Cluster>(nTLayerMask));
        call.Arguments();
        guard.MoveTo("hDeviceList");
        DeviceInfoList list{};
        const uint32_t status = VTR_EnumDevicesEx2(nTLayerMask, &list, pEnumParam, nEnumParam);
        const int32_t count = DevicesIntoHost<Cluster>(list, nTLayerMask, pnDeviceNum, hDeviceList, guard);
        return call.ReturnsList(status, count, guard);
    }
};

// ---------------------------------------------------- one device cluster

// A null cluster is refused before anything is read or called; otherwise
// the record is built from it under the call's guard, and the library
// receives the record.

// With or without the library's log, the same call.
enum class Log { Kept, Without };

template <typename Cluster, typename Args, Log log>
struct CreateHandle {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle* pHandle,
                                                const Cluster* pDeviceCluster) {
        HostGuard guard(exportName, "pDeviceCluster");
        Call call(exportName);
        Args args = Args::Of(pHandle, pDeviceCluster);
        call.Enter(args);
        if (pDeviceCluster == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pDeviceCluster", "null");
        }
        DeviceInfo record = RecordFromCluster(*pDeviceCluster, guard);
        args.record = &record;
        call.Arguments();
        const uint32_t status =
            log == Log::Kept ? VTR_CreateHandle(pHandle, &record) : VTR_CreateHandleWithoutLog(pHandle, &record);
        return call.Returns(status, guard);
    }
};

template <typename Cluster, typename Args>
struct IsDeviceAccessible {
    template <typename Call>
    [[gnu::always_inline]] static uint8_t Body(const char* exportName, const Cluster* pDeviceCluster,
                                               uint32_t nAccessMode) {
        HostGuard guard(exportName, "pDeviceCluster");
        Call call(exportName);
        Args args = Args::Of(pDeviceCluster, nAccessMode);
        call.Enter(args);
        if (pDeviceCluster == nullptr) {
            return call.Refuse(uint8_t{0}, "pDeviceCluster", "null");
        }
        DeviceInfo record = RecordFromCluster(*pDeviceCluster, guard);
        args.record = &record;
        call.Arguments();
        return call.Returns(VTR_IsDeviceAccessible(&record, nAccessMode), guard);
    }
};

// The library's record is written into the host's cluster only when the
// query succeeded and the device kept the transport type the host
// described: a cluster of the other shape holds numbers where the record's
// texts would need string handles. The trace says which it was.
template <typename Cluster, typename Args>
struct GetDeviceInfo {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice,
                                                Cluster* pDeviceCluster) {
        HostGuard guard(exportName, "pDeviceCluster");
        Call call(exportName);
        Args args = Args::Of(hDevice, pDeviceCluster);
        call.Enter(args);
        if (pDeviceCluster == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pDeviceCluster", "null");
        }
        DeviceInfo record = RecordFromCluster(static_cast<const Cluster&>(*pDeviceCluster), guard);
        args.record = &record;
        call.Arguments();
        const uint32_t status = VTR_GetDeviceInfo(hDevice, &record);
        const bool writes = status == 0 && record.stHeader.nTLayerType == pDeviceCluster->stHeader.nTLayerType;
        if (writes) {
            RecordIntoElement(record, *pDeviceCluster, guard);
        }
        call.FirstOutput(writes ? "written back"
                                : "not written back: a failure, or the device's type is not the cluster's");
        return call.Returns(status, guard);
    }
};

template <typename Cluster, typename Args>
struct GetMulticastStatus {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, const Cluster* pDeviceCluster,
                                                void* pMulticastStatus) {
        HostGuard guard(exportName, "pDeviceCluster");
        Call call(exportName);
        Args args = Args::Of(pDeviceCluster, pMulticastStatus);
        call.Enter(args);
        if (pDeviceCluster == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pDeviceCluster", "null");
        }
        DeviceInfo record = RecordFromCluster(*pDeviceCluster, guard);
        args.record = &record;
        call.Arguments();
        return call.Returns(VTR_GIGE_GetMulticastStatus(&record, pMulticastStatus), guard);
    }
};

}  // namespace

extern "C" {

using Classic = HostDeviceCluster;
using New = HostDeviceClusterNew;

BRQ_API uint32_t BRQ_EnumDevices(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList) {
    return Dispatch<EnumDevices<Classic, signature::BRQ_EnumDevices>>(__func__, nTLayerMask, pnDeviceNum, hDeviceList);
}

BRQ_API uint32_t BRQ_EnumDevicesNew(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList) {
    return Dispatch<EnumDevices<New, signature::BRQ_EnumDevicesNew>>(__func__, nTLayerMask, pnDeviceNum, hDeviceList);
}

BRQ_API uint32_t BRQ_EnumDevicesEx(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList,
                                   void* pEnumParam) {
    return Dispatch<EnumDevicesEx<Classic, signature::BRQ_EnumDevicesEx>>(__func__, nTLayerMask, pnDeviceNum,
                                                                          hDeviceList, pEnumParam);
}

BRQ_API uint32_t BRQ_EnumDevicesExNew(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList,
                                      void* pEnumParam) {
    return Dispatch<EnumDevicesEx<New, signature::BRQ_EnumDevicesExNew>>(__func__, nTLayerMask, pnDeviceNum,
                                                                         hDeviceList, pEnumParam);
}

BRQ_API uint32_t BRQ_EnumDevicesEx2(uint32_t nTLayerMask, int32_t* pnDeviceNum, HostArray hDeviceList, void* pEnumParam,
                                    uint32_t nEnumParam) {
    return Dispatch<EnumDevicesEx2>(__func__, nTLayerMask, pnDeviceNum, hDeviceList, pEnumParam, nEnumParam);
}

BRQ_API uint32_t BRQ_CreateHandle(BRQ_DeviceHandle* pHandle, const HostDeviceCluster* pDeviceCluster) {
    return Dispatch<CreateHandle<Classic, signature::BRQ_CreateHandle, Log::Kept>>(__func__, pHandle, pDeviceCluster);
}

BRQ_API uint32_t BRQ_CreateHandleNew(BRQ_DeviceHandle* pHandle, const HostDeviceClusterNew* pDeviceCluster) {
    return Dispatch<CreateHandle<New, signature::BRQ_CreateHandleNew, Log::Kept>>(__func__, pHandle, pDeviceCluster);
}

BRQ_API uint32_t BRQ_CreateHandleWithoutLog(BRQ_DeviceHandle* pHandle, const HostDeviceCluster* pDeviceCluster) {
    return Dispatch<CreateHandle<Classic, signature::BRQ_CreateHandleWithoutLog, Log::Without>>(__func__, pHandle,
                                                                                                pDeviceCluster);
}

BRQ_API uint32_t BRQ_CreateHandleWithoutLogNew(BRQ_DeviceHandle* pHandle, const HostDeviceClusterNew* pDeviceCluster) {
    return Dispatch<CreateHandle<New, signature::BRQ_CreateHandleWithoutLogNew, Log::Without>>(__func__, pHandle,
                                                                                               pDeviceCluster);
}

BRQ_API uint8_t BRQ_IsDeviceAccessible(const HostDeviceCluster* pDeviceCluster, uint32_t nAccessMode) {
    return Dispatch<IsDeviceAccessible<Classic, signature::BRQ_IsDeviceAccessible>>(__func__, pDeviceCluster,
                                                                                    nAccessMode);
}

BRQ_API uint8_t BRQ_IsDeviceAccessibleNew(const HostDeviceClusterNew* pDeviceCluster, uint32_t nAccessMode) {
    return Dispatch<IsDeviceAccessible<New, signature::BRQ_IsDeviceAccessibleNew>>(__func__, pDeviceCluster,
                                                                                   nAccessMode);
}

BRQ_API uint32_t BRQ_GetDeviceInfo(BRQ_DeviceHandle hDevice, HostDeviceCluster* pDeviceCluster) {
    return Dispatch<GetDeviceInfo<Classic, signature::BRQ_GetDeviceInfo>>(__func__, hDevice, pDeviceCluster);
}

BRQ_API uint32_t BRQ_GetDeviceInfoNew(BRQ_DeviceHandle hDevice, HostDeviceClusterNew* pDeviceCluster) {
    return Dispatch<GetDeviceInfo<New, signature::BRQ_GetDeviceInfoNew>>(__func__, hDevice, pDeviceCluster);
}

BRQ_API uint32_t BRQ_GIGE_GetMulticastStatus(const HostDeviceCluster* pDeviceCluster, void* pMulticastStatus) {
    return Dispatch<GetMulticastStatus<Classic, signature::BRQ_GIGE_GetMulticastStatus>>(__func__, pDeviceCluster,
                                                                                         pMulticastStatus);
}

BRQ_API uint32_t BRQ_GIGE_GetMulticastStatusNew(const HostDeviceClusterNew* pDeviceCluster, void* pMulticastStatus) {
    return Dispatch<GetMulticastStatus<New, signature::BRQ_GIGE_GetMulticastStatusNew>>(__func__, pDeviceCluster,
                                                                                        pMulticastStatus);
}

}  // extern "C"
