// AVX2 kernel: eight pixels per vpshufb, two 128-bit lanes of four each.
//
// vpshufb cannot move bytes between lanes, so each lane is loaded on its
// own, 12 source bytes apart, and the pair is packed by one shuffle.
//
// This file is built with -mavx2 and runs only after the dispatcher has seen
// AVX2 on the CPU and the operating system saving YMM state. Everything but
// the exported kernel has internal linkage so that no AVX2-encoded copy of a
// shared inline function can be picked by the linker for other callers.
//
// The loop keeps every vector in registers and uses unaligned loads and
// stores only. That matters on 64-bit Windows, where GCC assumes a 16-byte
// aligned stack yet would use 32-byte aligned moves for a spilled YMM value;
// the build also rewrites any aligned vector move there into an unaligned
// one, so a spill could cost speed but never fault.
#include "rgb_pack.h"

#include <immintrin.h>

#include <cstdint>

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

// Packs one round of 32 pixels: 96 source bytes into 128 destination bytes.
// The last lane is loaded 4 bytes early and shuffled accordingly, so no
// load reaches past the round's 96 bytes.
template <bool kStream>
inline void PackRound(const std::uint8_t* s, std::uint8_t* d, __m256i mask, __m256i mask_last) {
    const __m256i a = LoadLanes(s, s + 12);
    const __m256i b = LoadLanes(s + 24, s + 36);
    const __m256i c = LoadLanes(s + 48, s + 60);
    const __m256i e = LoadLanes(s + 72, s + 80);
    Store32<kStream>(d, _mm256_shuffle_epi8(a, mask));
    Store32<kStream>(d + 32, _mm256_shuffle_epi8(b, mask));
    Store32<kStream>(d + 64, _mm256_shuffle_epi8(c, mask));
    Store32<kStream>(d + 96, _mm256_shuffle_epi8(e, mask_last));
}

inline __m256i RoundMask() { return _mm256_setr_epi8(BRQ_PACK_LANE, BRQ_PACK_LANE); }

inline __m256i RoundMaskLast() { return _mm256_setr_epi8(BRQ_PACK_LANE, BRQ_PACK_LANE_SKIP4); }

// Packs whole rounds front to back; returns the pixels left over.
template <bool kStream>
std::uint64_t PackRounds(const std::uint8_t*& src, std::uint8_t*& dst, std::uint64_t pixels) {
    const __m256i mask = RoundMask();
    const __m256i mask_last = RoundMaskLast();
    const std::uint8_t* s = src;
    std::uint8_t* d = dst;
    for (; pixels >= 32; pixels -= 32) {
        PackRound<kStream>(s, d, mask, mask_last);
        s += 96;
        d += 128;
    }
    src = s;
    dst = d;
    return pixels;
}

// Cuts the run into kStreams equal parts of whole rounds and packs them in
// lockstep, one round of each part in turn; returns the pixels left over
// after the last part. Each pixel is still read and written once. Four
// independent streams keep more cache misses in flight than one: on frames
// that fit the last-level cache but not L2 this measured 10-15% faster, and
// no slower on small ones. Streaming stores gain nothing from it (they
// measured slower with several streams), so only cached stores take it.
std::uint64_t PackRoundsInterleaved(const std::uint8_t*& src, std::uint8_t*& dst, std::uint64_t pixels) {
    constexpr unsigned kStreams = 4;
    const std::uint64_t rounds = pixels / (32 * kStreams);
    const std::uint64_t src_part = 96 * rounds;
    const std::uint64_t dst_part = 128 * rounds;
    const __m256i mask = RoundMask();
    const __m256i mask_last = RoundMaskLast();
    const std::uint8_t* s = src;
    std::uint8_t* d = dst;
    for (std::uint64_t r = 0; r < rounds; ++r) {
        for (unsigned k = 0; k < kStreams; ++k) {
            PackRound<false>(s + k * src_part, d + k * dst_part, mask, mask_last);
        }
        s += 96;
        d += 128;
    }
    src += kStreams * src_part;
    dst += kStreams * dst_part;
    return pixels - kStreams * 32 * rounds;
}

}  // namespace

void PackRgb24Avx2(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels, StoreMode mode) {
    // A destination on a value boundary is first brought to a 32-byte boundary
    // with at most 7 plain pixels: then no store splits a cache line, and
    // streaming stores, which need that alignment, become possible. A
    // destination that is not even 4-byte aligned never gets there; it keeps
    // unaligned ordinary stores whatever mode was asked for.
    const auto dst_addr = reinterpret_cast<std::uintptr_t>(dst);
    bool stream = false;
    if ((dst_addr & 3u) == 0) {
        std::uint64_t head = ((32u - (dst_addr & 31u)) & 31u) / 4u;
        if (head > pixels) {
            head = pixels;
        }
        PackRgb24Plain(src, dst, head, StoreMode::kCached);
        src += 3 * head;
        dst += 4 * head;
        pixels -= head;
        stream = mode == StoreMode::kStreaming;
    }
    if (stream) {
        pixels = PackRounds<true>(src, dst, pixels);
        // Non-temporal stores are weakly ordered; without the fence another
        // thread told that the frame is ready could still read stale data.
        _mm_sfence();
    } else {
        pixels = PackRoundsInterleaved(src, dst, pixels);
        pixels = PackRounds<false>(src, dst, pixels);
    }

    // Groups of eight while the second lane's 16-byte load, which starts 12
    // bytes in, stays inside the source: 28 bytes, so at least 10 pixels.
    const __m256i mask = RoundMask();
    for (; pixels >= 10; pixels -= 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_shuffle_epi8(LoadLanes(src, src + 12), mask));
        src += 24;
        dst += 32;
    }
    // Then groups of four under the same rule: 16 bytes, so at least 6.
    const __m128i mask4 = _mm256_castsi256_si128(mask);
    for (; pixels >= 6; pixels -= 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(Load16(src), mask4));
        src += 12;
        dst += 16;
    }
    PackRgb24Plain(src, dst, pixels, StoreMode::kCached);
}

#undef BRQ_PACK_LANE
#undef BRQ_PACK_LANE_SKIP4

}  // namespace brisquel::image
