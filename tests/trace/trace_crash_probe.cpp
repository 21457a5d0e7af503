// A VI's call that takes the process down, with the trace written to a
// file: `trace_crash_probe host` hands BRQ_IsDeviceAccessible a cluster with
// a number where a string handle belongs, in a process without a memory
// manager (Brisquel reads through it); `trace_crash_probe library` hands
// BRQ_SaveImage a source pointer that the camera library copies from. Like
// LabVIEW, which turns an exception in a Call Library Function node into
// error 1097, the probe catches the fault and exits with status 97; the
// test then reads the trace file, whose last line must name the call that
// did not return.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "brisquel.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <csignal>
#  include <unistd.h>
#endif

namespace {

constexpr int kCaught = 97;

#if defined(_WIN32)
LONG WINAPI Caught(EXCEPTION_POINTERS*) {
    ExitProcess(kCaught);
    return EXCEPTION_CONTINUE_SEARCH;
}
void CatchFaults() { SetUnhandledExceptionFilter(Caught); }
#else
void Caught(int) { _exit(kCaught); }
void CatchFaults() {
    struct sigaction action {};
    action.sa_handler = Caught;
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
}
#endif

// An address no mapping holds: the first page.
void* const kWild = reinterpret_cast<void*>(uintptr_t{0x10});

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: trace_crash_probe host|library\n");
        return 2;
    }
    CatchFaults();
    // A call that returns first, so that the crashing call is not the
    // file's only one.
    uint32_t packed = 0;
    const uint8_t rgb[3] = {1, 2, 3};
    BRQ_ConvertRGB24ToRGB32(rgb, 1, 1, &packed);
    if (std::strcmp(argv[1], "host") == 0) {
        HostDeviceCluster cluster;
        std::memset(&cluster, 0, sizeof cluster);
        cluster.stHeader.nTLayerType = 1;
        // A small number, as a VI's reserved words hold, at an address no
        // mapping holds; aligned, so that only the read itself faults.
        cluster.stGigE.chManfacName = reinterpret_cast<HostString>(uintptr_t{0x1008});
        BRQ_IsDeviceAccessible(&cluster, 1);
    } else if (std::strcmp(argv[1], "library") == 0) {
        uint8_t destination[64] = {};
        HostSaveImageCluster save;
        std::memset(&save, 0, sizeof save);
        save.nSaveParam1 = 16;
        save.nSaveParam2 = sizeof destination;
        BRQ_SaveImage(kWild, destination, &save);
    } else {
        return 2;
    }
    std::fprintf(stderr, "trace_crash_probe: the call returned\n");
    return 1;
}
