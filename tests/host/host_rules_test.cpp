// The host rules, each as one table: the inbound and outbound text rules and
// the array fill, with and without the host's memory manager, over blocks
// that end at a fence (a read or write past a block faults). Each row says
// what the host has, what comes of it, and the guard's line when the guard
// changed what the host's numbers alone would have done ("" for none).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/host_memory.h"
#include "host_sim/host_list.h"
#include "host_sim/host_memory.h"
#include "support/debug_output.h"
#include "support/memory_managers.h"

namespace {

using brisquel::host::CopyFromHostString;
using brisquel::host::CopyToHostString;
using brisquel::host::EntryRun;
using brisquel::host::EntrySlots;
using brisquel::host::FieldName;
using brisquel::host::FillHostArray;
using brisquel::host::HostGuard;
using brqtest::Offer;
using brqtest::UseHost;

// What the row's host offers (none of the memory manager, the size query,
// the size query and the check, or all of it) and what the size query
// answers for the row's block: the truth, or a given size.
struct Manager {
    Offer offer;
    std::optional<int64_t> answer;  // unset: the block's real size
};
const Manager kNone{Offer::Nothing, std::nullopt};
const Manager kTruthful{Offer::Size, std::nullopt};
const Manager kChecked{Offer::SizeAndCheck, std::nullopt};
const Manager kResizing{Offer::Everything, std::nullopt};
Manager Answers(int64_t size, Offer offer = Offer::Size) { return Manager{offer, size}; }

void Apply(const Manager& m, hostsim::Block& block) {
    UseHost(m.offer);
    if (m.answer) {
        block.ReportSize(static_cast<std::size_t>(*m.answer));
    }
}

class HostRules : public ::testing::Test {
protected:
    void TearDown() override {
        UseHost(Offer::Nothing);
        hostsim::RefuseGrowth(0);
    }
};

// The guard's line for the row, or "" when it says nothing.
std::string Line(const std::string& tail) { return tail.empty() ? "" : "Brisquel host guard: BRQ_Test " + tail + "\n"; }

// A string block holding `allocated` text bytes of `fill`, whose length
// field says `length`, with `text` at its start.
struct HostText {
    hostsim::String string;
    HostText(uint32_t allocated, uint32_t length, const std::string& text, char fill = 'X') : string(allocated, fill) {
        std::memcpy(string.block().data() + 4, text.data(), text.size());
        string.ClaimLength(length);
    }
};

// --------------------------------------------------------------- the plans

// What the text rules decide, from what the host offers and the block as
// measured alone: no host memory. The rules' tables below hold the same
// decisions carried out on real blocks.
TEST(HostPlans, Inbound) {
    using brisquel::host::InboundPlan;
    using brisquel::host::PlanInbound;
    using brisquel::host::Reach;
    constexpr int64_t kNoBound = brisquel::host::kUnbounded;
    struct Case {
        const char* what;
        bool measures;
        Reach reach;
        int64_t block;
        uint32_t length;
        InboundPlan plan;
    };
    const Case cases[] = {
        {"trusted: read", false, Reach::Block, kNoBound, 15, InboundPlan::Read},
        {"trusted: as long as the field, read", false, Reach::Block, kNoBound, 16, InboundPlan::Read},
        {"trusted: longer than the field", false, Reach::Block, kNoBound, 17, InboundPlan::TooLong},
        {"empty", true, Reach::Empty, 0, 0, InboundPlan::Empty},
        {"a block without one", true, Reach::NullBlock, 0, 0, InboundPlan::Empty},
        {"no handle", true, Reach::NotAHandle, 0, 0, InboundPlan::NotAHandle},
        {"measured: read", true, Reach::Block, 4 + 16, 16, InboundPlan::Read},
        {"measured: the length beyond the block", true, Reach::Block, 4 + 15, 16, InboundPlan::BeyondBlock},
        {"measured: too long before beyond the block", true, Reach::Block, 4 + 3, 17, InboundPlan::TooLong},
        {"measured: no room for the length", true, Reach::Block, 3, 0, InboundPlan::NoLength},
        {"measured: a negative size", true, Reach::Block, -1, 0, InboundPlan::NoLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlanInbound(c.measures, c.reach, c.block, c.length, 16), c.plan);
    }
}

TEST(HostPlans, Outbound) {
    using brisquel::host::OutboundAct;
    using brisquel::host::OutboundNote;
    using brisquel::host::PlanOutbound;
    using brisquel::host::Reach;
    constexpr int64_t kNoBound = brisquel::host::kUnbounded;
    struct Case {
        const char* what;
        bool measures;
        bool resizes;
        Reach reach;
        int64_t block;
        uint32_t length;
        std::size_t text;
        OutboundAct act;
        OutboundNote note;
        std::size_t pad;
    };
    const Case cases[] = {
        {"trusted: fits, zeros to the old length", false, false, Reach::Block, kNoBound, 10, 4, OutboundAct::Write,
         OutboundNote::None, 6},
        {"trusted: exactly", false, false, Reach::Block, kNoBound, 4, 4, OutboundAct::Write, OutboundNote::None, 0},
        {"trusted: does not fit", false, false, Reach::Block, kNoBound, 3, 4, OutboundAct::Leave,
         OutboundNote::DidNotFit, 0},
        {"trusted: no string", false, false, Reach::Empty, 0, 0, 4, OutboundAct::Leave, OutboundNote::NotMade, 0},
        {"an empty text into no string", true, true, Reach::Empty, 0, 0, 0, OutboundAct::Leave, OutboundNote::None, 0},
        {"resizing: no string, made", true, true, Reach::Empty, 0, 0, 4, OutboundAct::Grow, OutboundNote::None, 0},
        {"resizing: a handle without a block, grown", true, true, Reach::NullBlock, 0, 0, 4, OutboundAct::Grow,
         OutboundNote::None, 0},
        {"no handle", true, true, Reach::NotAHandle, 0, 0, 4, OutboundAct::Leave, OutboundNote::NotAHandle, 0},
        {"measured: the block is the room, not the length", true, false, Reach::Block, 4 + 8, 2, 6, OutboundAct::Write,
         OutboundNote::None, 0},
        {"measured: zeros to the old length", true, false, Reach::Block, 4 + 8, 8, 6, OutboundAct::Write,
         OutboundNote::None, 2},
        {"measured: a length beyond the block, zeros to its end", true, false, Reach::Block, 4 + 8, 20, 6,
         OutboundAct::Write, OutboundNote::PaddingCut, 2},
        {"measured: does not fit", true, false, Reach::Block, 4 + 3, 3, 6, OutboundAct::Leave, OutboundNote::DidNotFit,
         0},
        {"measured: does not fit, the length would have let it", true, false, Reach::Block, 4 + 3, 10, 6,
         OutboundAct::Leave, OutboundNote::BeyondBlock, 0},
        {"resizing: does not fit, grown", true, true, Reach::Block, 4 + 3, 10, 6, OutboundAct::Grow, OutboundNote::None,
         0},
        {"measured: no room for the length", true, false, Reach::Block, 3, 0, 6, OutboundAct::Leave,
         OutboundNote::NoLength, 0},
        {"resizing: no room for the length, grown", true, true, Reach::Block, 3, 0, 6, OutboundAct::Grow,
         OutboundNote::None, 0},
        {"resizing: a negative size is never grown", true, true, Reach::Block, -8, 0, 6, OutboundAct::Leave,
         OutboundNote::NoLength, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto plan = PlanOutbound(c.measures, c.resizes, c.reach, c.block, c.length, c.text);
        EXPECT_EQ(plan.act, c.act);
        EXPECT_EQ(plan.note, c.note);
        EXPECT_EQ(plan.pad, c.pad);
    }
}

TEST(HostPlans, Array) {
    using brisquel::host::ArrayAct;
    using brisquel::host::ArrayNote;
    using brisquel::host::PlanArray;
    using brisquel::host::Reach;
    constexpr int64_t kNoBound = brisquel::host::kUnbounded;
    constexpr std::size_t kElement = 20;
    // A block of `n` elements of 20 bytes, with the header of this ABI.
    constexpr auto BlockOf = [](int64_t n) { return brisquel::host::kElementsAt + 20 * n; };
    struct Case {
        const char* what;
        bool measures;
        bool resizes;
        Reach reach;
        int64_t block;
        int32_t dimSize;
        uint64_t entries;
        ArrayAct act;
        ArrayNote note;
        uint64_t old, holds, n;
    };
    const Case cases[] = {
        {"trusted: dimSize is the room", false, false, Reach::Block, kNoBound, 3, 5, ArrayAct::Fill, ArrayNote::None, 3,
         3, 3},
        {"trusted: fewer entries than room", false, false, Reach::Block, kNoBound, 3, 1, ArrayAct::Fill,
         ArrayNote::None, 3, 3, 1},
        {"trusted: an empty array", false, false, Reach::Block, kNoBound, 0, 5, ArrayAct::Leave, ArrayNote::None, 0, 0,
         0},
        {"trusted: a negative dimSize", false, false, Reach::Block, kNoBound, -1, 5, ArrayAct::Leave, ArrayNote::None,
         0, 0, 0},
        {"trusted: a null handle", false, false, Reach::Empty, 0, 0, 5, ArrayAct::Leave, ArrayNote::None, 0, 0, 0},
        {"measured: the block holds dimSize", true, false, Reach::Block, BlockOf(2), 2, 5, ArrayAct::Fill,
         ArrayNote::None, 2, 2, 2},
        {"measured: no entries, the elements still examined", true, false, Reach::Block, BlockOf(2), 2, 0,
         ArrayAct::Fill, ArrayNote::None, 2, 2, 0},
        {"measured: a byte short of dimSize", true, false, Reach::Block, BlockOf(2) - 1, 2, 5, ArrayAct::Leave,
         ArrayNote::WrongElements, 0, 0, 0},
        {"measured: no room for dimSize", true, false, Reach::Block, 3, 0, 5, ArrayAct::Leave, ArrayNote::Unread, 0, 0,
         0},
        {"measured: a negative size", true, true, Reach::Block, -1, 0, 5, ArrayAct::Leave, ArrayNote::Unread, 0, 0, 0},
        {"no handle", true, true, Reach::NotAHandle, 0, 0, 5, ArrayAct::Leave, ArrayNote::NotAHandle, 0, 0, 0},
        {"resizing: a null handle stays empty", true, true, Reach::Empty, 0, 0, 5, ArrayAct::Leave, ArrayNote::None, 0,
         0, 0},
        {"resizing: a handle without a block, grown", true, true, Reach::NullBlock, 0, 0, 2, ArrayAct::Grow,
         ArrayNote::None, 0, 0, 2},
        {"resizing: a handle without a block, nothing listed", true, true, Reach::NullBlock, 0, 0, 0, ArrayAct::Leave,
         ArrayNote::None, 0, 0, 0},
        {"resizing: raised within the block", true, true, Reach::Block, BlockOf(4), 1, 3, ArrayAct::Fill,
         ArrayNote::None, 1, 4, 3},
        {"resizing: a part element is no room", true, true, Reach::Block, BlockOf(3) - 1, 1, 3, ArrayAct::Grow,
         ArrayNote::None, 1, 2, 3},
        {"resizing: lowered", true, true, Reach::Block, BlockOf(3), 3, 1, ArrayAct::Fill, ArrayNote::None, 3, 3, 1},
        {"resizing: lowered to nothing", true, true, Reach::Block, BlockOf(3), 3, 0, ArrayAct::Fill, ArrayNote::None, 3,
         3, 0},
        {"resizing: dimSize alone, grown", true, true, Reach::Block, 4, 0, 1, ArrayAct::Grow, ArrayNote::None, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto plan = PlanArray(c.measures, c.resizes, c.reach, c.block, c.dimSize, kElement, c.entries);
        EXPECT_EQ(plan.act, c.act);
        EXPECT_EQ(plan.note, c.note);
        EXPECT_EQ(plan.old, c.old);
        EXPECT_EQ(plan.n, c.n);
        if (c.resizes) {
            EXPECT_EQ(plan.holds, c.holds);
        }
    }
}

// ------------------------------------------------------------------ inbound

TEST_F(HostRules, Inbound) {
    struct Case {
        const char* what;
        Manager manager;
        uint32_t allocated;  // text bytes the block holds
        uint32_t length;     // what the length field says
        std::string text;    // at the start of the block
        std::string field;   // what the 16-byte field receives
        std::string reported;
    };
    const std::string fifteen(15, 'f');
    const Case cases[] = {
        {"shorter than the field", kNone, 3, 3, "abc", "abc", ""},
        {"one short of the field", kNone, 15, 15, fifteen, fifteen, ""},
        {"as long as the field: whole, no zero byte", kNone, 16, 16, std::string(16, 'g'), std::string(16, 'g'), ""},
        {"one past the field: never cut", kNone, 17, 17, std::string(17, 'g'), "", ""},
        {"as long as the field, zero inside", kTruthful, 16, 16, std::string("abc\0", 4) + std::string(12, 'g'), "abc",
         ""},
        {"empty", kNone, 0, 0, "", "", ""},
        {"ends at an embedded zero", kNone, 7, 7, std::string("abc\0def", 7), "abc", ""},
        {"length of 2^31: unsigned, too long", kNone, 8, 0x80000000u, "abcdefgh", "", ""},
        {"length of all ones", kNone, 8, 0xFFFFFFFFu, "abcdefgh", "", ""},
        {"truthful manager", kTruthful, 3, 3, "abc", "abc", ""},
        {"checked and resizing hosts read alike", kResizing, 3, 3, "abc", "abc", ""},
        {"re-used: shorter than its block", kTruthful, 16, 3, "abcdef", "abc", ""},
        {"length beyond the block", kTruthful, 3, 10, "abc", "",
         "pCluster.chText: length 10 needs a block of 14 bytes, the block holds 7; read as an empty text"},
        {"length beyond the block, resizing host: nothing grows inbound", kResizing, 3, 10, "abc", "",
         "pCluster.chText: length 10 needs a block of 14 bytes, the block holds 7; read as an empty text"},
        {"length beyond the block and the field", kTruthful, 3, 20, "abc", "", ""},
        {"4-byte block, length 0", kTruthful, 0, 0, "", "", ""},
        {"4-byte block, length 5", kTruthful, 0, 5, "", "",
         "pCluster.chText: length 5 needs a block of 9 bytes, the block holds 4; read as an empty text"},
        {"block without room for the length", Answers(3), 0, 0, "", "",
         "pCluster.chText: block of 3 bytes has no room for the length; read as an empty text"},
        {"an answer of 0", Answers(0), 3, 3, "abc", "",
         "pCluster.chText: block of 0 bytes has no room for the length; read as an empty text"},
        {"negative answer", Answers(-1), 3, 3, "abc", "",
         "pCluster.chText: the memory manager reports -1 bytes for the block; read as an empty text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostText host(c.allocated, c.length, c.text);
        Apply(c.manager, host.string.block());
        char field[16] = {};
        const std::string output = brqtest::DebugOutputOf([&] {
            HostGuard guard("BRQ_Test", "pCluster");
            CopyFromHostString(host.string.handle(), field, guard, FieldName{"chText"});
        });
        std::string expected(16, '\0');
        std::memcpy(expected.data(), c.field.data(), c.field.size());
        EXPECT_EQ(std::string(field, sizeof field), expected);
        EXPECT_EQ(host.string.length(), c.length) << "only read";
        EXPECT_EQ(output, Line(c.reported));
    }
}

// ----------------------------------------------------------------- outbound

TEST_F(HostRules, Outbound) {
    struct Case {
        const char* what;
        Manager manager;
        uint32_t allocated;
        uint32_t length;
        std::string field;  // the record's text
        std::string bytes;  // the block's text bytes afterwards, all of them
        uint32_t lengthAfter;
        bool grown;  // the block moved: the string was grown
        std::string reported;
        int refuse = 0;  // the nth growth is refused
    };
    const std::string z4(4, '\0');
    const std::string sixteen(16, 's');
    const Case cases[] = {
        {"room to spare", kNone, 10, 10, "abcd", "abcd" + std::string(6, '\0'), 4, false, ""},
        {"exactly the room: no terminator", kNone, 4, 4, "abcd", "abcd", 4, false, ""},
        {"too little room: left as it was", kNone, 3, 3, "abcd", "XXX", 3, false, ""},
        {"empty text", kNone, 5, 5, "", std::string(5, '\0'), 0, false, ""},
        {"a full field, no zero byte", kNone, 16, 16, sixteen, sixteen, 16, false, ""},
        {"re-used, no manager: the length is the room", kNone, 16, 3, "abcd", std::string(16, 'X'), 3, false, ""},
        {"truthful manager", kTruthful, 10, 10, "abcd", "abcd" + std::string(6, '\0'), 4, false, ""},
        {"re-used: the block is the room", kTruthful, 16, 3, "abcd", "abcd" + std::string(12, 'X'), 4, false, ""},
        {"re-used: zero bytes up to the old length", kTruthful, 16, 8, "abcd", "abcd" + z4 + std::string(8, 'X'), 4,
         false, ""},
        {"block shorter than the text", kTruthful, 3, 3, "abcd", "XXX", 3, false, ""},
        {"text as long as the length, block too small", kTruthful, 3, 4, "abcd", "XXX", 4, false,
         "pCluster.chText: length 4 needs a block of 8 bytes, the block holds 7; left as it was"},
        {"length beyond the block, text too long for it", kTruthful, 4, 64, "CVG12A0001", "XXXX", 64, false,
         "pCluster.chText: length 64 needs a block of 68 bytes, the block holds 8; left as it was"},
        {"length beyond the block, text fits it", kTruthful, 4, 64, "ab", std::string("ab\0\0", 4), 2, false,
         "pCluster.chText: length 64 needs a block of 68 bytes, the block holds 8; text written, zero bytes only "
         "up to the block's end"},
        {"4-byte block, empty text, length 3", kTruthful, 0, 3, "", "", 0, false,
         "pCluster.chText: length 3 needs a block of 7 bytes, the block holds 4; text written, zero bytes only up "
         "to the block's end"},
        {"block without room for the length", Answers(2), 4, 4, "ab", "XXXX", 4, false,
         "pCluster.chText: block of 2 bytes has no room for the length; left as it was"},
        {"an answer of 0", Answers(0), 4, 4, "ab", "XXXX", 4, false,
         "pCluster.chText: block of 0 bytes has no room for the length; left as it was"},
        {"negative answer", Answers(-4), 4, 4, "ab", "XXXX", 4, false,
         "pCluster.chText: the memory manager reports -4 bytes for the block; left as it was"},
        // A host that resizes: a text its block cannot hold grows the string.
        {"resizing: room to spare", kResizing, 10, 10, "abcd", "abcd" + std::string(6, '\0'), 4, false, ""},
        {"resizing: too little room, grown", kResizing, 3, 3, "abcd", "abcd", 4, true, ""},
        {"resizing: copied to its own length, grown", kResizing, 2, 2, "a longer value", "a longer value", 14, true,
         ""},
        {"resizing: length beyond the block, grown", kResizing, 4, 64, "CVG12A0001", "CVG12A0001", 10, true, ""},
        {"resizing: block without room for the length, grown", Answers(2, Offer::Everything), 4, 4, "ab", "ab", 2, true,
         ""},
        {"resizing: negative answer, left alone", Answers(-4, Offer::Everything), 4, 4, "ab", "XXXX", 4, false,
         "pCluster.chText: the memory manager reports -4 bytes for the block; left as it was"},
        {"resizing: growth refused", kResizing, 3, 3, "abcd", "XXX", 3, false,
         "pCluster.chText: growing the block to 8 bytes was refused (error 2); left as it was", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const brqtest::HandleLedger ledger;
        {
            HostText host(c.allocated, c.length, "");
            Apply(c.manager, host.string.block());
            const uint8_t* before = host.string.block().data();
            hostsim::RefuseGrowth(c.refuse);
            char field[16] = {};
            std::memcpy(field, c.field.data(), c.field.size());
            HostString slot = host.string.handle();
            const std::string output = brqtest::DebugOutputOf([&] {
                HostGuard guard("BRQ_Test", "pCluster");
                CopyToHostString(field, slot, guard, FieldName{"chText"});
                EXPECT_EQ(guard.grown(), c.grown ? 1u : 0u);
            });
            EXPECT_EQ(slot, host.string.handle()) << "the same handle, whatever its block";
            EXPECT_EQ(host.string.block().data() != before, c.grown);
            EXPECT_EQ(host.string.allocatedBytes(), c.bytes);
            EXPECT_EQ(host.string.length(), c.lengthAfter);
            EXPECT_EQ(output, Line(c.reported));
            hostsim::ReleaseAsLabVIEW(host.string.handle());
        }
        ledger.ExpectClean();
    }
}

// An empty string as LabVIEW passes one, a null handle or a live handle
// with a null block: inbound an empty text; outbound skipped, unless the
// host resizes and the text is not empty, when the null slot gets a new
// handle and the null block a block. The size query is never asked about
// either (host_sim's, like LabVIEW's, would abort on it).
TEST_F(HostRules, EmptyStrings) {
    for (const Offer offer : {Offer::Nothing, Offer::Size, Offer::SizeAndCheck, Offer::Everything}) {
        for (const bool nullBlock : {false, true}) {
            for (const std::string text : {"", "abc"}) {
                SCOPED_TRACE(std::string(brqtest::OfferName(offer)) + (nullBlock ? ", null block" : ", null handle") +
                             ", text \"" + text + "\"");
                UseHost(offer);
                const brqtest::HandleLedger ledger;
                {
                    hostsim::Handle live = hostsim::Handle::WithoutBlock();
                    HostString slot = nullBlock ? static_cast<HostString>(live.get()) : nullptr;
                    char field[16] = {};
                    char out[16] = {};
                    std::memcpy(out, text.data(), text.size());
                    uint32_t made = 0;
                    uint32_t grown = 0;
                    uint32_t notMade = 0;
                    const std::string output = brqtest::DebugOutputOf([&] {
                        HostGuard guard("BRQ_Test", "pCluster");
                        CopyFromHostString(slot, field, guard, FieldName{"chText"});
                        CopyToHostString(out, slot, guard, FieldName{"chText"});
                        made = guard.made();
                        grown = guard.grown();
                        notMade = guard.textsNotMade();
                    });
                    EXPECT_EQ(std::string(field, sizeof field), std::string(16, '\0'));
                    EXPECT_EQ(output, "");
                    const bool sized = offer == Offer::Everything && !text.empty();
                    EXPECT_EQ(made, sized && !nullBlock ? 1u : 0u);
                    EXPECT_EQ(grown, sized && nullBlock ? 1u : 0u);
                    EXPECT_EQ(notMade, !sized && !text.empty() ? 1u : 0u) << "a text with no string to go into";
                    if (sized) {
                        ASSERT_NE(slot, nullptr);
                        ASSERT_NE(*slot, nullptr);
                        EXPECT_EQ(brqtest::TextIn(slot), text);
                        EXPECT_EQ(hostsim::HandleSize(slot), 4 + text.size()) << "exactly the text's block";
                    } else {
                        EXPECT_EQ(slot, nullBlock ? live.get() : nullptr);
                    }
                    if (slot != nullptr && slot != live.get()) {
                        hostsim::ReleaseAsLabVIEW(slot);
                    }
                }
                ledger.ExpectClean();
            }
        }
    }
}

// A value in a string's place that the memory manager does not vouch for
// (a number where the type definition has a string, as when a VI wires a
// cluster of the other layout) is never read through nor handed to the
// manager: inbound an empty text, outbound the slot keeps its value. Only
// DSCheckHandle is asked; host_sim's never reads what it is given.
TEST_F(HostRules, ValuesThatAreNoHandles) {
    for (const Offer offer : {Offer::SizeAndCheck, Offer::Everything}) {
        SCOPED_TRACE(brqtest::OfferName(offer));
        UseHost(offer);
        const auto wild = reinterpret_cast<HostString>(uintptr_t{0xC0A80101});
        char field[16] = {};
        const char out[16] = "abc";
        HostString slot = wild;
        const std::string output = brqtest::DebugOutputOf([&] {
            HostGuard guard("BRQ_Test", "pCluster");
            CopyFromHostString(wild, field, guard, FieldName{"chText", 7});
            CopyToHostString(out, slot, guard, FieldName{"chText", 7});
            EXPECT_EQ(guard.notVouched(), 2u);
        });
        EXPECT_EQ(std::string(field, sizeof field), std::string(16, '\0'));
        EXPECT_EQ(slot, wild);
        EXPECT_EQ(output, Line("pCluster.chText[7]: 0x00000000c0a80101 is no handle the memory manager knows; read as "
                               "an empty text (and 1 more change in this call)"));
    }
}

// --------------------------------------------------------------- array fill

struct Entry {
    uint32_t value;
    char text[16];
};
// A cluster of a number, a number the fill never writes, and a string.
// 16 bytes for either ABI, so that the element size the reports name is one.
struct Element {
    uint32_t value;
    uint32_t other;
    HostString text;
#if BRQ_ABI_X86
    uint32_t filler;
#endif
};
static_assert(sizeof(Element) == 16);

// The size of an array block of n elements, as the host lays it out: the
// count's bytes (8 on a 64-bit host, 4 in 32-bit LabVIEW) and n elements.
constexpr int64_t kAt = offsetof(HostArrayBlock, elements);
std::string BlockOf(int64_t n) { return std::to_string(kAt + n * int64_t{sizeof(Element)}); }
constexpr uint32_t kHostFill = 0xA5A5A5A5u;

}  // namespace

template <>
struct brisquel::host::HostElement<Element> {
    static constexpr const char* kName = "TestCluster";
    static constexpr uint64_t kStrings = brisquel::host::StringWords(offsetof(Element, text));
};

namespace {

// A host array of `allocated` elements, each with the host's fill in its
// numbers and a null string, whose dimSize says `dimSize`.
struct HostList : hostsim::HostList {
    HostList(uint64_t allocated, int32_t dimSize)
        : hostsim::HostList(allocated, sizeof(Element), offsetof(Element, text), 1, 0, {.strings = false}) {
        array.ClaimDimSize(dimSize);
    }
    // The elements as the host sees them now: those below dimSize (or all
    // that were allocated, for a fixed array).
    Element& at(std::size_t i) { return array.as<Element>(i); }
};

template <typename Entries>
uint32_t Fill(HostArray hArray, uint32_t count, const Entries& entries, HostGuard& guard) {
    return FillHostArray<Element>(guard, count, entries, hArray,
                                  [](const Entry& entry, Element& element, HostGuard& g) {
                                      element.value = entry.value;
                                      CopyToHostString(entry.text, element.text, g, FieldName{"text"});
                                  });
}

template <typename Entries>
uint32_t Fill(HostArray hArray, uint32_t count, const Entries& entries) {
    HostGuard guard("BRQ_Test", "hList");
    return Fill(hArray, count, entries, guard);
}

// 300 entries, as a contiguous run and (the first 256) as a slot table.
struct Listed {
    std::array<Entry, 300> entries{};
    Entry* table[256] = {};
    Listed() {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            entries[i].value = static_cast<uint32_t>(1000 + i);
            std::snprintf(entries[i].text, sizeof entries[i].text, "e%zu", i);
            if (i < 256) {
                table[i] = &entries[i];
            }
        }
    }
};

// A host that does not resize: element i receives entry i below dimSize
// (with a memory manager, only when the block holds dimSize elements);
// dimSize is never written.
TEST_F(HostRules, ArrayFill) {
    struct Case {
        const char* what;
        Manager manager;
        uint64_t allocated;
        int32_t dimSize;
        uint32_t count;  // the library's
        std::size_t written;
        std::string reported;
    };
    constexpr int64_t kE = sizeof(Element);
    const Case cases[] = {
        {"fewer entries than elements", kNone, 4, 4, 3, 3, ""},
        {"nothing found", kNone, 4, 4, 0, 0, ""},
        {"count 0", kNone, 0, 0, 5, 0, ""},
        {"more entries than elements", kNone, 3, 3, 5, 3, ""},
        {"as many as the list's 256 slots", kNone, 256, 256, 256, 256, ""},
        {"more than the list's 256 slots", kNone, 300, 300, 300, 256, ""},
        {"negative count", kNone, 4, -1, 3, 0, ""},
        {"most negative count", kNone, 4, INT32_MIN, 3, 0, ""},
        {"truthful manager", kTruthful, 4, 4, 6, 4, ""},
        {"checked", kChecked, 4, 4, 6, 4, ""},
        {"a block with an element to spare", kTruthful, 4, 3, 6, 3, ""},
        {"a block with 16 spare bytes and a few more", Answers(kAt + 3 * kE + kE + 7), 4, 3, 6, 3, ""},
        {"count beyond the block: another type definition", kTruthful, 3, 5, 5, 0,
         "hList: dimSize 5 needs a block of " + BlockOf(5) +
             " bytes for 16-byte TestCluster elements, the block holds " + BlockOf(3) +
             ": the array is not of TestCluster (check the type definition); no element written"},
        {"count beyond the block, entries within it: still another type definition", kTruthful, 3, 5, 2, 0,
         "hList: dimSize 5 needs a block of " + BlockOf(5) +
             " bytes for 16-byte TestCluster elements, the block holds " + BlockOf(3) +
             ": the array is not of TestCluster (check the type definition); no element written"},
        {"a block of dimSize elements without the count's 8 bytes", Answers(4 * kE), 4, 4, 4, 0,
         "hList: dimSize 4 needs a block of " + BlockOf(4) +
             " bytes for 16-byte TestCluster elements, the block holds 64: the array is not of TestCluster (check "
             "the type definition); no element written"},
        {"a block of dimSize elements without the count's 8 bytes, one element fewer", Answers(4 * kE), 4, 3, 4, 3, ""},
        {"count of all ones", kTruthful, 3, INT32_MAX, 4, 0,
         "hList: dimSize 2147483647 needs a block of " + BlockOf(INT32_MAX) +
             " bytes for 16-byte TestCluster elements, the block holds " + BlockOf(3) +
             ": the array is not of TestCluster (check the type definition); no element written"},
        {"8-byte block, dimSize 2", kTruthful, 0, 2, 2, 0,
         "hList: dimSize 2 needs a block of " + BlockOf(2) +
             " bytes for 16-byte TestCluster elements, the block holds " + BlockOf(0) +
             ": the array is not of TestCluster (check the type definition); no element written"},
        {"8-byte block, dimSize 0", kTruthful, 0, 0, 2, 0, ""},
        {"8-byte block, dimSize -1", kTruthful, 0, -1, 2, 0, ""},
        {"4-byte block, dimSize 0", Answers(4), 3, 0, 3, 0, ""},
        {"block without room for the count", Answers(3), 3, 3, 3, 0,
         "hList: block of 3 bytes has no room for the count; no element written"},
        {"an answer of 0", Answers(0), 3, 3, 3, 0,
         "hList: block of 0 bytes has no room for the count; no element written"},
        {"negative answer", Answers(-8), 3, 3, 3, 0,
         "hList: the memory manager reports -8 bytes for the block; no element written"},
    };
    const Listed listed;
    for (const Case& c : cases) {
        for (const bool run : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (run ? ", contiguous run" : ", slot table"));
            if (run && c.count > 256) {
                continue;  // a run knows no 256-slot bound: below
            }
            HostList host(c.allocated, c.dimSize);
            Apply(c.manager, host.array.block());
            const auto before = host.array.snapshot();
            uint32_t reported = 0;
            const std::string output = brqtest::DebugOutputOf([&] {
                reported = run ? Fill(host.array.handle(), c.count, EntryRun<Entry>(listed.entries.data()))
                               : Fill(host.array.handle(), c.count, EntrySlots<Entry>(listed.table));
            });
            EXPECT_EQ(reported, c.count) << "the library's count, not the number written";
            EXPECT_EQ(std::memcmp(host.array.snapshot().data(), before.data(), kAt), 0)
                << "count and padding unchanged";
            for (std::size_t i = 0; i < c.allocated; ++i) {
                EXPECT_EQ(host.at(i).value, i < c.written ? 1000 + i : kHostFill) << "element " << i;
                EXPECT_EQ(host.at(i).other, kHostFill) << "element " << i << ": not the fill's to write";
                EXPECT_EQ(host.at(i).text, nullptr) << "element " << i << ": no string was granted";
            }
            EXPECT_EQ(output, Line(c.reported));
        }
    }
}

// A host that resizes: the array ends holding exactly the entries written.
// The rows say what the host handed over (a block of `allocated` elements
// whose dimSize says `dimSize`, each of the first `granted` elements with a
// string that holds `grant` bytes), what the list holds, and what the array
// holds afterwards; then LabVIEW disposes the array and every string in it,
// and nothing may be left over or disposed twice.
TEST_F(HostRules, ArraysSizeThemselves) {
    struct Case {
        const char* what;
        uint64_t allocated;
        int32_t dimSize;
        std::size_t granted;
        uint32_t grant;
        uint32_t count;
        std::size_t held;   // dimSize afterwards
        bool blockMoved;    // the array was grown
        uint32_t made;      // strings made
        uint32_t disposed;  // strings disposed
        std::string reported;
        int refuse = 0;
        int64_t answer = -1;  // the block's size as the manager answers it (not above the truth), or the truth
        uint32_t notFit = 0;  // texts that did not fit
    };
    constexpr int64_t kE = sizeof(Element);
    const Case cases[] = {
        {"empty block of 8 bytes, grown", 0, 0, 0, 0, 3, 3, true, 3, 0, ""},
        {"nothing listed, nothing to grow", 0, 0, 0, 0, 0, 0, false, 0, 0, ""},
        {"as long as the list, strings that hold their texts: nothing asked", 3, 3, 3, 8, 3, 3, false, 0, 0, ""},
        {"as long as the list, strings too short: grown, not made", 3, 3, 3, 1, 3, 3, false, 0, 0, ""},
        {"room past dimSize: used, zeroed first", 4, 1, 1, 8, 3, 3, false, 2, 0, ""},
        {"longer than the list: lowered, strings disposed", 5, 5, 5, 8, 2, 2, false, 0, 3, ""},
        {"a failing call that lists nothing: emptied", 3, 3, 3, 8, 0, 0, false, 0, 3, ""},
        {"negative dimSize: holds nothing", 2, -4, 0, 0, 2, 2, false, 2, 0, ""},
        {"more than 256 entries in a slot table: 256", 0, 0, 0, 0, 300, 256, true, 256, 0, ""},
        {"growth refused: the whole elements the block holds", 2, 1, 1, 8, 5, 2, false, 1, 0,
         "hList: growing the block to " + BlockOf(5) + " bytes was refused (error 2); 2 elements written", 1},
        {"a string's growth refused: left as it was, and did not fit", 1, 1, 1, 1, 1, 1, false, 0, 0,
         "hList[0].text: growing the block to 6 bytes was refused (error 2); left as it was", 1, -1, 1},
        {"growth refused, a block a few bytes short of three elements: two", 3, 1, 1, 8, 5, 2, false, 1, 0,
         "hList: growing the block to " + BlockOf(5) + " bytes was refused (error 2); 2 elements written", 1,
         kAt + 3 * kE - 4},
        {"growth refused, a block of exactly its dimSize: dimSize as it was", 2, 2, 2, 8, 5, 2, false, 0, 0,
         "hList: growing the block to " + BlockOf(5) + " bytes was refused (error 2); 2 elements written", 1},
        {"a block a few bytes short of one more element than the list: nothing asked", 3, 2, 2, 8, 2, 2, false, 0, 0,
         "", 0, kAt + 3 * kE - 4},
        {"another type definition: nothing, even on a host that resizes", 2, 3, 2, 8, 3, 3, false, 0, 0,
         "hList: dimSize 3 needs a block of " + BlockOf(3) +
             " bytes for 16-byte TestCluster elements, the block holds " + BlockOf(2) +
             ": the array is not of TestCluster (check the type definition); no element written"},
    };
    const Listed listed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseHost(Offer::Everything);
        const brqtest::HandleLedger ledger;
        {
            HostList host(c.allocated, c.dimSize);
            std::vector<HostString> grants;
            for (std::size_t i = 0; i < c.granted; ++i) {
                auto h = static_cast<HostString>(hostsim::NewHandle(4 + c.grant));
                const uint32_t length = c.grant;
                std::memcpy(*h, &length, sizeof length);
                host.at(i).text = h;
                grants.push_back(h);
            }
            if (c.answer >= 0) {
                host.array.block().ReportSize(static_cast<std::size_t>(c.answer));
            }
            const uint8_t* before = host.array.block().data();
            hostsim::RefuseGrowth(c.refuse);
            const auto untouched = host.array.snapshot();
            uint32_t made = 0;
            uint32_t disposed = 0;
            uint32_t notFit = 0;
            const std::string output = brqtest::DebugOutputOf([&] {
                HostGuard guard("BRQ_Test", "hList");
                EXPECT_EQ(Fill(host.array.handle(), c.count, EntrySlots<Entry>(listed.table), guard), c.count);
                made = guard.made();
                disposed = guard.disposed();
                notFit = guard.textsNotFit();
            });
            EXPECT_EQ(notFit, c.notFit);
            hostsim::RefuseGrowth(0);
            EXPECT_EQ(host.array.dimSize(), static_cast<int32_t>(c.held));
            EXPECT_EQ(host.array.block().data() != before, c.blockMoved);
            EXPECT_EQ(made, c.made);
            EXPECT_EQ(disposed, c.disposed);
            EXPECT_EQ(output, Line(c.reported));
            const bool wrongType = c.reported.find("not of TestCluster") != std::string::npos;
            if (wrongType) {
                EXPECT_EQ(host.array.snapshot(), untouched) << "byte for byte";
                host.array.ClaimDimSize(static_cast<int32_t>(c.allocated));  // as LabVIEW knows it, to release it
            } else {
                for (std::size_t i = 0; i < c.held; ++i) {
                    EXPECT_EQ(host.at(i).value, 1000 + i) << "element " << i;
                    const bool fresh = i >= static_cast<std::size_t>(std::max(c.dimSize, 0));
                    EXPECT_EQ(host.at(i).other, fresh ? 0u : kHostFill) << "element " << i << ": a new one is zeroed";
                    if (c.refuse == 0 || c.reported.find("hList:") == 0) {
                        EXPECT_EQ(brqtest::TextIn(host.at(i).text), listed.entries[i].text) << "element " << i;
                    }
                }
                for (std::size_t i = c.held;
                     i < std::min<uint64_t>(c.allocated, static_cast<uint64_t>(std::max(c.dimSize, 0))); ++i) {
                    EXPECT_EQ(host.at(i).text, nullptr) << "element " << i << ": given back, slot null";
                }
            }
            hostsim::ReleaseAsLabVIEW(host.array.handle(), sizeof(Element), {offsetof(Element, text)});
        }
        ledger.ExpectClean();
    }
}

// A memory manager that lacks any one of the three functions that change
// handles, or the check, is no host that resizes: nothing grows, nothing is
// made, what does not fit is left and counted, and nothing is disposed.
TEST_F(HostRules, FourOfTheFiveFunctionsNeverResize) {
    using brisquel::host::MemoryManagerFunctions;
    const Listed listed;
    for (int missing = 0; missing < 4; ++missing) {
        MemoryManagerFunctions four = brqtest::AllFunctions();
        const char* name = missing == 0   ? "DSCheckHandle"
                           : missing == 1 ? "DSSetHandleSize"
                           : missing == 2 ? "DSNewHandle"
                                          : "DSDisposeHandle";
        SCOPED_TRACE(std::string("without ") + name);
        switch (missing) {
        case 0:
            four.checkHandle = nullptr;
            break;
        case 1:
            four.setHandleSize = nullptr;
            break;
        case 2:
            four.newHandle = nullptr;
            break;
        default:
            four.disposeHandle = nullptr;
            break;
        }
        brisquel::host::UseMemoryManagerForTesting(&four);
        const brqtest::HandleLedger ledger;
        {
            hostsim::Handle live = hostsim::Handle::WithoutBlock();
            const auto hArray = static_cast<HostArray>(live.get());
            HostList lower(3, 3);
            HostString slot = nullptr;
            const char text[16] = "abc";
            uint32_t notMade = 0;
            const std::string output = brqtest::DebugOutputOf([&] {
                HostGuard guard("BRQ_Test", "hList");
                EXPECT_FALSE(guard.resizes());
                EXPECT_EQ(Fill(hArray, 2, EntrySlots<Entry>(listed.table), guard), 2u);
                EXPECT_EQ(Fill(lower.array.handle(), 1, EntrySlots<Entry>(listed.table), guard), 1u);
                CopyToHostString(text, slot, guard, FieldName{"text"});
                notMade = guard.textsNotMade();
                EXPECT_EQ(guard.grown() + guard.made() + guard.disposed(), 0u);
            });
            EXPECT_EQ(*hArray, nullptr) << "not grown";
            EXPECT_EQ(lower.array.dimSize(), 3) << "not lowered";
            EXPECT_EQ(slot, nullptr) << "no string made";
            EXPECT_EQ(notMade, 2u) << "the lowered array's first text and the slot's";
            EXPECT_EQ(output, "");
        }
        ledger.ExpectClean();
    }
}

// An empty array in every form LabVIEW may hand it over: a null handle stays
// empty (nothing can be made for a handle passed by value); a live handle
// whose block is null grows on a host that resizes and is empty on any
// other; the library's count is returned either way.
TEST_F(HostRules, EmptyArrays) {
    const Listed listed;
    for (const Offer offer : {Offer::Nothing, Offer::Size, Offer::SizeAndCheck, Offer::Everything}) {
        for (const bool nullBlock : {false, true}) {
            SCOPED_TRACE(std::string(brqtest::OfferName(offer)) + (nullBlock ? ", null block" : ", null handle"));
            UseHost(offer);
            const brqtest::HandleLedger ledger;
            {
                hostsim::Handle live = hostsim::Handle::WithoutBlock();
                const auto hArray = nullBlock ? static_cast<HostArray>(live.get()) : nullptr;
                uint64_t filled = 0;
                const std::string output = brqtest::DebugOutputOf([&] {
                    HostGuard guard("BRQ_Test", "hList");
                    EXPECT_EQ(Fill(hArray, 2, EntrySlots<Entry>(listed.table), guard), 2u);
                    filled = guard.filled();
                });
                EXPECT_EQ(output, "");
                const bool grows = offer == Offer::Everything && nullBlock;
                EXPECT_EQ(filled, grows ? 2u : 0u);
                if (grows) {
                    ASSERT_NE(*hArray, nullptr);
                    EXPECT_EQ(brqtest::DimSizeIn(hArray), 2);
                    EXPECT_EQ(hostsim::HandleSize(hArray), kAt + 2 * int64_t{sizeof(Element)});
                    hostsim::ReleaseAsLabVIEW(hArray, sizeof(Element), {offsetof(Element, text)});
                }
            }
            ledger.ExpectClean();
        }
    }
}

// An array handle that is no handle (a number in its place) is an empty
// array, and nothing is read through it.
TEST_F(HostRules, ArrayThatIsNoHandle) {
    const Listed listed;
    for (const Offer offer : {Offer::SizeAndCheck, Offer::Everything}) {
        SCOPED_TRACE(brqtest::OfferName(offer));
        UseHost(offer);
        const auto wild = reinterpret_cast<HostArray>(uintptr_t{BRQ_ABI(0x0000000400000001, 0x00040001)});
        const std::string output =
            brqtest::DebugOutputOf([&] { EXPECT_EQ(Fill(wild, 2, EntrySlots<Entry>(listed.table)), 2u); });
        EXPECT_EQ(output, Line(std::string(BRQ_ABI("hList: 0x0000000400000001", "hList: 0x0000000000040001")) +
                               " is no handle the memory manager knows; taken as an empty "
                               "array"));
    }
}

// Lowering an array gives back every string slot of the elements it no
// longer holds, and only what the memory manager vouches for: a number in a
// string's place (the other reading of a union element) is set to null, not
// disposed.
TEST_F(HostRules, LoweringDisposesOnlyHandles) {
    UseHost(Offer::Everything);
    const Listed listed;
    const brqtest::HandleLedger ledger;
    {
        HostList host(3, 3);
        host.at(0).text = static_cast<HostString>(hostsim::NewHandle(8));
        host.at(1).text = reinterpret_cast<HostString>(uintptr_t{0xC0A80101});
        host.at(2).text = static_cast<HostString>(hostsim::NewHandle(8));
        for (const std::size_t i : {std::size_t{0}, std::size_t{2}}) {
            const uint32_t length = 4;
            std::memcpy(*host.at(i).text, &length, sizeof length);
        }
        uint32_t disposed = 0;
        brqtest::DebugOutputOf([&] {
            HostGuard guard("BRQ_Test", "hList");
            Fill(host.array.handle(), 1, EntrySlots<Entry>(listed.table), guard);
            disposed = guard.disposed();
        });
        EXPECT_EQ(host.array.dimSize(), 1);
        EXPECT_EQ(disposed, 1u);
        EXPECT_EQ(host.at(1).text, nullptr);
        EXPECT_EQ(host.at(2).text, nullptr);
        hostsim::ReleaseAsLabVIEW(host.array.handle(), sizeof(Element), {offsetof(Element, text)});
    }
    ledger.ExpectClean();
}

// A list whose slot 3 is null although the count says 6: the null slot ends
// the walk, nothing behind it is read, and the walk stops at the capacity
// too. The guard learns how many elements were filled, for the trace.
TEST_F(HostRules, NullSlotEndsTheWalk) {
    std::array<Entry, 6> entries{};
    Entry* slots[8] = {};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].value = static_cast<uint32_t>(1000 + i);
        slots[i] = i == 3 ? nullptr : &entries[i];
    }
    struct Case {
        Offer offer;
        uint64_t capacity;
        std::size_t written;
    };
    for (const Case& c :
         {Case{Offer::Nothing, 0, 0}, Case{Offer::Nothing, 2, 2}, Case{Offer::Nothing, 6, 3}, Case{Offer::Size, 3, 3},
          Case{Offer::Size, 6, 3}, Case{Offer::Everything, 6, 3}, Case{Offer::Everything, 0, 3}}) {
        SCOPED_TRACE(std::string(brqtest::OfferName(c.offer)) + ", capacity " + std::to_string(c.capacity));
        UseHost(c.offer);
        const brqtest::HandleLedger ledger;
        {
            HostList host(c.capacity, static_cast<int32_t>(c.capacity));
            std::string output = brqtest::DebugOutputOf([&] {
                HostGuard guard("BRQ_Test", "hList");
                EXPECT_EQ(Fill(host.array.handle(), 6, EntrySlots(slots), guard), 6u);
                EXPECT_EQ(guard.filled(), c.written);
            });
            EXPECT_EQ(output, "");
            for (std::size_t i = 0; i < c.written; ++i) {
                EXPECT_EQ(host.at(i).value, 1000 + i);
            }
            if (c.offer == Offer::Everything) {
                EXPECT_EQ(host.array.dimSize(), static_cast<int32_t>(c.written)) << "exactly what was written";
                hostsim::ReleaseAsLabVIEW(host.array.handle(), sizeof(Element), {offsetof(Element, text)});
            }
        }
        ledger.ExpectClean();
    }
}

// A contiguous run knows no 256-slot bound: only the count and the capacity
// limit it. No run at all, whatever the count claims, reads nothing.
TEST_F(HostRules, ContiguousRunIsBoundedByCountAndCapacityOnly) {
    const Listed listed;
    HostList host(300, 300);
    EXPECT_EQ(Fill(host.array.handle(), 300, EntryRun<Entry>(listed.entries.data())), 300u);
    for (std::size_t i = 0; i < 300; ++i) {
        EXPECT_EQ(host.at(i).value, 1000 + i);
    }
    HostList none(4, 4);
    EXPECT_EQ(Fill(none.array.handle(), 5, EntryRun<Entry>(nullptr)), 5u);
    EXPECT_EQ(none.at(0).value, kHostFill);
}

// One line per call, however many rules the guard changed; the first
// change is named and the others counted.
TEST_F(HostRules, OneLinePerCallNamingTheFirstChange) {
    UseHost(Offer::Size);
    HostText first(3, 10, "abc");
    HostText second(3, 10, "abc");
    HostText third(3, 10, "abc");
    char field[16] = {};
    const std::string output = brqtest::DebugOutputOf([&] {
        HostGuard guard("BRQ_Test", "pCluster");
        CopyFromHostString(first.string.handle(), field, guard, FieldName{"chText", 0});
        CopyFromHostString(second.string.handle(), field, guard, FieldName{"chText", 1});
        guard.MoveTo("hList");
        guard.AtElement(4);
        CopyFromHostString(third.string.handle(), field, guard, FieldName{"chOther"});
    });
    EXPECT_EQ(output, Line("pCluster.chText[0]: length 10 needs a block of 14 bytes, the block holds 7; read as an "
                           "empty text (and 2 more changes in this call)"));
}

}  // namespace
