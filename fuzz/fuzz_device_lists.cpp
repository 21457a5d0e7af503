// The device enumeration exports over lists from a scripted camera library:
// any status, any count (also above the list's 256 slots), records of any
// content, text fields without a zero byte, a null slot anywhere below the
// count (the walk ends there), slots past the count left null; host arrays
// of any capacity, their int32 count also negative or below the block,
// padding of any bytes after it, empty arrays (a null handle or block), and
// over a lying host with a memory manager counts beyond the block, blocks
// too small for the count, reported smaller or negative; strings of any
// length in every element the call may fill, and on a host with the check
// values that are no handles, also as the array; a null count pointer,
// refused without a call. Strings of the elements it may not fill are
// handles that fault when touched. The mask asks for GigE, type 4 or both:
// a New array holds the one shape its mask asks for, and both into one New
// array on a host with a memory manager is refused without a call. On a
// host with the check, an array whose elements show another type
// definition of the same size (a live handle where the export writes a
// number, a value that is no handle where it keeps a String and another a
// number) is left whole. On a host that resizes the array grows, lowers
// (its strings given back) or has a growth refused, every String slot of
// an element the library adds holds a string, and LabVIEW's release ends
// every input with nothing left over.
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
#include "host_lists.h"
#include "vantoro_sim/control.h"

namespace {

using namespace brqfuzz;

struct ListExport {
    const char* name;
    bool newLayout;
    uint32_t (*call)(uint32_t mask, int32_t* count, HostArray array);
};

const ListExport kListExports[] = {
    {"BRQ_EnumDevices", false, [](uint32_t m, int32_t* n, HostArray a) { return BRQ_EnumDevices(m, n, a); }},
    {"BRQ_EnumDevicesNew", true, [](uint32_t m, int32_t* n, HostArray a) { return BRQ_EnumDevicesNew(m, n, a); }},
    {"BRQ_EnumDevicesEx", false,
     [](uint32_t m, int32_t* n, HostArray a) { return BRQ_EnumDevicesEx(m, n, a, nullptr); }},
    {"BRQ_EnumDevicesExNew", true,
     [](uint32_t m, int32_t* n, HostArray a) { return BRQ_EnumDevicesExNew(m, n, a, nullptr); }},
    {"BRQ_EnumDevicesEx2", true,
     [](uint32_t m, int32_t* n, HostArray a) { return BRQ_EnumDevicesEx2(m, n, a, nullptr, 0); }},
};

// The three type definitions of 136 bytes, from the layout tables: the
// classic cluster (Strings at 56 to 112 whatever the transport) and the New
// cluster's GigE shape (56 to 96) and type-4 shape (48 to 104); the words
// 48, 104 and 112 tell them apart. Lowering gives back every slot of either
// reading of the layout.
const ElementKind kClassicKind{kClusterSize,
                               DeviceStringSlots(false),
                               {56, 64, 72, 80, 88, 96, 104, 112},
                               {{48, false}, {104, true}, {112, true}}};
const ElementKind kNewGigEKind{
    kClusterSize, DeviceStringSlots(true), {56, 64, 72, 80, 88, 96}, {{48, false}, {104, false}, {112, false}}};
const ElementKind kNewType4Kind{
    kClusterSize, DeviceStringSlots(true), {48, 56, 64, 72, 80, 88, 96, 104}, {{48, true}, {104, true}, {112, false}}};
// Without the check nothing tells them apart, and nothing is made empty.
const ElementKind kClassicPlain{kClusterSize, DeviceStringSlots(false)};
const ElementKind kNewPlain{kClusterSize, DeviceStringSlots(true)};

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
    // GigE, type 4, or both: a classic array holds both transports, a New
    // array the one shape its mask asks for.
    const uint8_t maskPick = in.u8() % 3;
    const uint32_t mask = maskPick == 0 ? 0x1u : maskPick == 1 ? 0x4u : 0x5u;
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
    const HostDraw host = DrawHost(in);
    // A New enumeration of both transports on a host with a memory manager:
    // refused before the library is called, one guard line.
    const bool bothRefused = e.newLayout && mask == 0x5u && Measures(host.host) && !noCount;
    const bool type4Array = mask == 0x4u;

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

    const ElementKind& kind = !Checks(host.host) ? (e.newLayout ? kNewPlain : kClassicPlain)
                              : !e.newLayout     ? kClassicKind
                              : type4Array       ? kNewType4Kind
                                                 : kNewGigEKind;
    // With a memory manager a New array's device of the other shape's
    // transport carries its header alone.
    auto ShapeAt = [&](std::size_t i) -> const Shape& {
        const Shape& own = ShapeOfRecord(RecordOf(i), e.newLayout);
        if (!e.newLayout || !Measures(host.host)) {
            return own;
        }
        uint32_t transport = 0;
        std::memcpy(&transport, RecordOf(i) + 12, 4);
        const bool other = type4Array ? transport == 1u : transport == 4u;
        return other ? ShapeOf(true, 0) : own;
    };
    HostList array(host, kind);
    array.Plant(in, capacity, reachable, noCount || bothRefused, ShapeAt);
    Ledger ledger;
    ledger.Begin();
    ledger.Handed(array.handed());

    vsim::SetStandingReply(reply);
    DebugLines& lines = DebugLines::Caught();
    lines.Clear();
    int32_t reported = -7;
    Arm(host);
    const uint32_t result = e.call(mask, noCount ? nullptr : &reported, array.handle());
    Disarm();

    if (noCount       ? result != ERR_INVALID_PARAMETER || !lines.text().empty()
        : bothRefused ? result != ERR_INVALID_PARAMETER || reported != -7
                      : result != status || reported != static_cast<int32_t>(count)) {
        std::abort();
    }
    // The guard reports a call exactly when it changed what was written,
    // counting every change; the memory manager refuses what the host
    // draws.
    std::size_t changes = bothRefused ? 1 : 0;
    Requests requests;
    if (!array.Check(RecordOf, ShapeAt, requests, changes) || !requests.AsRefused(host.refusals) ||
        !lines.OneReport(changes, e.name)) {
        std::abort();
    }
    if (Resizes(host.host)) {
        array.Release(ShapeAt);
        if (!ledger.Clean()) {
            std::abort();  // a handle leaked or was disposed twice, or a block written after it went
        }
    }
    return 0;
}
