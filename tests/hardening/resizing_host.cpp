// Linked into a hardening test to run it as LabVIEW does with a memory
// manager that resizes: the process exports host_sim's five handle
// functions, and every scene hands the calls outputs that do not hold what
// they bring back, so that the library grows, makes and disposes strings
// and arrays under the same constraint.
#include <gtest/gtest.h>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

#include "support/export_checks.h"

namespace {

// Before any test, and so before any thread a test starts.
const bool kResizing = [] {
    brqtest::PlayAResizingHost();
    return true;
}();

TEST(ResizingHost, ThisProcessOffersTheWholeMemoryManager) {
    EXPECT_TRUE(kResizing);
    for (const char* name : {"DSGetHandleSize", "DSCheckHandle", "DSSetHandleSize", "DSNewHandle", "DSDisposeHandle"}) {
#if defined(_WIN32)
        EXPECT_NE(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), name)), nullptr) << name;
#else
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
#endif
    }
}

}  // namespace
