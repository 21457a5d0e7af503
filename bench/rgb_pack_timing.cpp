// Speed of RGB24 -> RGB32 packing without Google Benchmark, for the builds
// that lack it: the Windows DLLs, x64 and x86, run under Wine
// (scripts/rgb_speed_wine.sh). Single-threaded, on camera-sized frames.
//
// Contenders, each on the same buffers of a frame:
//   export           BRQ_ConvertRGB24ToRGB32 of the shipped library, loaded
//                    by name at run time as LabVIEW loads it
//   plain            the reference loop
//   <level>_<mode>   each kernel this CPU runs, with each store mode
//   memcpy_dst       a memcpy of the destination's size, the floor for any
//                    pass that writes that much
//
// A sample is the time of a batch of calls long enough for the clock (about
// kSampleSeconds). The samples of all contenders are interleaved, the order
// rotating from one repetition to the next, so that a machine whose speed
// drifts charges the drift to all of them alike; the table compares the
// medians.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

#include "packing_common.h"
#include "image/rgb_pack.h"

namespace {

using brisquel::image::CpuSupports;
using brisquel::image::PackKernel;
using brisquel::image::PackKernelFor;
using brisquel::image::SimdLevel;
using brisquel::image::StoreMode;

constexpr int kRepetitions = 21;
constexpr double kSampleSeconds = 0.01;

using brqbench::FrameSize;
using brqbench::LevelName;
constexpr const auto& kSizes = brqbench::kFrameSizes;

using ExportFunction = std::int32_t (*)(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t*);

// The export from the library file itself, not from the static objects the
// kernels come from: the DLL as built is what is measured.
ExportFunction LoadExport() {
#if defined(_WIN32)
    HMODULE module = LoadLibraryA("Brisquel.dll");
    const FARPROC symbol = module != nullptr ? GetProcAddress(module, "BRQ_ConvertRGB24ToRGB32") : nullptr;
    return reinterpret_cast<ExportFunction>(reinterpret_cast<void*>(symbol));
#else
    void* module = dlopen(BRISQUEL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    return module != nullptr ? reinterpret_cast<ExportFunction>(dlsym(module, "BRQ_ConvertRGB24ToRGB32")) : nullptr;
#endif
}

// Cache-line aligned, as a host's frame buffers usually are, and written
// once so that page faults stay out of the timings.
class Buffer {
public:
    Buffer(std::uint64_t bytes, std::mt19937& rng) : storage_(static_cast<std::size_t>(bytes) + 64) {
        const auto address = reinterpret_cast<std::uintptr_t>(storage_.data());
        data_ = storage_.data() + ((64 - (address & 63u)) & 63u);
        for (std::uint8_t& byte : storage_) {
            byte = static_cast<std::uint8_t>(rng());
        }
    }
    std::uint8_t* data() { return data_; }

private:
    std::vector<std::uint8_t> storage_;
    std::uint8_t* data_ = nullptr;
};

struct Frame {
    FrameSize size;
    Buffer src;       // 3 bytes per pixel
    Buffer dst;       // 4 bytes per pixel
    Buffer copy_src;  // 4 bytes per pixel, the memcpy's source
};

enum class Kind { kExport, kKernel, kMemcpy };

struct Contender {
    std::string name;
    Kind kind;
    PackKernel kernel = nullptr;
    StoreMode mode = StoreMode::kCached;
};

// Keeps the compiler from treating the destination as dead between calls.
void Touch(const void* p) { __asm__ volatile("" : : "r"(p) : "memory"); }

void RunOnce(const Contender& c, ExportFunction exported, Frame& frame) {
    switch (c.kind) {
    case Kind::kExport:
        exported(frame.src.data(), frame.size.width, frame.size.height,
                 reinterpret_cast<std::uint32_t*>(frame.dst.data()));
        break;
    case Kind::kKernel:
        c.kernel(frame.src.data(), frame.dst.data(), frame.size.Pixels(), c.mode);
        break;
    case Kind::kMemcpy:
        std::memcpy(frame.dst.data(), frame.copy_src.data(), static_cast<std::size_t>(frame.size.Pixels() * 4));
        break;
    }
    Touch(frame.dst.data());
}

using Clock = std::chrono::steady_clock;

double TimeBatch(const Contender& c, ExportFunction exported, Frame& frame, int calls) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        RunOnce(c, exported, frame);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Calls per sample: doubled until a batch takes kSampleSeconds. Also the
// warm-up, first-call work (the dispatcher's cpuid) included.
int CallsPerSample(const Contender& c, ExportFunction exported, Frame& frame) {
    int calls = 1;
    while (calls < (1 << 20) && TimeBatch(c, exported, frame, calls) < kSampleSeconds) {
        calls *= 2;
    }
    return calls;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main() {
    const ExportFunction exported = LoadExport();
    if (exported == nullptr) {
        std::fprintf(stderr, "rgb_pack_timing: cannot load BRQ_ConvertRGB24ToRGB32 from the Brisquel library\n");
        return 1;
    }

    std::vector<Contender> contenders = {{"export", Kind::kExport},
                                         {"plain", Kind::kKernel, PackKernelFor(SimdLevel::kPlain)}};
    const struct {
        const char* name;
        SimdLevel level;
        StoreMode mode;
    } kernels[] = {
        {"avx2_cached", SimdLevel::kAvx2, StoreMode::kCached},
        {"avx2_streaming", SimdLevel::kAvx2, StoreMode::kStreaming},
        {"ssse3_cached", SimdLevel::kSsse3, StoreMode::kCached},
        {"ssse3_streaming", SimdLevel::kSsse3, StoreMode::kStreaming},
    };
    for (const auto& k : kernels) {
        if (CpuSupports(k.level)) {
            contenders.push_back({k.name, Kind::kKernel, PackKernelFor(k.level), k.mode});
        }
    }
    contenders.push_back({"memcpy_dst", Kind::kMemcpy});

    std::mt19937 rng(20240613);
    std::vector<Frame> frames;
    frames.reserve(std::size(kSizes));
    for (const FrameSize& size : kSizes) {
        frames.push_back(
            {size, Buffer(size.Pixels() * 3, rng), Buffer(size.Pixels() * 4, rng), Buffer(size.Pixels() * 4, rng)});
    }

    // medians[frame][contender], nanoseconds per pixel.
    std::vector<std::vector<double>> medians(frames.size(), std::vector<double>(contenders.size(), 0.0));
    bool all_agree = true;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        Frame& frame = frames[f];
        const std::size_t dst_bytes = static_cast<std::size_t>(frame.size.Pixels() * 4);

        // Every packing contender must produce the reference loop's bytes;
        // a fast wrong answer would make the table meaningless.
        RunOnce(contenders[1], exported, frame);
        const std::vector<std::uint8_t> reference(frame.dst.data(), frame.dst.data() + dst_bytes);
        for (const Contender& c : contenders) {
            if (c.kind == Kind::kMemcpy) {
                continue;
            }
            std::memset(frame.dst.data(), 0xA5, dst_bytes);
            RunOnce(c, exported, frame);
            if (std::memcmp(frame.dst.data(), reference.data(), dst_bytes) != 0) {
                std::fprintf(stderr, "rgb_pack_timing: %s differs from plain at %ux%u\n", c.name.c_str(),
                             frame.size.width, frame.size.height);
                all_agree = false;
            }
        }

        std::vector<int> calls(contenders.size());
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            calls[c] = CallsPerSample(contenders[c], exported, frame);
        }
        std::vector<std::vector<double>> samples(contenders.size());
        for (int r = 0; r < kRepetitions; ++r) {
            for (std::size_t i = 0; i < contenders.size(); ++i) {
                const std::size_t c = (i + static_cast<std::size_t>(r)) % contenders.size();
                const double seconds = TimeBatch(contenders[c], exported, frame, calls[c]);
                samples[c].push_back(seconds * 1e9 /
                                     (static_cast<double>(calls[c]) * static_cast<double>(frame.size.Pixels())));
            }
        }
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            medians[f][c] = Median(samples[c]);
        }
    }

    std::printf("%s build, %d-bit; the export packs with %s\n",
#if defined(_WIN32)
                "Windows",
#else
                "Linux",
#endif
                static_cast<int>(8 * sizeof(void*)), LevelName(brisquel::image::BestSimdLevel()));
    std::printf("Medians of %d interleaved repetitions: ns per pixel, and ratio to plain\n\n", kRepetitions);
    std::printf("%-16s", "");
    for (const FrameSize& size : kSizes) {
        char label[32];
        std::snprintf(label, sizeof label, "%ux%u", size.width, size.height);
        std::printf("  %16s", label);
    }
    std::printf("\n%-16s", "");
    for (std::size_t f = 0; f < frames.size(); ++f) {
        std::printf("  %8s %7s", "ns/px", "ratio");
    }
    std::printf("\n%-16s", "export stores");
    for (const FrameSize& size : kSizes) {
        std::printf("  %16s",
                    brisquel::image::StoreModeFor(size.Pixels()) == StoreMode::kStreaming ? "streaming" : "cached");
    }
    std::printf("\n");
    for (std::size_t c = 0; c < contenders.size(); ++c) {
        std::printf("%-16s", contenders[c].name.c_str());
        for (std::size_t f = 0; f < frames.size(); ++f) {
            std::printf("  %8.3f %7.3f", medians[f][c], medians[f][c] / medians[f][1]);
        }
        std::printf("\n");
    }
    return all_agree ? 0 : 1;
}
