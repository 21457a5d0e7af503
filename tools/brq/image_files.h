// Image files and pixels on the host's side of the packing export: reading
// 24-bit pixels from an image file, a test pattern to look at, and a PNG of
// packed 32-bit values that shows by eye whether the packing kept every byte.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace brq {

struct Rgb24Image {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;  // width * height pixels of three bytes, rows back to back
};

// The most pixels brq reads from a file: 256 megapixels (2^28), more than a
// camera frame has. A header that declares more is taken for a broken one.
inline constexpr uint64_t kMaxImagePixels = uint64_t{1} << 28;

// Reads a PNG, PNM (PPM or PGM), BMP, JPEG or GIF file as 24-bit pixels.
// Throws Failure(kExitUsage), with the file and the reason, when the file
// cannot be opened, is malformed or truncated, or declares no pixels or more
// than kMaxImagePixels; the size is checked before the pixels are allocated.
// Every byte of the result comes from the file.
Rgb24Image ReadImage(const std::string& path);

// Colour bars over a horizontal ramp, with a one-pixel white frame: every
// byte value at every position of a pixel occurs, and a swapped or shifted
// channel is plain to see.
Rgb24Image TestPattern(uint32_t width, uint32_t height);

// A file opened for writing before any call is made, so that an output path
// that cannot be written stops the run before it starts.
class OutputFile {
public:
    // Throws Failure(kExitUsage) with the system's reason.
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const std::string& path() const { return path_; }
    // Writes packed values (first byte in bits 16 to 23, second in 8 to 15,
    // third in 0 to 7) as an 8-bit RGB PNG and closes the file. Returns the
    // system's reason when it cannot, or an empty string.
    std::string WritePackedPng(uint32_t width, uint32_t height, const std::vector<uint32_t>& packed);

private:
    std::string path_;
    std::FILE* file_ = nullptr;
};

}  // namespace brq
