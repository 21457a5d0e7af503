// What both packing measurements share: the camera frame sizes they run
// on, and the name of a SIMD level as they print it.
#pragma once

#include <cstdint>
#include <string>

#include "image/rgb_pack.h"

namespace brqbench {

struct FrameSize {
    uint32_t width;
    uint32_t height;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
    uint64_t Pixels() const { return uint64_t{width} * height; }
};

inline constexpr FrameSize kFrameSizes[] = {{640, 480}, {1920, 1080}, {4096, 3000}};

inline const char* LevelName(brisquel::image::SimdLevel level) {
    switch (level) {
    case brisquel::image::SimdLevel::kAvx2:
        return "AVX2";
    case brisquel::image::SimdLevel::kSsse3:
        return "SSSE3";
    case brisquel::image::SimdLevel::kPlain:
        break;
    }
    return "plain";
}

}  // namespace brqbench
