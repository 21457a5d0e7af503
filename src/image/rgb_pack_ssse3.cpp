// SSSE3 kernel: one pshufb turns four 3-byte pixels into four 32-bit values.
//
// This file is built with -mssse3 and runs only after the dispatcher has
// seen SSSE3 on the CPU. It holds only the SSSE3 rows; the head, store mode,
// streams and tail come from rgb_pack_driver.h. Everything but the exported
// kernel has internal linkage (Ssse3Rows lies in an anonymous namespace, so
// the driver's instantiation for it does too) so that no SSSE3-encoded copy
// of a shared inline function can be picked by the linker for code that
// runs before that check.
#include <tmmintrin.h>

#include <cstdint>
#include <utility>

#include "rgb_pack.h"
#include "rgb_pack_driver.h"

namespace brisquel::image {
namespace {

inline __m128i Load16(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

template <bool kStream>
inline void Store16(std::uint8_t* p, __m128i v) {
    if constexpr (kStream) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    }
}

class Ssse3Rows {
public:
    static constexpr unsigned kRoundPixels = 16;
    static constexpr unsigned kStoreBytes = 16;
    using GroupPixels = std::integer_sequence<unsigned, 4>;

    // Byte k of a packed vector is the source vector's byte at entry k; 0x80
    // gives the zero top byte. A pixel's bytes are reversed because b0 is the
    // value's highest byte and so lies last in memory. mask_skip4_ is the same
    // for four pixels that start 4 bytes into the loaded vector: the last
    // group of a round is loaded this way so that its load ends exactly at
    // the round's end instead of 4 bytes beyond it.
    Ssse3Rows()
        : mask_(_mm_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128)),
          mask_skip4_(_mm_setr_epi8(6, 5, 4, -128, 9, 8, 7, -128, 12, 11, 10, -128, 15, 14, 13, -128)) {}

    // 16 pixels: 48 source bytes into 64 destination bytes. The four loads
    // overlap but all lie inside the round's 48 bytes.
    template <bool kStream>
    void Round(const std::uint8_t* s, std::uint8_t* d) const {
        const __m128i a = Load16(s);
        const __m128i b = Load16(s + 12);
        const __m128i c = Load16(s + 24);
        const __m128i e = Load16(s + 32);
        Store16<kStream>(d, _mm_shuffle_epi8(a, mask_));
        Store16<kStream>(d + 16, _mm_shuffle_epi8(b, mask_));
        Store16<kStream>(d + 32, _mm_shuffle_epi8(c, mask_));
        Store16<kStream>(d + 48, _mm_shuffle_epi8(e, mask_skip4_));
    }

    template <unsigned kPixels>
    void Group(const std::uint8_t* s, std::uint8_t* d) const {
        static_assert(kPixels == 4);
        Store16<false>(d, _mm_shuffle_epi8(Load16(s), mask_));
    }

private:
    __m128i mask_;
    __m128i mask_skip4_;
};

}  // namespace

void PackRgb24Ssse3(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels, StoreMode mode) {
    PackRgb24With<Ssse3Rows>(src, dst, pixels, mode);
}

}  // namespace brisquel::image
