// Cost of the adapter around the camera library: each export beside the bare
// stand-in call it wraps, measured in the same run. The stand-in is scripted
// with a standing reply and no call log, so both sides do the same library
// work and the difference is Brisquel's own.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "bench_support.h"
#include "vantoro_sim/control.h"

namespace {

using brqbench::HostList;
using brqbench::HostTexts;
using brqbench::kHostList;
using brqbench::ListOf;
using brqbench::Scripted;

using vantoro::DeviceInfo;
using vantoro::DeviceInfoList;

constexpr std::size_t kDevices = 256;

// 256 GigE cameras with texts of realistic lengths.
std::vector<DeviceInfo> Cameras() { return brqbench::GigECameras(kDevices); }

// The host's New array: 256 elements, each with a 64-byte string in every
// text slot of both shapes (48 to 112).
HostList NewDeviceArray() { return HostList(kDevices, BRQ_DEVICE_CLUSTER_STRIDE, 48, 9, 64, kHostList); }

void BM_Enum256_BareLibraryCall(benchmark::State& state) {
    const auto cameras = Cameras();
    Scripted script(*ListOf(cameras));
    HostList host = NewDeviceArray();
    for (auto _ : state) {
        host.Resize();
        DeviceInfoList list;
        std::memset(&list, 0, sizeof list);
        benchmark::DoNotOptimize(VTR_EnumDevicesEx2(1, &list, nullptr, 0));
        benchmark::DoNotOptimize(list.nDeviceCount);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kDevices));
}

void BM_Enum256_BRQ_EnumDevicesEx2(benchmark::State& state) {
    const auto cameras = Cameras();
    Scripted script(*ListOf(cameras));
    HostList host = NewDeviceArray();
    HostArray handle = host.handle();
    int32_t count = 0;
    for (auto _ : state) {
        host.Resize();
        benchmark::DoNotOptimize(BRQ_EnumDevicesEx2(1, &count, handle, nullptr, 0));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kDevices));
}

// One GigE cluster as the host holds it, and the record it converts to.
struct OneCluster {
    HostDeviceCluster cluster{};
    DeviceInfo record = Cameras()[7];
    HostTexts texts{
        {record.stSpecialInfo.stGigEInfo.chManfacName, record.stSpecialInfo.stGigEInfo.chModelName,
         record.stSpecialInfo.stGigEInfo.chDeviceVersion, record.stSpecialInfo.stGigEInfo.chManufacturerSpecificInfo,
         record.stSpecialInfo.stGigEInfo.chSerialNumber, record.stSpecialInfo.stGigEInfo.chUserDefinedName},
        {&cluster.stGigE.chManfacName, &cluster.stGigE.chModelName, &cluster.stGigE.chDeviceVersion,
         &cluster.stGigE.chManufacturerSpecificInfo, &cluster.stGigE.chSerialNumber,
         &cluster.stGigE.chUserDefinedName}};

    OneCluster() {
        std::memcpy(&cluster.stHeader, &record.stHeader, 32);
        cluster.stGigE.nCurrentIp = record.stSpecialInfo.stGigEInfo.nCurrentIp;
    }
};

vsim::Reply Accessible() {
    vsim::Reply reply;
    reply.accessible = 1;
    return reply;
}

void BM_Access_BareLibraryCall(benchmark::State& state) {
    auto reply = std::make_unique<vsim::Reply>(Accessible());
    Scripted script(*reply);
    OneCluster one;
    for (auto _ : state) {
        DeviceInfo record = one.record;
        benchmark::DoNotOptimize(VTR_IsDeviceAccessible(&record, 1));
    }
}

void BM_Access_BRQ_IsDeviceAccessible(benchmark::State& state) {
    auto reply = std::make_unique<vsim::Reply>(Accessible());
    Scripted script(*reply);
    OneCluster one;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BRQ_IsDeviceAccessible(&one.cluster, 1));
    }
}

BENCHMARK(BM_Enum256_BareLibraryCall);
BENCHMARK(BM_Enum256_BRQ_EnumDevicesEx2);
BENCHMARK(BM_Access_BareLibraryCall);
BENCHMARK(BM_Access_BRQ_IsDeviceAccessible);

}  // namespace

BENCHMARK_MAIN();
