// Linked into a hardening test to run it as LabVIEW does: the process offers
// a memory manager (host_sim's DSGetHandleSize) and every scene lies about
// its arrays' counts and a string's length, so that the guard cuts and
// reports on the calls that meet them.
#include <gtest/gtest.h>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

#include "support/export_checks.h"

namespace {

// Before any test, and so before any thread a test starts.
const bool kLying = [] {
    brqtest::PlayALyingHost();
    return true;
}();

TEST(LyingHost, ThisProcessOffersDSGetHandleSize) {
    EXPECT_TRUE(kLying);
#if defined(_WIN32)
    EXPECT_NE(GetProcAddress(GetModuleHandleA(nullptr), "DSGetHandleSize"), nullptr);
#else
    EXPECT_NE(dlsym(RTLD_DEFAULT, "DSGetHandleSize"), nullptr);
#endif
}

}  // namespace
