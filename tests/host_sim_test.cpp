// The emulated host memory itself: what its memory manager answers, found
// the way a library in the process finds it, and the fence behind a block.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "host_sim/host_memory.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace {

using SizeQuery = std::size_t (*)(const void*);

// Looked up by name in the process, as a library loaded into it does.
SizeQuery ExportedSizeQuery() {
#if defined(_WIN32)
    return reinterpret_cast<SizeQuery>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), "DSGetHandleSize")));
#else
    return reinterpret_cast<SizeQuery>(dlsym(RTLD_DEFAULT, "DSGetHandleSize"));
#endif
}

TEST(MemoryManager, AnswersEachBlockSizeThroughTheExportedQuery) {
    const SizeQuery query = ExportedSizeQuery();
    ASSERT_NE(query, nullptr) << "the executable does not export DSGetHandleSize";
    for (const hostsim::Placement placement : {hostsim::Placement::Heap, hostsim::Placement::Fenced}) {
        hostsim::String empty("", placement);
        hostsim::String text("seven b", placement);
        hostsim::Array array(3, 136, 0, placement);
        EXPECT_EQ(query(empty.handle()), 4u);
        EXPECT_EQ(query(text.handle()), 11u);
        EXPECT_EQ(query(array.handle()), 8u + 3 * 136);

        // What the size fields claim does not change what the manager knows.
        text.ClaimLength(1000);
        array.ClaimCapacity(0xABABABAB00000003ull);
        EXPECT_EQ(query(text.handle()), 11u);
        EXPECT_EQ(query(array.handle()), 8u + 3 * 136);

        array.block().ReportSize(7);
        EXPECT_EQ(query(array.handle()), 7u);
    }
}

TEST(FencedBlock, EndsAtAPageThatMayNotBeTouched) {
    hostsim::String text("abc");  // 7 bytes: one slack byte before the fence
    EXPECT_TRUE(text.intact());
    text.block().data()[7] = 0;
    EXPECT_FALSE(text.intact()) << "a write into the slack shows";
    hostsim::Array array(2, 16, 0x5A);
    EXPECT_EQ(array.snapshot().size(), 40u);
    EXPECT_EQ(array.element(1)[15], 0x5A);
#if !defined(_WIN32)
    EXPECT_DEATH(array.element(2)[0] = 1, "") << "the byte after the block faults";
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
        text.block().data()[9] = 0;  // dirty the slack for the next round
    }
}

}  // namespace
