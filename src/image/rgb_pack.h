// Packing of 3-byte RGB pixels into 32-bit values.
//
// A source pixel b0,b1,b2 becomes the value (b0 << 16) | (b1 << 8) | b2 with
// the top byte zero. Images are handled as one run of pixels: rows carry no
// padding on either side, so width * height pixels follow each other.
//
// Every kernel reads exactly 3 * pixels source bytes, writes exactly
// `pixels` destination values once each, and touches nothing outside those
// ranges. Neither pointer needs any alignment: the destination is addressed
// by byte so that a misaligned host buffer is still served correctly.
//
// This header declares functions only. The SIMD kernels live in files built
// with extra instruction-set flags, and an inline definition here would be
// compiled once per such file; the linker could then keep the AVX2-encoded
// copy for callers on machines without AVX2.
#pragma once

#include <cstdint>

namespace brisquel::image {

// Instruction-set levels a kernel can be built for, lowest first.
enum class SimdLevel : int {
    kPlain = 0,
    kSsse3 = 1,
    kAvx2 = 2,
};

// How a kernel writes the destination.
enum class StoreMode : int {
    // Ordinary stores: the destination ends up in cache, which is what a
    // caller reading the frame right away wants when it fits there.
    kCached = 0,
    // Non-temporal stores for destinations too large to stay in cache: they
    // save the read-for-ownership of every destination line. The kernel
    // fences before returning, so the caller sees ordinary ordering.
    kStreaming = 1,
};

using PackKernel = void (*)(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels, StoreMode mode);

// The reference loop, one pixel at a time. It is the fallback on machines
// without SSSE3 and the oracle the tests hold the SIMD kernels to; it
// ignores the store mode.
void PackRgb24Plain(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels, StoreMode mode);

// The SIMD kernels. Call them only where CpuSupports() says so.
void PackRgb24Ssse3(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels, StoreMode mode);
void PackRgb24Avx2(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels, StoreMode mode);

// Whether this build carries a kernel for `level` and this CPU and operating
// system can run it.
bool CpuSupports(SimdLevel level);

// The highest level CpuSupports() accepts.
SimdLevel BestSimdLevel();

// The kernel built for `level`, or nullptr when this build carries none.
// Tests use it to drive each kernel on its own, whatever the dispatcher
// would pick.
PackKernel PackKernelFor(SimdLevel level);

// The store mode the dispatcher uses for a run of `pixels` pixels.
StoreMode StoreModeFor(std::uint64_t pixels);

// Number of pixels in a width x height frame, computed in 64 bits: the
// product of two 32-bit dimensions does not fit 32 bits, and the source of
// a frame of 1.44 Gpixel already exceeds 4 GiB.
std::uint64_t FramePixelCount(std::uint32_t width, std::uint32_t height);

// Packs `pixels` pixels with the best kernel for this CPU, chosen once on
// first use, and the store mode for that size.
void PackRgb24(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels);

}  // namespace brisquel::image
