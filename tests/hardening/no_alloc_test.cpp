// No export allocates. The test executable replaces the allocation functions
// of the whole process (the malloc family and operator new) with counting
// ones, and counts only while one export call is in progress.
//
// The stand-in library runs in its scripted mode with logging off and with
// a standing reply set up beforehand: answering a call then allocates
// nothing of its own, so the whole call, Brisquel and the library beneath
// it, must count zero. A control case shows that the counter sees an
// allocation made inside the stand-in, across the library boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "support/export_checks.h"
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

void Count() {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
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

// Allocations made while `call` runs, and its result.
template <typename Call>
std::size_t AllocationsDuring(Call&& call) {
    allocations.store(0);
    counting.store(true);
    call();
    counting.store(false);
    return allocations.load();
}

TEST(NoAllocation, CounterSeesAllocationsInsideTheCameraLibrary) {
    // With logging on, the stand-in appends to its call log: one allocation
    // at least, made in another shared library.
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
}

TEST(NoAllocation, NoExportAllocates) {
    ASSERT_EQ(ChecksAgainstTheTable(), "");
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
    }
    std::size_t total = 0;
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
        total += counted;
    }
    std::printf("allocations counted in %zu export calls: %zu\n", ExportChecks().size(), total);
}

}  // namespace
