// The packing kernels one by one, each forced whatever the dispatcher would
// pick, held to the reference loop; and the dispatcher's own choices.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "packing_memory.h"
#include "image/rgb_pack.h"

namespace {

using brisquel::image::BestSimdLevel;
using brisquel::image::CpuSupports;
using brisquel::image::PackKernel;
using brisquel::image::PackKernelFor;
using brisquel::image::PackRgb24Plain;
using brisquel::image::SimdLevel;
using brisquel::image::StoreMode;
using brisquel::image::StoreModeFor;

struct KernelCase {
    SimdLevel level;
    StoreMode mode;
};

// Every kernel in every store mode it has; the reference first.
const KernelCase kAllKernels[] = {
    {SimdLevel::kPlain, StoreMode::kCached},    {SimdLevel::kSsse3, StoreMode::kCached},
    {SimdLevel::kSsse3, StoreMode::kStreaming}, {SimdLevel::kAvx2, StoreMode::kCached},
    {SimdLevel::kAvx2, StoreMode::kStreaming},
};

std::string LevelName(SimdLevel level) {
    switch (level) {
    case SimdLevel::kPlain:
        return "Plain";
    case SimdLevel::kSsse3:
        return "Ssse3";
    case SimdLevel::kAvx2:
        return "Avx2";
    }
    return "Unknown";
}

void PrintTo(const KernelCase& c, std::ostream* os) {
    *os << LevelName(c.level) << (c.mode == StoreMode::kStreaming ? " streaming" : " cached");
}

std::string CaseName(const testing::TestParamInfo<KernelCase>& info) {
    return LevelName(info.param.level) + (info.param.mode == StoreMode::kStreaming ? "_Streaming" : "_Cached");
}

std::vector<std::uint8_t> RandomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(n);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(rng());
    }
    return bytes;
}

// An aligned window into a vector: base() is 64-byte aligned, so offsets from
// it are exact misalignments.
class AlignedBytes {
public:
    explicit AlignedBytes(std::size_t n) : storage_(n + 64) {
        const auto addr = reinterpret_cast<std::uintptr_t>(storage_.data());
        base_ = storage_.data() + ((64 - (addr & 63u)) & 63u);
    }
    std::uint8_t* base() { return base_; }

private:
    std::vector<std::uint8_t> storage_;
    std::uint8_t* base_;
};

class PackKernelTest : public testing::TestWithParam<KernelCase> {
protected:
    void SetUp() override {
        if (!CpuSupports(GetParam().level)) {
            GTEST_SKIP() << "this CPU or build has no " << LevelName(GetParam().level);
        }
        kernel_ = PackKernelFor(GetParam().level);
        ASSERT_NE(kernel_, nullptr);
    }

    void Pack(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels) const {
        kernel_(src, dst, pixels, GetParam().mode);
    }

    PackKernel kernel_ = nullptr;
};

// Holds the reference loop, and every kernel with it, to the definition of
// a value, over enough pixels to pass through each kernel's rounds, single
// vectors and tail. Pixel k's bytes differ from each other and from those of
// every other pixel, so a byte taken from the wrong place or position shows.
TEST_P(PackKernelTest, PacksBytesInOrderWithZeroTopByte) {
    constexpr std::uint32_t kPixels = 203;
    std::vector<std::uint8_t> src;
    for (std::uint32_t k = 0; k < kPixels; ++k) {
        src.push_back(static_cast<std::uint8_t>(k));
        src.push_back(static_cast<std::uint8_t>(k ^ 0x55u));
        src.push_back(static_cast<std::uint8_t>(~k));
    }
    std::vector<std::uint32_t> dst(kPixels, 0xDEADBEEFu);
    Pack(src.data(), reinterpret_cast<std::uint8_t*>(dst.data()), kPixels);
    for (std::uint32_t k = 0; k < kPixels; ++k) {
        const std::uint32_t expected =
            (std::uint32_t{src[3 * k]} << 16) | (std::uint32_t{src[3 * k + 1]} << 8) | std::uint32_t{src[3 * k + 2]};
        ASSERT_EQ(dst[k], expected) << "pixel " << k;
    }
}

// Every count from 0 to 300 and a few longer runs, with the source ending
// right before a page that may not be touched and then starting right after
// one; the destination likewise. Reading a byte past 3 * count or before the
// start, or writing past 4 * count or before the start, faults.
//
// A destination that ends at a fence starts 4 * count bytes before a page
// boundary, so the kernels' alignment head always leaves a multiple of
// their vector width and their short tails never run there. The third
// placement pairs a source that ends at a fence with a page-aligned
// destination: no head, and every tail length reaches the source's end.
TEST_P(PackKernelTest, TouchesNothingOutsideItsBuffers) {
    constexpr std::size_t kMaxPixels = 4099;
    brqtest::FencedBuffer src(3 * kMaxPixels);
    brqtest::FencedBuffer dst(4 * kMaxPixels);
    ASSERT_TRUE(src.ok() && dst.ok());
    const std::vector<std::uint8_t> bytes = RandomBytes(3 * kMaxPixels, 7);
    std::vector<std::uint8_t> expected(4 * kMaxPixels);

    std::vector<std::size_t> counts;
    for (std::size_t n = 0; n <= 300; ++n) {
        counts.push_back(n);
    }
    counts.insert(counts.end(), {1021, 4096, kMaxPixels});

    for (const std::size_t n : counts) {
        PackRgb24Plain(bytes.data(), expected.data(), n, StoreMode::kCached);
        struct Placement {
            bool src_at_tail;
            bool dst_at_tail;
            const char* what;
        };
        for (const Placement& p :
             {Placement{true, true, "both ending at a fence"}, Placement{false, false, "both starting at a fence"},
              Placement{true, false, "source ending at a fence, destination page-aligned"}}) {
            std::uint8_t* s = p.src_at_tail ? src.Tail(3 * n) : src.Head();
            std::uint8_t* d = p.dst_at_tail ? dst.Tail(4 * n) : dst.Head();
            std::memcpy(s, bytes.data(), 3 * n);
            Pack(s, d, n);
            ASSERT_EQ(std::memcmp(d, expected.data(), 4 * n), 0) << n << " pixels, " << p.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, PackKernelTest, testing::ValuesIn(kAllKernels), CaseName);

// The SIMD kernels against the reference for every pixel count up to 300
// (so every frame of width 1..75 and height 1..4, whose pixels form one run)
// and two longer runs, at every source misalignment 0..31 and every
// destination misalignment 0..31, i.e. byte offsets 0..3 at element offsets
// 0..7. The bytes around the destination must keep their guard value.
class SimdPackKernelTest : public PackKernelTest {};

// The first byte in [begin, end) that lost its guard value, or nullptr.
const std::uint8_t* StrayByte(const std::uint8_t* begin, const std::uint8_t* end, std::uint8_t guard) {
    for (const std::uint8_t* p = begin; p < end; ++p) {
        if (*p != guard) {
            return p;
        }
    }
    return nullptr;
}

TEST_P(SimdPackKernelTest, MatchesReferenceAtEveryAlignment) {
    constexpr std::size_t kMaxPixels = 1031;
    constexpr std::size_t kGuard = 64;
    constexpr std::uint8_t kGuardValue = 0xA5;
    const std::vector<std::uint8_t> bytes = RandomBytes(3 * kMaxPixels + 64, 11);
    AlignedBytes src(3 * kMaxPixels + 64);
    std::memcpy(src.base(), bytes.data(), bytes.size());
    AlignedBytes dst(kGuard + 4 * kMaxPixels + 32 + kGuard);
    std::vector<std::uint8_t> expected(4 * kMaxPixels);

    std::vector<std::size_t> counts;
    for (std::size_t n = 0; n <= 300; ++n) {
        counts.push_back(n);
    }
    counts.insert(counts.end(), {1000, kMaxPixels});

    for (const std::size_t n : counts) {
        const std::size_t window = kGuard + 4 * n + 32 + kGuard;
        for (std::size_t src_offset = 0; src_offset < 32; ++src_offset) {
            const std::uint8_t* s = src.base() + src_offset;
            PackRgb24Plain(s, expected.data(), n, StoreMode::kCached);
            for (std::size_t dst_offset = 0; dst_offset < 32; ++dst_offset) {
                std::memset(dst.base(), kGuardValue, window);
                std::uint8_t* d = dst.base() + kGuard + dst_offset;
                Pack(s, d, n);
                const auto where = [&] {
                    return std::to_string(n) + " pixels, source offset " + std::to_string(src_offset) +
                           ", destination offset " + std::to_string(dst_offset);
                };
                ASSERT_EQ(std::memcmp(d, expected.data(), 4 * n), 0) << where();
                ASSERT_EQ(StrayByte(dst.base(), d, kGuardValue), nullptr) << "before the destination, " << where();
                ASSERT_EQ(StrayByte(d + 4 * n, dst.base() + window, kGuardValue), nullptr)
                    << "after the destination, " << where();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, SimdPackKernelTest,
                         testing::ValuesIn(std::begin(kAllKernels) + 1, std::end(kAllKernels)), CaseName);

#if defined(__linux__)
// Each kernel over one run of 1.44 Gpixel, whose source and destination
// byte offsets pass 2^32 (see HugeRun): the count and every offset must be
// carried in 64 bits. The run is mapped once for all kernels.
class HugeRunTest : public PackKernelTest {
protected:
    static constexpr std::uint64_t kPixels = 1'440'000'000;
    static_assert(3 * kPixels > std::uint64_t{1} << 32);
    static void SetUpTestSuite() { run_ = new brqtest::HugeRun(kPixels); }
    static void TearDownTestSuite() {
        delete run_;
        run_ = nullptr;
    }
    static brqtest::HugeRun* run_;
};

brqtest::HugeRun* HugeRunTest::run_ = nullptr;

TEST_P(HugeRunTest, CarriesOffsetsPast4GiB) {
    if (!run_->ok()) {
        GTEST_SKIP() << "cannot map the repeated tiles (too many mappings?)";
    }
    run_->ClearDestination();
    Pack(run_->src(), run_->dst(), kPixels);
    EXPECT_EQ(run_->Check(), "");
}

INSTANTIATE_TEST_SUITE_P(Kernels, HugeRunTest, testing::ValuesIn(kAllKernels), CaseName);
#endif

// The dispatcher runs the highest level the CPU has: on a CPU with AVX2 it
// must not settle for SSSE3, and it must never pick one the CPU lacks. The
// expectation comes from the compiler's own CPU detection (which also asks
// the operating system whether it saves the AVX registers), not from the
// detection under test.
TEST(PackDispatch, PicksTheHighestSupportedLevel) {
#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
    __builtin_cpu_init();
    const bool ssse3 = __builtin_cpu_supports("ssse3") != 0;
    const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    EXPECT_EQ(CpuSupports(SimdLevel::kSsse3), ssse3);
    EXPECT_EQ(CpuSupports(SimdLevel::kAvx2), avx2);
    const SimdLevel expected = avx2 ? SimdLevel::kAvx2 : ssse3 ? SimdLevel::kSsse3 : SimdLevel::kPlain;
    EXPECT_EQ(LevelName(BestSimdLevel()), LevelName(expected));
#else
    EXPECT_EQ(LevelName(BestSimdLevel()), LevelName(SimdLevel::kPlain));
#endif
}

// Small frames stay in cache; a frame far beyond any cache is streamed.
TEST(PackDispatch, StreamsOnlyFramesBeyondTheCache) {
    EXPECT_EQ(StoreModeFor(0), StoreMode::kCached);
    EXPECT_EQ(StoreModeFor(640 * 480 / 4), StoreMode::kCached);
    EXPECT_EQ(StoreModeFor(std::uint64_t{1} << 36), StoreMode::kStreaming);
}

}  // namespace
