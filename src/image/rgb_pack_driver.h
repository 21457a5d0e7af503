// The part of a SIMD packing kernel that does not depend on its instruction
// set: the alignment head, the choice between cached and streaming stores,
// the rounds and the tail. Each kernel file
// supplies only its rows, as a type `Rows` with:
//
//   using Vector = ...;
//       the packed values of kVectorPixels pixels.
//   static constexpr unsigned kVectorPixels;
//       the pixels of one Vector; their values fill the kernel's widest
//       store, and a destination aligned to that width lets every store be
//       a streaming one.
//   using NarrowGroupPixels = std::integer_sequence<unsigned, ...>;
//       the tail's group widths below kVectorPixels, widest first.
//   Rows();
//       sets up the shuffle masks, once per call of the kernel.
//   template <bool kLast> Vector Pack(const std::uint8_t* s) const;
//       loads the kVectorPixels pixels at s and packs them. The ordinary
//       form may read up to kLoadOverread bytes beyond their
//       3 * kVectorPixels bytes; the kLast form, used for the last vector of
//       a round, ends exactly at their end and may start up to
//       kLoadOverread bytes before them.
//   static void Store(std::uint8_t* d, Vector v);
//   static void Stream(std::uint8_t* d, Vector v);
//       store v at d, with an ordinary unaligned store, or with a streaming
//       one for which d is aligned to the vector's width.
//   template <unsigned kPixels> void Group(const std::uint8_t* s, std::uint8_t* d) const;
//       packs kPixels pixels of NarrowGroupPixels with ordinary stores; may
//       read up to kLoadOverread bytes beyond their 3 * kPixels bytes.
//
// Included only by the kernel files, each built with its own
// instruction-set flags. Every function here is a template over `Rows`, and
// each kernel file defines its `Rows` in an anonymous namespace, so every
// instantiation has internal linkage: each object keeps its own copy, built
// for its own instruction set. Were anything here an ordinary inline
// function (or a template instantiated with a type of external linkage),
// the SSSE3 and AVX2 objects would both define it as a weak symbol and the
// linker would keep one of them for both, possibly the AVX2-encoded one for
// a CPU without AVX2.
#pragma once

#include <xmmintrin.h>

#include <cstdint>
#include <utility>

#include "rgb_pack.h"

namespace brisquel::image {

// The most a load may reach beyond (or, in the kLast form, before) the
// pixels it is for: a 16-byte load of which only 12 bytes, four pixels, are
// used.
constexpr unsigned kLoadOverread = 4;

// A round is four vectors: 3 * RoundPixels() source bytes into
// 4 * RoundPixels() destination bytes. The last vector is loaded in its kLast
// form, so no load reaches past the round's source bytes; the 4 bytes it
// may read before its pixels are the third vector's.
template <class Rows>
constexpr unsigned RoundPixels() {
    return 4 * Rows::kVectorPixels;
}

template <class Rows, bool kStream>
void PutVector(std::uint8_t* d, typename Rows::Vector v) {
    if constexpr (kStream) {
        Rows::Stream(d, v);
    } else {
        Rows::Store(d, v);
    }
}

template <class Rows, bool kStream>
void PackRound(const Rows& rows, const std::uint8_t* s, std::uint8_t* d) {
    constexpr unsigned kN = Rows::kVectorPixels;
    const auto a = rows.template Pack<false>(s);
    const auto b = rows.template Pack<false>(s + 3 * kN);
    const auto c = rows.template Pack<false>(s + 6 * kN);
    const auto e = rows.template Pack<true>(s + 9 * kN);
    PutVector<Rows, kStream>(d, a);
    PutVector<Rows, kStream>(d + 4 * kN, b);
    PutVector<Rows, kStream>(d + 8 * kN, c);
    PutVector<Rows, kStream>(d + 12 * kN, e);
}

// Packs whole rounds front to back; returns the pixels left over.
template <class Rows, bool kStream>
std::uint64_t PackRounds(const Rows& rows, const std::uint8_t*& src, std::uint8_t*& dst, std::uint64_t pixels) {
    const std::uint8_t* s = src;
    std::uint8_t* d = dst;
    for (; pixels >= RoundPixels<Rows>(); pixels -= RoundPixels<Rows>()) {
        PackRound<Rows, kStream>(rows, s, d);
        s += 3 * RoundPixels<Rows>();
        d += 4 * RoundPixels<Rows>();
    }
    src = s;
    dst = d;
    return pixels;
}

// Groups of kPixels while the group's loads stay inside the source: its
// 3 * kPixels bytes plus the overread must not pass the end.
template <class Rows, unsigned kPixels>
std::uint64_t PackGroups(const Rows& rows, const std::uint8_t*& src, std::uint8_t*& dst, std::uint64_t pixels) {
    constexpr unsigned kSlackPixels = (kLoadOverread + 2) / 3;
    for (; pixels >= kPixels + kSlackPixels; pixels -= kPixels) {
        if constexpr (kPixels == Rows::kVectorPixels) {
            Rows::Store(dst, rows.template Pack<false>(src));
        } else {
            rows.template Group<kPixels>(src, dst);
        }
        src += 3 * kPixels;
        dst += 4 * kPixels;
    }
    return pixels;
}

// The tail after the rounds: single vectors, then each narrower group width
// of Rows in turn, then the reference loop for the last few pixels.
template <class Rows, unsigned... kWidths>
void PackTail(const Rows& rows, const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels,
              std::integer_sequence<unsigned, kWidths...> /*widths*/) {
    pixels = PackGroups<Rows, Rows::kVectorPixels>(rows, src, dst, pixels);
    ((pixels = PackGroups<Rows, kWidths>(rows, src, dst, pixels)), ...);
    PackRgb24Plain(src, dst, pixels, StoreMode::kCached);
}

// A whole kernel: what PackKernel promises, for any pointers and count.
template <class Rows>
void PackRgb24With(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels, StoreMode mode) {
    constexpr std::uintptr_t kStoreBytes = 4 * Rows::kVectorPixels;
    static_assert((kStoreBytes & (kStoreBytes - 1)) == 0, "stores align to a power of two");
    const Rows rows;
    // A destination on a value boundary is first brought to a boundary of
    // the widest store with a few plain pixels: then no store splits a
    // cache line, and streaming stores, which need that alignment, become
    // possible. A destination that is not even 4-byte aligned never gets
    // there; it keeps unaligned ordinary stores whatever mode was asked for.
    const auto dst_addr = reinterpret_cast<std::uintptr_t>(dst);
    bool stream = false;
    if ((dst_addr & 3u) == 0) {
        constexpr std::uintptr_t kAlignMask = kStoreBytes - 1;
        std::uint64_t head = ((kStoreBytes - (dst_addr & kAlignMask)) & kAlignMask) / 4u;
        if (head > pixels) {
            head = pixels;
        }
        PackRgb24Plain(src, dst, head, StoreMode::kCached);
        src += 3 * head;
        dst += 4 * head;
        pixels -= head;
        stream = mode == StoreMode::kStreaming;
    }
    // One pass front to back in either mode. Splitting the run into four
    // parts packed in lockstep, to keep more misses in flight, measured no
    // faster on small frames and two to three times slower on frames of 2
    // to 4 Mpixel with cached stores (32 MiB L3, 1 MiB L2 per core);
    // streaming stores never gained from it.
    if (stream) {
        pixels = PackRounds<Rows, true>(rows, src, dst, pixels);
        // Non-temporal stores are weakly ordered; without the fence another
        // thread told that the frame is ready could still read stale data.
        _mm_sfence();
    } else {
        pixels = PackRounds<Rows, false>(rows, src, dst, pixels);
    }
    PackTail(rows, src, dst, pixels, typename Rows::NarrowGroupPixels{});
}

}  // namespace brisquel::image
