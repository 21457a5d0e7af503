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
#include "host_sim/host_memory.h"
#include "support/debug_output.h"

namespace {

using brisquel::host::CopyFromHostString;
using brisquel::host::CopyToHostString;
using brisquel::host::EntryRun;
using brisquel::host::EntrySlots;
using brisquel::host::FieldName;
using brisquel::host::FillHostArray;
using brisquel::host::HostGuard;
using brisquel::host::UseMemoryManagerForTesting;

// What the memory manager answers for the row's block: nothing (the process
// has none), the truth, or a given size.
struct Manager {
    bool present;
    std::optional<int64_t> answer;  // unset: the block's real size
};
const Manager kNone{false, std::nullopt};
const Manager kTruthful{true, std::nullopt};
Manager Answers(int64_t size) { return Manager{true, size}; }

void Apply(const Manager& m, hostsim::Block& block) {
    UseMemoryManagerForTesting(m.present ? &hostsim::HandleSize32 : nullptr);
    if (m.answer) {
        block.ReportSize(static_cast<std::size_t>(*m.answer));
    }
}

class HostRules : public ::testing::Test {
protected:
    void TearDown() override { UseMemoryManagerForTesting(nullptr); }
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
        {"as long as the field: never cut", kNone, 16, 16, std::string(16, 'g'), "", ""},
        {"empty", kNone, 0, 0, "", "", ""},
        {"ends at an embedded zero", kNone, 7, 7, std::string("abc\0def", 7), "abc", ""},
        {"length of 2^31: unsigned, too long", kNone, 8, 0x80000000u, "abcdefgh", "", ""},
        {"length of all ones", kNone, 8, 0xFFFFFFFFu, "abcdefgh", "", ""},
        {"truthful manager", kTruthful, 3, 3, "abc", "abc", ""},
        {"re-used: shorter than its block", kTruthful, 16, 3, "abcdef", "abc", ""},
        {"length beyond the block", kTruthful, 3, 10, "abc", "",
         "pCluster.chText: length 10 needs a block of 14 bytes, the block holds 7; read as an empty text"},
        {"length beyond the block and the field", kTruthful, 3, 20, "abc", "", ""},
        {"block without room for the length", Answers(3), 0, 0, "", "",
         "pCluster.chText: block of 3 bytes has no room for the length; read as an empty text"},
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
        std::string reported;
    };
    const std::string z4(4, '\0');
    const std::string sixteen(16, 's');
    const Case cases[] = {
        {"room to spare", kNone, 10, 10, "abcd", "abcd" + std::string(6, '\0'), 4, ""},
        {"exactly the room: no terminator", kNone, 4, 4, "abcd", "abcd", 4, ""},
        {"too little room: left as it was", kNone, 3, 3, "abcd", "XXX", 3, ""},
        {"empty text", kNone, 5, 5, "", std::string(5, '\0'), 0, ""},
        {"a full field, no zero byte", kNone, 16, 16, sixteen, sixteen, 16, ""},
        {"re-used, no manager: the length is the room", kNone, 16, 3, "abcd", std::string(16, 'X'), 3, ""},
        {"truthful manager", kTruthful, 10, 10, "abcd", "abcd" + std::string(6, '\0'), 4, ""},
        {"re-used: the block is the room", kTruthful, 16, 3, "abcd", "abcd" + std::string(12, 'X'), 4, ""},
        {"re-used: zero bytes up to the old length", kTruthful, 16, 8, "abcd", "abcd" + z4 + std::string(8, 'X'), 4,
         ""},
        {"block shorter than the text", kTruthful, 3, 3, "abcd", "XXX", 3, ""},
        {"length beyond the block, text too long for it", kTruthful, 4, 64, "CVG12A0001", "XXXX", 64,
         "pCluster.chText: length 64 needs a block of 68 bytes, the block holds 8; left as it was"},
        {"length beyond the block, text fits it", kTruthful, 4, 64, "ab", std::string("ab\0\0", 4), 2,
         "pCluster.chText: length 64 needs a block of 68 bytes, the block holds 8; text written, zero bytes only "
         "up to the block's end"},
        {"block without room for the length", Answers(2), 4, 4, "ab", "XXXX", 4,
         "pCluster.chText: block of 2 bytes has no room for the length; left as it was"},
        {"negative answer", Answers(-4), 4, 4, "ab", "XXXX", 4,
         "pCluster.chText: the memory manager reports -4 bytes for the block; left as it was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HostText host(c.allocated, c.length, "");
        Apply(c.manager, host.string.block());
        char field[16] = {};
        std::memcpy(field, c.field.data(), c.field.size());
        const std::string output = brqtest::DebugOutputOf([&] {
            HostGuard guard("BRQ_Test", "pCluster");
            CopyToHostString(field, host.string.handle(), guard, FieldName{"chText"});
        });
        EXPECT_EQ(host.string.allocatedBytes(), c.bytes);
        EXPECT_EQ(host.string.length(), c.lengthAfter);
        EXPECT_EQ(output, Line(c.reported));
    }
}

// An empty string as LabVIEW passes one, a null handle or a null block:
// inbound an empty text, outbound skipped, and the memory manager is never
// asked (host_sim's, like LabVIEW's, would abort on it).
TEST_F(HostRules, EmptyStringsAreNeverMeasured) {
    for (const Manager& m : {kNone, kTruthful}) {
        UseMemoryManagerForTesting(m.present ? &hostsim::HandleSize32 : nullptr);
        HostStringBlock* noBlock = nullptr;
        for (HostString empty : {static_cast<HostString>(nullptr), &noBlock}) {
            char field[16] = {};
            const char text[16] = "abc";
            const std::string output = brqtest::DebugOutputOf([&] {
                HostGuard guard("BRQ_Test", "pCluster");
                CopyFromHostString(empty, field, guard, FieldName{"chText"});
                CopyToHostString(text, empty, guard, FieldName{"chText"});
            });
            EXPECT_EQ(std::string(field, sizeof field), std::string(16, '\0'));
            EXPECT_EQ(output, "");
        }
    }
}

// --------------------------------------------------------------- array fill

struct Entry {
    uint32_t value;
};
struct Element {
    uint32_t value;
    uint32_t other;
    uint64_t more;
};
static_assert(sizeof(Element) == 16);
constexpr uint32_t kHostFill = 0xA5A5A5A5u;

// Element i holds entry i's value for i < written; the rest keep the host's.
void ExpectFilled(hostsim::Array& array, std::size_t allocated, std::size_t written) {
    for (std::size_t i = 0; i < allocated; ++i) {
        EXPECT_EQ(array.as<Element>(i).value, i < written ? 1000 + i : kHostFill) << "element " << i;
        EXPECT_EQ(array.as<Element>(i).other, kHostFill) << "element " << i << ": not the fill's to write";
    }
}

template <typename Entries>
uint32_t Fill(HostArray hArray, uint32_t count, const Entries& entries) {
    HostGuard guard("BRQ_Test", "hList");
    return FillHostArray<Element>(guard, count, entries, hArray, [](const Entry& entry, Element& element, HostGuard&) {
        element.value = entry.value;
    });
}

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
        {"count beyond the block", kTruthful, 3, 5, 5, 3,
         "hList: count 5 of 16-byte elements, the block holds 56 bytes; 3 elements used"},
        {"count beyond the block, entries within it", kTruthful, 3, 5, 3, 3, ""},
        {"count of all ones", kTruthful, 3, INT32_MAX, 4, 3,
         "hList: count 2147483647 of 16-byte elements, the block holds 56 bytes; 3 elements used"},
        {"block with 4 spare bytes", Answers(8 + 3 * 16 + 4), 3, 5, 5, 3,
         "hList: count 5 of 16-byte elements, the block holds 60 bytes; 3 elements used"},
        {"block with 7 spare bytes", Answers(8 + 3 * 16 + 7), 3, 5, 5, 3,
         "hList: count 5 of 16-byte elements, the block holds 63 bytes; 3 elements used"},
        {"block without room for the count", Answers(7), 3, 3, 3, 0,
         "hList: block of 7 bytes has no room for the count; no element written"},
        {"negative answer", Answers(-8), 3, 3, 3, 0,
         "hList: the memory manager reports -8 bytes for the block; no element written"},
    };
    std::array<Entry, 300> entries{};
    Entry* table[256] = {};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].value = static_cast<uint32_t>(1000 + i);
        if (i < 256) {
            table[i] = &entries[i];
        }
    }
    for (const Case& c : cases) {
        for (const bool run : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (run ? ", contiguous run" : ", slot table"));
            if (run && c.count > 256) {
                continue;  // a run knows no 256-slot bound: below
            }
            hostsim::Array array(c.allocated, sizeof(Element), 0xA5);
            array.ClaimDimSize(c.dimSize);
            Apply(c.manager, array.block());
            const auto before = array.snapshot();
            uint32_t reported = 0;
            const std::string output = brqtest::DebugOutputOf([&] {
                reported = run ? Fill(array.handle(), c.count, EntryRun<Entry>(entries.data()))
                               : Fill(array.handle(), c.count, EntrySlots<Entry>(table));
            });
            EXPECT_EQ(reported, c.count) << "the library's count, not the number written";
            EXPECT_EQ(std::memcmp(array.snapshot().data(), before.data(), 8), 0) << "count and padding unchanged";
            ExpectFilled(array, c.allocated, c.written);
            EXPECT_EQ(output, Line(c.reported));
        }
    }
}

// An empty array, as LabVIEW passes one: no element, no question to the
// memory manager, the library's count returned.
TEST_F(HostRules, EmptyArraysHoldNothing) {
    const Entry entry{1000};
    Entry* const slots[2] = {const_cast<Entry*>(&entry), const_cast<Entry*>(&entry)};
    for (const Manager& m : {kNone, kTruthful}) {
        UseMemoryManagerForTesting(m.present ? &hostsim::HandleSize32 : nullptr);
        HostArrayBlock* noBlock = nullptr;
        for (HostArray empty : {static_cast<HostArray>(nullptr), &noBlock}) {
            const std::string output =
                brqtest::DebugOutputOf([&] { EXPECT_EQ(Fill(empty, 2, EntrySlots(slots)), 2u); });
            EXPECT_EQ(output, "");
        }
    }
}

// A list whose slot 3 is null although the count says 6: the null slot ends
// the walk, nothing behind it is read, and the walk stops at the capacity
// too. The guard learns how many elements were filled, for the trace.
TEST_F(HostRules, NullSlotEndsTheWalk) {
    std::array<Entry, 6> entries{};
    Entry* listed[8] = {};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].value = static_cast<uint32_t>(1000 + i);
        listed[i] = i == 3 ? nullptr : &entries[i];
    }
    for (const auto& [capacity, written] : {std::pair<uint64_t, std::size_t>{0, 0}, {2, 2}, {6, 3}}) {
        SCOPED_TRACE("capacity " + std::to_string(capacity));
        hostsim::Array array(capacity, sizeof(Element), 0xA5);
        HostGuard guard("BRQ_Test", "hList");
        EXPECT_EQ(FillHostArray<Element>(
                      guard, 6, EntrySlots(listed), array.handle(),
                      [](const Entry& entry, Element& element, HostGuard&) { element.value = entry.value; }),
                  6u);
        EXPECT_EQ(guard.filled(), written);
        ExpectFilled(array, capacity, written);
    }
}

// A contiguous run knows no 256-slot bound: only the count and the capacity
// limit it. No run at all, whatever the count claims, reads nothing.
TEST_F(HostRules, ContiguousRunIsBoundedByCountAndCapacityOnly) {
    std::vector<Entry> run(300);
    for (std::size_t i = 0; i < run.size(); ++i) {
        run[i].value = static_cast<uint32_t>(1000 + i);
    }
    hostsim::Array array(300, sizeof(Element), 0xA5);
    EXPECT_EQ(Fill(array.handle(), 300, EntryRun<Entry>(run.data())), 300u);
    ExpectFilled(array, 300, 300);
    hostsim::Array none(4, sizeof(Element), 0xA5);
    EXPECT_EQ(Fill(none.handle(), 5, EntryRun<Entry>(nullptr)), 5u);
    ExpectFilled(none, 4, 0);
}

// One line per call, however many rules the guard changed; the first
// change is named and the others counted.
TEST_F(HostRules, OneLinePerCallNamingTheFirstChange) {
    UseMemoryManagerForTesting(&hostsim::HandleSize32);
    HostText first(3, 10, "abc");
    HostText second(3, 10, "abc");
    HostText third(3, 10, "abc");
    char field[16] = {};
    const std::string output = brqtest::DebugOutputOf([&] {
        HostGuard guard("BRQ_Test", "pCluster");
        CopyFromHostString(first.string.handle(), field, guard, FieldName{"chText", 0});
        CopyFromHostString(second.string.handle(), field, guard, FieldName{"chText", 1});
        guard.Enter("hList");
        guard.AtElement(4);
        CopyFromHostString(third.string.handle(), field, guard, FieldName{"chOther"});
    });
    EXPECT_EQ(output, Line("pCluster.chText[0]: length 10 needs a block of 14 bytes, the block holds 7; read as an "
                           "empty text (and 2 more changes in this call)"));
}

}  // namespace
