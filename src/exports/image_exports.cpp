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

// ------------------------------------------------------------- the fields

// Both saves build the same record; nSaveParam5 is the library's output and
// stays zero going in, whatever the host left there.
void FillSaveImage(SaveImageParam& r, const HostSaveImageCluster& c, void* pSaveData1, void* pSaveData2) {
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
}

void SaveImageOutputs(const SaveImageParam& r, HostSaveImageCluster& c) {
    CopyNumber(c.nSaveParam5, r.nSaveParam5);
    CopyRaw(c.nReserved, r.nReserved);
}

void FillSaveImageToFile(SaveImageToFileParam& r, const HostSaveImageToFileCluster& c, void* pFileData,
                         const char* pFilePath, std::size_t pathLength) {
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
}

// nConvParam6 is the library's output: zero going in.
void FillPixelConvert(PixelConvertParam& r, const HostPixelConvertCluster& c, void* pConvData1, void* pConvData2) {
    CopyNumber(r.nConvParam1, c.nConvParam1);
    CopyNumber(r.nConvParam2, c.nConvParam2);
    CopyNumber(r.nConvParam3, c.nConvParam3);
    r.pConvData1 = pConvData1;
    CopyNumber(r.nConvParam4, c.nConvParam4);
    CopyNumber(r.nConvParam5, c.nConvParam5);
    r.pConvData2 = pConvData2;
    CopyNumber(r.nConvParam7, c.nConvParam7);
    CopyRaw(r.nReserved, c.nReserved);
}

void PixelConvertOutputs(const PixelConvertParam& r, HostPixelConvertCluster& c) {
    CopyNumber(c.nConvParam6, r.nConvParam6);
    CopyRaw(c.nReserved, r.nReserved);
}

void FillDisplayFrame(DisplayFrameParam& r, const HostDisplayFrameCluster& c, void* pDisplayData1,
                      void* pDisplayData2) {
    r.pDisplayData1 = pDisplayData1;
    r.pDisplayData2 = pDisplayData2;
    CopyNumber(r.nDisplayParam1, c.nDisplayParam1);
    CopyNumber(r.nDisplayParam2, c.nDisplayParam2);
    CopyNumber(r.nDisplayParam3, c.nDisplayParam3);
    CopyNumber(r.nDisplayParam4, c.nDisplayParam4);
    CopyRaw(r.nReserved, c.nReserved);
}

void FillRecording(RecordingParam& r, const HostRecordingCluster& c, void* pRecData) {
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
}

void FillInputFrame(InputFrameParam& r, const HostInputFrameCluster& c, void* pInputData) {
    r.pInputData = pInputData;
    CopyNumber(r.nInputParam1, c.nInputParam1);
    CopyRaw(r.nReserved, c.nReserved);
}

// nCloudParam6 is the library's output: zero going in.
void FillPointCloud(PointCloudParam& r, const HostPointCloudCluster& c, void* pCloudData1, void* pCloudData2) {
    CopyNumber(r.nCloudParam1, c.nCloudParam1);
    CopyNumber(r.nCloudParam2, c.nCloudParam2);
    CopyNumber(r.nCloudParam3, c.nCloudParam3);
    r.pCloudData1 = pCloudData1;
    CopyNumber(r.nCloudParam4, c.nCloudParam4);
    r.pCloudData2 = pCloudData2;
    CopyNumber(r.nCloudParam5, c.nCloudParam5);
    CopyNumber(r.nCloudParam7, c.nCloudParam7);
    CopyRaw(r.nReserved, c.nReserved);
}

void PointCloudOutputs(const PointCloudParam& r, HostPointCloudCluster& c) {
    CopyNumber(c.nCloudParam6, r.nCloudParam6);
    CopyRaw(c.nReserved, r.nReserved);
}

// Reading and writing a device file hand the library the same request.
void FillFileAccess(FileAccessParam& r, const HostFileAccessCluster& c, void* pAccessData1, void* pAccessData2) {
    r.pAccessData1 = pAccessData1;
    r.pAccessData2 = pAccessData2;
    CopyRaw(r.nReserved, c.nReserved);
}

// ------------------------------------------------------------- the bodies

struct SaveImage {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, void* pSaveData1, void* pSaveData2,
                                                HostSaveImageCluster* pSaveParam) {
        Call call(exportName);
        const auto args = signature::BRQ_SaveImage::Of(pSaveData1, pSaveData2, pSaveParam);
        call.Enter(args);
        call.Arguments();
        if (pSaveParam == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pSaveParam", "null");
        }
        SaveImageParam record{};
        FillSaveImage(record, *pSaveParam, pSaveData1, pSaveData2);
        const uint32_t status = VTR_SaveImageEx(&record);
        SaveImageOutputs(record, *pSaveParam);
        return call.Returns(status);
    }
};

struct SaveImageEx2 {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, void* pSaveData1,
                                                void* pSaveData2, HostSaveImageCluster* pSaveParam) {
        Call call(exportName);
        const auto args = signature::BRQ_SaveImageEx2::Of(hDevice, pSaveData1, pSaveData2, pSaveParam);
        call.Enter(args);
        call.Arguments();
        if (pSaveParam == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pSaveParam", "null");
        }
        SaveImageParam record{};
        FillSaveImage(record, *pSaveParam, pSaveData1, pSaveData2);
        const uint32_t status = VTR_SaveImageEx2(hDevice, &record);
        SaveImageOutputs(record, *pSaveParam);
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
            return call.Refuse(ERR_INVALID_PARAMETER, "pFileParam", "null");
        }
        if (pFilePath == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pFilePath", "null");
        }
        const std::optional<std::size_t> pathLength = FilePathLength(pFilePath);
        if (!pathLength) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pFilePath", "is 256 bytes or more, at most 255");
        }
        SaveImageToFileParam record{};
        FillSaveImageToFile(record, *pFileParam, pFileData, pFilePath, *pathLength);
        const uint32_t status = VTR_SaveImageToFile(hDevice, &record);
        CopyRaw(pFileParam->nReserved, record.nReserved);
        return call.Returns(status);
    }
};

struct ConvertPixelType {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, void* pConvData1,
                                                void* pConvData2, HostPixelConvertCluster* pConvParam) {
        Call call(exportName);
        const auto args = signature::BRQ_ConvertPixelType::Of(hDevice, pConvData1, pConvData2, pConvParam);
        call.Enter(args);
        call.Arguments();
        if (pConvParam == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pConvParam", "null");
        }
        PixelConvertParam record{};
        FillPixelConvert(record, *pConvParam, pConvData1, pConvData2);
        const uint32_t status = VTR_ConvertPixelType(hDevice, &record);
        PixelConvertOutputs(record, *pConvParam);
        return call.Returns(status);
    }
};

struct DisplayOneFrame {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, void* pDisplayData1,
                                                void* pDisplayData2, HostDisplayFrameCluster* pDisplayParam) {
        Call call(exportName);
        const auto args = signature::BRQ_DisplayOneFrame::Of(hDevice, pDisplayData1, pDisplayData2, pDisplayParam);
        call.Enter(args);
        call.Arguments();
        if (pDisplayParam == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pDisplayParam", "null");
        }
        DisplayFrameParam record{};
        FillDisplayFrame(record, *pDisplayParam, pDisplayData1, pDisplayData2);
        const uint32_t status = VTR_DisplayOneFrame(hDevice, &record);
        CopyRaw(pDisplayParam->nReserved, record.nReserved);
        return call.Returns(status);
    }
};

struct StartRecord {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, void* pRecData,
                                                const HostRecordingCluster* pRecParam) {
        Call call(exportName);
        const auto args = signature::BRQ_StartRecord::Of(hDevice, pRecData, pRecParam);
        call.Enter(args);
        call.Arguments();
        if (pRecParam == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pRecParam", "null");
        }
        RecordingParam record{};
        FillRecording(record, *pRecParam, pRecData);
        const uint32_t status = VTR_StartRecord(hDevice, &record);
        return call.Returns(status);
    }
};

struct InputOneFrame {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, void* pInputData,
                                                const HostInputFrameCluster* pInputParam) {
        Call call(exportName);
        const auto args = signature::BRQ_InputOneFrame::Of(hDevice, pInputData, pInputParam);
        call.Enter(args);
        call.Arguments();
        if (pInputParam == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pInputParam", "null");
        }
        InputFrameParam record{};
        FillInputFrame(record, *pInputParam, pInputData);
        const uint32_t status = VTR_InputOneFrame(hDevice, &record);
        return call.Returns(status);
    }
};

struct SavePointCloudData {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, void* pCloudData1,
                                                void* pCloudData2, HostPointCloudCluster* pCloudParam) {
        Call call(exportName);
        const auto args = signature::BRQ_SavePointCloudData::Of(hDevice, pCloudData1, pCloudData2, pCloudParam);
        call.Enter(args);
        call.Arguments();
        if (pCloudParam == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pCloudParam", "null");
        }
        PointCloudParam record{};
        FillPointCloud(record, *pCloudParam, pCloudData1, pCloudData2);
        const uint32_t status = VTR_SavePointCloudData(hDevice, &record);
        PointCloudOutputs(record, *pCloudParam);
        return call.Returns(status);
    }
};

struct FileAccessRead {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, void* pAccessData1,
                                                void* pAccessData2, const HostFileAccessCluster* pAccessParam) {
        Call call(exportName);
        const auto args = signature::BRQ_FileAccessRead::Of(hDevice, pAccessData1, pAccessData2, pAccessParam);
        call.Enter(args);
        call.Arguments();
        if (pAccessParam == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pAccessParam", "null");
        }
        FileAccessParam record{};
        FillFileAccess(record, *pAccessParam, pAccessData1, pAccessData2);
        const uint32_t status = VTR_FileAccessRead(hDevice, &record);
        return call.Returns(status);
    }
};

struct FileAccessWrite {
    template <typename Call>
    [[gnu::always_inline]] static uint32_t Body(const char* exportName, BRQ_DeviceHandle hDevice, void* pAccessData1,
                                                void* pAccessData2, const HostFileAccessCluster* pAccessParam) {
        Call call(exportName);
        const auto args = signature::BRQ_FileAccessWrite::Of(hDevice, pAccessData1, pAccessData2, pAccessParam);
        call.Enter(args);
        call.Arguments();
        if (pAccessParam == nullptr) {
            return call.Refuse(ERR_INVALID_PARAMETER, "pAccessParam", "null");
        }
        FileAccessParam record{};
        FillFileAccess(record, *pAccessParam, pAccessData1, pAccessData2);
        const uint32_t status = VTR_FileAccessWrite(hDevice, &record);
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
    return Dispatch<SaveImageEx2>(__func__, hDevice, pSaveData1, pSaveData2, pSaveParam);
}

BRQ_API uint32_t BRQ_SaveImageToFile(BRQ_DeviceHandle hDevice, void* pFileData, HostSaveImageToFileCluster* pFileParam,
                                     const char* pFilePath) {
    return Dispatch<SaveImageToFile>(__func__, hDevice, pFileData, pFileParam, pFilePath);
}

BRQ_API uint32_t BRQ_ConvertPixelType(BRQ_DeviceHandle hDevice, void* pConvData1, void* pConvData2,
                                      HostPixelConvertCluster* pConvParam) {
    return Dispatch<ConvertPixelType>(__func__, hDevice, pConvData1, pConvData2, pConvParam);
}

BRQ_API uint32_t BRQ_DisplayOneFrame(BRQ_DeviceHandle hDevice, void* pDisplayData1, void* pDisplayData2,
                                     HostDisplayFrameCluster* pDisplayParam) {
    return Dispatch<DisplayOneFrame>(__func__, hDevice, pDisplayData1, pDisplayData2, pDisplayParam);
}

BRQ_API uint32_t BRQ_StartRecord(BRQ_DeviceHandle hDevice, void* pRecData, const HostRecordingCluster* pRecParam) {
    return Dispatch<StartRecord>(__func__, hDevice, pRecData, pRecParam);
}

BRQ_API uint32_t BRQ_InputOneFrame(BRQ_DeviceHandle hDevice, void* pInputData,
                                   const HostInputFrameCluster* pInputParam) {
    return Dispatch<InputOneFrame>(__func__, hDevice, pInputData, pInputParam);
}

BRQ_API uint32_t BRQ_SavePointCloudData(BRQ_DeviceHandle hDevice, void* pCloudData1, void* pCloudData2,
                                        HostPointCloudCluster* pCloudParam) {
    return Dispatch<SavePointCloudData>(__func__, hDevice, pCloudData1, pCloudData2, pCloudParam);
}

BRQ_API uint32_t BRQ_FileAccessRead(BRQ_DeviceHandle hDevice, void* pAccessData1, void* pAccessData2,
                                    const HostFileAccessCluster* pAccessParam) {
    return Dispatch<FileAccessRead>(__func__, hDevice, pAccessData1, pAccessData2, pAccessParam);
}

BRQ_API uint32_t BRQ_FileAccessWrite(BRQ_DeviceHandle hDevice, void* pAccessData1, void* pAccessData2,
                                     const HostFileAccessCluster* pAccessParam) {
    return Dispatch<FileAccessWrite>(__func__, hDevice, pAccessData1, pAccessData2, pAccessParam);
}

}  // extern "C"
