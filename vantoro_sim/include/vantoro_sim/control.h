// Control surface of the stand-in camera library, for tests and benchmarks.
//
// The stand-in answers every VTR_ call in one of two modes, chosen per
// thread:
// - simulation (the default): a small camera system with a built-in
//   inventory (see simulated.cpp);
// - scripted: each call takes the next queued Reply (the standing Reply,
//   by default status 0 and nothing written, when the queue is empty) and is
//   logged with a byte-for-byte copy of the record it received.
// Script and log belong to the calling thread, so concurrent tests do not
// see each other's calls.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#  if defined(VANTORO_BUILDING)
#    define VSIM_API __declspec(dllexport)
#  else
#    define VSIM_API __declspec(dllimport)
#  endif
#else
#  define VSIM_API __attribute__((visibility("default")))
#endif

namespace vsim {

inline constexpr std::size_t kListSlots = 256;
inline constexpr std::size_t kMaxRecordBytes = 2056;  // the largest record: a 256-slot list

// What the next call on this thread does.
struct Reply {
    uint32_t status = 0;
    uint8_t accessible = 0;  // result of VTR_IsDeviceAccessible

    bool storeHandle = false;  // store `handle` through the &H argument
    void* handle = nullptr;

    // Lists (devices, GenTL interfaces, GenTL devices): the count the
    // library reports and the entry pointers it leaves in the slots. The
    // records pointed to belong to the test and must outlive the call.
    bool fillList = false;
    uint32_t listCount = 0;
    const void* listEntries[kListSlots] = {};

    // Makes this a list reply: the library reports `count` entries and
    // leaves `entries` (pointers, at most kListSlots of them) in its first
    // slots, whatever the count says; the other slots stay null.
    template <typename Entries>
    void SetList(uint32_t count, const Entries& entries) {
        fillList = true;
        listCount = count;
        std::size_t i = 0;
        for (const auto* entry : entries) {
            if (i == kListSlots) {
                break;
            }
            listEntries[i++] = entry;
        }
    }

    // Action-command results: count and first of a contiguous array.
    bool fillResults = false;
    uint32_t resultCount = 0;
    const void* results = nullptr;

    // Bytes the library writes into the record it received, at an offset.
    uint32_t patchOffset = 0;
    uint32_t patchLength = 0;
    uint8_t patch[kMaxRecordBytes] = {};

    // Bytes written through the call's pass-through output pointer
    // (VTR_GIGE_GetMulticastStatus).
    uint32_t outputLength = 0;
    uint8_t output[16] = {};
};

// One call as the library received it.
struct Call {
    char function[48];
    std::size_t recordSize;           // bytes copied into `record`
    uint8_t record[kMaxRecordBytes];  // the record as handed over
    std::size_t argCount;
    uintptr_t args[4];  // every argument, in call order (pointers as values)
};

// Enter scripted mode on this thread, with an empty queue and an empty log.
VSIM_API void BeginScript();
// Leave scripted mode on this thread: back to the simulated inventory.
VSIM_API void EndScript();
// Queue the reply for the next call on this thread.
VSIM_API void Push(const Reply& reply);
// The reply for calls that find the queue empty; stays until replaced.
VSIM_API void SetStandingReply(const Reply& reply);
// Logging in scripted mode is on by default; benchmarks switch it off.
VSIM_API void SetLogging(bool enabled);
VSIM_API std::size_t CallCount();
VSIM_API const Call& CallAt(std::size_t index);

// Statuses of the simulated system.
inline constexpr uint32_t kErrNoDevice = 0x80000007u;   // no such device, or no such device file
inline constexpr uint32_t kErrBadHandle = 0x80000000u;  // not a handle this library issued
inline constexpr uint32_t kErrParameter = 0x80000004u;  // a required pointer was null, or a bad size or format
inline constexpr uint32_t kErrFile = 0x80000008u;       // the image file could not be written

// Images and device files in simulation. Every call needs a handle the
// simulated system issued (kErrBadHandle otherwise), except VTR_SaveImageEx.
// The stand-in's own meaning of the record fields:
// - VTR_SaveImageToFile: nFileParam1 = file format, 1 = binary PPM (P6);
//   pFileData = RGB24 pixels, nFileParam2 = their length in bytes, which must
//   be 3 x nFileParam3 (width) x nFileParam4 (height); chFilePath = the file.
//   Writes the file and returns 0; kErrParameter for another format, a size
//   that does not match or no pixels; kErrFile when the file cannot be
//   written.
// - VTR_SaveImageEx, VTR_SaveImageEx2: the image into memory. pSaveData1 =
//   source bytes, nSaveParam1 = their length, pSaveData2 = destination,
//   nSaveParam2 = its capacity; copies the smaller count and writes it to
//   nSaveParam5.
// - VTR_ConvertPixelType: pConvData1 = source, nConvParam4 = its length,
//   pConvData2 = destination, nConvParam5 = its capacity; the simulated
//   conversion copies the smaller count and writes it to nConvParam6.
// - VTR_SavePointCloudData: pCloudData1 = points of three 32-bit
//   coordinates, nCloudParam4 = their length in bytes; writes the number of
//   points to nCloudParam6.
// - VTR_FileAccessWrite, VTR_FileAccessRead: pAccessData1 = zero-terminated
//   device file name (at most 255 characters, e.g. "UserSet1"), pAccessData2
//   = the data, nReserved[0] = its length in bytes. A write stores a copy of
//   at most kMaxDeviceFileBytes under the name (longer: kErrParameter); a
//   read copies min(stored, length) bytes into the buffer, kErrNoDevice for
//   a name never written.
// - VTR_DisplayOneFrame, VTR_StartRecord, VTR_InputOneFrame: status only.
// Saved images and device files stay for the life of the process and are
// shared by all threads.
inline constexpr std::size_t kMaxDeviceFileBytes = 64 * 1024;

// One saved image: into a file (`path`, `bytes` = the file's size) or into
// memory (`path` empty, `bytes` = the number copied).
struct SavedImage {
    char path[256];
    uint64_t bytes;
};

VSIM_API std::size_t SavedImageCount();  // saves of both kinds so far
VSIM_API std::size_t SavedFileCount();   // of those, the ones written to files
// The save number `index`, oldest first; all zero for an index never reached.
VSIM_API SavedImage SavedImageAt(std::size_t index);
VSIM_API std::size_t DeviceFileCount();  // device file names written so far

// Keeps a test's thread in scripted mode for one scope.
class ScriptScope {
public:
    ScriptScope() { BeginScript(); }
    ~ScriptScope() { EndScript(); }
    ScriptScope(const ScriptScope&) = delete;
    ScriptScope& operator=(const ScriptScope&) = delete;
};

}  // namespace vsim
