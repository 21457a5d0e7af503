// Image and file operations: each export hands one host cluster to one
// camera-library function as that function's record. The numbers travel by
// position at their own widths; the data arguments are stored in the
// record's pointer fields, never read. What the library may write goes back
// into the cluster only where the field lists below say so.
#include <cstddef>
#include <optional>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "exports/record_frame.h"
#include "host/host_memory.h"
#include "exports/file_path.h"

using brisquel::TraceLine;
using brisquel::exports::CallWithRecord;
using brisquel::exports::CopyFilePath;
using brisquel::exports::CopyNumber;
using brisquel::exports::FilePathLength;
using brisquel::exports::NothingBack;
using brisquel::exports::Traced;
using brisquel::host::CopyRaw;
using vantoro::DisplayFrameParam;
using vantoro::FileAccessParam;
using vantoro::InputFrameParam;
using vantoro::PixelConvertParam;
using vantoro::PointCloudParam;
using vantoro::RecordingParam;
using vantoro::SaveImageParam;
using vantoro::SaveImageToFileParam;

namespace {

// Both saves build the same record; nSaveParam5 is the library's output and
// stays zero going in, whatever the host left there.
void FillSaveImage(SaveImageParam& r, const HostSaveImageCluster& c, void* pSaveData1, void* pSaveData2) {
    // The two addresses come from the export's own arguments; the cluster supplies only the
    // numbers and the reserved block.
    r.pSaveData1 = pSaveData1;
    // CopyNumber and CopyRaw take the destination first: the record in a fill step, the cluster in
    // a write-back.
    CopyNumber(r.nSaveParam1, c.nSaveParam1);
    CopyNumber(r.nSaveParam2, c.nSaveParam2);
    CopyNumber(r.nSaveParam3, c.nSaveParam3);
    CopyNumber(r.nSaveParam4, c.nSaveParam4);
    r.pSaveData2 = pSaveData2;
    CopyNumber(r.nSaveParam6, c.nSaveParam6);
    CopyNumber(r.nSaveParam7, c.nSaveParam7);
    CopyNumber(r.nSaveParam8, c.nSaveParam8);
    CopyNumber(r.nSaveParam9, c.nSaveParam9);
    // The reserved block goes in as the host left it and SaveImageOutputs brings it back, so a
    // change the library makes there reaches the host.
    CopyRaw(r.nReserved, c.nReserved);
}

void SaveImageOutputs(const SaveImageParam& r, HostSaveImageCluster& c) {
    // Only this number and the reserved block return. The other eight numbers keep the host's
    // values in the cluster even if the library altered them in the record, and the two addresses
    // are not returned.
    CopyNumber(c.nSaveParam5, r.nSaveParam5);
    CopyRaw(c.nReserved, r.nReserved);
}

// Reading and writing a device file hand the library the same request.
void FillFileAccess(FileAccessParam& r, const HostFileAccessCluster& c, void* pAccessData1, void* pAccessData2) {
    // This request carries no separate numbers: two addresses from the arguments and the cluster's
    // reserved block are all that is filled in.
    r.pAccessData1 = pAccessData1;
    r.pAccessData2 = pAccessData2;
    CopyRaw(r.nReserved, c.nReserved);
}

}  // namespace

extern "C" {

// ------------------------------------------------------------------ saving

BRQ_API uint32_t BRQ_SaveImage(void* pSaveData1, void* pSaveData2, HostSaveImageCluster* pSaveParam) {
    // There is no device handle here, so the library lambda captures nothing and calls
    // VTR_SaveImageEx with the record alone. Traced gets no guard, as no host string is converted.
    return CallWithRecord<SaveImageParam>(
        Traced{__func__, nullptr, "pSaveParam"}, pSaveParam,
        [=](SaveImageParam& r, const HostSaveImageCluster& c) { FillSaveImage(r, c, pSaveData1, pSaveData2); },
        [](SaveImageParam* r) { return VTR_SaveImageEx(r); }, SaveImageOutputs,
        [=](TraceLine& t) {
            // The cluster is traced by its address and not by its contents, so this line needs no
            // test for a null cluster.
            t.Pointer("pSaveData1", pSaveData1).Pointer("pSaveData2", pSaveData2).Pointer("pSaveParam", pSaveParam);
        });
}

BRQ_API uint32_t BRQ_SaveImageEx2(BRQ_DeviceHandle hDevice, void* pSaveData1, void* pSaveData2,
                                  HostSaveImageCluster* pSaveParam) {
    // FillSaveImage and SaveImageOutputs are shared with BRQ_SaveImage, so both exports treat the
    // cluster alike; the handle and the library function are what differ. The lambdas capture by
    // value, which copies the handle and the addresses but not the data behind them.
    return CallWithRecord<SaveImageParam>(
        Traced{__func__, nullptr, "pSaveParam"}, pSaveParam,
        [=](SaveImageParam& r, const HostSaveImageCluster& c) { FillSaveImage(r, c, pSaveData1, pSaveData2); },
        [=](SaveImageParam* r) { return VTR_SaveImageEx2(hDevice, r); }, SaveImageOutputs,
        [=](TraceLine& t) {
            t.Pointer("hDevice", hDevice).Pointer("pSaveData1", pSaveData1).Pointer("pSaveData2", pSaveData2);
            t.Pointer("pSaveParam", pSaveParam);
        });
}

BRQ_API uint32_t BRQ_SaveImageToFile(BRQ_DeviceHandle hDevice, void* pFileData, HostSaveImageToFileCluster* pFileParam,
                                     const char* pFilePath) {
    // The cluster is tested first so that a null cluster leaves the path
    // unread. A path the field cannot hold is refused before the library
    // is called: it would otherwise see an empty or a cut name.
    return CallWithRecord<SaveImageToFileParam>(
        Traced{__func__, nullptr, "pFileParam"}, pFileParam,
        [=](SaveImageToFileParam& r, const HostSaveImageToFileCluster& c) {
            // This fill step returns a text: a reason stops the call, a null pointer lets it go
            // on. FilePathLength would reject a null path too, but then null and overlong paths
            // would share one reason.
            if (pFilePath == nullptr) {
                return "pFilePath null";
            }
            // A path of 255 characters has its zero at index 255, the last byte searched, and
            // gives 255. With 256 characters no zero lies within the 256 bytes and there is no
            // length.
            const std::optional<std::size_t> pathLength = FilePathLength(pFilePath);
            // This asks whether there is a length, not whether it is zero: an empty path has
            // length 0 and passes.
            if (!pathLength) {
                return "pFilePath is 256 bytes or more, at most 255";
            }
            // Filling starts only once the path has been accepted, so a refusal leaves the record
            // without any of the host's values.
            CopyNumber(r.nFileParam1, c.nFileParam1);
            r.pFileData = pFileData;
            CopyNumber(r.nFileParam2, c.nFileParam2);
            CopyNumber(r.nFileParam3, c.nFileParam3);
            CopyNumber(r.nFileParam4, c.nFileParam4);
            CopyNumber(r.nFileParam5, c.nFileParam5);
            CopyNumber(r.nFileParam6, c.nFileParam6);
            // CopyFilePath checks no bound and adds no terminator. It relies on the length found
            // above, at most 255, and on the field still being all zeros. For out.bmp seven bytes
            // are written and the zero already at index 7 ends the name.
            CopyFilePath(pFilePath, *pathLength, r.chFilePath);
            CopyNumber(r.nFileParam7, c.nFileParam7);
            CopyRaw(r.nReserved, c.nReserved);
            // The cast is needed because a lambda with no declared return type must deduce the
            // same type from each return, and the two texts above give const char*. A bare nullptr
            // has a type of its own and would not compile.
            return static_cast<const char*>(nullptr);
        },
        [=](SaveImageToFileParam* r) { return VTR_SaveImageToFile(hDevice, r); },
        [](const SaveImageToFileParam& r, HostSaveImageToFileCluster& c) { CopyRaw(c.nReserved, r.nReserved); },
        [=](TraceLine& t) {
            t.Pointer("hDevice", hDevice).Pointer("pFileData", pFileData).Pointer("pFileParam", pFileParam);
            // Showing the path means reading it, so it is left off the line when the cluster is
            // null.
            if (pFileParam != nullptr) {
                t.Path("pFilePath", pFilePath);
            }
        });
}

// -------------------------------------------------- conversion and display

BRQ_API uint32_t BRQ_ConvertPixelType(BRQ_DeviceHandle hDevice, void* pConvData1, void* pConvData2,
                                      HostPixelConvertCluster* pConvParam) {
    // The cluster is not const because it takes part in both directions: the first lambda reads it
    // into the record, and the one after the library call writes the results into it.
    return CallWithRecord<PixelConvertParam>(
        Traced{__func__, nullptr, "pConvParam"}, pConvParam,
        [=](PixelConvertParam& r, const HostPixelConvertCluster& c) {
            // Fields are set one by one because they come from two sources: the two addresses from
            // the export's arguments, the rest from the cluster.
            CopyNumber(r.nConvParam1, c.nConvParam1);
            CopyNumber(r.nConvParam2, c.nConvParam2);
            CopyNumber(r.nConvParam3, c.nConvParam3);
            r.pConvData1 = pConvData1;
            CopyNumber(r.nConvParam4, c.nConvParam4);
            CopyNumber(r.nConvParam5, c.nConvParam5);
            r.pConvData2 = pConvData2;
            // nConvParam6 is the library's output: zero going in.
            CopyNumber(r.nConvParam7, c.nConvParam7);
            CopyRaw(r.nReserved, c.nReserved);
        },
        [=](PixelConvertParam* r) { return VTR_ConvertPixelType(hDevice, r); },
        [](const PixelConvertParam& r, HostPixelConvertCluster& c) {
            // This is the one number copied back; numbers 1 to 5 and 7 stay as the host set them.
            // A host that reuses the cluster for its next call finds those inputs unchanged, and
            // the nConvParam6 left from the last call is not sent in.
            CopyNumber(c.nConvParam6, r.nConvParam6);
            CopyRaw(c.nReserved, r.nReserved);
        },
        [=](TraceLine& t) {
            t.Pointer("hDevice", hDevice).Pointer("pConvData1", pConvData1).Pointer("pConvData2", pConvData2);
            t.Pointer("pConvParam", pConvParam);
        });
}

BRQ_API uint32_t BRQ_DisplayOneFrame(BRQ_DeviceHandle hDevice, void* pDisplayData1, void* pDisplayData2,
                                     HostDisplayFrameCluster* pDisplayParam) {
    // All four numbers are inputs, so the write-back has only the reserved block to return. That
    // block is the reason the cluster pointer is not const.
    return CallWithRecord<DisplayFrameParam>(
        Traced{__func__, nullptr, "pDisplayParam"}, pDisplayParam,
        [=](DisplayFrameParam& r, const HostDisplayFrameCluster& c) {
            r.pDisplayData1 = pDisplayData1;
            r.pDisplayData2 = pDisplayData2;
            CopyNumber(r.nDisplayParam1, c.nDisplayParam1);
            CopyNumber(r.nDisplayParam2, c.nDisplayParam2);
            CopyNumber(r.nDisplayParam3, c.nDisplayParam3);
            CopyNumber(r.nDisplayParam4, c.nDisplayParam4);
            CopyRaw(r.nReserved, c.nReserved);
        },
        [=](DisplayFrameParam* r) { return VTR_DisplayOneFrame(hDevice, r); },
        [](const DisplayFrameParam& r, HostDisplayFrameCluster& c) { CopyRaw(c.nReserved, r.nReserved); },
        [=](TraceLine& t) {
            t.Pointer("hDevice", hDevice).Pointer("pDisplayData1", pDisplayData1);
            t.Pointer("pDisplayData2", pDisplayData2).Pointer("pDisplayParam", pDisplayParam);
        });
}

// --------------------------------------------- recording, frames, clouds

BRQ_API uint32_t BRQ_StartRecord(BRQ_DeviceHandle hDevice, void* pRecData, const HostRecordingCluster* pRecParam) {
    // The cluster is const and NothingBack takes the place of a write-back, so a change the
    // library makes to the record, reserved block included, does not reach the host's cluster.
    return CallWithRecord<RecordingParam>(
        Traced{__func__, nullptr, "pRecParam"}, pRecParam,
        [=](RecordingParam& r, const HostRecordingCluster& c) {
            CopyNumber(r.nRecParam1, c.nRecParam1);
            CopyNumber(r.nRecParam2, c.nRecParam2);
            CopyNumber(r.nRecParam3, c.nRecParam3);
            // Moved as its 32 bits: a float assignment could quiet a
            // signalling NaN on the way.
            CopyRaw(r.fRecParam4, c.fRecParam4);
            CopyNumber(r.nRecParam5, c.nRecParam5);
            CopyNumber(r.nRecParam6, c.nRecParam6);
            // Only the address is stored, so the host's data is not copied here and has to stay
            // valid for as long as the library uses it.
            r.pRecData = pRecData;
            CopyRaw(r.nReserved, c.nReserved);
        },
        [=](RecordingParam* r) { return VTR_StartRecord(hDevice, r); }, NothingBack{},
        [=](TraceLine& t) {
            t.Pointer("hDevice", hDevice).Pointer("pRecData", pRecData).Pointer("pRecParam", pRecParam);
        });
}

BRQ_API uint32_t BRQ_InputOneFrame(BRQ_DeviceHandle hDevice, void* pInputData,
                                   const HostInputFrameCluster* pInputParam) {
    // One number, one address and the reserved block make up the request. As in BRQ_StartRecord,
    // nothing returns through the cluster.
    return CallWithRecord<InputFrameParam>(
        Traced{__func__, nullptr, "pInputParam"}, pInputParam,
        [=](InputFrameParam& r, const HostInputFrameCluster& c) {
            r.pInputData = pInputData;
            CopyNumber(r.nInputParam1, c.nInputParam1);
            CopyRaw(r.nReserved, c.nReserved);
        },
        [=](InputFrameParam* r) { return VTR_InputOneFrame(hDevice, r); }, NothingBack{},
        [=](TraceLine& t) {
            t.Pointer("hDevice", hDevice).Pointer("pInputData", pInputData).Pointer("pInputParam", pInputParam);
        });
}

BRQ_API uint32_t BRQ_SavePointCloudData(BRQ_DeviceHandle hDevice, void* pCloudData1, void* pCloudData2,
                                        HostPointCloudCluster* pCloudParam) {
    // The pattern is that of BRQ_ConvertPixelType: seven numbers, the sixth of them the library's
    // to set, and two addresses taken from the arguments.
    return CallWithRecord<PointCloudParam>(
        Traced{__func__, nullptr, "pCloudParam"}, pCloudParam,
        [=](PointCloudParam& r, const HostPointCloudCluster& c) {
            CopyNumber(r.nCloudParam1, c.nCloudParam1);
            CopyNumber(r.nCloudParam2, c.nCloudParam2);
            CopyNumber(r.nCloudParam3, c.nCloudParam3);
            r.pCloudData1 = pCloudData1;
            CopyNumber(r.nCloudParam4, c.nCloudParam4);
            r.pCloudData2 = pCloudData2;
            CopyNumber(r.nCloudParam5, c.nCloudParam5);
            // nCloudParam6 is the library's output: zero going in.
            CopyNumber(r.nCloudParam7, c.nCloudParam7);
            // The host's reserved words go in here and are overwritten by the write-back below, so
            // the host should not count on finding its own values there afterwards.
            CopyRaw(r.nReserved, c.nReserved);
        },
        [=](PointCloudParam* r) { return VTR_SavePointCloudData(hDevice, r); },
        [](const PointCloudParam& r, HostPointCloudCluster& c) {
            // The library writes into the record, which is a separate object from the host's
            // cluster. Without this copy the host would not see the sixth number.
            CopyNumber(c.nCloudParam6, r.nCloudParam6);
            CopyRaw(c.nReserved, r.nReserved);
        },
        [=](TraceLine& t) {
            t.Pointer("hDevice", hDevice).Pointer("pCloudData1", pCloudData1).Pointer("pCloudData2", pCloudData2);
            t.Pointer("pCloudParam", pCloudParam);
        });
}

// ------------------------------------------------------------ device files

BRQ_API uint32_t BRQ_FileAccessRead(BRQ_DeviceHandle hDevice, void* pAccessData1, void* pAccessData2,
                                    const HostFileAccessCluster* pAccessParam) {
    // The cluster is const even though this is the reading direction: the library has the two
    // addresses to work with, and no field of the record is copied back.
    return CallWithRecord<FileAccessParam>(
        Traced{__func__, nullptr, "pAccessParam"}, pAccessParam,
        [=](FileAccessParam& r, const HostFileAccessCluster& c) { FillFileAccess(r, c, pAccessData1, pAccessData2); },
        [=](FileAccessParam* r) { return VTR_FileAccessRead(hDevice, r); }, NothingBack{},
        [=](TraceLine& t) {
            t.Pointer("hDevice", hDevice).Pointer("pAccessData1", pAccessData1);
            t.Pointer("pAccessData2", pAccessData2).Pointer("pAccessParam", pAccessParam);
        });
}

BRQ_API uint32_t BRQ_FileAccessWrite(BRQ_DeviceHandle hDevice, void* pAccessData1, void* pAccessData2,
                                     const HostFileAccessCluster* pAccessParam) {
    // Only the library function sets this apart from BRQ_FileAccessRead. Both go through
    // FillFileAccess, so a field added to the request there reaches reading and writing together.
    return CallWithRecord<FileAccessParam>(
        Traced{__func__, nullptr, "pAccessParam"}, pAccessParam,
        [=](FileAccessParam& r, const HostFileAccessCluster& c) { FillFileAccess(r, c, pAccessData1, pAccessData2); },
        [=](FileAccessParam* r) { return VTR_FileAccessWrite(hDevice, r); }, NothingBack{},
        [=](TraceLine& t) {
            t.Pointer("hDevice", hDevice).Pointer("pAccessData1", pAccessData1);
            t.Pointer("pAccessData2", pAccessData2).Pointer("pAccessParam", pAccessParam);
        });
}

}  // extern "C"
