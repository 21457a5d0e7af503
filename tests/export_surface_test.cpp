// The export surface as a host binds it: every name of the export table
// resolves through the platform's loader (on Linux to the function the header
// declares; on Windows, where the test's own references go through the import
// library's stubs, by its ordinal too, and no ordinal beyond the table's), and
// the cluster and count pointers are refused before the camera library is
// called.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "support/device_samples.h"
#include "support/export_table.h"
#include "support/host_fixture.h"
#include "vantoro_sim/control.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace {

using brqtest::kExportCount;
using brqtest::kExports;

TEST(ExportSurface, AllNamesResolveByName) {
#if defined(_WIN32)
    HMODULE module = LoadLibraryA("Brisquel.dll");
    ASSERT_NE(module, nullptr);
    // Ordinal i + 1 is the table's i-th name.
    for (std::size_t i = 0; i < kExportCount; ++i) {
        const auto byName = reinterpret_cast<const void*>(GetProcAddress(module, kExports[i].name));
        const auto byOrdinal =
            reinterpret_cast<const void*>(GetProcAddress(module, MAKEINTRESOURCEA(static_cast<WORD>(i + 1))));
        EXPECT_NE(byName, nullptr) << kExports[i].name;
        EXPECT_EQ(byOrdinal, byName) << "ordinal " << i + 1;
    }
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(static_cast<WORD>(kExportCount + 1))), nullptr);
    FreeLibrary(module);
#else
    void* module = dlopen("libBrisquel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    for (const brqtest::ExportEntry& e : kExports) {
        const void* byName = dlsym(module, e.name);
        EXPECT_NE(byName, nullptr) << e.name;
        EXPECT_EQ(byName, e.declared) << e.name;
    }
    dlclose(module);
#endif
}

TEST(ExportSurface, NullClusterIsRefusedBeforeTheLibrary) {
    vsim::ScriptScope script;
    void* handle = nullptr;
    uint32_t multicast = 0;
    EXPECT_EQ(BRQ_CreateHandle(&handle, nullptr), ERR_INVALID_PARAMETER);
    EXPECT_EQ(BRQ_CreateHandleNew(&handle, nullptr), ERR_INVALID_PARAMETER);
    EXPECT_EQ(BRQ_CreateHandleWithoutLog(&handle, nullptr), ERR_INVALID_PARAMETER);
    EXPECT_EQ(BRQ_CreateHandleWithoutLogNew(&handle, nullptr), ERR_INVALID_PARAMETER);
    EXPECT_EQ(BRQ_GetDeviceInfo(nullptr, nullptr), ERR_INVALID_PARAMETER);
    EXPECT_EQ(BRQ_GetDeviceInfoNew(nullptr, nullptr), ERR_INVALID_PARAMETER);
    EXPECT_EQ(BRQ_GIGE_GetMulticastStatus(nullptr, &multicast), ERR_INVALID_PARAMETER);
    EXPECT_EQ(BRQ_GIGE_GetMulticastStatusNew(nullptr, &multicast), ERR_INVALID_PARAMETER);
    EXPECT_EQ(BRQ_IsDeviceAccessible(nullptr, 1), 0);
    EXPECT_EQ(BRQ_IsDeviceAccessibleNew(nullptr, 1), 0);
    EXPECT_EQ(vsim::CallCount(), 0u);
    EXPECT_EQ(handle, nullptr);
}

// A null count pointer is refused before the library; an empty array, as
// LabVIEW passes one (a null handle, or a handle whose block is null), gets
// no element, but the library is called and the count written, so that a
// VI learns how many devices there are.
TEST(ExportSurface, EnumerationRefusesNullCountAndTakesEmptyArrays) {
    using Enumerate = uint32_t (*)(int32_t*, HostArray);
    const Enumerate exports[] = {
        [](int32_t* n, HostArray a) { return BRQ_EnumDevices(1, n, a); },
        [](int32_t* n, HostArray a) { return BRQ_EnumDevicesNew(1, n, a); },
        [](int32_t* n, HostArray a) { return BRQ_EnumDevicesEx(1, n, a, nullptr); },
        [](int32_t* n, HostArray a) { return BRQ_EnumDevicesExNew(1, n, a, nullptr); },
        [](int32_t* n, HostArray a) { return BRQ_EnumDevicesEx2(1, n, a, nullptr, 0); },
    };
    const vantoro::DeviceInfo gige = brqtest::SampleRecord(1);
    for (Enumerate enumerate : exports) {
        vsim::ScriptScope script;
        brqtest::TestArray array(4, BRQ_DEVICE_CLUSTER_STRIDE);
        const auto before = array.snapshot();
        EXPECT_EQ(enumerate(nullptr, array.handle()), ERR_INVALID_PARAMETER);
        EXPECT_EQ(vsim::CallCount(), 0u);
        EXPECT_EQ(array.snapshot(), before);

        HostArrayBlock* noBlock = nullptr;
        for (HostArray empty : {static_cast<HostArray>(nullptr), &noBlock}) {
            vsim::Reply reply;
            reply.status = 0x80000007u;
            reply.SetList(2, std::vector<const void*>{&gige, &gige});
            vsim::Push(reply);
            int32_t count = 7;
            EXPECT_EQ(enumerate(&count, empty), 0x80000007u);
            EXPECT_EQ(count, 2);
        }
        EXPECT_EQ(vsim::CallCount(), 2u);
    }
}

}  // namespace
