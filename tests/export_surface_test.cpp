// The export surface as a host binds it: all 32 names resolve through the
// platform's loader, exports not yet carried refuse without side effects,
// and null pointers are refused before the camera library is called.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "support/device_samples.h"
#include "support/host_fixture.h"
#include "vantoro_sim/control.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace {

// Several names to a row, in the export list's order: not reflowed.
// clang-format off
const char* const kExportNames[] = {
    "BRQ_ConvertPixelType", "BRQ_ConvertRGB24ToRGB32", "BRQ_CreateHandle", "BRQ_CreateHandleByGenTL",
    "BRQ_CreateHandleNew", "BRQ_CreateHandleWithoutLog", "BRQ_CreateHandleWithoutLogNew",
    "BRQ_DisplayOneFrame", "BRQ_EnumDevices", "BRQ_EnumDevicesByGenTL", "BRQ_EnumDevicesEx",
    "BRQ_EnumDevicesEx2", "BRQ_EnumDevicesExNew", "BRQ_EnumDevicesNew", "BRQ_EnumInterfacesByGenTL",
    "BRQ_FileAccessRead", "BRQ_FileAccessWrite", "BRQ_GIGE_GetMulticastStatus",
    "BRQ_GIGE_GetMulticastStatusNew", "BRQ_GIGE_IssueActionCommand", "BRQ_GetAllMatchInfo",
    "BRQ_GetDeviceInfo", "BRQ_GetDeviceInfoNew", "BRQ_GetStringValue", "BRQ_InputOneFrame",
    "BRQ_IsDeviceAccessible", "BRQ_IsDeviceAccessibleNew", "BRQ_SaveImage", "BRQ_SaveImageEx2",
    "BRQ_SaveImageToFile", "BRQ_SavePointCloudData", "BRQ_StartRecord",
};
// clang-format on

TEST(ExportSurface, AllNamesResolveByName) {
#if defined(_WIN32)
    HMODULE module = LoadLibraryA("Brisquel.dll");
    ASSERT_NE(module, nullptr);
    // Ordinals 1 to 32 follow the alphabetical order of the names.
    for (std::size_t i = 0; i < std::size(kExportNames); ++i) {
        const auto byName = reinterpret_cast<void*>(GetProcAddress(module, kExportNames[i]));
        const auto byOrdinal =
            reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(static_cast<WORD>(i + 1))));
        EXPECT_NE(byName, nullptr) << kExportNames[i];
        EXPECT_EQ(byOrdinal, byName) << "ordinal " << i + 1;
    }
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(33)), nullptr);
    FreeLibrary(module);
#else
    void* module = dlopen("libBrisquel.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    for (const char* name : kExportNames) {
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    }
    dlclose(module);
#endif
    EXPECT_EQ(std::size(kExportNames), 32u);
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
