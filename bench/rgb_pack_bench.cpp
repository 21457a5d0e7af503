// Speed of RGB24 -> RGB32 packing on camera-sized frames, single-threaded.
//
// Contenders, each on the same buffers:
//   export           BRQ_ConvertRGB24ToRGB32, the way a host calls it
//   plain            the reference loop
//   <level>_<mode>   one kernel with one store mode, to show where the
//                    dispatcher's choice of store mode pays off
//   libyuv_RAWToARGB libyuv's conversion of the same byte order (it sets the
//                    top byte to 0xFF instead of 0; the speed is what counts)
//   memcpy_dst       a memcpy of the destination's size, the floor for any
//                    pass that writes that much
//
// Every contender runs kRepetitions times, interleaved with the others; the
// summary at the end compares the medians.
#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "brisquel.h"
#include "image/rgb_pack.h"
#include "packing_common.h"
#include "median_reporter.h"

namespace {

using brisquel::image::CpuSupports;
using brisquel::image::PackKernelFor;
using brisquel::image::PackRgb24Plain;
using brisquel::image::SimdLevel;
using brisquel::image::StoreMode;

constexpr int kRepetitions = 15;
constexpr double kMinTimeSeconds = 0.1;

using brqbench::FrameSize;
constexpr const auto& kSizes = brqbench::kFrameSizes;

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<uint8_t, FreeDeleter>;

// Cache-line aligned, as a host's frame buffers usually are, and touched
// once so that page faults stay out of the timings.
Buffer AllocateBuffer(uint64_t bytes, std::mt19937& rng) {
    const uint64_t rounded = (bytes + 63) / 64 * 64;
    Buffer buffer(static_cast<uint8_t*>(std::aligned_alloc(64, rounded)));
    if (!buffer) {
        std::fprintf(stderr, "cannot allocate %llu bytes\n", static_cast<unsigned long long>(rounded));
        std::exit(1);
    }
    for (uint64_t i = 0; i < rounded; ++i) {
        buffer.get()[i] = static_cast<uint8_t>(rng());
    }
    return buffer;
}

struct Frame {
    FrameSize size;
    Buffer src;       // 3 bytes per pixel
    Buffer dst;       // 4 bytes per pixel
    Buffer copy_src;  // 4 bytes per pixel, the memcpy's source
};

void SetThroughput(benchmark::State& state, const FrameSize& size) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size.Pixels()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size.Pixels() * 7));
}

void RunExport(benchmark::State& state, Frame* frame) {
    auto* dst = reinterpret_cast<uint32_t*>(frame->dst.get());
    for (auto _ : state) {
        const int32_t status = BRQ_ConvertRGB24ToRGB32(frame->src.get(), frame->size.width, frame->size.height, dst);
        benchmark::DoNotOptimize(status);
        benchmark::ClobberMemory();
    }
    SetThroughput(state, frame->size);
}

void RunKernel(benchmark::State& state, Frame* frame, SimdLevel level, StoreMode mode) {
    const auto kernel = PackKernelFor(level);
    for (auto _ : state) {
        kernel(frame->src.get(), frame->dst.get(), frame->size.Pixels(), mode);
        benchmark::ClobberMemory();
    }
    SetThroughput(state, frame->size);
}

void RunLibyuv(benchmark::State& state, Frame* frame) {
    const int width = static_cast<int>(frame->size.width);
    const int height = static_cast<int>(frame->size.height);
    for (auto _ : state) {
        const int status = libyuv::RAWToARGB(frame->src.get(), width * 3, frame->dst.get(), width * 4, width, height);
        benchmark::DoNotOptimize(status);
        benchmark::ClobberMemory();
    }
    SetThroughput(state, frame->size);
}

void RunMemcpy(benchmark::State& state, Frame* frame) {
    for (auto _ : state) {
        std::memcpy(frame->dst.get(), frame->copy_src.get(), frame->size.Pixels() * 4);
        benchmark::ClobberMemory();
    }
    SetThroughput(state, frame->size);
}

std::string Name(const char* contender, const FrameSize& size) { return std::string(contender) + "/" + size.Name(); }

void PrintRatio(const char* label, double numerator, double denominator) {
    if (numerator < 0 || denominator <= 0) {
        std::printf("  %-28s   (not run)\n", label);
    } else {
        std::printf("  %-28s %7.3f\n", label, numerator / denominator);
    }
}

void PrintSummary(const brqbench::MedianCollector& medians) {
    const char* const contenders[] = {"export",       "plain",           "avx2_cached",      "avx2_streaming",
                                      "ssse3_cached", "ssse3_streaming", "libyuv_RAWToARGB", "memcpy_dst"};
    std::printf("\nMedians of %d repetitions, microseconds per frame\n", kRepetitions);
    std::printf("%-18s", "");
    for (const FrameSize& size : kSizes) {
        std::printf("%14s", size.Name().c_str());
    }
    std::printf("\n");
    for (const char* contender : contenders) {
        std::printf("%-18s", contender);
        for (const FrameSize& size : kSizes) {
            const double t = medians.Median(Name(contender, size));
            if (t < 0) {
                std::printf("%14s", "-");
            } else {
                std::printf("%14.1f", t);
            }
        }
        std::printf("\n");
    }
    std::printf("\nRatios of medians (goal: export / libyuv <= 0.9)\n");
    for (const FrameSize& size : kSizes) {
        std::printf("%s\n", size.Name().c_str());
        const double ours = medians.Median(Name("export", size));
        PrintRatio("export / libyuv_RAWToARGB", ours, medians.Median(Name("libyuv_RAWToARGB", size)));
        PrintRatio("export / memcpy_dst", ours, medians.Median(Name("memcpy_dst", size)));
        PrintRatio("export / plain", ours, medians.Median(Name("plain", size)));
        PrintRatio("libyuv_RAWToARGB / memcpy_dst", medians.Median(Name("libyuv_RAWToARGB", size)),
                   medians.Median(Name("memcpy_dst", size)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Repetitions of all contenders are interleaved unless the command line
    // says otherwise: on a shared machine the speed drifts over a run, and
    // consecutive repetitions would charge that drift to whichever
    // contender happened to run then.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    std::mt19937 rng(20240613);
    std::vector<std::unique_ptr<Frame>> frames;
    for (const FrameSize& size : kSizes) {
        auto frame = std::make_unique<Frame>();
        frame->size = size;
        frame->src = AllocateBuffer(size.Pixels() * 3, rng);
        frame->dst = AllocateBuffer(size.Pixels() * 4, rng);
        frame->copy_src = AllocateBuffer(size.Pixels() * 4, rng);
        frames.push_back(std::move(frame));
    }

    struct KernelRow {
        const char* name;
        SimdLevel level;
        StoreMode mode;
    };
    const KernelRow kernel_rows[] = {
        {"avx2_cached", SimdLevel::kAvx2, StoreMode::kCached},
        {"avx2_streaming", SimdLevel::kAvx2, StoreMode::kStreaming},
        {"ssse3_cached", SimdLevel::kSsse3, StoreMode::kCached},
        {"ssse3_streaming", SimdLevel::kSsse3, StoreMode::kStreaming},
    };

    std::vector<benchmark::internal::Benchmark*> registered;
    for (const auto& owned : frames) {
        Frame* frame = owned.get();
        const FrameSize& size = frame->size;
        registered.push_back(benchmark::RegisterBenchmark(Name("export", size).c_str(), RunExport, frame));
        registered.push_back(benchmark::RegisterBenchmark(Name("plain", size).c_str(), RunKernel, frame,
                                                          SimdLevel::kPlain, StoreMode::kCached));
        for (const KernelRow& row : kernel_rows) {
            if (CpuSupports(row.level)) {
                registered.push_back(
                    benchmark::RegisterBenchmark(Name(row.name, size).c_str(), RunKernel, frame, row.level, row.mode));
            }
        }
        registered.push_back(benchmark::RegisterBenchmark(Name("libyuv_RAWToARGB", size).c_str(), RunLibyuv, frame));
        registered.push_back(benchmark::RegisterBenchmark(Name("memcpy_dst", size).c_str(), RunMemcpy, frame));
    }
    for (benchmark::internal::Benchmark* b : registered) {
        b->Repetitions(kRepetitions)
            ->ReportAggregatesOnly(true)
            ->MinTime(kMinTimeSeconds)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }

    std::printf("SIMD level used by the export: %s\n", brqbench::LevelName(brisquel::image::BestSimdLevel()));
    brqbench::MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintSummary(reporter);
    benchmark::Shutdown();
    return 0;
}
