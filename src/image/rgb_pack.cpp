// Reference packing loop, CPU feature detection and kernel dispatch.
//
// This file is built without instruction-set flags: it runs on every x86-64
// CPU and is where the decision to use SSSE3 or AVX2 is made.
#include "rgb_pack.h"

#include <atomic>
#include <cstring>

#if defined(BRISQUEL_X86_KERNELS)
#  include <cpuid.h>
#endif

namespace brisquel::image {

void PackRgb24Plain(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels, StoreMode) {
    for (std::uint64_t i = 0; i < pixels; ++i) {
        const std::uint32_t value =
            (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | std::uint32_t{src[2]};
        // memcpy: the host may hand over a destination that is not 4-byte aligned.
        std::memcpy(dst, &value, sizeof value);
        src += 3;
        dst += 4;
    }
}

namespace {

#if defined(BRISQUEL_X86_KERNELS)
struct CpuLevels {
    bool ssse3 = false;
    bool avx2 = false;
};

CpuLevels DetectLevels() {
    CpuLevels levels;
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
        return levels;
    }
    levels.ssse3 = (ecx & bit_SSSE3) != 0;

    // AVX2 needs the CPU to have it and the operating system to save the
    // YMM registers on context switches; XCR0 bits 1 and 2 say the latter.
    // Without that check a kernel or hypervisor that leaves AVX state off
    // would see the program die of an invalid opcode.
    if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) {
        return levels;
    }
    unsigned xcr0_lo = 0;
    unsigned xcr0_hi = 0;
    // Spelled as asm so this file needs no -mxsave.
    __asm__ volatile("xgetbv" : "=a"(xcr0_lo), "=d"(xcr0_hi) : "c"(0u));
    if ((xcr0_lo & 0x6u) != 0x6u) {
        return levels;
    }
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) {
        return levels;
    }
    levels.avx2 = (ebx & bit_AVX2) != 0;
    return levels;
}

// The facts below are each computed on first use and kept in one relaxed
// atomic whose zero means "not yet known". Threads that meet a zero compute
// the same answer from the same CPU and store it again, which is harmless;
// no lock, no guard and no start-up code are needed, so the library runs the
// same whether or not a C++ runtime initialised anything before it.
constexpr unsigned kLevelsKnown = 1u;
constexpr unsigned kLevelSsse3 = 2u;
constexpr unsigned kLevelAvx2 = 4u;
std::atomic<unsigned> gCpuLevels{0};

CpuLevels GetCpuLevels() {
    unsigned bits = gCpuLevels.load(std::memory_order_relaxed);
    if (bits == 0) {
        const CpuLevels detected = DetectLevels();
        bits = kLevelsKnown | (detected.ssse3 ? kLevelSsse3 : 0u) | (detected.avx2 ? kLevelAvx2 : 0u);
        gCpuLevels.store(bits, std::memory_order_relaxed);
    }
    CpuLevels levels;
    levels.ssse3 = (bits & kLevelSsse3) != 0;
    levels.avx2 = (bits & kLevelAvx2) != 0;
    return levels;
}
#endif

// Assumed when the CPU does not describe its caches.
constexpr std::uint64_t kFallbackCacheBytes = std::uint64_t{32} << 20;

#if defined(BRISQUEL_X86_KERNELS)
// The largest data or unified cache one cpuid leaf describes, or 0. Leaf 4
// (and AMD's 0x8000001D, which has the same layout) lists one cache per
// subleaf until a subleaf of type 0.
std::uint64_t LargestCacheInLeaf(unsigned leaf) {
    std::uint64_t largest = 0;
    for (unsigned index = 0; index < 16; ++index) {
        unsigned eax = 0;
        unsigned ebx = 0;
        unsigned ecx = 0;
        unsigned edx = 0;
        __cpuid_count(leaf, index, eax, ebx, ecx, edx);
        const unsigned type = eax & 0x1fu;
        if (type == 0) {
            break;
        }
        if (type != 1 && type != 3) {
            continue;  // an instruction cache
        }
        const std::uint64_t ways = (ebx >> 22) + 1u;
        const std::uint64_t partitions = ((ebx >> 12) & 0x3ffu) + 1u;
        const std::uint64_t line = (ebx & 0xfffu) + 1u;
        const std::uint64_t sets = std::uint64_t{ecx} + 1u;
        const std::uint64_t bytes = ways * partitions * line * sets;
        if (bytes > largest) {
            largest = bytes;
        }
    }
    return largest;
}

std::uint64_t DetectLastLevelCacheBytes() {
    std::uint64_t bytes = 0;
    // clang's cpuid.h declares the result int, GCC's unsigned.
    if (static_cast<unsigned>(__get_cpuid_max(0, nullptr)) >= 4u) {
        bytes = LargestCacheInLeaf(4);
    }
    if (bytes == 0 && static_cast<unsigned>(__get_cpuid_max(0x80000000u, nullptr)) >= 0x8000001Du) {
        bytes = LargestCacheInLeaf(0x8000001Du);
    }
    return bytes != 0 ? bytes : kFallbackCacheBytes;
}
#endif

// A frame is packed with streaming stores when its source and destination
// together take more than twice the last-level cache. Below that, ordinary
// stores leave much of the result in cache, where a caller that reads it
// right away finds it, and writing it costs little. Far above it, every
// destination line would first be read from memory only to be overwritten
// and evicted again; streaming stores skip that read, a third of the
// traffic. In between the two measured about even (on a 32 MiB L3 the
// crossover lay between 6 and 8 Mpixel), so the cut sits at its upper end.
//
// Detected once: cpuid is slow, and under a hypervisor it traps. Kept plus
// one, so that a threshold of 0 is not taken for "not yet known".
std::atomic<std::uint64_t> gStreamingThresholdPlusOne{0};

std::uint64_t StreamingThresholdPixels() {
    std::uint64_t stored = gStreamingThresholdPlusOne.load(std::memory_order_relaxed);
    if (stored == 0) {
#if defined(BRISQUEL_X86_KERNELS)
        const std::uint64_t cache_bytes = DetectLastLevelCacheBytes();
#else
        const std::uint64_t cache_bytes = kFallbackCacheBytes;
#endif
        // 3 source and 4 destination bytes per pixel.
        stored = 2 * cache_bytes / 7 + 1;
        gStreamingThresholdPlusOne.store(stored, std::memory_order_relaxed);
    }
    return stored - 1;
}

// The kernel the dispatcher chose; null until the first packing call.
std::atomic<PackKernel> gPackKernel{nullptr};

}  // namespace

bool CpuSupports(SimdLevel level) {
    switch (level) {
    case SimdLevel::kPlain:
        return true;
#if defined(BRISQUEL_X86_KERNELS)
    case SimdLevel::kSsse3:
        return GetCpuLevels().ssse3;
    case SimdLevel::kAvx2:
        return GetCpuLevels().avx2;
#endif
    default:
        return false;
    }
}

SimdLevel BestSimdLevel() {
    if (CpuSupports(SimdLevel::kAvx2)) {
        return SimdLevel::kAvx2;
    }
    if (CpuSupports(SimdLevel::kSsse3)) {
        return SimdLevel::kSsse3;
    }
    return SimdLevel::kPlain;
}

PackKernel PackKernelFor(SimdLevel level) {
    switch (level) {
    case SimdLevel::kPlain:
        return &PackRgb24Plain;
#if defined(BRISQUEL_X86_KERNELS)
    case SimdLevel::kSsse3:
        return &PackRgb24Ssse3;
    case SimdLevel::kAvx2:
        return &PackRgb24Avx2;
#endif
    default:
        return nullptr;
    }
}

StoreMode StoreModeFor(std::uint64_t pixels) {
    return pixels > StreamingThresholdPixels() ? StoreMode::kStreaming : StoreMode::kCached;
}

std::uint64_t FramePixelCount(std::uint32_t width, std::uint32_t height) {
    return std::uint64_t{width} * std::uint64_t{height};
}

void PackRgb24(const std::uint8_t* src, std::uint8_t* dst, std::uint64_t pixels) {
    PackKernel kernel = gPackKernel.load(std::memory_order_relaxed);
    if (kernel == nullptr) {
        kernel = PackKernelFor(BestSimdLevel());
        gPackKernel.store(kernel, std::memory_order_relaxed);
    }
    kernel(src, dst, pixels, StoreModeFor(pixels));
}

}  // namespace brisquel::image
