// Which memory manager the library obeys. Usage: lookup_probe EXPECTED
// [MODULE...]: loads each stand-in module (from the folder "lookup" beside
// this program) before the library's first call, then enumerates five
// devices into arrays whose dimSize says 1 to 5 elements, and exits 0 when
// the most it filled is EXPECTED: the library writes no element into an
// array whose block, as the memory manager answers, holds fewer than
// dimSize elements, so the largest dimSize filled is the number the
// manager it asked answers for. The library looks the memory manager up
// once per process, so every order to try is a process of its own. This
// program may itself offer DSGetHandleSize (host_sim's); its array blocks
// are then reported to hold four elements.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host_sim/host_memory.h"
#include "support/device_samples.h"
#include "vantoro_sim/control.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#  include <unistd.h>
#endif

namespace {

std::string ModuleFolder() {
    char path[4096] = {};
#if defined(_WIN32)
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path - 1);
    std::string exe(path, n);
    return exe.substr(0, exe.find_last_of("\\/") + 1) + "lookup\\";
#else
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string exe(path, n > 0 ? static_cast<std::size_t>(n) : 0);
    return exe.substr(0, exe.find_last_of('/') + 1) + "lookup/";
#endif
}

bool Load(const std::string& path) {
#if defined(_WIN32)
    return LoadLibraryA(path.c_str()) != nullptr;
#else
    // Privately, as a host may load its run-time library: only a look-up by
    // the library's name finds it, not the global scope.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL) != nullptr;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: lookup_probe EXPECTED [MODULE...]\n");
        return 2;
    }
    const long expected = std::strtol(argv[1], nullptr, 10);
    for (int i = 2; i < argc; ++i) {
        if (!Load(ModuleFolder() + argv[i])) {
            std::fprintf(stderr, "cannot load %s%s\n", ModuleFolder().c_str(), argv[i]);
            return 2;
        }
    }
    constexpr std::size_t kElements = 5;
    const vantoro::DeviceInfo camera = brqtest::SampleRecord(vantoro::kTransportGigE);
    uint32_t status = 0;
    int32_t count = -1;
    long filled = 0;
    for (int32_t dimSize = 1; dimSize <= static_cast<int32_t>(kElements) && status == 0; ++dimSize) {
        hostsim::Array array(kElements, BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE, 0);
        array.ClaimDimSize(dimSize);
        array.block().ReportSize(hostsim::kElementsAt + 4 * BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE);
        vsim::BeginScript();
        vsim::Reply reply;
        reply.SetList(kElements, std::vector<const void*>(kElements, &camera));
        vsim::Push(reply);
        status = BRQ_EnumDevicesNew(1, &count, array.handle());
        vsim::EndScript();
        long written = 0;
        for (std::size_t i = 0; i < kElements; ++i) {
            written += array.as<HostDeviceHeader>(i).nTLayerType == vantoro::kTransportGigE ? 1 : 0;
        }
        if (written == dimSize) {
            filled = written;
        }
    }
    std::printf("status 0x%08X, count %d, at most %ld elements filled, expected %ld\n", static_cast<unsigned>(status),
                static_cast<int>(count), filled, expected);
    return status == 0 && count == static_cast<int32_t>(kElements) && filled == expected ? 0 : 1;
}
