#include "image_files.h"

#include <cstdlib>

#include "library.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNM
#define STBI_NO_SIMD
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace brq {

Rgb24Image ReadPpm(const std::string& path) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (pixels == nullptr) {
        throw Failure(kExitUsage, "cannot read " + path + " as a PPM image: " + stbi_failure_reason());
    }
    Rgb24Image image;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    image.bytes.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(pixels);
    return image;
}

Rgb24Image TestPattern(uint32_t width, uint32_t height) {
    static const uint8_t kBars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                        {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
    Rgb24Image image;
    image.width = width;
    image.height = height;
    image.bytes.resize(static_cast<std::size_t>(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &image.bytes[(static_cast<std::size_t>(y) * width + x) * 3];
            const bool frame = x == 0 || y == 0 || x + 1 == width || y + 1 == height;
            if (frame) {
                p[0] = p[1] = p[2] = 255;
            } else if (y < height * 2 / 3) {
                const uint8_t* bar = kBars[static_cast<std::size_t>(x) * 8 / width];
                p[0] = bar[0];
                p[1] = bar[1];
                p[2] = bar[2];
            } else {
                // Red rises, green falls and blue follows the row, so the
                // three bytes of a pixel all differ.
                p[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
                p[1] = static_cast<uint8_t>(255 - p[0]);
                p[2] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
            }
        }
    }
    return image;
}

bool WritePackedPng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint32_t>& packed) {
    std::vector<uint8_t> rgb(packed.size() * 3);
    for (std::size_t i = 0; i < packed.size(); ++i) {
        rgb[3 * i] = static_cast<uint8_t>(packed[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(packed[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(packed[i]);
    }
    return stbi_write_png(path.c_str(), static_cast<int>(width), static_cast<int>(height), 3, rgb.data(),
                          static_cast<int>(width * 3)) != 0;
}

}  // namespace brq
