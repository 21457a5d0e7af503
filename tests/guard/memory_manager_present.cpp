// Linked into a test program that plays a host with a memory manager: the
// program must offer DSGetHandleSize where the library looks for it, or its
// tables would run unguarded and prove nothing about the guard.
#include <gtest/gtest.h>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

TEST(MemoryManager, ThisProcessOffersDSGetHandleSize) {
#if defined(_WIN32)
    EXPECT_NE(GetProcAddress(GetModuleHandleA(nullptr), "DSGetHandleSize"), nullptr);
#else
    EXPECT_NE(dlsym(RTLD_DEFAULT, "DSGetHandleSize"), nullptr);
#endif
}
