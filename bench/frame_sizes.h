// The camera frame sizes both packing measurements run on.
#pragma once

#include <cstdint>
#include <string>

namespace brqbench {

struct FrameSize {
    uint32_t width;
    uint32_t height;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
    uint64_t Pixels() const { return uint64_t{width} * height; }
};

inline constexpr FrameSize kFrameSizes[] = {{640, 480}, {1920, 1080}, {4096, 3000}};

}  // namespace brqbench
