// The emulated host memory itself: what its memory manager answers, found
// the way a library in the process finds it, and the fence behind a block.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host_sim/host_memory.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace {

// The whole return register: the answer in the low half, the callee's
// pattern in the upper half.
using SizeQuery = uint64_t (*)(const void*);

// Looked up by name in the process, as a library loaded into it does.
SizeQuery ExportedSizeQuery() {
#if defined(_WIN32)
    return reinterpret_cast<SizeQuery>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "DSGetHandleSize")));
#else
    return reinterpret_cast<SizeQuery>(dlsym(RTLD_DEFAULT, "DSGetHandleSize"));
#endif
}

// The query answers as LabVIEW's older header declares it: an int32 in the
// low half of the return register, and a pattern above it that a caller
// reading 64 bits would take for gigabytes.
TEST(MemoryManager, AnswersEachBlockSizeAsAnInt32) {
    const SizeQuery query = ExportedSizeQuery();
    ASSERT_NE(query, nullptr) << "the executable does not export DSGetHandleSize";
    constexpr uint64_t kUpperHalf = 0x5A5A5A5A00000000u;
    for (const hostsim::Placement placement : {hostsim::Placement::Heap, hostsim::Placement::Fenced}) {
        hostsim::String empty("", placement);
        hostsim::String text("seven b", placement);
        hostsim::Array array(3, 136, 0, placement);
        EXPECT_EQ(query(empty.handle()), kUpperHalf | 4u);
        EXPECT_EQ(query(text.handle()), kUpperHalf | 11u);
        EXPECT_EQ(query(array.handle()), kUpperHalf | (8u + 3 * 136));

        // What the size fields claim does not change what the manager knows.
        text.ClaimLength(1000);
        array.ClaimDimSize(1000);
        EXPECT_EQ(query(text.handle()), kUpperHalf | 11u);
        EXPECT_EQ(query(array.handle()), kUpperHalf | (8u + 3 * 136));

        array.block().ReportSize(7);
        EXPECT_EQ(query(array.handle()), kUpperHalf | 7u);
        array.block().ReportSize(static_cast<std::size_t>(-8));
        EXPECT_EQ(static_cast<int32_t>(query(array.handle()) & 0xFFFFFFFFu), -8);
    }
}

// An array block as LabVIEW lays it out: the int32 count, then padding that
// LabVIEW does not set, then the elements.
TEST(HostArray, CountThenUnsetPaddingThenElements) {
    hostsim::Array array(2, 16, 0x5A);
    const std::vector<uint8_t> bytes = array.snapshot();
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              (std::vector<uint8_t>{2, 0, 0, 0, 0xAB, 0xAB, 0xAB, 0xAB}));
    EXPECT_EQ(array.dimSize(), 2);
    EXPECT_EQ(array.element(1)[15], 0x5A);
}

// A fenced block ends exactly at the fence: the first byte past it faults,
// whatever the block's size.
TEST(FencedBlock, EndsAtAPageThatMayNotBeTouched) {
    hostsim::String text("abc");  // 7 bytes
    EXPECT_TRUE(text.intact());
    hostsim::Array array(2, 16, 0x5A);
#if !defined(_WIN32)
    EXPECT_DEATH(text.block().data()[7] = 1, "") << "the byte after the string block faults";
    EXPECT_DEATH(array.element(2)[0] = 1, "") << "the byte after the array block faults";
#endif
}

TEST(FencedBlock, ReusedMappingsStartAfresh) {
    for (int round = 0; round < 3; ++round) {
        hostsim::String text(5, 'x');
        EXPECT_EQ(text.allocatedBytes(), "xxxxx");
        EXPECT_EQ(text.length(), 5u);
        EXPECT_EQ(text.block().reportedSize(), 9u);
        EXPECT_TRUE(text.intact());
        text.block().ReportSize(1);
    }
}

}  // namespace
