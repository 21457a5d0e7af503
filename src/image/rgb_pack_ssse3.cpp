// SSSE3 kernel: one pshufb turns four 3-byte pixels into four 32-bit values.
//
// This file is built with -mssse3 and runs only after the dispatcher has
// seen SSSE3 on the CPU. Everything but the exported kernel has internal
// linkage so that no SSSE3-encoded copy of a shared inline function can be
// picked by the linker for code that runs before that check.
#include "rgb_pack.h"

#include <tmmintrin.h>

#include <cstdint>

namespace brisquel::image {
namespace {

// Byte k of a packed vector is the source vector's byte at entry k; 0x80
// gives the zero top byte. A pixel's bytes are reversed because b0 is the
// value's highest byte and so lies last in memory.
inline __m128i PackMask() { return _mm_setr_epi8(2, 1, 0, -128, 5, 4, 3, -128, 8, 7, 6, -128, 11, 10, 9, -128); }

// The same for four pixels that start 4 bytes into the loaded vector. The
// last group of a round is loaded this way so that its load ends exactly at
// the round's end instead of 4 bytes beyond it.
inline __m128i PackMaskSkip4() {
    return _mm_setr_epi8(6, 5, 4, -128, 9, 8, 7, -128, 12, 11, 10, -128, 15, 14, 13, -128);
}

inline __m128i Load16(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

template <bool kStream>
inline void Store16(std::uint8_t* p, __m128i v) {
    if constexpr (kStream) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
    } else {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
    }
}

// Packs one round of 16 pixels: 48 source bytes into 64 destination bytes.
// The four loads overlap but all lie inside the round's 48 bytes.
template <bool kStream>
inline void PackRound(const std::uint8_t* s, std::uint8_t* d, __m128i mask, __m128i mask_skip4) {
    const __m128i a = Load16(s);
    const __m128i b = Load16(s + 12);
    const __m128i c = Load16(s + 24);
    const __m128i e = Load16(s + 32);
    Store16<kStream>(d, _mm_shuffle_epi8(a, mask));
    Store16<kStream>(d + 16, _mm_shuffle_epi8(b, mask));
    Store16<kStream>(d + 32, _mm_shuffle_epi8(c, mask));
    Store16<kStream>(d + 48, _mm_shuffle_epi8(e, mask_skip4));
}

// Packs whole rounds front to back; returns the pixels left over.
template <bool kStream>
std::uint64_t PackRounds(const std::uint8_t*& src, std::uint8_t*& dst, std::uint64_t pixels) {
    const __m128i mask = PackMask();
    const __m128i mask_skip4 = PackMaskSkip4();
    const std::uint8_t* s = src;
    std::uint8_t* d = dst;
    for (; pixels >= 16; pixels -= 16) {
        PackRound<kStream>(s, d, mask, mask_skip4);
        s += 48;
        d += 64;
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
    const std::uint64_t rounds = pixels / (16 * kStreams);
    const std::uint64_t src_part = 48 * rounds;
    const std::uint64_t dst_part = 64 * rounds;
    const __m128i mask = PackMask();
    const __m128i mask_skip4 = PackMaskSkip4();
    const std::uint8_t* s = src;
    std::uint8_t* d = dst;
    for (std::uint64_t r = 0; r < rounds; ++r) {
        for (unsigned k = 0; k < kStreams; ++k) {
            PackRound<false>(s + k * src_part, d + k * dst_part, mask, mask_skip4);
        }
        s += 48;
        d += 64;
    }
    src += kStreams * src_part;
    dst += kStreams * dst_part;
    return pixels - kStreams * 16 * rounds;
}

}  // namespace

void PackRgb24Ssse3(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels, StoreMode mode) {
    // A destination on a value boundary is first brought to a 16-byte boundary
    // with at most 3 plain pixels: then no store splits a cache line, and
    // streaming stores, which need that alignment, become possible. A
    // destination that is not even 4-byte aligned never gets there; it keeps
    // unaligned ordinary stores whatever mode was asked for.
    const auto dst_addr = reinterpret_cast<std::uintptr_t>(dst);
    bool stream = false;
    if ((dst_addr & 3u) == 0) {
        std::uint64_t head = ((16u - (dst_addr & 15u)) & 15u) / 4u;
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

    // Groups of four while a 16-byte load at the group's start stays inside
    // the source: 12 bytes are used, so 4 more must follow.
    const __m128i mask = PackMask();
    for (; pixels >= 6; pixels -= 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(Load16(src), mask));
        src += 12;
        dst += 16;
    }
    PackRgb24Plain(src, dst, pixels, StoreMode::kCached);
}

}  // namespace brisquel::image
