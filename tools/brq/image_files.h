// Image files and pixels on the host's side of the packing export: reading
// 24-bit pixels from a PPM, a test pattern to look at, and a PNG of packed
// 32-bit values that shows by eye whether the packing kept every byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brq {

struct Rgb24Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;  // width * height pixels of three bytes, rows back to back
};

// Throws Failure(kExitUsage) with the reader's reason when the file is not a
// readable PPM.
Rgb24Image ReadPpm(const std::string& path);

// Colour bars over a horizontal ramp, with a one-pixel white frame: every
// byte value at every position of a pixel occurs, and a swapped or shifted
// channel is plain to see.
Rgb24Image TestPattern(uint32_t width, uint32_t height);

// Writes packed values (first byte in bits 16 to 23, second in 8 to 15,
// third in 0 to 7) as an 8-bit RGB PNG. Returns false when it cannot.
bool WritePackedPng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& packed);

}  // namespace brq
