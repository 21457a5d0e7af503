// Image and file operations: each export hands one host cluster to one
// camera-library function as that function's record. The numbers travel by
// position at their own widths; the data arguments are stored in the
// record's pointer fields, never read. What the library may write goes back
// into the cluster only where the field lists below say so.
//
// Each body: the arguments as values, a null cluster refused before
// anything is read or called, the record from zero bytes (its alignment
// gaps are named fields, so none is left indeterminate), one library call,
// what the library may have written back into the cluster whatever the
// status (the host learns the outcome from the status alone), and the
// status unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

#include "brisquel.h"
#include "brisquel_signatures.h"
#include "camera_api/vantoro.h"
#include "exports/export_call.h"
#include "exports/file_path.h"
#include "host/host_memory.h"

namespace {

namespace signature = brisquel::exports::signature;
using brisquel::exports::CopyFilePath;
using brisquel::exports::Dispatch;
using brisquel::exports::FilePathLength;
using brisquel::host::CopyNumber;
using brisquel::host::CopyRaw;
using vantoro::DisplayFrameParam;
using vantoro::FileAccessParam;
using vantoro::InputFrameParam;
using vantoro::PixelConvertParam;
using vantoro::PointCloudParam;
using vantoro::RecordingParam;
using vantoro::SaveImageParam;
using vantoro::SaveImageToFileParam;

// ----------------------------------------- the records, one per cluster

// Both saves build the same record; nSaveParam5 is the library's output and
// stays zero going in, whatever the host left there.
SaveImageParam RecordOf(const HostSaveImageCluster& c, void* pSaveData1, void* pSaveData2) {
    SaveImageParam r{};
    r.pSaveData1 = pSaveData1;
    CopyNumber(r.nSaveParam1, c.nSaveParam1);
    CopyNumber(r.nSaveParam2, c.nSaveParam2);
    CopyNumber(r.nSaveParam3, c.nSaveParam3);
    CopyNumber(r.nSaveParam4, c.nSaveParam4);
    r.pSaveData2 = pSaveData2;
    CopyNumber(r.nSaveParam6, c.nSaveParam6);
    CopyNumber(r.nSaveParam7, c.nSaveParam7);
    CopyNumber(r.nSaveParam8, c.nSaveParam8);
    CopyNumber(r.nSaveParam9, c.nSaveParam9);
    CopyRaw(r.nReserved, c.nReserved);
    return r;
}

void Back(const SaveImageParam& r, HostSaveImageCluster& c) {
    CopyNumber(c.nSaveParam5, r.nSaveParam5);
    CopyRaw(c.nReserved, r.nReserved);
}

SaveImageToFileParam RecordOf(const HostSaveImageToFileCluster& c, void* pFileData, const char* pFilePath,
                              std::size_t pathLength) {
    SaveImageToFileParam r{};
    CopyNumber(r.nFileParam1, c.nFileParam1);
    r.pFileData = pFileData;
    CopyNumber(r.nFileParam2, c.nFileParam2);
    CopyNumber(r.nFileParam3, c.nFileParam3);
    CopyNumber(r.nFileParam4, c.nFileParam4);
    CopyNumber(r.nFileParam5, c.nFileParam5);
    CopyNumber(r.nFileParam6, c.nFileParam6);
    CopyFilePath(pFilePath, pathLength, r.chFilePath);
    CopyNumber(r.nFileParam7, c.nFileParam7);
    CopyRaw(r.nReserved, c.nReserved);
    return r;
}

void Back(const SaveImageToFileParam& r, HostSaveImageToFileCluster& c) { CopyRaw(c.nReserved, r.nReserved); }

// nConvParam6 is the library's output: zero going in.
PixelConvertParam RecordOf(const HostPixelConvertCluster& c, void* pConvData1, void* pConvData2) {
    PixelConvertParam r{};
    CopyNumber(r.nConvParam1, c.nConvParam1);
    CopyNumber(r.nConvParam2, c.nConvParam2);
    CopyNumber(r.nConvParam3, c.nConvParam3);
    r.pConvData1 = pConvData1;
    CopyNumber(r.nConvParam4, c.nConvParam4);
    CopyNumber(r.nConvParam5, c.nConvParam5);
    r.pConvData2 = pConvData2;
    CopyNumber(r.nConvParam7, c.nConvParam7);
    CopyRaw(r.nReserved, c.nReserved);
    return r;
}

void Back(const PixelConvertParam& r, HostPixelConvertCluster& c) {
    CopyNumber(c.nConvParam6, r.nConvParam6);
    CopyRaw(c.nReserved, r.nReserved);
}

DisplayFrameParam RecordOf(const HostDisplayFrameCluster& c, void* pDisplayData1, void* pDisplayData2) {
    DisplayFrameParam r{};
    r.pDisplayData1 = pDisplayData1;
    r.pDisplayData2 = pDisplayData2;
    CopyNumber(r.nDisplayParam1, c.nDisplayParam1);
    CopyNumber(r.nDisplayParam2, c.nDisplayParam2);
    CopyNumber(r.nDisplayParam3, c.nDisplayParam3);
    CopyNumber(r.nDisplayParam4, c.nDisplayParam4);
    CopyRaw(r.nReserved, c.nReserved);
    return r;
}

void Back(const DisplayFrameParam& r, HostDisplayFrameCluster& c) { CopyRaw(c.nReserved, r.nReserved); }

RecordingParam RecordOf(const HostRecordingCluster& c, void* pRecData) {
    RecordingParam r{};
    CopyNumber(r.nRecParam1, c.nRecParam1);
    CopyNumber(r.nRecParam2, c.nRecParam2);
    CopyNumber(r.nRecParam3, c.nRecParam3);
    // Moved as its 32 bits: a float assignment could quiet a signalling
    // NaN on the way.
    CopyRaw(r.fRecParam4, c.fRecParam4);
    CopyNumber(r.nRecParam5, c.nRecParam5);
    CopyNumber(r.nRecParam6, c.nRecParam6);
    r.pRecData = pRecData;
    CopyRaw(r.nReserved, c.nReserved);
    return r;
}

InputFrameParam RecordOf(const HostInputFrameCluster& c, void* pInputData) {
    InputFrameParam r{};
    r.pInputData = pInputData;
    CopyNumber(r.nInputParam1, c.nInputParam1);
    CopyRaw(r.nReserved, c.nReserved);
    return r;
}

// nCloudParam6 is the library's output: zero going in.
PointCloudParam RecordOf(const HostPointCloudCluster& c, void* pCloudData1, void* pCloudData2) {
    PointCloudParam r{};
    CopyNumber(r.nCloudParam1, c.nCloudParam1);
    CopyNumber(r.nCloudParam2, c.nCloudParam2);
    CopyNumber(r.nCloudParam3, c.nCloudParam3);
    r.pCloudData1 = pCloudData1;
    CopyNumber(r.nCloudParam4, c.nCloudParam4);
    r.pCloudData2 = pCloudData2;
    CopyNumber(r.nCloudParam5, c.nCloudParam5);
    CopyNumber(r.nCloudParam7, c.nCloudParam7);
    CopyRaw(r.nReserved, c.nReserved);
    return r;
}

void Back(const PointCloudParam& r, HostPointCloudCluster& c) {
    CopyNumber(c.nCloudParam6, r.nCloudParam6);
    CopyRaw(c.nReserved, r.nReserved);
}

// Reading and writing a device file hand the library the same request.
FileAccessParam RecordOf(const HostFileAccessCluster& c, void* pAccessData1, void* pAccessData2) {
    FileAccessParam r{};
    r.pAccessData1 = pAccessData1;
    r.pAccessData2 = pAccessData2;
    CopyRaw(r.nReserved, c.nReserved);
    return r;
}

// The clusters the exports only read: nothing goes back.
void Back(const RecordingParam& /*r*/, const HostRecordingCluster& /*c*/) {}
void Back(const InputFrameParam& /*r*/, const HostInputFrameCluster& /*c*/) {}
void Back(const FileAccessParam& /*r*/, const HostFileAccessCluster& /*c*/) {}

// -------------------------- the library's functions, one per export

uint32_t Library(const signature::BRQ_SaveImageEx2& /*args*/, BRQ_DeviceHandle hDevice, SaveImageParam* r) {
    return VTR_SaveImageEx2(hDevice, r);
}
uint32_t Library(const signature::BRQ_ConvertPixelType& /*args*/, BRQ_DeviceHandle hDevice, PixelConvertParam* r) {
    return VTR_ConvertPixelType(hDevice, r);
}
uint32_t Library(const signature::BRQ_DisplayOneFrame& /*args*/, BRQ_DeviceHandle hDevice, DisplayFrameParam* r) {
    return VTR_DisplayOneFrame(hDevice, r);
}
uint32_t Library(const signature::BRQ_StartRecord& /*args*/, BRQ_DeviceHandle hDevice, RecordingParam* r) {
    return VTR_StartRecord(hDevice, r);
}
uint32_t Library(const signature::BRQ_InputOneFrame& /*args*/, BRQ_DeviceHandle hDevice, InputFrameParam* r) {
    return VTR_InputOneFrame(hDevice, r);
}
uint32_t Library(const signature::BRQ_SavePointCloudData& /*args*/, BRQ_DeviceHandle hDevice, PointCloudParam* r) {
    return VTR_SavePointCloudData(hDevice, r);
}
uint32_t Library(const signature::BRQ_FileAccessRead& /*args*/, BRQ_DeviceHandle hDevice, FileAccessParam* r) {
    return VTR_FileAccessRead(hDevice, r);
}
uint32_t Library(const signature::BRQ_FileAccessWrite& /*args*/, BRQ_DeviceHandle hDevice, FileAccessParam* r) {
    return VTR_FileAccessWrite(hDevice, r);
}

// ------------------------------------------------------------- the bodies

// The exports that take a device, one or two data pointers and their
// cluster (last), whose record and library function the cluster and the
// export's arguments pick.
template <typename Args>
struct OnDevice {
    template <typename Call, typename Cluster>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, void* pData,
                                                Cluster* pCluster) {
        return Steps<Call>(exportName, hDevice, pCluster, pData);
    }
    template <typename Call, typename Cluster>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, void* pData1,
                                                void* pData2, Cluster* pCluster) {
        return Steps<Call>(exportName, hDevice, pCluster, pData1, pData2);
    }

    template <typename Call, typename Cluster, typename... Data>
    [[gnu::always_inline]] static uint32_t Steps(const char* exportName, BRQ_DeviceHandle hDevice, Cluster* pCluster,
                                                 Data... data) {
        Call call(exportName);
        const Args args = Args::Of(hDevice, data..., pCluster);
        call.Enter(args);
        call.Arguments();
        if (pCluster == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, Args::kCluster, "null");
        }
        auto record = RecordOf(std::as_const(*pCluster), data...);
        const uint32_t status = Library(args, hDevice, &record);
        Back(std::as_const(record), *pCluster);
        return call.Returns(status);
    }
};

// The save without a device.
struct SaveImage {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, void* pSaveData1, void* pSaveData2,
                                                HostSaveImageCluster* pSaveParam) {
        Call call(exportName);
        const auto args = signature::BRQ_SaveImage::Of(pSaveData1, pSaveData2, pSaveParam);
        call.Enter(args);
        call.Arguments();
        if (pSaveParam == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, signature::BRQ_SaveImage::kCluster, "null");
        }
        SaveImageParam record = RecordOf(std::as_const(*pSaveParam), pSaveData1, pSaveData2);
        const uint32_t status = VTR_SaveImageEx(&record);
        Back(std::as_const(record), *pSaveParam);
        return call.Returns(status);
    }
};

// The cluster is tested first so that a null cluster leaves the path
// unread. A path the field cannot hold is refused before the library is
// called: it would otherwise see an empty or a cut name.
struct SaveImageToFile {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, void* pFileData,
                                                HostSaveImageToFileCluster* pFileParam, const char* pFilePath) {
        Call call(exportName);
        const auto args = signature::BRQ_SaveImageToFile::Of(hDevice, pFileData, pFileParam, pFilePath);
        call.Enter(args);
        call.Arguments();
        if (pFileParam == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, signature::BRQ_SaveImageToFile::kCluster, "null");
        }
        if (pFilePath == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pFilePath", "null");
        }
        const std::optional<std::size_t> pathLength = FilePathLength(pFilePath);
        if (!pathLength) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pFilePath", "is 256 bytes or more, at most 255");
        }
        SaveImageToFileParam record = RecordOf(std::as_const(*pFileParam), pFileData, pFilePath, *pathLength);
        const uint32_t status = VTR_SaveImageToFile(hDevice, &record);
        Back(std::as_const(record), *pFileParam);
        return call.Returns(status);
    }
};

}  // namespace

extern "C" {

BRQ_API uint32_t BRQ_SaveImage(void* pSaveData1, void* pSaveData2, HostSaveImageCluster* pSaveParam) {
    return Dispatch<SaveImage>(__func__, pSaveData1, pSaveData2, pSaveParam);
}

BRQ_API uint32_t BRQ_SaveImageEx2(BRQ_DeviceHandle hDevice, void* pSaveData1, void* pSaveData2,
                                  HostSaveImageCluster* pSaveParam) {
    return Dispatch<OnDevice<signature::BRQ_SaveImageEx2>>(__func__, hDevice, pSaveData1, pSaveData2, pSaveParam);
}

BRQ_API uint32_t BRQ_SaveImageToFile(BRQ_DeviceHandle hDevice, void* pFileData, HostSaveImageToFileCluster* pFileParam,
                                     const char* pFilePath) {
    return Dispatch<SaveImageToFile>(__func__, hDevice, pFileData, pFileParam, pFilePath);
}

BRQ_API uint32_t BRQ_ConvertPixelType(BRQ_DeviceHandle hDevice, void* pConvData1, void* pConvData2,
                                      HostPixelConvertCluster* pConvParam) {
    return Dispatch<OnDevice<signature::BRQ_ConvertPixelType>>(__func__, hDevice, pConvData1, pConvData2, pConvParam);
}

BRQ_API uint32_t BRQ_DisplayOneFrame(BRQ_DeviceHandle hDevice, void* pDisplayData1, void* pDisplayData2,
                                     HostDisplayFrameCluster* pDisplayParam) {
    return Dispatch<OnDevice<signature::BRQ_DisplayOneFrame>>(__func__, hDevice, pDisplayData1, pDisplayData2,
                                                              pDisplayParam);
}

BRQ_API uint32_t BRQ_StartRecord(BRQ_DeviceHandle hDevice, void* pRecData, const HostRecordingCluster* pRecParam) {
    return Dispatch<OnDevice<signature::BRQ_StartRecord>>(__func__, hDevice, pRecData, pRecParam);
}

BRQ_API uint32_t BRQ_InputOneFrame(BRQ_DeviceHandle hDevice, void* pInputData,
                                   const HostInputFrameCluster* pInputParam) {
    return Dispatch<OnDevice<signature::BRQ_InputOneFrame>>(__func__, hDevice, pInputData, pInputParam);
}

BRQ_API uint32_t BRQ_SavePointCloudData(BRQ_DeviceHandle hDevice, void* pCloudData1, void* pCloudData2,
                                        HostPointCloudCluster* pCloudParam) {
    return Dispatch<OnDevice<signature::BRQ_SavePointCloudData>>(__func__, hDevice, pCloudData1, pCloudData2,
                                                                 pCloudParam);
}

BRQ_API uint32_t BRQ_FileAccessRead(BRQ_DeviceHandle hDevice, void* pAccessData1, void* pAccessData2,
                                    const HostFileAccessCluster* pAccessParam) {
    return Dispatch<OnDevice<signature::BRQ_FileAccessRead>>(__func__, hDevice, pAccessData1, pAccessData2,
                                                             pAccessParam);
}

BRQ_API uint32_t BRQ_FileAccessWrite(BRQ_DeviceHandle hDevice, void* pAccessData1, void* pAccessData2,
                                     const HostFileAccessCluster* pAccessParam) {
    return Dispatch<OnDevice<signature::BRQ_FileAccessWrite>>(__func__, hDevice, pAccessData1, pAccessData2,
                                                              pAccessParam);
}

}  // extern "C"
