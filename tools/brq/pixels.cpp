// The packing export: 24-bit pixels in, one 32-bit value per pixel out.
#include "commands.h"
#include "image_files.h"

namespace brq {
namespace {

// Packs `image` through the library, checks every value against the three
// source bytes, and writes the values as a PNG into `out`, opened before.
void Pack(Session& s, const Rgb24Image& image, OutputFile& out) {
    Json& part = s.report.Current();
    part["width"] = image.width;
    part["height"] = image.height;
    part["png"] = out.path();
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    // One value more than the image needs, to see that nothing past the end is written.
    const uint32_t kSentinel = 0xA5A5A5A5u;
    std::vector<uint32_t> packed(pixels + 1, kSentinel);
    const int32_t result =
        BRQ_EXPORT(s.library, BRQ_ConvertRGB24ToRGB32)(image.bytes.data(), image.width, image.height, packed.data());
    // The packing computes by itself: a status is Brisquel's, never the camera library's.
    s.report.Call("BRQ_ConvertRGB24ToRGB32(" + std::to_string(image.width) + " x " + std::to_string(image.height) + ")",
                  static_cast<uint32_t>(result), std::string(), StatusFrom::Brisquel);

    std::size_t wrong = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &image.bytes[3 * i];
        const uint32_t want = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        if (packed[i] != want) {
            ++wrong;
        }
    }
    const bool tailKept = packed[pixels] == kSentinel;
    part["pixels"] = pixels;
    part["wrong_values"] = wrong;
    part["past_end_untouched"] = tailKept;
    if (wrong != 0 || !tailKept) {
        s.report.Fail(std::to_string(wrong) + " of " + std::to_string(pixels) + " packed values differ from their " +
                      "source bytes" + (tailKept ? "" : "; the value past the end was written"));
    } else {
        s.report.Line("all " + std::to_string(pixels) + " values hold their pixel's bytes, top byte zero");
    }
    packed.pop_back();
    const std::string failure = out.WritePackedPng(image.width, image.height, packed);
    if (failure.empty()) {
        s.report.Line("written: " + out.path());
    } else {
        s.report.Fail("cannot write " + out.path() + ": " + failure);
    }
}

}  // namespace

void RgbCommand(Session& session, const std::string& in, const std::string& out) {
    // Both files are checked before the call: the input read whole, the
    // output opened.
    const Rgb24Image image = ReadImage(in);
    OutputFile png(out);
    session.report.Section("rgb", "Packing " + in + " into 32-bit values");
    session.report.Current()["source"] = in;
    Pack(session, image, png);
}

void RgbPatternCommand(Session& session, uint32_t width, uint32_t height, const std::string& out) {
    OutputFile png(out);
    session.report.Section("rgb", "Packing a " + std::to_string(width) + " x " + std::to_string(height) +
                                      " test pattern into 32-bit values");
    session.report.Current()["source"] = "test pattern";
    Pack(session, TestPattern(width, height), png);
}

}  // namespace brq
