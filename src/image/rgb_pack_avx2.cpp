// AVX2 kernel: eight pixels per vpshufb, two 128-bit lanes of four each.
//
// vpshufb cannot move bytes between lanes, so each lane is loaded on its
// own, 12 source bytes apart, and the pair is packed by one shuffle.
//
// This file is built with -mavx2 and runs only after the dispatcher has seen
// AVX2 on the CPU and the operating system saving YMM state. It holds only
// the AVX2 rows; the head, store mode, streams and tail come from
// rgb_pack_driver.h. Everything but the exported kernel has internal linkage
// (Avx2Rows lies in an anonymous namespace, so the driver's instantiation
// for it does too) so that no AVX2-encoded copy of a shared inline function
// can be picked by the linker for other callers.
//
// The loop keeps every vector in registers and uses unaligned loads and
// stores only. That matters on 64-bit Windows, where GCC assumes a 16-byte
// aligned stack yet would use 32-byte aligned moves for a spilled YMM value;
// the build also rewrites any aligned vector move there into an unaligned
// one, so a spill could cost speed but never fault.
#include <immintrin.h>

#include <cstdint>
#include <utility>

#include "rgb_pack.h"
#include "rgb_pack_driver.h"

namespace brisquel::image {
namespace {

// Byte k of a packed lane is the lane's source byte at entry k; 0x80 gives
// the zero top byte. A pixel's bytes are reversed because b0 is the value's
// highest byte and so lies last in memory.
#define BRQ_PACK_LANE 2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128
// The same for a lane whose four pixels start 4 bytes into it.
#define BRQ_PACK_LANE_SKIP4 6, 5, 4, -128, 9, 8, 7, -128, 12, 11, 10, -128, 15, 14, 13, -128

inline __m128i Load16(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Lane 0 from `lo`, lane 1 from `hi`.
inline __m256i LoadLanes(const std::uint8_t* lo, const std::uint8_t* hi) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(lo)), Load16(hi), 1);
}

template <bool kStream>
inline void Store32(std::uint8_t* p, __m256i v) {
    if constexpr (kStream) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(p), v);
    } else {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
    }
}

class Avx2Rows {
public:
    static constexpr unsigned kRoundPixels = 32;
    static constexpr unsigned kStoreBytes = 32;
    using GroupPixels = std::integer_sequence<unsigned, 8, 4>;

    Avx2Rows()
        : mask_(_mm256_setr_epi8(BRQ_PACK_LANE, BRQ_PACK_LANE)),
          mask_last_(_mm256_setr_epi8(BRQ_PACK_LANE, BRQ_PACK_LANE_SKIP4)) {}

    // 32 pixels: 96 source bytes into 128 destination bytes. The last lane
    // is loaded 4 bytes early and shuffled accordingly, so no load reaches
    // past the round's 96 bytes.
    template <bool kStream>
    void Round(const std::uint8_t* s, std::uint8_t* d) const {
        const __m256i a = LoadLanes(s, s + 12);
        const __m256i b = LoadLanes(s + 24, s + 36);
        const __m256i c = LoadLanes(s + 48, s + 60);
        const __m256i e = LoadLanes(s + 72, s + 80);
        Store32<kStream>(d, _mm256_shuffle_epi8(a, mask_));
        Store32<kStream>(d + 32, _mm256_shuffle_epi8(b, mask_));
        Store32<kStream>(d + 64, _mm256_shuffle_epi8(c, mask_));
        Store32<kStream>(d + 96, _mm256_shuffle_epi8(e, mask_last_));
    }

    // Eight pixels as two lanes, or four in one 128-bit half.
    template <unsigned kPixels>
    void Group(const std::uint8_t* s, std::uint8_t* d) const {
        static_assert(kPixels == 8 || kPixels == 4);
        if constexpr (kPixels == 8) {
            Store32<false>(d, _mm256_shuffle_epi8(LoadLanes(s, s + 12), mask_));
        } else {
            const __m128i packed = _mm_shuffle_epi8(Load16(s), _mm256_castsi256_si128(mask_));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), packed);
        }
    }

private:
    __m256i mask_;
    __m256i mask_last_;
};

#undef BRQ_PACK_LANE
#undef BRQ_PACK_LANE_SKIP4

}  // namespace

void PackRgb24Avx2(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels, StoreMode mode) {
    PackRgb24With<Avx2Rows>(src, dst, pixels, mode);
}

}  // namespace brisquel::image
