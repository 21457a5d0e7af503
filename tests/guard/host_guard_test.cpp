// The guarded text rules and array fill, against blocks whose size the
// memory manager reports (host_sim), over fenced memory: a read or write
// past a block faults. Each rule is compared with what the same call does
// without a guard, where the host's numbers are true.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "host/host_memory.h"
#include "host/memory_manager.h"
#include "host_sim/host_memory.h"
#include "support/debug_output.h"

namespace {

using brisquel::host::CopyFromHostString;
using brisquel::host::CopyToHostString;
using brisquel::host::EntryRun;
using brisquel::host::FieldName;
using brisquel::host::FillHostArray;
using brisquel::host::HostArrayView;
using brisquel::host::HostGuard;
using brisquel::host::MemoryManager;
using brisquel::host::UseMemoryManagerForTesting;

// The process plays a host with host_sim's memory manager for the tests
// of this file; the objects are linked in statically, so the look-up is
// replaced rather than found.
class Guarded : public ::testing::Test {
protected:
    void SetUp() override { UseMemoryManagerForTesting(&hostsim::HandleSize); }
    void TearDown() override { UseMemoryManagerForTesting(nullptr); }
};

// A string block of exactly `bytes` bytes ending at the fence, with the
// length field claiming `claimed` when the block holds one.
struct RawString {
    hostsim::Block block;
    HostStringBlock* pointer;
    RawString(std::size_t bytes, uint32_t claimed, char fill)
        : block(bytes, hostsim::Placement::Fenced), pointer(reinterpret_cast<HostStringBlock*>(block.data())) {
        std::memset(block.data(), fill, bytes);
        if (bytes >= 4) {
            std::memcpy(block.data(), &claimed, 4);
        }
    }
    HostString handle() { return &pointer; }
    std::vector<uint8_t> bytes() const { return {block.data(), block.data() + block.size()}; }
};

// ------------------------------------------------------------------ inbound

struct InboundCase {
    std::size_t textBytes;  // what the block holds after the length field
    uint32_t claimed;       // what the length field says
    bool read;              // the text reaches the field
    bool reported;
};

TEST_F(Guarded, InboundTextIsReadOnlyWhenItsBlockHoldsIt) {
    // A case to a row, with its reason: not reflowed.
    // clang-format off
    const InboundCase cases[] = {
        {10, 10, true, false},   // the truth
        {31, 31, true, false},   // the longest a 32-byte field takes
        {10, 9, true, false},    // shorter than the block: the length decides, as ever
        {10, 11, false, true},   // one byte past the block
        {10, 31, false, true},
        {10, 32, false, false},  // too long for the field anyway: nothing to change
        {0, 0xFFFFFFFFu, false, false},
    };
    // clang-format on
    for (const InboundCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.textBytes) + " bytes, length " + std::to_string(c.claimed));
        RawString host(4 + c.textBytes, c.claimed, 't');
        char field[32] = {};
        const std::string report = brqtest::DebugOutputOf([&] {
            HostGuard guard("BRQ_Test", "pCluster");
            ASSERT_NE(guard.engaged(), nullptr);
            CopyFromHostString(host.handle(), field, *guard.engaged(), FieldName{"chSerialNumber"});
        });
        const std::size_t expected = c.read ? c.claimed : 0;
        EXPECT_EQ(std::string(field, sizeof field), std::string(expected, 't') + std::string(32 - expected, '\0'));
        EXPECT_EQ(!report.empty(), c.reported) << report;
    }
}

TEST_F(Guarded, BlockTooSmallForTheLengthIsAnEmptyTextInboundAndUntouchedOutbound) {
    for (std::size_t bytes = 1; bytes < 4; ++bytes) {
        SCOPED_TRACE(bytes);
        RawString host(bytes, 0, 'Q');
        char field[16] = {};
        const std::string inbound = brqtest::DebugOutputOf([&] {
            HostGuard guard("BRQ_Test", "pCluster");
            CopyFromHostString(host.handle(), field, *guard.engaged(), FieldName{"chType4Text", 2});
        });
        EXPECT_EQ(std::string(field, sizeof field), std::string(16, '\0'));
        const std::string outbound = brqtest::DebugOutputOf([&] {
            HostGuard guard("BRQ_Test", "pCluster");
            const char text[16] = "abc";
            CopyToHostString(text, host.handle(), *guard.engaged(), FieldName{"chType4Text", 2});
        });
        EXPECT_EQ(host.bytes(), std::vector<uint8_t>(bytes, 'Q'));
        EXPECT_TRUE(host.block.intact());
        EXPECT_NE(inbound.find("pCluster.chType4Text[2]: block of " + std::to_string(bytes) +
                               " bytes has no room for the length; read as an empty text"),
                  std::string::npos)
            << inbound;
        EXPECT_NE(outbound.find("no room for the length; left as it was"), std::string::npos) << outbound;
    }
}

// ----------------------------------------------------------------- outbound

struct OutboundCase {
    std::size_t textBytes;
    uint32_t claimed;
    bool written;
    bool reported;
};

TEST_F(Guarded, OutboundTextIsWrittenOnlyWhenTheBlockHoldsTheHostsLength) {
    // The field's text is 10 characters.
    // A case to a row, with its reason: not reflowed.
    // clang-format off
    const OutboundCase cases[] = {
        {12, 12, true, false},
        {10, 10, true, false},
        {12, 10, true, false},   // a length below the allocation: the zero padding stops at it
        {8, 12, false, true},    // the padding would run past the block
        {10, 11, false, true},
        {8, 9, false, false},    // too short for the text: untouched without a guard too
    };
    // clang-format on
    for (const OutboundCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.textBytes) + " bytes, length " + std::to_string(c.claimed));
        RawString host(4 + c.textBytes, c.claimed, 'X');
        const auto before = host.bytes();
        char field[16] = {};
        std::memcpy(field, "0123456789", 10);
        const std::string report = brqtest::DebugOutputOf([&] {
            HostGuard guard("BRQ_Test", "hList");
            CopyToHostString(field, host.handle(), *guard.engaged(), FieldName{"chModelName"});
        });
        if (c.written) {
            EXPECT_EQ(host.pointer->cnt, 10u);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(host.block.data()) + 4, c.claimed),
                      "0123456789" + std::string(c.claimed - 10, '\0'));
        } else {
            EXPECT_EQ(host.bytes(), before) << "length and bytes as they were";
        }
        EXPECT_TRUE(host.block.intact());
        EXPECT_EQ(!report.empty(), c.reported) << report;
        if (c.reported) {
            EXPECT_NE(report.find("BRQ_Test hList.chModelName: length " + std::to_string(c.claimed) +
                                  " needs a block of " + std::to_string(c.claimed + 4) + " bytes, the block holds " +
                                  std::to_string(c.textBytes + 4) + "; left as it was"),
                      std::string::npos)
                << report;
        }
    }
}

// A null handle or block keeps its rule: the memory manager is not asked
// (host_sim's answer would fault on it).
TEST_F(Guarded, NullHandlesAreNotMeasured) {
    HostGuard guard("BRQ_Test", "pCluster");
    char field[16] = {};
    HostStringBlock* noBlock = nullptr;
    CopyFromHostString(nullptr, field, *guard.engaged(), FieldName{"chValue"});
    CopyFromHostString(&noBlock, field, *guard.engaged(), FieldName{"chValue"});
    CopyToHostString(field, nullptr, *guard.engaged(), FieldName{"chValue"});
    CopyToHostString(field, &noBlock, *guard.engaged(), FieldName{"chValue"});
    EXPECT_EQ(std::string(field, sizeof field), std::string(16, '\0'));
}

// --------------------------------------------------------------- array fill

struct Entry {
    uint32_t value;
};
struct Element {
    uint32_t value;
    uint32_t hostOwn;
};

// An array block of `bytes` bytes ending at the fence, elements 0xA5, the
// count field (when the block holds one) claiming `claimed`.
struct RawArray {
    hostsim::Block block;
    HostArrayBlock* pointer;
    RawArray(std::size_t bytes, uint64_t claimed)
        : block(bytes, hostsim::Placement::Fenced), pointer(reinterpret_cast<HostArrayBlock*>(block.data())) {
        std::memset(block.data(), 0xA5, bytes);
        if (bytes >= 8) {
            std::memcpy(block.data(), &claimed, 8);
        }
    }
    HostArray handle() { return &pointer; }
    std::size_t elementsWritten() const {
        std::size_t n = 0;
        for (std::size_t at = 8; at + sizeof(Element) <= block.size(); at += sizeof(Element)) {
            uint32_t value = 0;
            std::memcpy(&value, block.data() + at, 4);
            n += value != 0xA5A5A5A5u ? 1 : 0;
        }
        return n;
    }
};

struct FillCase {
    std::size_t bytes;
    uint64_t claimed;
    uint32_t entries;
    std::size_t written;
    bool reported;
};

TEST_F(Guarded, ArrayCapacityIsTheSmallerOfTheCountAndTheBlock) {
    const FillCase cases[] = {
        {8 + 3 * 8, 3, 5, 3, false},                    // the truth
        {8 + 3 * 8, 0xABABABAB00000003u, 5, 3, true},   // LabVIEW's 32-bit count and four bytes of filler
        {8 + 3 * 8, 0xABABABAB00000003u, 3, 3, false},  // no more entries than the block holds: nothing cut
        {8 + 3 * 8, 0xABABABAB00000003u, 2, 2, false},
        {8 + 3 * 8 + 7, 100, 5, 3, true},  // a partial element does not count
        {8 + 3 * 8, 2, 5, 2, false},       // the host's own smaller count still holds
        {8, 4, 5, 0, true},                // room for the count alone
        {7, 0, 5, 0, true},                // not even that: the count is not read
        {1, 0, 0, 0, true},
    };
    std::array<Entry, 5> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].value = static_cast<uint32_t>(1000 + i);
    }
    for (const FillCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, count " + std::to_string(c.claimed) + ", " +
                     std::to_string(c.entries) + " entries");
        RawArray host(c.bytes, c.claimed);
        uint32_t reported = 0;
        const std::string report = brqtest::DebugOutputOf([&] {
            HostGuard guard("BRQ_Test", "hList");
            const HostArrayView view(host.handle(), guard.engaged());
            reported =
                FillHostArray<Element>(c.entries, EntryRun<Entry>(entries.data()), view,
                                       [](const Entry& e, Element& element, uint64_t) { element.value = e.value; });
        });
        EXPECT_EQ(reported, c.entries) << "the count still receives the library's full count";
        EXPECT_EQ(host.elementsWritten(), c.written);
        EXPECT_TRUE(host.block.intact());
        if (c.bytes >= 8) {
            uint64_t count = 0;
            std::memcpy(&count, host.block.data(), 8);
            EXPECT_EQ(count, c.claimed) << "never written";
        }
        EXPECT_EQ(!report.empty(), c.reported) << report;
    }
}

TEST_F(Guarded, ArrayReportNamesTheCountTheBlockAndWhatWasUsed) {
    std::array<Entry, 5> entries{};
    RawArray host(8 + 3 * 8, 0xABABABAB00000003u);
    const std::string report = brqtest::DebugOutputOf([&] {
        HostGuard guard("BRQ_EnumDevices", "hDeviceList");
        const HostArrayView view(host.handle(), guard.engaged());
        FillHostArray<Element>(5, EntryRun<Entry>(entries.data()), view, [](const Entry&, Element&, uint64_t) {});
    });
    EXPECT_EQ(report,
              "Brisquel host guard: BRQ_EnumDevices hDeviceList: count 12370169552430956547 "
              "(0xABABABAB00000003) of 8-byte elements, the block holds 32 bytes; 3 elements used\n");
}

// One line per call, however many rules the guard changed; the first
// change is named and the others counted.
TEST_F(Guarded, OneLinePerCallNamingTheFirstChange) {
    RawString a(4 + 2, 20, 'a');
    RawString b(4 + 2, 20, 'b');
    RawString c(4 + 2, 20, 'c');
    const std::string report = brqtest::DebugOutputOf([&] {
        HostGuard guard("BRQ_CreateHandle", "pDeviceCluster");
        char field[32] = {};
        CopyFromHostString(a.handle(), field, *guard.engaged(), FieldName{"chManfacName"});
        CopyFromHostString(b.handle(), field, *guard.engaged(), FieldName{"chModelName"});
        CopyFromHostString(c.handle(), field, *guard.engaged(), FieldName{"chDeviceVersion"});
    });
    EXPECT_EQ(report,
              "Brisquel host guard: BRQ_CreateHandle pDeviceCluster.chManfacName: length 20 needs a block of "
              "24 bytes, the block holds 6; read as an empty text (and 2 more changes in this call)\n");
}

// ------------------------------------------------------------ without one

// Without a memory manager there is no guard: the rules trust the host's
// numbers exactly as before, and nothing is reported.
TEST(Unguarded, NoMemoryManagerMeansNoGuard) {
    UseMemoryManagerForTesting(nullptr);
    EXPECT_EQ(MemoryManager(), nullptr);
    HostGuard guard("BRQ_Test", "hList");
    EXPECT_EQ(guard.engaged(), nullptr);
    hostsim::String host(4, 'X');
    host.ClaimLength(3);  // shorter than allocated, so the unguarded rule stays inside the block
    char field[16] = "abc";
    CopyToHostString(field, host.handle());
    EXPECT_EQ(host.text(), "abc");
}

}  // namespace
