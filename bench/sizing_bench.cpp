// What self-sizing costs a VI, as LabVIEW runs it: a process whose memory
// manager resizes. A 256-device New enumeration into an empty array, where
// every element is grown and every string made, and the same array again,
// where everything is in place and nothing is allocated, each as a ratio to
// the pre-sized call (the host grants every string before each call, as a
// VI built for a host without resizing must; that re-granting is timed
// with it) measured in the same run. host_sim makes every new block a
// mapping of its own, fenced, which a real heap does faster.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench_support.h"
#include "brisquel.h"
#include "host_sim/host_memory.h"
#include "median_reporter.h"

namespace {

using brqbench::HostList;
using brqbench::kHostList;
using brqbench::ListOf;
using brqbench::Scripted;

constexpr std::size_t kDevices = 256;
constexpr std::size_t kNewGigEStrings[] = {56, 64, 72, 80, 88, 96};

void PreSized(benchmark::State& state) {
    const auto cameras = brqbench::GigECameras(kDevices);
    Scripted script(*ListOf(cameras));
    HostList host(kDevices, BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, 64, kHostList);
    int32_t count = 0;
    for (auto _ : state) {
        host.Resize();
        benchmark::DoNotOptimize(BRQ_EnumDevicesNew(1, &count, host.handle()));
        benchmark::ClobberMemory();
    }
}

// A fresh empty array for every call, released as LabVIEW releases it
// after the call (outside the timing).
void IntoEmptyArray(benchmark::State& state) {
    const auto cameras = brqbench::GigECameras(kDevices);
    Scripted script(*ListOf(cameras));
    int32_t count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        void* handle = hostsim::NewHandle(4);
        *static_cast<int32_t*>(*static_cast<void**>(handle)) = 0;
        state.ResumeTiming();
        benchmark::DoNotOptimize(BRQ_EnumDevicesNew(1, &count, static_cast<HostArray>(handle)));
        benchmark::ClobberMemory();
        state.PauseTiming();
        hostsim::ReleaseAsLabVIEW(static_cast<HostArray>(handle), BRQ_DEVICE_CLUSTER_STRIDE, kNewGigEStrings);
        hostsim::FlushQuarantine();
        state.ResumeTiming();
    }
}

// The array a first call sized, handed over again: a VI in a loop.
void SameArrayAgain(benchmark::State& state) {
    const auto cameras = brqbench::GigECameras(kDevices);
    Scripted script(*ListOf(cameras));
    void* handle = hostsim::NewHandle(4);
    *static_cast<int32_t*>(*static_cast<void**>(handle)) = 0;
    int32_t count = 0;
    BRQ_EnumDevicesNew(1, &count, static_cast<HostArray>(handle));
    const std::size_t live = hostsim::LiveHandleCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(BRQ_EnumDevicesNew(1, &count, static_cast<HostArray>(handle)));
        benchmark::ClobberMemory();
    }
    if (hostsim::LiveHandleCount() != live) {
        state.SkipWithError("the same array again made handles");
    }
    hostsim::ReleaseAsLabVIEW(static_cast<HostArray>(handle), BRQ_DEVICE_CLUSTER_STRIDE, kNewGigEStrings);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    for (auto* b : {benchmark::RegisterBenchmark("pre_sized", PreSized),
                    benchmark::RegisterBenchmark("into_empty_array", IntoEmptyArray),
                    benchmark::RegisterBenchmark("same_array_again", SameArrayAgain)}) {
        b->Repetitions(9)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMicrosecond);
    }
    brqbench::MedianCollector reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reference = reporter.Median("pre_sized");
    std::printf("\nRatios of medians to the pre-sized call (256 GigE devices, BRQ_EnumDevicesNew)\n");
    for (const char* name : {"into_empty_array", "same_array_again"}) {
        const double t = reporter.Median(name);
        if (t < 0 || reference <= 0) {
            std::printf("  %-18s (not run)\n", name);
        } else {
            std::printf("  %-18s %6.2f\n", name, t / reference);
        }
    }
    benchmark::Shutdown();
    return 0;
}
