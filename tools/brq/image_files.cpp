#include "image_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "library.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_PNM
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_NO_SIMD
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace brq {
namespace {

// The file as stb_image reads it, through callbacks that notice when the
// decoder wants bytes the file does not have. stb_image hands a decoder zero
// bytes past the end of the file (or leaves its buffer as it was), so a
// truncated file would otherwise decode to pixels that were never read.
class Source {
public:
    Source(std::FILE* file, uint64_t size) : file_(file), size_(size) {}

    // Back to the first byte, for the next pass of the decoder.
    void Rewind() {
        std::rewind(file_);
        position_ = 0;
        buffer_ = nullptr;
        pastEnd_ = false;
    }
    bool pastEnd() const { return pastEnd_; }
    bool failed() const { return std::ferror(file_) != 0; }
    const stbi_io_callbacks* callbacks() const { return &kCallbacks; }

private:
    static int Read(void* user, char* data, int size) {
        auto& s = *static_cast<Source*>(user);
        // stb_image's first read fills its own buffer, and so does every
        // later refill; a read elsewhere copies straight into the pixels.
        if (s.buffer_ == nullptr) {
            s.buffer_ = data;
        }
        const std::size_t n = std::fread(data, 1, static_cast<std::size_t>(size), s.file_);
        s.position_ += n;
        // A refill that finds nothing, or a straight copy that comes short,
        // is the decoder asking for bytes beyond the end of the file.
        if ((data == s.buffer_ && n == 0) || (data != s.buffer_ && n < static_cast<std::size_t>(size))) {
            s.pastEnd_ = true;
        }
        return static_cast<int>(n);
    }
    static void Skip(void* user, int n) {
        auto& s = *static_cast<Source*>(user);
        std::fseek(s.file_, n, SEEK_CUR);
        s.position_ += static_cast<uint64_t>(static_cast<int64_t>(n));
    }
    static int Eof(void* user) {
        const auto& s = *static_cast<const Source*>(user);
        return s.position_ >= s.size_ ? 1 : 0;
    }
    static constexpr stbi_io_callbacks kCallbacks = {&Read, &Skip, &Eof};

    std::FILE* file_;
    uint64_t size_;
    uint64_t position_ = 0;
    const char* buffer_ = nullptr;
    bool pastEnd_ = false;
};

[[noreturn]] void Refuse(const std::string& path, const std::string& reason) {
    throw Failure(kExitUsage, path + ": " + reason);
}

std::string SystemReason(int error) { return std::strerror(error); }

// The least a binary PNM's pixels take: one byte per sample. Other formats
// may compress, so only their decoder can tell that they are short.
uint64_t LeastPixelBytes(std::FILE* file, uint64_t pixels, int channels) {
    char magic[2] = {0, 0};
    std::rewind(file);
    const bool pnm = std::fread(magic, 1, 2, file) == 2 && magic[0] == 'P' && (magic[1] == '5' || magic[1] == '6');
    return pnm ? pixels * static_cast<uint64_t>(channels) : 0;
}

uint32_t Little(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = (v << 8) | p[i];
    }
    return v;
}

// stb_image takes a BMP's palette colours from a table it does not clear: a
// pixel whose index lies past the palette the file gives would come out of
// bytes never read. So a BMP of 1, 4 or 8 bits per pixel is read only when
// its palette has a colour for every index. The empty string means it may.
std::string BmpPaletteFault(std::FILE* file) {
    uint8_t h[30] = {};
    std::rewind(file);
    if (std::fread(h, 1, sizeof h, file) != sizeof h || h[0] != 'B' || h[1] != 'M') {
        return std::string();
    }
    const uint32_t offset = Little(h + 10, 4);  // where the pixels start
    const uint32_t headerSize = Little(h + 14, 4);
    const bool os2 = headerSize == 12;
    const uint32_t bits = Little(h + (os2 ? 24 : 28), 2);
    // The palette's size as stb_image reckons it from where the pixels start.
    const uint32_t before = 14 + (os2 ? 24 : headerSize);
    if (bits >= 16 || offset < before) {
        return std::string();  // no palette, or a header stb_image refuses itself
    }
    const uint32_t colours = (offset - before) / (os2 ? 3 : 4);
    const uint32_t needed = 1u << std::min<uint32_t>(bits, 8);
    if (colours >= needed) {
        return std::string();
    }
    return "a BMP of " + std::to_string(bits) + " bits per pixel whose palette has " + std::to_string(colours) +
           " of its " + std::to_string(needed) + " colours: brq reads a palette BMP only with every colour given";
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

Rgb24Image ReadImage(const std::string& path) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        Refuse(path, "cannot open it: " + SystemReason(errno));
    }
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path, error);
    if (error) {
        Refuse(path, "cannot read it: " + error.message());
    }
    Source source(file.get(), size);

    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_callbacks(source.callbacks(), &source, &width, &height, &channels) == 0) {
        if (source.failed()) {
            Refuse(path, "cannot read it: " + SystemReason(errno));
        }
        Refuse(path, std::string("not an image brq reads (PNG, PPM, PGM, BMP, JPEG, GIF): ") + stbi_failure_reason());
    }
    if (width <= 0 || height <= 0) {
        Refuse(path, "no pixels: its header gives a size of " + std::to_string(width) + " x " + std::to_string(height));
    }
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > kMaxImagePixels) {
        Refuse(path, std::to_string(width) + " x " + std::to_string(height) +
                         " pixels is more than brq reads from a file (256 megapixels)");
    }
    const uint64_t least = LeastPixelBytes(file.get(), pixels, channels);
    if (least > size) {
        Refuse(path, "truncated: " + std::to_string(width) + " x " + std::to_string(height) + " pixels take at least " +
                         std::to_string(least) + " bytes, the file has " + std::to_string(size));
    }

    const std::string palette = BmpPaletteFault(file.get());
    if (!palette.empty()) {
        Refuse(path, palette);
    }

    source.Rewind();
    stbi_uc* decoded = stbi_load_from_callbacks(source.callbacks(), &source, &width, &height, &channels, 3);
    std::unique_ptr<stbi_uc, void (*)(void*)> owned(decoded, &stbi_image_free);
    if (source.failed()) {
        Refuse(path, "cannot read it: " + SystemReason(errno));
    }
    if (decoded == nullptr) {
        Refuse(path, std::string("malformed: ") + stbi_failure_reason());
    }
    if (source.pastEnd()) {
        Refuse(path, "truncated: the file ends before the image's last pixel");
    }
    Rgb24Image image;
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    image.bytes.assign(decoded, decoded + static_cast<std::size_t>(pixels) * 3);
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

OutputFile::OutputFile(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (file_ == nullptr) {
        throw Failure(kExitUsage, "cannot write " + path + ": " + SystemReason(errno));
    }
}

OutputFile::~OutputFile() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

std::string OutputFile::WritePackedPng(uint32_t width, uint32_t height, const std::vector<uint32_t>& packed) {
    std::vector<uint8_t> rgb(packed.size() * 3);
    for (std::size_t i = 0; i < packed.size(); ++i) {
        rgb[3 * i] = static_cast<uint8_t>(packed[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(packed[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(packed[i]);
    }
    auto write = [](void* context, void* data, int size) {
        std::fwrite(data, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(context));
    };
    const bool encoded = stbi_write_png_to_func(write, file_, static_cast<int>(width), static_cast<int>(height), 3,
                                                rgb.data(), static_cast<int>(width * 3)) != 0;
    const bool written = std::ferror(file_) == 0;
    const int error = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!encoded) {
        return "the PNG could not be encoded";
    }
    return written && closed ? std::string() : SystemReason(error);
}

}  // namespace brq
