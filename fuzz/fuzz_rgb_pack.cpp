// Every packing kernel, in both store modes, and the export's own dispatch,
// against the reference loop: arbitrary frame sizes, pixel bytes and source
// and destination misalignments. Both buffers end exactly where the frame
// ends, so a kernel that reads or writes past them is a heap overflow.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "brisquel.h"
#include "fuzz_input.h"
#include "image/rgb_pack.h"

using namespace brisquel::image;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    brqfuzz::Input in(data, size);
    const uint8_t choice = in.u8();
    const uint32_t width = in.u16() % 700;
    const uint32_t height = in.u8() % 8;
    const std::size_t srcOffset = in.u8() % 64;
    const std::size_t dstOffset = in.u8() % 64;
    const std::size_t pixels = std::size_t{width} * height;

    std::unique_ptr<uint8_t[]> src(new uint8_t[srcOffset + 3 * pixels]);
    uint8_t* s = src.get() + srcOffset;
    in.fill(s, 3 * pixels);
    std::unique_ptr<uint8_t[]> dst(new uint8_t[dstOffset + 4 * pixels]);
    uint8_t* d = dst.get() + dstOffset;
    std::unique_ptr<uint8_t[]> expected(new uint8_t[4 * pixels]);
    PackRgb24Plain(s, expected.get(), pixels, StoreMode::kCached);

    const int which = choice % 6;
    if (which == 5) {
        BRQ_ConvertRGB24ToRGB32(s, width, height, reinterpret_cast<uint32_t*>(d));
    } else {
        const SimdLevel levels[] = {SimdLevel::kSsse3, SimdLevel::kSsse3, SimdLevel::kAvx2, SimdLevel::kAvx2,
                                    SimdLevel::kPlain};
        const SimdLevel l = levels[which];
        if (!CpuSupports(l)) {
            return 0;
        }
        PackKernelFor(l)(s, d, pixels, which % 2 == 1 ? StoreMode::kStreaming : StoreMode::kCached);
    }
    if (std::memcmp(d, expected.get(), 4 * pixels) != 0) {
        std::abort();
    }
    return 0;
}
