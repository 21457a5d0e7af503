// No export allocates. The test executable replaces the allocation functions
// of the whole process (the malloc family and operator new) with counting
// ones, and counts only while one export call is in progress.
//
// The stand-in library runs in its scripted mode with logging off and with
// a standing reply set up beforehand: answering a call then allocates
// nothing of its own, so the whole call, Brisquel and the library beneath
// it, must count zero. A control case shows that the counter sees an
// allocation made inside the stand-in, across the library boundary.
//
// A host whose memory manager resizes allocates inside it, for the blocks
// the library has it make and resize: that memory is the host's, as
// LabVIEW's memory manager's is, and counted apart (host_sim says when the
// thread is inside it). Two control cases show that the memory manager's
// allocations are set apart and nothing beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "host_sim/host_memory.h"
#include "support/export_checks.h"
#include "support/memory_managers.h"
#include "vantoro_sim/control.h"

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<bool> counting{false};
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> hostAllocations{0};  // the memory manager's own

void Count() {
    if (counting.load(std::memory_order_relaxed)) {
        (hostsim::InMemoryManager() ? hostAllocations : allocations).fetch_add(1, std::memory_order_relaxed);
    }
}

void* NewOrThrow(std::size_t size) {
    Count();
    void* p = __libc_malloc(size != 0 ? size : 1);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

extern "C" {
void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
    Count();
    return __libc_realloc(p, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    Count();
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) {
        return ENOMEM;
    }
    *out = p;
    return 0;
}
void free(void* p) { __libc_free(p); }
}

void* operator new(std::size_t size) { return NewOrThrow(size); }
void* operator new[](std::size_t size) { return NewOrThrow(size); }
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }

namespace {

using brqtest::ChecksAgainstTheTable;
using brqtest::ExportCheck;
using brqtest::ExportChecks;
using brqtest::Scene;

// Allocations made while `call` runs outside the host's memory manager.
template <typename Call>
std::size_t AllocationsDuring(Call&& call) {
    allocations.store(0);
    hostAllocations.store(0);
    counting.store(true);
    call();
    counting.store(false);
    return allocations.load();
}

// What a test leaves of the host's memory, checked when it ends.
class Ledger {
public:
    ~Ledger() { ledger_.ExpectClean(); }

private:
    brqtest::HandleLedger ledger_;
};

TEST(NoAllocation, CounterSetsApartTheMemoryManagersAllocationsAlone) {
    const Ledger ledger;
    void* made = nullptr;
    // The memory manager allocates the handle's block (and its record):
    // the host's, not the caller's.
    EXPECT_EQ(AllocationsDuring([&] { made = hostsim::NewHandle(64); }), 0u);
    EXPECT_GT(hostAllocations.load(), 0u);
    EXPECT_EQ(AllocationsDuring([&] { EXPECT_EQ(hostsim::SetHandleSize(made, 4096), hostsim::kNoErr); }), 0u);
    EXPECT_GT(hostAllocations.load(), 0u);
    // Once it has returned, an allocation of the caller's counts again.
    EXPECT_EQ(AllocationsDuring([&] {
                  (void)hostsim::DisposeHandle(made);
                  void* volatile mine = std::malloc(32);
                  std::free(mine);
              }),
              1u);
}

TEST(NoAllocation, CounterSeesAllocationsInsideTheCameraLibrary) {
    // With logging on, the stand-in appends to its call log: one allocation
    // at least, made in another shared library (and counted as such, also
    // in a call that makes the host's memory manager resize its array).
    const Ledger ledger;
    Scene scene(7);
    vsim::ScriptScope script;
    const auto& checks = ExportChecks();
    const auto it = std::find_if(checks.begin(), checks.end(),
                                 [](const ExportCheck& c) { return std::string(c.name) == "BRQ_EnumDevices"; });
    ASSERT_NE(it, checks.end());
    const ExportCheck& enumerate = *it;
    enumerate.arrange(scene);
    uint64_t result = 0;
    EXPECT_GT(AllocationsDuring([&] { result = enumerate.act(scene); }), 0u);
    EXPECT_EQ(enumerate.verify(scene, result), "");
    scene.Release();
}

TEST(NoAllocation, NoExportAllocates) {
    ASSERT_EQ(ChecksAgainstTheTable(), "");
    const Ledger ledger;
    // The library asks for the host's memory manager once per process, on
    // the first call that touches a host handle; where the process has none,
    // the C library's symbol look-up allocates the record of its failure.
    // Each export is called once uncounted first, so that each counted call
    // is a call like every later one.
    for (const ExportCheck& check : ExportChecks()) {
        Scene scene(0x1234);
        vsim::ScriptScope script;
        vsim::SetLogging(false);
        check.arrange(scene);
        (void)check.act(scene);
        scene.Release();
    }
    std::size_t total = 0;
    std::size_t hostTotal = 0;
    for (const ExportCheck& check : ExportChecks()) {
        SCOPED_TRACE(check.name);
        Scene scene(0x1234);
        vsim::ScriptScope script;
        vsim::SetLogging(false);
        check.arrange(scene);
        uint64_t result = 0;
        const std::size_t counted = AllocationsDuring([&] { result = check.act(scene); });
        EXPECT_EQ(counted, 0u);
        EXPECT_EQ(check.verify(scene, result), "");
        scene.Release();
        total += counted;
        hostTotal += hostAllocations.load();
    }
    if (brqtest::PlaysAResizingHost()) {
        EXPECT_GT(hostTotal, 0u) << "the scenes had the memory manager make and resize nothing";
    }
    std::printf("allocations counted in %zu export calls: %zu (the host's memory manager's: %zu)\n",
                ExportChecks().size(), total, hostTotal);
}

}  // namespace
