// The GigE action command through the real shared library, with the
// stand-in library scripted: the command record as the library received
// it, compared whole with one written out by offset, and every answer
// element byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "gige/action_command.h"
#include "support/device_samples.h"
#include "support/host_fixture.h"
#include "support/host_lists.h"
#include "vantoro_sim/control.h"

namespace {

using brqtest::Bytes;
using brqtest::Chars;
using brqtest::CommandBlock;
using brqtest::DiffOffsets;
using brqtest::HostList;
using brqtest::ResultReply;
using brqtest::SetText;
using brqtest::TestArray;
using vantoro::ActionCmdResult;

// A result element's size and where the elements start, as the host lays
// them out (64-bit, 32-bit LabVIEW).
constexpr std::size_t kResult = sizeof(HostActionCmdResultCluster);
constexpr std::size_t kAt = offsetof(HostArrayBlock, elements);

TEST(ActionCommand, RecordByteForByte) {
    int data = 0;
    // The pointer goes into the record as a bare address, so one pass uses a real one and the
    // other expects zero bytes in its place. The script scope sits inside the loop because each
    // pass expects exactly one recorded call.
    for (void* pCmdData : {static_cast<void*>(&data), static_cast<void*>(nullptr)}) {
        SCOPED_TRACE(pCmdData != nullptr ? "pCmdData" : "null pCmdData");
        vsim::ScriptScope script;
        CommandBlock cmd;
        TestArray results(2, kResult);
        int32_t count = -1;
        EXPECT_EQ(BRQ_GIGE_IssueActionCommand(pCmdData, &cmd.cluster(), &count, results.handle()), 0u);
        EXPECT_EQ(count, 0);
        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        EXPECT_STREQ(call.function, "VTR_GIGE_IssueActionCommand");

        const uint64_t p5 = 0x5555666677778888ull;
        const uintptr_t p = reinterpret_cast<uintptr_t>(pCmdData);
        // With 8-byte pointers the record is 104 bytes, with 4-byte ones 96. The two words before
        // the reserved ones (36 and 40, or 32 and 36) and the 64-bit tail gap at 100 are not set
        // below, so a stray value there shows as a difference.
        Bytes want(BRQ_ABI(104, 96));
        want.u32(0, 0x11111111u).u32(4, 0x22222222u).u32(8, 0x33333333u).u32(12, 0x44444444u);
        want.raw(16, &p5, 8).raw(24, &p, sizeof p).u32(BRQ_ABI(32, 28), 0x99999999u);
        for (uint32_t w = 0; w < 14; ++w) {
            // The last word, w = 13, lies at 44 + 52 = 96 and ends at 100; in the x86 record it
            // lies at 92 and ends at 96, the record's end.
            want.u32(BRQ_ABI(44, 40) + 4 * w, 0xAB000000u + w);
        }
        const Bytes got(call.record, call.recordSize);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
    }
}

// The record's reserved words come back into the cluster after the call,
// failed or not, and nothing else of the record does.
TEST(ActionCommand, ReservedWordsComeBackFromTheRecord) {
    struct Case {
        const char* what;
        uint32_t status;
        bool libraryWrites;
    };
    const Case cases[] = {
        {"library leaves them", 0, false},
        {"library changes them", 0, true},
        {"library changes them and fails", 0x80000010u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vsim::ScriptScope script;
        vsim::Reply reply;
        reply.status = c.status;
        if (c.libraryWrites) {
            // Everything from nCmdParam6 on (record byte 32; 28 in the x86
            // record): the zero words, the reserved words and the gap.
            constexpr uint32_t kFrom = BRQ_ABI(32, 28);
            // 104 - 32 = 72 bytes, or 96 - 28 = 68 in the x86 record.
            constexpr uint32_t kLength = sizeof(vantoro::ActionCmdInfo) - kFrom;
            for (uint32_t i = 0; i < kLength; ++i) {
                // The values run from 0xC0 to 0xFF and wrap to 0x00 at i = 64. No value repeats
                // within 72 bytes, so a copy taken from a wrong offset cannot match by chance.
                reply.patch[i] = static_cast<uint8_t>(0xC0 + i);
            }
            reply.patchOffset = kFrom;
            reply.patchLength = kLength;
        }
        vsim::Push(reply);
        CommandBlock cmd;
        // Taken after the constructor has filled the block, and over all 96 bytes, so that a write
        // into the host's own bytes from 84 on is found too.
        const Bytes before(cmd.bytes, sizeof cmd.bytes);
        TestArray results(1, kResult);
        int32_t count = -1;
        EXPECT_EQ(BRQ_GIGE_IssueActionCommand(nullptr, &cmd.cluster(), &count, results.handle()), c.status);

        Bytes want = before;
        if (c.libraryWrites) {
            // In the cluster the reserved words follow 28 bytes of parameters and fill 56 bytes,
            // up to 84. The patch starts at nCmdParam6, 12 bytes before the record's reserved
            // words in both layouts (44 - 32 and 40 - 28), so one offset serves both.
            want.raw(28, reply.patch + 12, 56);  // record bytes 44..99
        }
        const Bytes got(cmd.bytes, sizeof cmd.bytes);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
    }
}

std::vector<ActionCmdResult> Answers(std::size_t n) {
    std::vector<ActionCmdResult> answers(n);
    for (std::size_t i = 0; i < n; ++i) {
        ActionCmdResult& r = answers[i];
        std::memset(&r, 0, sizeof r);
        SetText(r.strDeviceAddress, "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
        r.nStatus = static_cast<int32_t>(0x80000000u + i);
        for (uint32_t w = 0; w < 4; ++w) {
            r.nReserved[w] = static_cast<uint32_t>(0x5E000000u + 16 * i + w);
        }
    }
    return answers;
}

// Each result element: the status at 8, the reserved words at 12..27, the gap
// at 28 (4, 8..23 and 24 in 32-bit LabVIEW) and the handle left alone; the address into host strings of equal,
// longer and shorter length.
TEST(ActionCommand, ResultElementsByteForByte) {
    vsim::ScriptScope script;
    std::vector<ActionCmdResult> answers = Answers(4);
    SetText(answers[0].strDeviceAddress, "192.168.100.101");  // 15 characters
    SetText(answers[1].strDeviceAddress, "10.0.0.11");        // 9
    SetText(answers[2].strDeviceAddress, "172.16.0.12");      // 11
    SetText(answers[3].strDeviceAddress, Chars(16, 'a'));     // a full field
    // The reply keeps a pointer into the vector, so answers must stay alive and unresized until
    // the export has been called. The failing status must not keep the results from the host.
    vsim::Push(ResultReply(0x80000302u, 4, answers.data()));
    HostList host(4, kResult, 0, 1, 15);
    // Element 2 gets 8 characters of room for an address of 11, element 3 exactly the 16 of the
    // full field; elements 0 and 1 keep their 15.
    host.replace(2, 0, 8);
    host.replace(3, 0, 16);
    // The snapshot has to follow the replacements, since the expected elements take their handle
    // bytes from it.
    const auto before = host.array.snapshot();
    CommandBlock cmd;
    int32_t count = -1;

    EXPECT_EQ(BRQ_GIGE_IssueActionCommand(nullptr, &cmd.cluster(), &count, host.array.handle()), 0x80000302u);
    EXPECT_EQ(count, 4);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        // Starting from the host's own bytes makes the handle and the gap part of the comparison:
        // what is not overwritten here must be unchanged.
        Bytes want(before.data() + kAt + kResult * i, kResult);
        want.u32(BRQ_ABI(8, 4), static_cast<uint32_t>(answers[i].nStatus))
            .raw(BRQ_ABI(12, 8), answers[i].nReserved, 16);
        const Bytes got(host.array.element(i), kResult);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
    }
    EXPECT_EQ(host.text(0, 0).allocatedBytes(), "192.168.100.101") << "equal length: no terminator";
    EXPECT_EQ(host.text(1, 0).length(), 9u);
    // The length drops to 9 and the other 6 of the 15 allocated bytes become zero, so nothing of
    // the old text is left behind the new one.
    EXPECT_EQ(host.text(1, 0).allocatedBytes(), std::string("10.0.0.11") + std::string(6, '\0'));
    EXPECT_EQ(host.text(2, 0).allocatedBytes(), "XXXXXXXX") << "too short: untouched";
    EXPECT_EQ(host.text(2, 0).length(), 8u);
    // A full field has no terminator, so this text ends correctly only if reading stops at the
    // field's 16 bytes.
    EXPECT_EQ(host.text(3, 0).text(), Chars(16, 'a'));
    EXPECT_TRUE(host.intact());
}

TEST(ActionCommand, CountAndCapacityEdges) {
    const std::vector<ActionCmdResult> answers = Answers(300);
    // The host's count is the library's number whatever the capacity, while the elements written
    // are the smaller of the two: 3 found with room for 2 gives count 3 and 2 written. Without
    // results nothing is written, and a failing status does not hold back results that were filled
    // in.
    struct Case {
        const char* what;
        uint32_t status;
        uint32_t found;
        bool fill;
        bool noResults;  // the library reports a count but no results
        uint64_t capacity;
        std::size_t written;
    };
    const Case cases[] = {
        {"300 answers, no 256 bound", 0, 300, true, false, 300, 300},
        {"capacity 0", 0, 300, true, false, 0, 0},
        {"capacity below the count", 0, 3, true, false, 2, 2},
        {"capacity above the count", 0, 2, true, false, 10, 2},
        {"count without results", 0, 5, true, true, 4, 0},
        {"failure, list untouched", 0x80000003u, 0, false, false, 4, 0},
        {"failure, list filled", 0x80000003u, 3, true, false, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vsim::ScriptScope script;
        vsim::Reply reply = ResultReply(c.status, c.found, c.noResults ? nullptr : answers.data());
        // ResultReply turns filling on, so the case's own choice has to be set after it.
        reply.fillResults = c.fill;
        vsim::Push(reply);
        // Strings of 16 characters hold any of these addresses, so no element is left without its
        // text for lack of room.
        HostList host(c.capacity, kResult, 0, 1, 16);
        const auto before = host.array.snapshot();
        CommandBlock cmd;
        int32_t count = -1;
        EXPECT_EQ(BRQ_GIGE_IssueActionCommand(nullptr, &cmd.cluster(), &count, host.array.handle()), c.status);
        EXPECT_EQ(count, static_cast<int32_t>(c.found));
        for (std::size_t i = 0; i < c.capacity; ++i) {
            // A written element keeps its handle, so the difference must come from the status or
            // the reserved words; the text behind the handle is compared separately.
            const bool changed = std::memcmp(host.array.element(i), before.data() + kAt + kResult * i, kResult) != 0;
            EXPECT_EQ(changed, i < c.written) << "element " << i;
            if (i < c.written) {
                EXPECT_EQ(host.text(i, 0).text(), answers[i].strDeviceAddress);
            }
        }
        EXPECT_TRUE(host.intact());
    }
}

}  // namespace
