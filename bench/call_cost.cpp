// Calls one export a given number of times, for scripts/call_cost.sh to count
// instructions under callgrind: run with N and with 2N calls, the difference
// of the export's inclusive count is N steady-state calls, setup and first-
// call work cancelling out. The stand-in is scripted with a standing reply and
// no call log, so its share is the same on every call and the script takes it
// off to leave the adapter's own work.
//
//   call_cost access|enum|save CALLS
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench_support.h"
#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host_sim/host_memory.h"

namespace {

using brqbench::kHostPlacement;
using brqbench::Scripted;
using hostsim::String;

constexpr std::size_t kDevices = 256;

// The six GigE text slots of a device cluster (classic and New alike) and
// the lengths the host gives their strings before an enumeration.
constexpr std::size_t kTextSlots[] = {56, 64, 72, 80, 88, 96};
constexpr uint32_t kGrants[] = {32, 32, 32, 48, 16, 16};

// Each case returns whether its last call did the work it is meant to
// measure, so that a failure path is never what gets counted.

// A GigE cluster whose six texts are host strings of 16 bytes each.
bool Access(long calls) {
    vsim::Reply reply;
    reply.accessible = 1;
    Scripted script(reply);
    HostDeviceCluster cluster{};
    cluster.stHeader.nTLayerType = 1;
    cluster.stGigE.nCurrentIp = 0xC0A80107u;
    std::vector<std::unique_ptr<String>> texts;
    for (std::size_t slot : kTextSlots) {
        texts.push_back(std::make_unique<String>("0123456789ABCDEF", kHostPlacement));
        HostString h = texts.back()->handle();
        std::memcpy(reinterpret_cast<uint8_t*>(&cluster) + slot, &h, sizeof h);
    }
    uint8_t accessible = 0;
    for (long i = 0; i < calls; ++i) {
        accessible = BRQ_IsDeviceAccessible(&cluster, 1);
    }
    return accessible == 1;
}

// 256 GigE devices into a host array of 256 New elements whose strings the
// host sizes to the guide's grants before each call, as LabVIEW does.
bool Enumerate(long calls) {
    const auto cameras = brqbench::GigECameras(kDevices);
    Scripted script(*brqbench::ListOf(cameras));

    hostsim::Array array(kDevices, BRQ_DEVICE_CLUSTER_STRIDE, 0, kHostPlacement);
    std::vector<std::unique_ptr<String>> texts;
    for (std::size_t i = 0; i < kDevices; ++i) {
        for (std::size_t t = 0; t < std::size(kTextSlots); ++t) {
            texts.push_back(std::make_unique<String>(kGrants[t], '\0', kHostPlacement));
            HostString h = texts.back()->handle();
            std::memcpy(array.element(i) + kTextSlots[t], &h, sizeof h);
        }
    }
    int32_t count = 0;
    uint32_t status = 1;
    for (long i = 0; i < calls; ++i) {
        for (std::size_t s = 0; s < texts.size(); ++s) {
            texts[s]->ClaimLength(kGrants[s % std::size(kGrants)]);
        }
        status = BRQ_EnumDevicesNew(1, &count, array.handle());
    }
    return status == 0 && count == static_cast<int32_t>(kDevices) && texts.back()->text() == "line-255";
}

bool Save(long calls) {
    Scripted script;
    static uint8_t data1[64];
    static uint8_t data2[64];
    HostSaveImageCluster save{1, 2, 3, 4, 5, 6, 7, 8, 9, {10, 11, 12}};
    uint32_t status = 1;
    for (long i = 0; i < calls; ++i) {
        status = BRQ_SaveImage(data1, data2, &save);
    }
    return status == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const long calls = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    const std::string_view which = argc == 3 ? argv[1] : "";
    if (calls <= 0 || (which != "access" && which != "enum" && which != "save")) {
        std::fprintf(stderr, "usage: %s access|enum|save CALLS\n", argv[0]);
        return 2;
    }
    const bool done = which == "access" ? Access(calls) : which == "enum" ? Enumerate(calls) : Save(calls);
    if (!done) {
        std::fprintf(stderr, "%s: the %s call did not succeed\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
