// The GenTL interface and device enumerations and the action command's
// results over lists from a scripted camera library: any status and count,
// null slots anywhere in the GenTL lists (the walk ends at the first), text
// fields without a zero byte, and host arrays whose memory is exactly their
// capacity, with strings of any length in every text slot.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "device_shapes.h"
#include "fuzz_input.h"
#include "vantoro_sim/control.h"

namespace {

using namespace brqfuzz;

// Where a library entry's fields land in a host element, from the layout
// tables: the texts and the numbers and reserved words moved as bytes.
struct Kind {
    std::size_t recordSize;
    std::size_t elementSize;
    std::vector<Text> texts;   // record field, its size, the element's slot
    std::vector<Move> moves;   // record offset, element offset, length
};

const Kind kInterface{sizeof(vantoro::GenTLInterfaceInfo), 64, {{0, 64, 0}, {64, 64, 8}, {128, 64, 16}},
                      {{192, 24, 4}, {196, 28, 32}}};
const Kind kDevice{sizeof(vantoro::GenTLDeviceInfo), 112,
                   {{0, 64, 0}, {64, 64, 8}, {128, 64, 16}, {192, 64, 24}, {256, 64, 32}, {320, 64, 40},
                    {384, 64, 48}, {448, 64, 56}, {512, 64, 64}},
                   {{576, 72, 4}, {580, 76, 32}}};
const Kind kResult{sizeof(vantoro::ActionCmdResult), 32, {{0, 16, 0}}, {{16, 8, 4}, {20, 12, 16}}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Input in(data, size);
    const uint8_t choice = in.u8();
    const int which = choice % 3;
    const Kind& kind = which == 0 ? kInterface : which == 1 ? kDevice : kResult;
    const uint32_t status = in.u32();
    const bool results = which == 2;
    // The results are one contiguous array of as many as the library
    // reports; the GenTL lists hold 256 slots whatever the count says.
    const uint32_t count = results ? in.u16() % 300u : ((choice & 0x08) != 0 ? in.u32() : in.u16() % 300u);
    const uint64_t capacity = (choice & 0x30) == 0x30 ? in.u16() % 300u : in.u8() % 6u;
    const uint8_t nullAt = in.u8();  // the first null slot, for the GenTL lists

    const std::size_t distinct = results ? count : 1 + in.u8() % 4u;
    std::unique_ptr<uint8_t[]> records(new uint8_t[std::max<std::size_t>(distinct, 1) * kind.recordSize]);
    for (std::size_t r = 0; r < distinct; ++r) {
        in.fill(records.get() + r * kind.recordSize, kind.recordSize);
    }
    auto recordOf = [&](std::size_t i) { return records.get() + (results ? i : i % distinct) * kind.recordSize; };

    auto reply = std::make_unique<vsim::Reply>();
    reply->status = status;
    std::size_t reachable = std::min<std::size_t>(count, vsim::kListSlots);  // entries before the walk ends
    if (results) {
        reply->fillResults = true;
        reply->resultCount = count;
        reply->results = records.get();
        reachable = count;
    } else {
        reply->fillList = true;
        reply->listCount = count;
        for (std::size_t i = 0; i < std::min<std::size_t>(count, vsim::kListSlots); ++i) {
            reply->listEntries[i] = recordOf(i);
        }
        if (nullAt < reachable && (choice & 0x40) != 0) {
            reply->listEntries[nullAt] = nullptr;
            reachable = nullAt;
        }
    }

    const std::size_t blockBytes = 8 + capacity * kind.elementSize;
    std::unique_ptr<uint8_t[]> block(new uint8_t[blockBytes]);
    std::memcpy(block.get(), &capacity, 8);
    std::vector<std::vector<std::unique_ptr<ExactString>>> strings(capacity);
    std::vector<std::vector<std::vector<uint8_t>>> oldTexts(capacity);
    for (std::size_t i = 0; i < capacity; ++i) {
        uint8_t* element = block.get() + 8 + i * kind.elementSize;
        in.fill(element, kind.elementSize);
        for (const Text& t : kind.texts) {
            oldTexts[i].push_back(in.bytes(in.u8() % 81));
            strings[i].push_back(std::make_unique<ExactString>(oldTexts[i].back()));
            void* h = strings[i].back()->handle();
            std::memcpy(element + t.slot, &h, sizeof h);
        }
    }
    const std::vector<uint8_t> before(block.get(), block.get() + blockBytes);

    // The records the two exports that take one send along.
    HostGenTLInterfaceCluster interfaceCluster{};
    ExactString noText(nullptr, 0);
    interfaceCluster.chInterfaceID = interfaceCluster.chTLType = interfaceCluster.chDisplayName =
        static_cast<HostString>(noText.handle());
    HostActionCmdCluster command{};

    vsim::BeginScript();
    vsim::SetLogging(false);
    vsim::Push(*reply);
    auto* blockPointer = reinterpret_cast<HostArrayBlock*>(block.get());
    int32_t reported = -7;
    uint32_t result = 0;
    if (which == 0) {
        result = BRQ_EnumInterfacesByGenTL(&reported, &blockPointer, "producer.cti");
    } else if (which == 1) {
        result = BRQ_EnumDevicesByGenTL(&interfaceCluster, &reported, &blockPointer);
    } else {
        result = BRQ_GIGE_IssueActionCommand(nullptr, &command, &reported, &blockPointer);
    }
    vsim::EndScript();

    if (result != status || reported != static_cast<int32_t>(count) || std::memcmp(block.get(), before.data(), 8) != 0) {
        std::abort();
    }
    const std::size_t filled = std::min<std::size_t>(reachable, capacity);
    for (std::size_t i = 0; i < capacity; ++i) {
        const uint8_t* element = block.get() + 8 + i * kind.elementSize;
        const uint8_t* old = before.data() + 8 + i * kind.elementSize;
        std::vector<uint8_t> expected(old, old + kind.elementSize);
        if (i < filled) {
            for (const Move& m : kind.moves) {
                std::memcpy(expected.data() + m.host, recordOf(i) + m.record, m.length);
            }
        }
        if (std::memcmp(element, expected.data(), kind.elementSize) != 0) {
            std::abort();
        }
        for (std::size_t k = 0; k < kind.texts.size(); ++k) {
            const Text& t = kind.texts[k];
            const std::vector<uint8_t>& oldText = oldTexts[i][k];
            const auto oldLength = static_cast<uint32_t>(oldText.size());
            const ExactString& s = *strings[i][k];
            const bool sound =
                i < filled ? OutboundResultIsSound(s, oldText, oldLength,
                                                   reinterpret_cast<const char*>(recordOf(i) + t.record), t.size)
                           : s.length() == oldLength &&
                                 (oldText.empty() || std::memcmp(s.text(), oldText.data(), oldText.size()) == 0);
            if (!sound) {
                std::abort();
            }
        }
    }
    return 0;
}
