// The two text rules and the host array fill, through their boundaries.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_memory.h"
#include "support/host_fixture.h"

namespace {

using brisquel::host::CopyFromHostString;
using brisquel::host::CopyToHostString;
using brisquel::host::EntryRun;
using brisquel::host::EntrySlots;
using brisquel::host::FillHostArray;
using brisquel::host::HostArrayView;
using brisquel::host::NullSlot;
using brqtest::TestArray;
using brqtest::TestString;

// Exercises the string copies in both directions and the array fill in their forms without a
// HostGuard. Each case builds a host block with TestString or TestArray, makes the call, and
// compares the whole field or block afterwards, so a stray write shows as well as a wrong result.
// Letters supplies the text for the string cases, while the fill tests share FillCase, the Entry
// and Element pair and ExpectFilled. No test depends on what another one leaves behind.
constexpr std::array<std::size_t, 5> kFieldSizes = {16, 32, 48, 64, 256};

std::string Letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        // The letters repeat after 26, so a length of 28 ends in "zab". No byte is ever zero,
        // which makes the text exactly n bytes long wherever it is measured up to a NUL.
        s.push_back(static_cast<char>('a' + i % 26));
    }
    return s;
}

// ------------------------------------------------------------------ inbound

TEST(CopyFromHostString, CarriesTextShorterThanFieldAndNothingElse) {
    for (std::size_t n : kFieldSizes) {
        // For a 16-byte field these lengths are 0, 1, 15, 16, 17 and 32. The limit lies between 15
        // and 16, because the field needs one byte for its terminator.
        for (std::size_t length : {std::size_t{0}, std::size_t{1}, n - 1, n, n + 1, 2 * n}) {
            SCOPED_TRACE("field " + std::to_string(n) + ", host length " + std::to_string(length));
            TestString host(Letters(length));
            std::string field(n, '\0');
            CopyFromHostString(host.handle(), field.data(), n);

            std::string expected(n, '\0');
            // A text that does not fit is dropped whole, not cut: 15 letters arrive in a 16-byte
            // field, but 16 letters leave it all zeros.
            if (length < n) {
                std::memcpy(expected.data(), Letters(length).data(), length);
            }
            EXPECT_EQ(field, expected);
            EXPECT_EQ(field[n - 1], '\0') << "the field always keeps its terminator";
            EXPECT_EQ(host.text(), Letters(length)) << "the host string is only read";
        }
    }
}

TEST(CopyFromHostString, StopsAtEmbeddedZeroByte) {
    // The length 7 has to be given, since a string built from the literal alone would end at the
    // zero byte and never hold "def".
    TestString host(std::string("abc\0def", 7));
    char field[32] = {};
    CopyFromHostString(host.handle(), field);
    // 3 letters and 29 zeros make up the 32 bytes, so any of "def" carried past the zero byte
    // would fail the comparison.
    EXPECT_EQ(std::string(field, sizeof field), std::string("abc") + std::string(29, '\0'));
}

// Lengths of 2^31 and more compare as unsigned: they are at least any
// field's size, so nothing is read. Read as signed they would be negative,
// "shorter" than the field, and the copy would run over the 8 real bytes.
TEST(CopyFromHostString, LengthsFrom2To31OnAreTooLongAndNeverRead) {
    for (const uint32_t claimed : {0x80000000u, 0x80000010u, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
        for (std::size_t n : kFieldSizes) {
            SCOPED_TRACE("length " + std::to_string(claimed) + ", field " + std::to_string(n));
            TestString host("abcdefgh");
            // Only the length field is changed after construction; the block still has the eight
            // letters it was made with.
            reinterpret_cast<HostStringBlock*>(*host.handle())->cnt = claimed;
            std::string field(n, '\0');
            CopyFromHostString(host.handle(), field.data(), n);
            EXPECT_EQ(field, std::string(n, '\0'));
            // The copy must not correct the false length either, as the inbound direction only
            // reads.
            EXPECT_EQ(host.length(), claimed);
        }
    }
}

TEST(CopyFromHostString, NullHandleOrBlockReadsAsEmpty) {
    char field[16] = {};
    CopyFromHostString(nullptr, field);
    // The second form of an empty string: the handle is a valid address, but the block pointer
    // stored there is null.
    HostStringBlock* noBlock = nullptr;
    CopyFromHostString(&noBlock, field);
    EXPECT_EQ(std::string(field, sizeof field), std::string(16, '\0'));
}

// ----------------------------------------------------------------- outbound

struct OutboundCase {
    std::size_t textLength;  // of the field's text; == field size means no NUL
    int hostDelta;           // host length = text length + delta
};

TEST(CopyToHostString, WritesOnlyWhereTheHostMadeRoom) {
    // Every row with a delta of -1 has at least one byte of text, so the host length computed
    // below never goes under zero and wraps in the cast; {1, -1} gives a host length of 0.
    const OutboundCase cases[] = {{0, 0}, {0, 5}, {4, 6}, {4, 0}, {4, -1}, {1, -1}};
    for (std::size_t n : kFieldSizes) {
        std::vector<OutboundCase> all(std::begin(cases), std::end(cases));
        all.push_back({n - 1, 0});
        all.push_back({n - 1, 3});
        all.push_back({n, 0});  // a full field: its text is all N bytes
        all.push_back({n, 9});
        all.push_back({n, -1});
        for (const OutboundCase& c : all) {
            const auto hostLength = static_cast<uint32_t>(static_cast<int>(c.textLength) + c.hostDelta);
            SCOPED_TRACE("field " + std::to_string(n) + ", text " + std::to_string(c.textLength) + ", host " +
                         std::to_string(hostLength));
            std::string field(n, '\0');
            // With a text length of n this overwrites every zero of the field, leaving no NUL
            // within its n bytes. Shorter texts are ended by the zeros already there.
            std::memcpy(field.data(), Letters(c.textLength).data(), c.textLength);
            // Letters yields only lower-case characters, so a remaining 'X' is a byte the copy did
            // not touch.
            TestString host(hostLength, 'X');
            CopyToHostString(field.data(), n, host.handle());

            // Equal lengths are enough because the host string carries its length and needs no
            // terminator: 4 letters fit a host length of 4.
            if (hostLength >= c.textLength) {
                EXPECT_EQ(host.length(), c.textLength);
                // The room left over is zeroed up to the old length. Text 4 in host length 10
                // gives "abcd", six zero bytes and a new length of 4.
                EXPECT_EQ(host.allocatedBytes(), Letters(c.textLength) + std::string(hostLength - c.textLength, '\0'));
            } else {
                EXPECT_EQ(host.length(), hostLength) << "too short: unchanged";
                EXPECT_EQ(host.allocatedBytes(), std::string(hostLength, 'X'));
            }
            EXPECT_TRUE(host.guardIntact()) << "nothing written at or beyond the host's length";
        }
    }
}

TEST(CopyToHostString, TextEndsAtFirstZeroOfTheField) {
    char field[16] = {};
    // Nine bytes are the four letters, the zero and "junk"; the literal's own terminator is not
    // copied.
    std::memcpy(field, "abcd\0junk", 9);
    TestString host(10, 'X');
    CopyToHostString(field, host.handle());
    EXPECT_EQ(host.length(), 4u);
    EXPECT_EQ(host.allocatedBytes(), std::string("abcd") + std::string(6, '\0'));
}

TEST(CopyToHostString, FullFieldIsNotReadPastItsEnd) {
    // Two adjacent 16-byte fields: the first has no NUL, so its text is its
    // 16 bytes and the second field's bytes are not part of it.
    struct {
        char serial[16];
        char user[16];
    } record;
    std::memcpy(record.serial, "0123456789ABCDEF", 16);
    // The fifth byte is the NUL, so a read running on from serial would stop here after 20
    // characters.
    std::memcpy(record.user, "user", 5);
    // 20 bytes is exactly room for both fields' text, 16 + 4. An overlong read would therefore be
    // written and show up in the comparison, instead of being refused for lack of room.
    TestString host(20, 'X');
    CopyToHostString(record.serial, host.handle());
    EXPECT_EQ(host.text(), "0123456789ABCDEF");
}

TEST(CopyToHostString, NullHandleOrBlockIsSkipped) {
    char field[16] = "text";
    CopyToHostString(field, nullptr);
    HostStringBlock* noBlock = nullptr;
    CopyToHostString(field, &noBlock);
    // There is no host text to compare; the test passes if both calls return without touching
    // memory through a null pointer.
    SUCCEED();
}

// --------------------------------------------------------------- array fill

struct Entry {
    uint32_t value;
};
struct Element {
    uint32_t value;
    // The fill callbacks never set this field, so it must keep the host's pattern even in elements
    // that were filled.
    uint32_t hostOwn;
};

struct FillCase {
    // The number of entries the library claims, which may be more than a slot table can list.
    uint32_t count;
    uint64_t capacity;
    // The smallest of count, capacity and, for a slot table, its 256 slots: count 5 with capacity
    // 3 gives 3, and 300 with 300 gives 256.
    std::size_t expectWritten;
};

// Elements whose value says which entry filled them; 0xA5A5A5A5 is the host's.
void ExpectFilled(TestArray& array, uint64_t capacity, std::size_t written) {
    for (std::size_t i = 0; i < capacity; ++i) {
        const Element& e = array.as<Element>(i);
        EXPECT_EQ(e.hostOwn, 0xA5A5A5A5u);
        // With capacity 10 and 2 written, elements 0 and 1 hold 1000 and 1001, and elements 2 to 9
        // still hold the pattern.
        EXPECT_EQ(e.value, i < written ? 1000 + i : 0xA5A5A5A5u) << "element " << i;
    }
    EXPECT_TRUE(array.guardIntact());
}

TEST(FillHostArray, WritesUpToCountListSizeAndCapacity) {
    std::array<Entry, 256> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].value = static_cast<uint32_t>(1000 + i);
    }
    const FillCase cases[] = {
        {0, 4, 0}, {3, 0, 0}, {5, 3, 3}, {2, 10, 2}, {256, 256, 256}, {300, 300, 256},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", capacity " + std::to_string(c.capacity));
        // Slots at and beyond the count are null: reading one would crash.
        Entry* listed[256] = {};
        // The limit of 256 keeps this set-up inside both arrays in the row whose count is 300.
        for (std::size_t i = 0; i < std::min<std::size_t>(c.count, 256); ++i) {
            listed[i] = &entries[i];
        }
        TestArray array(c.capacity, sizeof(Element));
        const auto before = array.snapshot();
        std::size_t calls = 0;
        const uint32_t reported =
            FillHostArray<Element>(c.count, EntrySlots(listed, NullSlot::Trusted), HostArrayView(array.handle()),
                                   [&](const Entry& entry, Element& element, uint64_t capacity) {
                                       // The callback is given the capacity of the whole array,
                                       // the same for each element, not the room that remains.
                                       EXPECT_EQ(capacity, c.capacity);
                                       element.value = entry.value;
                                       ++calls;
                                   });
        EXPECT_EQ(reported, c.count) << "the library's count, not the number written";
        EXPECT_EQ(calls, c.expectWritten);
        const auto after = array.snapshot();
        // The first 8 bytes of the block hold the capacity, which must stay the host's number even
        // when fewer elements were filled.
        EXPECT_EQ(std::memcmp(after.data(), before.data(), 8), 0) << "capacity never written";
        ExpectFilled(array, c.capacity, c.expectWritten);
    }
}

// A list whose slot 3 is null although the count says 6. Each reached entry
// is announced before its capacity test, also past the capacity; the null
// slot ends the walk and nothing behind it is read.
TEST(FillHostArray, NullSlotEndsTheWalkAndHookSeesEveryReachedEntry) {
    std::array<Entry, 6> entries{};
    Entry* listed[8] = {};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].value = static_cast<uint32_t>(1000 + i);
        // Slots 4 and 5 point to real entries, so a walk that skipped the null slot instead of
        // ending there would write 1004 and 1005.
        listed[i] = i == 3 ? nullptr : &entries[i];
    }
    struct Case {
        uint64_t capacity;
        std::size_t written;
        // "r" marks an entry announced to the hook and "w" one written, each with its index.
        // Keeping both in one string checks their order as well as their number.
        std::string events;
    };
    // At capacity 2, entry 2 is still announced but has no element to go into, and entry 3 is the
    // null slot, so the record ends with r2.
    const Case cases[] = {
        {0, 0, "r0 r1 r2 "},
        {2, 2, "r0 w0 r1 w1 r2 "},
        {6, 3, "r0 w0 r1 w1 r2 w2 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("capacity " + std::to_string(c.capacity));
        TestArray array(c.capacity, sizeof(Element));
        std::string events;
        const uint32_t reported = FillHostArray<Element>(
            6, EntrySlots(listed, NullSlot::EndsWalk), HostArrayView(array.handle()),
            [&](const Entry& entry, Element& element, uint64_t) {
                element.value = entry.value;
                events += "w" + std::to_string(entry.value - 1000) + " ";
            },
            [&](const Entry& entry) { events += "r" + std::to_string(entry.value - 1000) + " "; });
        // The count is returned as given, although only three entries can be reached.
        EXPECT_EQ(reported, 6u);
        EXPECT_EQ(events, c.events);
        ExpectFilled(array, c.capacity, c.written);

        // Without a hook the same walk stops at the capacity or the null slot.
        TestArray plain(c.capacity, sizeof(Element));
        std::size_t calls = 0;
        FillHostArray<Element>(6, EntrySlots(listed, NullSlot::EndsWalk), HostArrayView(plain.handle()),
                               [&](const Entry& entry, Element& element, uint64_t) {
                                   element.value = entry.value;
                                   ++calls;
                               });
        EXPECT_EQ(calls, c.written);
        ExpectFilled(plain, c.capacity, c.written);
    }
}

// A contiguous run knows no 256-slot bound: only the count limits it.
TEST(FillHostArray, ContiguousRunIsBoundedByCountAndCapacityOnly) {
    // 300 entries are more than a slot table's 256, so a bound wrongly applied to runs would leave
    // elements 256 to 299 unfilled.
    std::vector<Entry> run(300);
    for (std::size_t i = 0; i < run.size(); ++i) {
        run[i].value = static_cast<uint32_t>(1000 + i);
    }
    // The row with capacity 400 checks the count as the limit, elements 300 to 399 keeping the
    // host's pattern; the row with capacity 10 checks the capacity.
    const FillCase cases[] = {{300, 300, 300}, {300, 400, 300}, {300, 10, 10}, {0, 4, 0}, {7, 0, 0}};
    for (const FillCase& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count) + ", capacity " + std::to_string(c.capacity));
        TestArray array(c.capacity, sizeof(Element));
        const uint32_t reported =
            FillHostArray<Element>(c.count, EntryRun<Entry>(run.data()), HostArrayView(array.handle()),
                                   [](const Entry& entry, Element& element, uint64_t) { element.value = entry.value; });
        EXPECT_EQ(reported, c.count);
        ExpectFilled(array, c.capacity, c.expectWritten);
    }
    // No run at all, whatever the count claims: nothing is read or written.
    TestArray array(4, sizeof(Element));
    // The callback would store 0, which differs from the host's pattern, so a single call of it
    // would fail ExpectFilled.
    const uint32_t reported =
        FillHostArray<Element>(5, EntryRun<Entry>(nullptr), HostArrayView(array.handle()),
                               [](const Entry&, Element& element, uint64_t) { element.value = 0; });
    EXPECT_EQ(reported, 5u);
    ExpectFilled(array, 4, 0);
}

TEST(HostArrayView, NullHandleOrBlockIsNoView) {
    EXPECT_FALSE(HostArrayView(nullptr).valid());
    HostArrayBlock* noBlock = nullptr;
    // Here the handle itself is not null; the view also has to look at the block pointer behind
    // it.
    EXPECT_FALSE(HostArrayView(&noBlock).valid());
}

}  // namespace
