// The VTR_ entry points of the stand-in library. Each one first asks the
// calling thread's script; outside scripted mode it is answered by the
// simulated system.
#include <algorithm>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "camera_api/vantoro.h"
#include "simulated.h"
#include "vantoro_sim/control.h"

namespace vsim {
namespace {

// State of one thread's script. `scripted` is separate from the object's existence, because Push
// and the setters below can create the object before BeginScript has switched the mode on.
struct ThreadScript {
    bool scripted = false;
    bool logging = true;
    std::deque<Reply> queue;
    Reply standing;  // answers when the queue is empty
    // Take hands out a pointer to this copy, so the reply outlives its removal from the queue. The
    // next queued reply overwrites it.
    Reply current;   // the queued reply being answered
    std::vector<Call> log;
};

// A thread's script lives on the heap from BeginScript to EndScript. Held
// by value in TLS it would take its two replies of several KiB each out of
// every thread's stack block (glibc carves static TLS from there), and a
// TLS object with a destructor hangs MinGW programs at exit under Wine.
thread_local ThreadScript* tlsScript = nullptr;

ThreadScript& Current() {
    if (tlsScript == nullptr) {
        tlsScript = new ThreadScript;
    }
    return *tlsScript;
}

// Turns an argument into the integer the log keeps: a pointer becomes its address, a number is
// widened. Neither cast would compile for the other kind, hence `if constexpr`.
template <typename T>
uintptr_t Arg(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<uintptr_t>(value);
    } else {
        return static_cast<uintptr_t>(value);
    }
}

// In scripted mode: logs the call and returns its reply. Otherwise: null.
const Reply* Take(const char* function, const void* record, std::size_t recordSize,
                  std::initializer_list<uintptr_t> args) {
    if (tlsScript == nullptr || !tlsScript->scripted) {
        return nullptr;  // simulation: nothing of the script is touched
    }
    ThreadScript& script = *tlsScript;
    if (script.logging) {
        // The entry is made before the reply is applied, so it shows the record as the caller
        // filled it, without the reply's patch.
        Call& call = script.log.emplace_back();
        std::memset(&call, 0, sizeof call);
        std::strncpy(call.function, function, sizeof call.function - 1);
        // A null record, or one above kMaxRecordBytes, is logged with size 0 and no bytes; the
        // call still counts and its arguments are kept.
        call.recordSize = record != nullptr && recordSize <= kMaxRecordBytes ? recordSize : 0;
        if (call.recordSize != 0) {
            std::memcpy(call.record, record, call.recordSize);
        }
        call.argCount = args.size();
        // Call::args has four places, which VTR_EnumDevicesEx2 fills exactly; an entry point with
        // a fifth argument needs a larger array.
        std::size_t i = 0;
        for (uintptr_t a : args) {
            call.args[i++] = a;
        }
    }
    // The standing reply is not used up. With two replies pushed, the first two calls get those in
    // order, and the third and later ones get `standing`.
    if (script.queue.empty()) {
        return &script.standing;
    }
    // Copied before pop_front, which destroys the queue's element. The returned pointer is good
    // until the thread's next queued reply or EndScript, long enough to answer one call.
    script.current = script.queue.front();
    script.queue.pop_front();
    return &script.current;
}

// Overlays the reply's bytes on the caller's record. A patch that would pass the record's end is
// dropped whole, not shortened: offset 8 with length 4 needs a record of at least 12 bytes.
void Patch(const Reply& reply, void* record, std::size_t recordSize) {
    if (record != nullptr && reply.patchLength != 0 && reply.patchOffset + reply.patchLength <= recordSize) {
        std::memcpy(static_cast<uint8_t*>(record) + reply.patchOffset, reply.patch, reply.patchLength);
    }
}

// With `storeHandle` as a flag of its own, a reply can store a null handle, which differs from
// leaving the caller's variable alone. The status plays no part.
void StoreHandle(const Reply& reply, void** pHandle) {
    if (reply.storeHandle && pHandle != nullptr) {
        *pHandle = reply.handle;
    }
}

// Taking the slots as a reference to an array ties this to lists of kMaxListEntries slots. The
// same bound indexes reply.listEntries, so it must not exceed kListSlots.
template <typename Entry>
void FillList(const Reply& reply, uint32_t& count, Entry* (&slots)[vantoro::kMaxListEntries]) {
    if (!reply.fillList) {
        return;
    }
    // The count is passed on as given: a reply can report 300 with two entries set, and the caller
    // then sees 300 beside two pointers and null slots.
    count = reply.listCount;
    for (std::size_t i = 0; i < vantoro::kMaxListEntries; ++i) {
        slots[i] = static_cast<Entry*>(const_cast<void*>(reply.listEntries[i]));
    }
}

// For calls whose whole effect is on one record: its type gives the bound for the patch. A null
// record is skipped by Patch and the status still returned.
template <typename Record>
uint32_t Scripted(const Reply& reply, Record* record) {
    Patch(reply, record, sizeof(Record));
    return reply.status;
}

}  // namespace

// Also restarts a script that is already running. Replies pushed, a standing reply set or logging
// switched off before this call are lost, so those calls belong after it.
void BeginScript() {
    ThreadScript& script = Current();
    script.scripted = true;
    script.logging = true;
    script.queue.clear();
    script.standing = Reply{};
    script.log.clear();
}

// Frees the queue and the log together, so read the log first. The thread-local is a plain
// pointer: a thread that ends without this call leaves its script allocated.
void EndScript() {
    delete tlsScript;
    tlsScript = nullptr;
}

void Push(const Reply& reply) { Current().queue.push_back(reply); }
void SetStandingReply(const Reply& reply) { Current().standing = reply; }
void SetLogging(bool enabled) { Current().logging = enabled; }
std::size_t CallCount() { return tlsScript != nullptr ? tlsScript->log.size() : 0; }
// `at` throws std::out_of_range for an index not logged. The log is a vector, so the reference may
// dangle once another call is logged.
const Call& CallAt(std::size_t index) { return Current().log.at(index); }

}  // namespace vsim

using namespace vantoro;
using vsim::Arg;
using vsim::Take;

namespace {

uint32_t EnumDevicesScripted(const vsim::Reply& reply, DeviceInfoList* list) {
    if (list != nullptr) {
        vsim::FillList(reply, list->nDeviceCount, list->pDevices);
    }
    return reply.status;
}

}  // namespace

extern "C" {

VTR_IMPORT uint32_t VTR_CALL VTR_EnumDevices(uint32_t nTLayerMask, DeviceInfoList* pDeviceList) {
    if (const auto* r = Take(__func__, pDeviceList, sizeof *pDeviceList, {Arg(nTLayerMask), Arg(pDeviceList)})) {
        return EnumDevicesScripted(*r, pDeviceList);
    }
    return vsim::simulated::EnumDevices(nTLayerMask, pDeviceList);
}

VTR_IMPORT uint32_t VTR_CALL VTR_EnumDevicesEx(uint32_t nTLayerMask, DeviceInfoList* pDeviceList, void* pEnumParam) {
    if (const auto* r =
            Take(__func__, pDeviceList, sizeof *pDeviceList, {Arg(nTLayerMask), Arg(pDeviceList), Arg(pEnumParam)})) {
        return EnumDevicesScripted(*r, pDeviceList);
    }
    return vsim::simulated::EnumDevices(nTLayerMask, pDeviceList);
}

VTR_IMPORT uint32_t VTR_CALL VTR_EnumDevicesEx2(uint32_t nTLayerMask, DeviceInfoList* pDeviceList, void* pEnumParam,
                                                uint32_t nEnumParam) {
    if (const auto* r = Take(__func__, pDeviceList, sizeof *pDeviceList,
                             {Arg(nTLayerMask), Arg(pDeviceList), Arg(pEnumParam), Arg(nEnumParam)})) {
        return EnumDevicesScripted(*r, pDeviceList);
    }
    return vsim::simulated::EnumDevices(nTLayerMask, pDeviceList);
}

VTR_IMPORT uint32_t VTR_CALL VTR_CreateHandle(void** pHandle, DeviceInfo* pDeviceInfo) {
    if (const auto* r = Take(__func__, pDeviceInfo, sizeof *pDeviceInfo, {Arg(pHandle), Arg(pDeviceInfo)})) {
        vsim::StoreHandle(*r, pHandle);
        return r->status;
    }
    return vsim::simulated::CreateHandle(pHandle, pDeviceInfo);
}

VTR_IMPORT uint32_t VTR_CALL VTR_CreateHandleWithoutLog(void** pHandle, DeviceInfo* pDeviceInfo) {
    if (const auto* r = Take(__func__, pDeviceInfo, sizeof *pDeviceInfo, {Arg(pHandle), Arg(pDeviceInfo)})) {
        vsim::StoreHandle(*r, pHandle);
        return r->status;
    }
    return vsim::simulated::CreateHandle(pHandle, pDeviceInfo);
}

VTR_IMPORT uint8_t VTR_CALL VTR_IsDeviceAccessible(DeviceInfo* pDeviceInfo, uint32_t nAccessMode) {
    if (const auto* r = Take(__func__, pDeviceInfo, sizeof *pDeviceInfo, {Arg(pDeviceInfo), Arg(nAccessMode)})) {
        return r->accessible;
    }
    return vsim::simulated::IsDeviceAccessible(pDeviceInfo);
}

VTR_IMPORT uint32_t VTR_CALL VTR_GetDeviceInfo(void* hDevice, DeviceInfo* pDeviceInfo) {
    if (const auto* r = Take(__func__, pDeviceInfo, sizeof *pDeviceInfo, {Arg(hDevice), Arg(pDeviceInfo)})) {
        return vsim::Scripted(*r, pDeviceInfo);
    }
    return vsim::simulated::GetDeviceInfo(hDevice, pDeviceInfo);
}

VTR_IMPORT uint32_t VTR_CALL VTR_GIGE_GetMulticastStatus(DeviceInfo* pDeviceInfo, void* pMulticastStatus) {
    if (const auto* r = Take(__func__, pDeviceInfo, sizeof *pDeviceInfo, {Arg(pDeviceInfo), Arg(pMulticastStatus)})) {
        if (pMulticastStatus != nullptr && r->outputLength != 0) {
            std::memcpy(pMulticastStatus, r->output, std::min<std::size_t>(r->outputLength, sizeof r->output));
        }
        return r->status;
    }
    return vsim::simulated::GetMulticastStatus(pDeviceInfo, pMulticastStatus);
}

VTR_IMPORT uint32_t VTR_CALL VTR_EnumInterfacesByGenTL(GenTLInterfaceInfoList* pInterfaceList,
                                                       const char* strGenTLPath) {
    if (const auto* r =
            Take(__func__, pInterfaceList, sizeof *pInterfaceList, {Arg(pInterfaceList), Arg(strGenTLPath)})) {
        if (pInterfaceList != nullptr) {
            vsim::FillList(*r, pInterfaceList->nInterfaceNum, pInterfaceList->pInterfaces);
        }
        return r->status;
    }
    return vsim::simulated::EnumInterfaces(pInterfaceList, strGenTLPath);
}

VTR_IMPORT uint32_t VTR_CALL VTR_EnumDevicesByGenTL(GenTLInterfaceInfo* pInterfaceInfo,
                                                    GenTLDeviceInfoList* pDeviceList) {
    // The log keeps the interface record; the list is all zero by contract.
    if (const auto* r =
            Take(__func__, pInterfaceInfo, sizeof *pInterfaceInfo, {Arg(pInterfaceInfo), Arg(pDeviceList)})) {
        if (pDeviceList != nullptr) {
            vsim::FillList(*r, pDeviceList->nDeviceCount, pDeviceList->pDevices);
        }
        return r->status;
    }
    return vsim::simulated::EnumGenTLDevices(pInterfaceInfo, pDeviceList);
}

VTR_IMPORT uint32_t VTR_CALL VTR_CreateHandleByGenTL(void** pHandle, GenTLDeviceInfo* pDeviceInfo) {
    if (const auto* r = Take(__func__, pDeviceInfo, sizeof *pDeviceInfo, {Arg(pHandle), Arg(pDeviceInfo)})) {
        vsim::StoreHandle(*r, pHandle);
        return r->status;
    }
    return vsim::simulated::CreateGenTLHandle(pHandle, pDeviceInfo);
}

VTR_IMPORT uint32_t VTR_CALL VTR_GIGE_IssueActionCommand(ActionCmdInfo* pActionCmd, ActionCmdResultList* pResultList) {
    if (const auto* r = Take(__func__, pActionCmd, sizeof *pActionCmd, {Arg(pActionCmd), Arg(pResultList)})) {
        vsim::Patch(*r, pActionCmd, sizeof *pActionCmd);
        if (r->fillResults && pResultList != nullptr) {
            pResultList->nResultNum = r->resultCount;
            pResultList->pResults = static_cast<ActionCmdResult*>(const_cast<void*>(r->results));
        }
        return r->status;
    }
    return vsim::simulated::IssueActionCommand(pActionCmd, pResultList);
}

VTR_IMPORT uint32_t VTR_CALL VTR_GetStringValue(void* hDevice, const char* strKey, StringValue* pValue) {
    if (const auto* r = Take(__func__, pValue, sizeof *pValue, {Arg(hDevice), Arg(strKey), Arg(pValue)})) {
        return vsim::Scripted(*r, pValue);
    }
    return vsim::simulated::GetStringValue(hDevice, strKey, pValue);
}

VTR_IMPORT uint32_t VTR_CALL VTR_GetAllMatchInfo(void* hDevice, MatchInfoQuery* pQuery) {
    if (const auto* r = Take(__func__, pQuery, sizeof *pQuery, {Arg(hDevice), Arg(pQuery)})) {
        return vsim::Scripted(*r, pQuery);
    }
    return vsim::simulated::IsHandle(hDevice) ? 0 : vsim::kErrBadHandle;
}

// The image and file calls: logged with their record's bytes and patched
// like every other record in scripted mode.
#define VSIM_RECORD_CALL(name, Record, simulate)                                            \
  VTR_IMPORT uint32_t VTR_CALL name(void* hDevice, Record* pParam) {                        \
    if (const auto* r = Take(#name, pParam, sizeof(Record), {Arg(hDevice), Arg(pParam)})) { \
      return vsim::Scripted(*r, pParam);                                                    \
    }                                                                                       \
    return simulate(hDevice, pParam);                                                       \
  }

VTR_IMPORT uint32_t VTR_CALL VTR_SaveImageEx(SaveImageParam* pParam) {
    if (const auto* r = Take(__func__, pParam, sizeof *pParam, {Arg(pParam)})) {
        return vsim::Scripted(*r, pParam);
    }
    return vsim::simulated::SaveImage(pParam);
}

// The record type sets both the size logged and the limit for patches; the last argument names the
// function that answers in simulation.
VSIM_RECORD_CALL(VTR_SaveImageEx2, SaveImageParam, vsim::simulated::SaveImageEx2)
VSIM_RECORD_CALL(VTR_SaveImageToFile, SaveImageToFileParam, vsim::simulated::SaveImageToFile)
VSIM_RECORD_CALL(VTR_ConvertPixelType, PixelConvertParam, vsim::simulated::ConvertPixelType)
VSIM_RECORD_CALL(VTR_DisplayOneFrame, DisplayFrameParam, vsim::simulated::HandleOnly)
VSIM_RECORD_CALL(VTR_StartRecord, RecordingParam, vsim::simulated::HandleOnly)
VSIM_RECORD_CALL(VTR_InputOneFrame, InputFrameParam, vsim::simulated::HandleOnly)
VSIM_RECORD_CALL(VTR_SavePointCloudData, PointCloudParam, vsim::simulated::SavePointCloudData)
VSIM_RECORD_CALL(VTR_FileAccessRead, FileAccessParam, vsim::simulated::FileAccessRead)
VSIM_RECORD_CALL(VTR_FileAccessWrite, FileAccessParam, vsim::simulated::FileAccessWrite)

}  // extern "C"
