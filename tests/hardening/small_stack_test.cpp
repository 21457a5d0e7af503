// Every export runs correctly on a thread whose stack is 16 KiB, and the
// stack it actually uses is measured: the free stack below the caller is
// painted with a pattern before the call, and the lowest byte that lost the
// pattern afterwards marks the deepest point the call (Brisquel and the
// camera library beneath it) reached.
//
// In a host whose memory manager resizes, its functions run on the same
// stack, below the library's frames, and are measured with them.
//
// Linux gives the thread exactly the size asked for (glibc keeps its thread
// descriptor and static TLS at the top of that block). Windows rounds a
// stack reservation up (Wine gives at least 1 MiB), so there the measured
// depth, held to the same bound, is what shows that 16 KiB would suffice.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(_WIN32)
#  ifndef _WIN32_WINNT
#    define _WIN32_WINNT 0x0602  // GetCurrentThreadStackLimits
#  endif
#  include <windows.h>
#else
#  include <pthread.h>
#endif

#include "host_sim/host_memory.h"
#include "support/export_checks.h"
#include "vantoro_sim/control.h"

namespace {

using brqtest::ChecksAgainstTheTable;
using brqtest::ExportCheck;
using brqtest::ExportChecks;
using brqtest::Scene;

constexpr std::size_t kThreadStack = 16 * 1024;
// The deepest any export may reach below its caller, with room to spare
// for the caller's own frames inside the 16 KiB.
constexpr std::size_t kDepthBound = 12 * 1024;
constexpr uint8_t kPaint = 0xA5;
// Bytes just below the measuring frame that are left alone: the x86-64
// red zone and the frame of the call itself.
constexpr std::size_t kSkip = 256;

struct Job {
    const ExportCheck* check = nullptr;
    Scene* scene = nullptr;
    uint64_t result = 0;
    std::size_t depth = 0;      // deepest point reached below the measuring frame
    std::size_t painted = 0;    // how far below it the paint reached
    std::size_t stackSize = 0;  // what the system gave the thread
    int64_t liveChange = 0;     // handles made less handles ended on the thread
    std::string failure;
};

int64_t LiveHandles() { return hostsim::LiveHandleBalance(); }

uintptr_t StackLow(std::size_t& size) {
#if defined(_WIN32)
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    size = static_cast<std::size_t>(high - low);
    // Windows keeps a few pages at the bottom that raise a stack overflow.
    return low + 4 * 4096;
#else
    pthread_attr_t attr;
    void* addr = nullptr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
    return reinterpret_cast<uintptr_t>(addr) + 64;
#endif
}

__attribute__((noinline)) void MeasureCall(Job& job) {
    auto* here = static_cast<uint8_t*>(__builtin_frame_address(0));
    std::size_t size = 0;
    auto* low = reinterpret_cast<uint8_t*>(StackLow(size));
    job.stackSize = size;
    uint8_t* top = here - kSkip;
    // Downwards, one byte after the other: on Windows each stack page is
    // committed by the first touch of the guard page above it.
    for (volatile uint8_t* p = top; p > low; --p) {
        p[-1] = kPaint;
    }
    job.result = job.check->act(*job.scene);
    const volatile uint8_t* lowest = low;
    while (lowest < top && *lowest == kPaint) {
        ++lowest;
    }
    job.painted = static_cast<std::size_t>(here - low);
    job.depth = static_cast<std::size_t>(here - lowest);
}

void RunJob(Job& job) {
    const int64_t live = LiveHandles();
    vsim::ScriptScope script;
    job.check->arrange(*job.scene);
    MeasureCall(job);
    job.failure = job.check->verify(*job.scene, job.result);
    if (job.failure.empty() && job.check->libraryFunction != nullptr &&
        (vsim::CallCount() != 1 || std::string(vsim::CallAt(0).function) != job.check->libraryFunction)) {
        job.failure = "the library was not called once";
    }
    job.scene->Release();
    job.liveChange = LiveHandles() - live;
}

#if defined(_WIN32)
DWORD WINAPI ThreadMain(LPVOID arg) {
    RunJob(*static_cast<Job*>(arg));
    return 0;
}

bool RunOnSmallStack(Job& job) {
    HANDLE thread = CreateThread(nullptr, kThreadStack, ThreadMain, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        return false;
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
}
#else
void* ThreadMain(void* arg) {
    RunJob(*static_cast<Job*>(arg));
    return nullptr;
}

bool RunOnSmallStack(Job& job) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    const bool sized = pthread_attr_setstacksize(&attr, kThreadStack) == 0;
    pthread_t thread;
    const bool started = sized && pthread_create(&thread, &attr, ThreadMain, &job) == 0;
    pthread_attr_destroy(&attr);
    if (started) {
        pthread_join(thread, nullptr);
    }
    return started;
}
#endif

TEST(SmallStack, EveryExportRunsOnA16KiBStack) {
    ASSERT_EQ(ChecksAgainstTheTable(), "");
    std::size_t deepest = 0;
    const char* deepestName = "";
    std::size_t stackSize = 0;
    hostsim::FlushQuarantine();
    for (const ExportCheck& check : ExportChecks()) {
        SCOPED_TRACE(check.name);
        // The scene's handles are made and ended on this thread and the
        // job's: between them, every one made is ended.
        const int64_t live = LiveHandles();
        Job job;
        {
            Scene scene(0x5eed);
            job.check = &check;
            job.scene = &scene;
            ASSERT_TRUE(RunOnSmallStack(job)) << "no thread with a " << kThreadStack << "-byte stack";
        }
        EXPECT_EQ(LiveHandles() - live + job.liveChange, 0) << "a handle leaked, or one was disposed twice";
        EXPECT_EQ(job.failure, "");
        EXPECT_LT(job.depth, job.painted) << "the call went below the painted stack";
        EXPECT_LE(job.depth, kDepthBound);
        if (job.depth > deepest) {
            deepest = job.depth;
            deepestName = check.name;
        }
        stackSize = job.stackSize;
    }
    EXPECT_TRUE(hostsim::QuarantineIntact()) << "a block was written after it was disposed or moved";
    std::printf("thread stack %zu bytes; deepest export call: %s, %zu bytes below its caller\n", stackSize, deepestName,
                deepest);
}

}  // namespace
