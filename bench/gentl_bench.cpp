// Cost of the adapter around the camera library for the two long GenTL and
// GigE lists: 256 GenTL devices with nine texts each, and an action command
// answered by 256 devices. Each export runs beside the bare stand-in call it
// wraps, in the same run; the stand-in is scripted with a standing reply and
// no call log, so the difference is Brisquel's own work.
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
using brqbench::Text;

using vantoro::ActionCmdInfo;
using vantoro::ActionCmdResult;
using vantoro::ActionCmdResultList;
using vantoro::GenTLDeviceInfo;
using vantoro::GenTLDeviceInfoList;
using vantoro::GenTLInterfaceInfo;

// Sizes the scripted reply, the host arrays and the items-processed figure alike, so all three
// change together. Answers() also writes the index as the last part of a dotted address, which
// stays a valid octet only up to 256 entries.
constexpr std::size_t kEntries = 256;

// 256 GenTL devices with texts of realistic lengths.
std::vector<GenTLDeviceInfo> Devices() {
    std::vector<GenTLDeviceInfo> devices(kEntries);
    for (std::size_t i = 0; i < kEntries; ++i) {
        GenTLDeviceInfo& r = devices[i];
        // Text copies at most N - 1 bytes and writes no terminator, so this zeroing is what ends
        // each string; it has to come first.
        std::memset(&r, 0, sizeof r);
        Text(r.chDeviceText[0], "gev-dev-" + std::to_string(i));
        Text(r.chDeviceText[1], "Corvane Imaging");
        Text(r.chDeviceText[2], "CV-T20-2000M");
        // Adding 1000 keeps the number at four digits, 1000 to 1255, so this text has the same
        // length in every record.
        Text(r.chDeviceText[3], "CVT20B" + std::to_string(1000 + i));
        Text(r.chDeviceText[4], "V3.1.0 build 2211");
        Text(r.chDeviceText[5], "GEV");
        Text(r.chDeviceText[6], "sim-if-0:eth0");
        Text(r.chDeviceText[7], "line-" + std::to_string(i));
        Text(r.chDeviceText[8], "GigE Vision area-scan camera, mono, 20 MP");
        r.nCtiIndex = 0;
        r.nReserved[0] = static_cast<uint32_t>(i);
    }
    return devices;
}

// One answer per device, each with a distinct address: the third part is i / 100 and the last is
// i, so entry 255 ends in 2 and 255.
std::vector<ActionCmdResult> Answers() {
    std::vector<ActionCmdResult> answers(kEntries);
    for (std::size_t i = 0; i < kEntries; ++i) {
        ActionCmdResult& r = answers[i];
        std::memset(&r, 0, sizeof r);
        Text(r.strDeviceAddress, "192.168." + std::to_string(i / 100) + "." + std::to_string(i));
        r.nStatus = 0;
    }
    return answers;
}

// The reply points into `answers` rather than copying it, so the vector must outlive the script.
// The count is kEntries, not answers.size(), so the vector needs at least that many elements.
std::unique_ptr<vsim::Reply> ResultsOf(const std::vector<ActionCmdResult>& answers) {
    auto reply = std::make_unique<vsim::Reply>();
    reply->fillResults = true;
    reply->resultCount = kEntries;
    reply->results = answers.data();
    return reply;
}

void BM_GenTLEnum256_BareLibraryCall(benchmark::State& state) {
    const auto devices = Devices();
    // ListOf takes the addresses of the elements of `devices`, which is therefore declared first
    // and destroyed after the script ends.
    Scripted script(*ListOf(devices));
    // Nine 64-byte strings per element, starting at offset 0. The bare call never receives this
    // array; it is here so that Resize() costs the same in both loops.
    HostList host(kEntries, sizeof(HostGenTLDeviceCluster), 0, 9, 64, kHostList);
    for (auto _ : state) {
        host.Resize();
        GenTLInterfaceInfo itf;
        std::memset(&itf, 0, sizeof itf);
        GenTLDeviceInfoList list;
        std::memset(&list, 0, sizeof list);
        benchmark::DoNotOptimize(VTR_EnumDevicesByGenTL(&itf, &list));
        benchmark::DoNotOptimize(list.nDeviceCount);
    }
    // Counts entries, not calls: 10 iterations report 2560 items, so the rate reads as devices per
    // second.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kEntries));
}

void BM_GenTLEnum256_BRQ_EnumDevicesByGenTL(benchmark::State& state) {
    const auto devices = Devices();
    Scripted script(*ListOf(devices));
    HostList host(kEntries, sizeof(HostGenTLDeviceCluster), 0, 9, 64, kHostList);
    HostArray handle = host.handle();
    // The interface cluster as the interface enumeration filled it.
    HostGenTLInterfaceCluster itf{};
    // Texts and slots pair up by position, and the strings must live as long as the loop uses
    // `itf`, which holds only their handles.
    const HostTexts texts({"sim-if-0:eth0", "GEV", "Simulated GigE interface"},
                          {&itf.chInterfaceID, &itf.chTLType, &itf.chDisplayName});
    int32_t count = 0;
    for (auto _ : state) {
        host.Resize();
        benchmark::DoNotOptimize(BRQ_EnumDevicesByGenTL(&itf, &count, handle));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kEntries));
}

HostActionCmdCluster Command() {
    HostActionCmdCluster cmd{};
    cmd.nCmdParam1 = 0x1;
    cmd.nCmdParam2 = 0x2;
    cmd.nCmdParam3 = 0xFFFFFFFFu;
    cmd.nCmdParam4 = 100;
    cmd.nCmdParam5 = 0;
    cmd.nCmdParam6 = 1;
    return cmd;
}

void BM_Action256_BareLibraryCall(benchmark::State& state) {
    const auto answers = Answers();
    Scripted script(*ResultsOf(answers));
    // One 16-byte string per element, enough for the longest address in Answers(), 13 characters.
    HostList host(kEntries, sizeof(HostActionCmdResultCluster), 0, 1, 16, kHostList);
    for (auto _ : state) {
        host.Resize();
        ActionCmdInfo cmd;
        // The command stays zero here while the export gets Command(); the standing reply is what
        // keeps the library's share equal.
        std::memset(&cmd, 0, sizeof cmd);
        ActionCmdResultList list;
        std::memset(&list, 0, sizeof list);
        benchmark::DoNotOptimize(VTR_GIGE_IssueActionCommand(&cmd, &list));
        benchmark::DoNotOptimize(list.nResultNum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kEntries));
}

void BM_Action256_BRQ_GIGE_IssueActionCommand(benchmark::State& state) {
    const auto answers = Answers();
    Scripted script(*ResultsOf(answers));
    HostList host(kEntries, sizeof(HostActionCmdResultCluster), 0, 1, 16, kHostList);
    HostArray handle = host.handle();
    // Built once outside the loop, so only the export's handling of the command is timed.
    HostActionCmdCluster cmd = Command();
    int32_t count = 0;
    for (auto _ : state) {
        host.Resize();
        benchmark::DoNotOptimize(BRQ_GIGE_IssueActionCommand(nullptr, &cmd, &count, handle));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kEntries));
}

// Each bare call is registered just before its export, so by default their results print next to
// each other.
BENCHMARK(BM_GenTLEnum256_BareLibraryCall);
BENCHMARK(BM_GenTLEnum256_BRQ_EnumDevicesByGenTL);
BENCHMARK(BM_Action256_BareLibraryCall);
BENCHMARK(BM_Action256_BRQ_GIGE_IssueActionCommand);

}  // namespace

BENCHMARK_MAIN();
