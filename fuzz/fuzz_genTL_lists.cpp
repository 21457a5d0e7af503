// The GenTL interface and device enumerations and the action command's
// results over lists from a scripted camera library: any status and count,
// null slots anywhere in the GenTL lists (the walk ends at the first), text
// fields without a zero byte, host arrays drawn as for the device lists
// (an int32 count, also negative, padding of any bytes, empty arrays, and
// over a lying host counts beyond the block, blocks too small, reported
// smaller or negative), with strings of any length, empty ones too, in
// every text slot the call may fill; a null count pointer, refused without
// a call. Strings of the elements it may not fill are handles that fault
// when touched. The device enumeration also reads the interface cluster's
// three texts in. Every host of fuzz_host.h: on one that resizes the array
// and its strings size themselves and LabVIEW's release ends each input.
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
#include "fuzz_input.h"
#include "vantoro_sim/control.h"

namespace {

using namespace brqfuzz;

// Where a library entry's fields land in a host element, from the layout
// tables: the texts and the numbers and reserved words moved as bytes.
struct Kind {
    std::size_t recordSize;
    std::size_t elementSize;
    std::vector<Text> texts;           // record field, its size, the element's slot
    std::vector<Move> moves;           // record offset, element offset, length
    std::vector<std::size_t> strings;  // every string slot
};

// Each record's fields in rows, read against the layout tables: not reflowed.
// clang-format off
const Kind kInterface{sizeof(vantoro::GenTLInterfaceInfo), 64, {{0, 64, 0}, {64, 64, 8}, {128, 64, 16}},
                      {{192, 24, 4}, {196, 28, 32}}, {0, 8, 16}};
const Kind kDevice{sizeof(vantoro::GenTLDeviceInfo), 112,
                   {{0, 64, 0}, {64, 64, 8}, {128, 64, 16}, {192, 64, 24}, {256, 64, 32}, {320, 64, 40},
                    {384, 64, 48}, {448, 64, 56}, {512, 64, 64}},
                   {{576, 72, 4}, {580, 76, 32}}, {0, 8, 16, 24, 32, 40, 48, 56, 64}};
const Kind kResult{sizeof(vantoro::ActionCmdResult), 32, {{0, 16, 0}}, {{16, 8, 4}, {20, 12, 16}}, {0}};
// clang-format on

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Pool().Reset();
    Input in(data, size);
    const uint8_t choice = in.u8();
    const int which = choice % 3;
    const Kind& kind = which == 0 ? kInterface : which == 1 ? kDevice : kResult;
    uint32_t status = in.u32();
    const bool results = which == 2;
    // The results are one contiguous array of as many as the library
    // reports; the GenTL lists hold 256 slots whatever the count says.
    const uint32_t count = results ? in.u16() % 300u : ((choice & 0x08) != 0 ? in.u32() : in.u16() % 300u);
    const uint64_t capacity = (choice & 0x30) == 0x30 ? in.u16() % 300u : in.u8() % 6u;
    const uint8_t nullAt = in.u8();  // the first null slot, for the GenTL lists
    // A null count pointer: refused before the library is called, so no
    // status of the library's comes back.
    const bool noCount = (choice & 0x80) != 0 && nullAt % 8 == 0;
    if (noCount && status == ERR_INVALID_PARAMETER) {
        status = 0;
    }
    const HostDraw host = DrawHost(in);

    const std::size_t distinct = results ? count : 1 + in.u8() % 4u;
    static std::vector<uint8_t> records;
    records.resize(std::max<std::size_t>(distinct, 1) * kind.recordSize);
    in.fill(records.data(), distinct * kind.recordSize);
    // Entry i of the list, the distinct records over and over.
    static std::vector<const uint8_t*> entries;
    entries.resize(results ? count : std::min<std::size_t>(count, vsim::kListSlots));
    for (std::size_t i = 0, r = 0; i < entries.size(); ++i, r = r + 1 == distinct ? 0 : r + 1) {
        entries[i] = records.data() + (results ? i : r) * kind.recordSize;
    }
    auto recordOf = [&](std::size_t i) { return entries[i]; };

    static vsim::Reply reply;
    reply = vsim::Reply{};
    reply.status = status;
    std::size_t reachable = std::min<std::size_t>(count, vsim::kListSlots);  // entries before the walk ends
    if (results) {
        reply.fillResults = true;
        reply.resultCount = count;
        reply.results = records.data();
        reachable = count;
    } else {
        reply.SetList(count, entries);
        if (nullAt < reachable && (choice & 0x40) != 0) {
            reply.listEntries[nullAt] = nullptr;
            reachable = nullAt;
        }
    }

    const ElementKind elementKind{kind.elementSize, kind.strings};
    const Shape shape{kind.moves, kind.texts};
    auto shapeAt = [&](std::size_t) -> const Shape& { return shape; };
    HostList array(host, elementKind);
    array.Plant(in, capacity, reachable, noCount, shapeAt);

    // The interface the device enumeration sends along, its texts read in.
    HostGenTLInterfaceCluster interfaceCluster{};
    Planted interfaceTexts[3] = {};
    HostString* interfaceSlots[3] = {&interfaceCluster.chInterfaceID, &interfaceCluster.chTLType,
                                     &interfaceCluster.chDisplayName};
    for (std::size_t k = 0; k < 3 && which == 1; ++k) {
        interfaceTexts[k] = DrawString(in, host);
        *interfaceSlots[k] = static_cast<HostString>(interfaceTexts[k].value);
    }
    Ledger ledger;
    ledger.Begin();
    ledger.Handed(array.handed());
    for (std::size_t k = 0; k < 3 && which == 1; ++k) {
        ledger.Handed(interfaceTexts[k].isHandle() ? 1 : 0);
    }
    HostActionCmdCluster command{};

    vsim::BeginScript();
    vsim::SetLogging(which == 1);
    vsim::SetStandingReply(reply);
    DebugLines& lines = DebugLines::Caught();
    lines.Clear();
    int32_t reported = -7;
    uint32_t result = 0;
    const HostArray handle = array.handle();
    int32_t* const pCount = noCount ? nullptr : &reported;
    Arm(host);
    if (which == 0) {
        result = BRQ_EnumInterfacesByGenTL(pCount, handle, "producer.cti");
    } else if (which == 1) {
        result = BRQ_EnumDevicesByGenTL(&interfaceCluster, pCount, handle);
    } else {
        result = BRQ_GIGE_IssueActionCommand(nullptr, &command, pCount, handle);
    }
    Disarm();

    if (noCount ? result != ERR_INVALID_PARAMETER || !lines.text().empty() || (which == 1 && vsim::CallCount() != 0)
                : result != status || reported != static_cast<int32_t>(count)) {
        std::abort();
    }
    // The guard reports a call exactly when it changed what was read or
    // written; the memory manager refuses what the host draws.
    std::size_t changes = 0;
    if (which == 1 && !noCount) {
        if (vsim::CallCount() != 1) {
            std::abort();
        }
        const uint8_t* sent = vsim::CallAt(0).record;
        for (std::size_t k = 0; k < 3; ++k) {
            char expected[64];
            changes += ExpectInbound(host.host, interfaceTexts[k].slot(), 64, expected) ? 1 : 0;
            if (std::memcmp(sent + 64 * k, expected, 64) != 0) {
                std::abort();
            }
        }
    }
    for (std::size_t k = 0; k < 3 && which == 1; ++k) {
        if (!interfaceTexts[k].LeftIn(*interfaceSlots[k])) {
            std::abort();  // an inbound text is only read
        }
    }
    Requests requests;
    const char* const names[] = {"BRQ_EnumInterfacesByGenTL", "BRQ_EnumDevicesByGenTL", "BRQ_GIGE_IssueActionCommand"};
    if (!array.Check(recordOf, shapeAt, requests, changes) || !requests.AsRefused(host.refusals) ||
        !lines.OneReport(changes, names[which])) {
        std::abort();
    }
    if (Resizes(host.host)) {
        array.Release(shapeAt);
        for (std::size_t k = 0; k < 3 && which == 1; ++k) {
            if (interfaceTexts[k].isHandle()) {
                hostsim::ReleaseAsLabVIEW(static_cast<HostString>(interfaceTexts[k].value));
            }
        }
        if (!ledger.Clean()) {
            std::abort();  // a handle leaked or was disposed twice, or a block written after it went
        }
    }
    return 0;
}
