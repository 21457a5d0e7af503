// The device enumeration exports over lists from a scripted camera library:
// any status, any count (also above the list's 256 slots), records of any
// content, text fields without a zero byte, a null slot anywhere below the
// count (the walk ends there), slots past the count left null; host arrays
// of any capacity, their int32 count also negative or below the block,
// padding of any bytes after it, empty arrays (a null handle or block), and
// over a lying host with a memory manager counts beyond the block, blocks
// too small for the count, reported smaller or negative; strings of any
// length in every element the call may fill; a null count pointer, refused
// without a call. Strings of the elements it may not fill are handles that
// fault when touched.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "debug_lines.h"
#include "device_shapes.h"
#include "fuzz_host.h"
#include "vantoro_sim/control.h"

namespace {

using namespace brqfuzz;

struct ListExport {
    const char* name;
    bool newLayout;
    uint32_t (*call)(int32_t* count, HostArray array);
};

const ListExport kListExports[] = {
    {"BRQ_EnumDevices", false, [](int32_t* n, HostArray a) { return BRQ_EnumDevices(1, n, a); }},
    {"BRQ_EnumDevicesNew", true, [](int32_t* n, HostArray a) { return BRQ_EnumDevicesNew(1, n, a); }},
    {"BRQ_EnumDevicesEx", false, [](int32_t* n, HostArray a) { return BRQ_EnumDevicesEx(1, n, a, nullptr); }},
    {"BRQ_EnumDevicesExNew", true, [](int32_t* n, HostArray a) { return BRQ_EnumDevicesExNew(1, n, a, nullptr); }},
    {"BRQ_EnumDevicesEx2", true, [](int32_t* n, HostArray a) { return BRQ_EnumDevicesEx2(1, n, a, nullptr, 0); }},
};

// The stand-in answers every call of this thread from the standing reply,
// without a call log: one script for the whole run.
void ScriptOnce() {
    static const bool begun = [] {
        vsim::BeginScript();
        vsim::SetLogging(false);
        return true;
    }();
    (void)begun;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    ScriptOnce();
    Pool().Reset();
    Input in(data, size);
    const uint8_t choice = in.u8();
    const ListExport& e = kListExports[choice % std::size(kListExports)];
    uint32_t status = in.u32();
    const uint32_t count = (choice & 0x08) != 0 ? in.u32() : in.u16() % 300u;
    const uint64_t capacity = (choice & 0x30) == 0x30 ? in.u16() % 300u : in.u8() % 6u;
    const uint8_t nullAt = in.u8();  // the first null slot, when the list has one
    // A null count pointer: refused before the library is called, so no
    // status of the library's comes back.
    const bool noCount = (choice & 0x80) != 0 && nullAt % 8 == 0;
    if (noCount && status == ERR_INVALID_PARAMETER) {
        status = 0;
    }
    const Manager manager = DrawManager(in);

    static std::vector<vantoro::DeviceInfo> records;
    records.resize(1 + in.u8() % 4);
    for (vantoro::DeviceInfo& r : records) {
        in.fill(&r, sizeof r);
        const uint8_t t = in.u8();
        r.stHeader.nTLayerType = t % 3 == 0 ? 1u : (t % 3 == 1 ? 4u : r.stHeader.nTLayerType);
    }
    // Entry i of the list, the distinct records over and over.
    static std::vector<const uint8_t*> entries;
    entries.resize(std::min<std::size_t>(count, vsim::kListSlots));
    for (std::size_t i = 0, r = 0; i < entries.size(); ++i, r = r + 1 == records.size() ? 0 : r + 1) {
        entries[i] = reinterpret_cast<const uint8_t*>(&records[r]);
    }
    auto RecordOf = [&](std::size_t i) { return entries[i]; };
    static vsim::Reply reply;
    reply = vsim::Reply{};
    reply.status = status;
    reply.SetList(count, entries);
    std::size_t reachable = entries.size();  // entries before the walk ends
    if (nullAt < reachable && (choice & 0x40) != 0) {
        reply.listEntries[nullAt] = nullptr;
        reachable = nullAt;
    }

    const HostArrayDraw drawn = DrawArray(in, manager, capacity, kClusterSize);
    HostBlock* const array = drawn.block;
    const uint64_t room = drawn.room;
    const Reported arrayReported = ReportedFor(manager, *array);
    const std::size_t filled =
        noCount ? 0 : std::min<uint64_t>(reachable, UsableCapacity(array->now(), arrayReported, kClusterSize));
    static std::vector<ClusterStrings> strings;
    strings.resize(filled);
    for (std::size_t i = 0; i < filled; ++i) {
        uint8_t* element = array->data() + 8 + i * kClusterSize;
        in.fill(element, kClusterSize);
        strings[i].Fill(in, element, ShapeOfRecord(RecordOf(i), e.newLayout), manager);
    }
    // The elements past those the call may fill: nothing of them is read.
    uint8_t untouched[kClusterSize];
    std::memset(untouched, 0xEE, kClusterSize);
    ClusterStrings::FillUntouchable(untouched);
    for (std::size_t i = filled; i < room; ++i) {
        std::memcpy(array->data() + 8 + i * kClusterSize, untouched, kClusterSize);
    }
    array->Keep();

    vsim::SetStandingReply(reply);
    DebugLines& lines = DebugLines::Caught();
    lines.Clear();
    int32_t reported = -7;
    const uint32_t result = e.call(noCount ? nullptr : &reported, static_cast<HostArray>(array->handle()));

    if (noCount) {
        if (result != ERR_INVALID_PARAMETER || !array->Unchanged() || !lines.text().empty()) {
            std::abort();
        }
        return 0;
    }
    if (result != status || reported != static_cast<int32_t>(count)) {
        std::abort();
    }
    const uint8_t* after = array->data();
    const uint8_t* before = array->before();
    const std::size_t untouchedFrom = array->size() < 8 ? 0 : 8 + filled * kClusterSize;
    if ((array->size() >= 8 && !SameBytes(after, before, 8)) ||
        !SameBytes(after + untouchedFrom, before + untouchedFrom, array->size() - untouchedFrom)) {
        std::abort();  // the count, its padding and what lies past the filled elements are never written
    }
    // The guard reports a call exactly when it changed what was written,
    // counting every change.
    std::size_t changes = GuardCutsFill(array->host(), arrayReported, kClusterSize, reachable) ? 1 : 0;
    for (std::size_t i = 0; i < filled; ++i) {
        const std::size_t at = 8 + i * kClusterSize;
        const uint8_t* record = RecordOf(i);
        if (!ElementIsSound(record, after + at, before + at, ShapeOfRecord(record, e.newLayout), strings[i], manager,
                            changes)) {
            std::abort();
        }
    }
    if (!lines.OneReport(changes, e.name)) {
        std::abort();
    }
    return 0;
}
