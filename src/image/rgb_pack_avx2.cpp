// AVX2 kernel: eight pixels per vpshufb, two 128-bit lanes of four each.
//
// vpshufb cannot move bytes between lanes, so each lane is loaded on its
// own, 12 source bytes apart, and the pair is packed by one shuffle.
//
// This file is built with -mavx2 and runs only after the dispatcher has seen
// AVX2 on the CPU and the operating system saving YMM state. It holds only
// the AVX2 rows; the head, store mode, rounds and tail come from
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

class Avx2Rows {
public:
    using Vector = __m256i;
    static constexpr unsigned kVectorPixels = 8;
    using NarrowGroupPixels = std::integer_sequence<unsigned, 4>;

    Avx2Rows()
        : mask_(_mm256_setr_epi8(BRQ_PACK_LANE, BRQ_PACK_LANE)),
          mask_last_(_mm256_setr_epi8(BRQ_PACK_LANE, BRQ_PACK_LANE_SKIP4)) {}

    // Lane 0 from the first four pixels, lane 1 from the next four; for the
    // last vector of a round lane 1 is loaded 4 bytes early, so that the
    // load ends with its pixels.
    template <bool kLast>
    __m256i Pack(const std::uint8_t* s) const {
        const __m256i lanes =
            _mm256_inserti128_si256(_mm256_castsi128_si256(Load16(s)), Load16(s + (kLast ? 8 : 12)), 1);
        return _mm256_shuffle_epi8(lanes, kLast ? mask_last_ : mask_);
    }

    static void Store(std::uint8_t* d, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v); }
    static void Stream(std::uint8_t* d, __m256i v) { _mm256_stream_si256(reinterpret_cast<__m256i*>(d), v); }

    // Four pixels in one 128-bit half.
    template <unsigned kPixels>
    void Group(const std::uint8_t* s, std::uint8_t* d) const {
        static_assert(kPixels == 4);
        const __m128i packed = _mm_shuffle_epi8(Load16(s), _mm256_castsi256_si128(mask_));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), packed);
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
