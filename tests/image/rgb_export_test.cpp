// BRQ_ConvertRGB24ToRGB32 through the shared library, as a host calls it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "brisquel.h"

#include "packing_memory.h"

namespace {

constexpr int32_t kInvalidParameter = static_cast<int32_t>(ERR_INVALID_PARAMETER);
constexpr uint32_t kUntouched = 0xCCCCCCCCu;
constexpr std::size_t kSpare = 8;  // destination elements past width * height

uint32_t Packed(const uint8_t* pixel) {
    return (uint32_t{pixel[0]} << 16) | (uint32_t{pixel[1]} << 8) | uint32_t{pixel[2]};
}

TEST(ConvertRGB24ToRGB32, Examples) {
    const std::vector<uint8_t> one_to_twelve = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<uint8_t> one_to_nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case {
        const char* name;
        std::vector<uint8_t> src;
        uint32_t width;
        uint32_t height;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {"one pixel", {0x12, 0x34, 0x56}, 1, 1, {0x123456}},
        {"white", {0xFF, 0xFF, 0xFF}, 1, 1, {0xFFFFFF}},
        {"2x2", one_to_twelve, 2, 2, {0x010203, 0x040506, 0x070809, 0x0A0B0C}},
        {"3x1", one_to_nine, 3, 1, {0x010203, 0x040506, 0x070809}},
        {"1x3", one_to_nine, 1, 3, {0x010203, 0x040506, 0x070809}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> dst(c.expected.size() + kSpare, kUntouched);
        EXPECT_EQ(BRQ_ConvertRGB24ToRGB32(c.src.data(), c.width, c.height, dst.data()), 0) << c.name;
        std::vector<uint32_t> expected = c.expected;
        expected.resize(dst.size(), kUntouched);  // nothing past width * height changes
        EXPECT_EQ(dst, expected) << c.name;
    }
}

// Frames large enough to pass through the SIMD kernel the library picks on
// this machine, at camera widths and at widths that leave every tail; the
// last is large enough to be streamed on most machines.
TEST(ConvertRGB24ToRGB32, FramesMatchThePixelFormula) {
    struct Size {
        uint32_t width;
        uint32_t height;
    };
    const Size sizes[] = {{37, 1}, {97, 13}, {640, 480}, {1921, 7}, {4096, 3000}};
    std::mt19937 rng(5);
    for (const Size& size : sizes) {
        const std::size_t pixels = std::size_t{size.width} * size.height;
        std::vector<uint8_t> src(3 * pixels);
        for (uint8_t& b : src) {
            b = static_cast<uint8_t>(rng());
        }
        std::vector<uint32_t> dst(pixels + kSpare, kUntouched);
        ASSERT_EQ(BRQ_ConvertRGB24ToRGB32(src.data(), size.width, size.height, dst.data()), 0);
        for (std::size_t i = 0; i < pixels; ++i) {
            ASSERT_EQ(dst[i], Packed(&src[3 * i])) << size.width << "x" << size.height << ", pixel " << i;
        }
        for (std::size_t i = pixels; i < dst.size(); ++i) {
            ASSERT_EQ(dst[i], kUntouched) << size.width << "x" << size.height << ", element " << i;
        }
    }
}

// An empty frame is converted by doing nothing: status 0 and no pointer
// used, whether the host passed null or real buffers.
TEST(ConvertRGB24ToRGB32, ZeroDimensionSucceedsWithoutTouchingAnything) {
    const uint32_t dims[][2] = {{0, 0}, {0, 480}, {640, 0}, {0, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0}};
    for (const auto& d : dims) {
        EXPECT_EQ(BRQ_ConvertRGB24ToRGB32(nullptr, d[0], d[1], nullptr), 0) << d[0] << "x" << d[1];
        const std::vector<uint8_t> src(3 * kSpare, 0x11);
        std::vector<uint32_t> dst(kSpare, kUntouched);
        EXPECT_EQ(BRQ_ConvertRGB24ToRGB32(src.data(), d[0], d[1], dst.data()), 0) << d[0] << "x" << d[1];
        EXPECT_EQ(dst, std::vector<uint32_t>(kSpare, kUntouched)) << d[0] << "x" << d[1];
    }
}

TEST(ConvertRGB24ToRGB32, NullBufferIsRejectedAndNothingWritten) {
    const std::vector<uint8_t> src(3 * 16, 0x11);
    for (const uint32_t width : {1u, 16u}) {
        std::vector<uint32_t> dst(16 + kSpare, kUntouched);
        EXPECT_EQ(BRQ_ConvertRGB24ToRGB32(nullptr, width, 1, dst.data()), kInvalidParameter) << width;
        EXPECT_EQ(dst, std::vector<uint32_t>(16 + kSpare, kUntouched)) << width;
        EXPECT_EQ(BRQ_ConvertRGB24ToRGB32(src.data(), width, 1, nullptr), kInvalidParameter) << width;
        EXPECT_EQ(BRQ_ConvertRGB24ToRGB32(nullptr, width, 1, nullptr), kInvalidParameter) << width;
    }
}

// A frame of 2^32 pixels or a multiple of it is not empty: a pixel count
// taken in 32 bits would call it empty and report success for a frame it
// never converted. Here both buffers are checked before any pixel is read.
TEST(ConvertRGB24ToRGB32, FrameOfAMultipleOf2To32PixelsIsNotEmpty) {
    const uint32_t dims[][2] = {{65536, 65536}, {0x80000000u, 2}, {2, 0x80000000u}, {0x80000000u, 0x80000000u}};
    for (const auto& d : dims) {
        std::vector<uint32_t> dst(kSpare, kUntouched);
        EXPECT_EQ(BRQ_ConvertRGB24ToRGB32(nullptr, d[0], d[1], dst.data()), kInvalidParameter) << d[0] << "x" << d[1];
        EXPECT_EQ(dst, std::vector<uint32_t>(kSpare, kUntouched)) << d[0] << "x" << d[1];
        EXPECT_EQ(BRQ_ConvertRGB24ToRGB32(nullptr, d[0], d[1], nullptr), kInvalidParameter) << d[0] << "x" << d[1];
    }
}

#if defined(__linux__)
// A 40000 x 36000 frame: 4.32 GB of source and 5.76 GB of destination, so
// both the source byte offsets and the destination byte offsets pass 2^32.
// A conversion that counts either in 32 bits reads or writes the wrong
// place beyond that point.
TEST(ConvertRGB24ToRGB32, FrameWithMoreThan4GiBOfSource) {
    constexpr uint32_t kWidth = 40000;
    constexpr uint32_t kHeight = 36000;
    static_assert(3 * uint64_t{kWidth} * kHeight > uint64_t{1} << 32);
    brqtest::HugeRun run(uint64_t{kWidth} * kHeight);
    if (!run.ok()) {
        GTEST_SKIP() << "cannot map the repeated tiles (too many mappings?)";
    }
    ASSERT_EQ(BRQ_ConvertRGB24ToRGB32(run.src(), kWidth, kHeight, reinterpret_cast<uint32_t*>(run.dst())), 0);
    EXPECT_EQ(run.Check(), "");
}
#endif

}  // namespace
