// Cost of the adapter around the camera library for the image and file
// exports: each export beside the bare stand-in call it wraps, in the same
// run. The stand-in is scripted with a standing reply and no call log, so
// both sides do the same library work; the difference is Brisquel's own
// (null test, zero record, field moves, copy-back).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "bench_support.h"
#include "vantoro_sim/control.h"

namespace {

void* const kHandle = reinterpret_cast<void*>(uintptr_t{0x7F0000001000});
uint8_t gData1[64];
uint8_t gData2[64];
const char kPath[] = "C:\\images\\line-1\\frame-000417.ppm";

// The host's clusters and, for the bare calls, records already built.
struct Memory {
    HostSaveImageCluster save{1, 2, 3, 4, 5, 6, 7, 8, 9, {10, 11, 12}};
    HostSaveImageToFileCluster file{1, 2, 3, 4, 5, 6, 7, {8, 9, 10, 11, 12, 13, 14, 15}};
    HostPixelConvertCluster convert{1, 2, 3, 4, 5, 6, 7, {8, 9, 10, 11}};
    HostDisplayFrameCluster display{1, 2, 3, 4, {5, 6, 7, 8}};
    HostRecordingCluster recording{1, 2, 3, -4.5f, 5, 6, {7, 8, 9, 10, 11, 12, 13, 14}};
    HostInputFrameCluster input{1, {2, 3, 4, 5, 6, 7, 8, 9}};
    HostPointCloudCluster cloud{1, 2, 3, 4, 5, 6, 7, {8, 9, 10, 11, 12, 13, 14, 15}};
    HostFileAccessCluster access{{1, 2, 3, 4}};

    vantoro::SaveImageParam saveRecord{};
    vantoro::SaveImageToFileParam fileRecord{};
    vantoro::PixelConvertParam convertRecord{};
    vantoro::DisplayFrameParam displayRecord{};
    vantoro::RecordingParam recordingRecord{};
    vantoro::InputFrameParam inputRecord{};
    vantoro::PointCloudParam cloudRecord{};
    vantoro::FileAccessParam accessRecord{};
};
Memory g;

using brqbench::Scripted;

template <typename Call>
void Measure(benchmark::State& state, Call call) {
    Scripted script;
    for (auto _ : state) {
        benchmark::DoNotOptimize(call());
        benchmark::ClobberMemory();
    }
}

template <typename Bare, typename Export>
void Pair(const std::string& name, Bare bare, Export adapter) {
    benchmark::RegisterBenchmark((name + "/BareLibraryCall").c_str(),
                                 [bare](benchmark::State& state) { Measure(state, bare); });
    benchmark::RegisterBenchmark((name + "/BRQ").c_str(),
                                 [adapter](benchmark::State& state) { Measure(state, adapter); });
}

}  // namespace

int main(int argc, char** argv) {
    // Each pair on two lines, the bare call and then the export: not reflowed.
    // clang-format off
    Pair("SaveImage", [] { return VTR_SaveImageEx(&g.saveRecord); },
         [] { return BRQ_SaveImage(gData1, gData2, &g.save); });
    Pair("SaveImageEx2", [] { return VTR_SaveImageEx2(kHandle, &g.saveRecord); },
         [] { return BRQ_SaveImageEx2(kHandle, gData1, gData2, &g.save); });
    Pair("SaveImageToFile", [] { return VTR_SaveImageToFile(kHandle, &g.fileRecord); },
         [] { return BRQ_SaveImageToFile(kHandle, gData1, &g.file, kPath); });
    Pair("ConvertPixelType", [] { return VTR_ConvertPixelType(kHandle, &g.convertRecord); },
         [] { return BRQ_ConvertPixelType(kHandle, gData1, gData2, &g.convert); });
    Pair("DisplayOneFrame", [] { return VTR_DisplayOneFrame(kHandle, &g.displayRecord); },
         [] { return BRQ_DisplayOneFrame(kHandle, gData1, gData2, &g.display); });
    Pair("StartRecord", [] { return VTR_StartRecord(kHandle, &g.recordingRecord); },
         [] { return BRQ_StartRecord(kHandle, gData1, &g.recording); });
    Pair("InputOneFrame", [] { return VTR_InputOneFrame(kHandle, &g.inputRecord); },
         [] { return BRQ_InputOneFrame(kHandle, gData1, &g.input); });
    Pair("SavePointCloudData", [] { return VTR_SavePointCloudData(kHandle, &g.cloudRecord); },
         [] { return BRQ_SavePointCloudData(kHandle, gData1, gData2, &g.cloud); });
    Pair("FileAccessRead", [] { return VTR_FileAccessRead(kHandle, &g.accessRecord); },
         [] { return BRQ_FileAccessRead(kHandle, gData1, gData2, &g.access); });
    Pair("FileAccessWrite", [] { return VTR_FileAccessWrite(kHandle, &g.accessRecord); },
         [] { return BRQ_FileAccessWrite(kHandle, gData1, gData2, &g.access); });
    // clang-format on

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
