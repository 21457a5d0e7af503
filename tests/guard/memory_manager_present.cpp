// Linked into a test program that plays a host with a memory manager: the
// program must offer DSGetHandleSize where the library looks for it, or its
// tables would run unguarded and prove nothing about the guard.
#include <gtest/gtest.h>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace {

void* Exported(const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), name));
#else
    return dlsym(RTLD_DEFAULT, name);
#endif
}

}  // namespace

// A host that only answers sizes: the library finds nothing else.
TEST(MemoryManager, ThisProcessOffersDSGetHandleSize) {
    EXPECT_NE(Exported("DSGetHandleSize"), nullptr);
    for (const char* name : {"DSSetHandleSize", "DSNewHandle", "DSDisposeHandle", "DSCheckHandle"}) {
        EXPECT_EQ(Exported(name), nullptr) << name;
    }
}
