// SSSE3 kernel: one pshufb turns four 3-byte pixels into four 32-bit values.
//
// This file is built with -mssse3 and runs only after the dispatcher has
// seen SSSE3 on the CPU. It holds only the SSSE3 rows; the head, store
// mode, rounds and tail come from rgb_pack_driver.h. Everything but the
// exported kernel has internal linkage (Ssse3Rows lies in an anonymous
// namespace, so the driver's instantiation for it does too) so that no
// SSSE3-encoded copy of a shared inline function can be picked by the
// linker for code that runs before that check.
#include <tmmintrin.h>

#include <cstdint>
#include <utility>

#include "rgb_pack.h"
#include "rgb_pack_driver.h"

namespace brisquel::image {
namespace {

class Ssse3Rows {
public:
    using Vector = __m128i;
    static constexpr unsigned kVectorPixels = 4;
    using NarrowGroupPixels = std::integer_sequence<unsigned>;

    // Byte k of a packed vector is the source vector's byte at entry k; 0x80
    // gives the zero top byte. A pixel's bytes are reversed because b0 is the
    // value's highest byte and so lies last in memory. mask_last_ does the
    // same for four pixels that start 4 bytes into the loaded vector.
    Ssse3Rows()
        : mask_(_mm_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128)),
          mask_last_(_mm_setr_epi8(6, 5, 4, -128, 9, 8, 7, -128, 12, 11, 10, -128, 15, 14, 13, -128)) {}

    // The last vector of a round is loaded 4 bytes early so that the load
    // ends with its pixels.
    template <bool kLast>
    __m128i Pack(const std::uint8_t* s) const {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kLast ? s - 4 : s));
        return _mm_shuffle_epi8(bytes, kLast ? mask_last_ : mask_);
    }

    static void Store(std::uint8_t* d, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v); }
    static void Stream(std::uint8_t* d, __m128i v) { _mm_stream_si128(reinterpret_cast<__m128i*>(d), v); }

private:
    __m128i mask_;
    __m128i mask_last_;
};

}  // namespace

void PackRgb24Ssse3(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels, StoreMode mode) {
    PackRgb24With<Ssse3Rows>(src, dst, pixels, mode);
}

}  // namespace brisquel::image
