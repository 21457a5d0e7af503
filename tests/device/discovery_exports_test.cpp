// Device discovery and handle exports through the real shared library, with
// the stand-in library scripted: what the library received, byte for byte,
// and what came back to the host.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brisquel.h"
#include "support/device_samples.h"
#include "support/host_fixture.h"
#include "support/host_lists.h"
#include "vantoro_sim/control.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace {

using brqtest::Bytes;
using brqtest::DiffOffsets;
using brqtest::HostList;
using brqtest::ListReply;
using brqtest::TestString;
using vantoro::DeviceInfo;

// ---------------------------------------------------------------- enumeration

struct Enumeration {
    const char* name;
    const char* libraryFunction;
    bool newLayout;
    uint32_t (*call)(uint32_t mask, int32_t* count, HostArray array, void* param, uint32_t param2);
    std::size_t passThroughArgs;  // arguments after mask and list
    // The element size of the array its type definition makes, for the
    // masks here (each with GigE, so a New array holds the GigE shape).
    std::size_t stride() const { return newLayout ? BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE : BRQ_DEVICE_CLUSTER_STRIDE; }
};

const Enumeration kEnumerations[] = {
    {"BRQ_EnumDevices", "VTR_EnumDevices", false,
     [](uint32_t m, int32_t* n, HostArray a, void*, uint32_t) { return BRQ_EnumDevices(m, n, a); }, 0},
    {"BRQ_EnumDevicesNew", "VTR_EnumDevices", true,
     [](uint32_t m, int32_t* n, HostArray a, void*, uint32_t) { return BRQ_EnumDevicesNew(m, n, a); }, 0},
    {"BRQ_EnumDevicesEx", "VTR_EnumDevicesEx", false,
     [](uint32_t m, int32_t* n, HostArray a, void* p, uint32_t) { return BRQ_EnumDevicesEx(m, n, a, p); }, 1},
    {"BRQ_EnumDevicesExNew", "VTR_EnumDevicesEx", true,
     [](uint32_t m, int32_t* n, HostArray a, void* p, uint32_t) { return BRQ_EnumDevicesExNew(m, n, a, p); }, 1},
    {"BRQ_EnumDevicesEx2", "VTR_EnumDevicesEx2", true,
     [](uint32_t m, int32_t* n, HostArray a, void* p, uint32_t q) { return BRQ_EnumDevicesEx2(m, n, a, p, q); }, 2},
};

// Whether this process plays a host with a memory manager (the tables'
// second run): the library found DSGetHandleSize.
bool ProcessOffersMemoryManager() {
#if defined(_WIN32)
    return GetProcAddress(GetModuleHandleA(nullptr), "DSGetHandleSize") != nullptr;
#else
    return dlsym(RTLD_DEFAULT, "DSGetHandleSize") != nullptr;
#endif
}

// Whether a New array is refused a mask of both transports, since no New
// array holds both shapes: on LabVIEW's host (with a memory manager), and
// in 32-bit LabVIEW, whose two shapes differ in size, on any host.
bool BothShapesRefused() { return ProcessOffersMemoryManager() || BRQ_ABI_X86; }

// Every handle-wide slot that a text of any layout occupies: from the New
// type-4 shape's first text (48) to the classic cluster's last (112; 84 in
// 32-bit LabVIEW, where a handle is 4 bytes wide).
constexpr std::size_t kFirstText = offsetof(HostDeviceClusterNewType4, chType4Text);
constexpr std::size_t kLastText = offsetof(HostDeviceClusterType4, chType4Text) + 7 * sizeof(HostString);
constexpr std::size_t kTextSlots = (kLastText - kFirstText) / sizeof(HostString) + 1;
static_assert(kTextSlots == BRQ_ABI(9, 10));

// A host array whose elements carry 64-byte strings in every text slot of
// both shapes, so any device can land in any element; its elements `stride`
// bytes apart (the classic cluster's unless said).
struct DeviceArray : HostList {
    explicit DeviceArray(uint64_t capacity, std::size_t stride = BRQ_DEVICE_CLUSTER_STRIDE)
        : HostList(capacity, stride, kFirstText, kTextSlots, 64) {}
    // The string in element i's slot at byte `offset`.
    hostsim::String& TextAt(std::size_t i, std::size_t offset) {
        return text(i, (offset - kFirstText) / sizeof(HostString));
    }
    // Whether element i differs from what `before` (a snapshot) held there.
    bool Changed(std::size_t i, const std::vector<uint8_t>& before) {
        const std::size_t stride = array.stride();
        return std::memcmp(array.element(i), before.data() + hostsim::kElementsAt + i * stride, stride) != 0;
    }
};

TEST(Enumeration, FillsElementsUpToCapacityAndReportsEveryDevice) {
    const DeviceInfo gige = brqtest::SampleRecord(1);
    const DeviceInfo type4 = brqtest::SampleRecord(4);
    const DeviceInfo type8 = brqtest::SampleRecord(8);
    int object = 0;
    for (const Enumeration& e : kEnumerations)
        for (void* const marker : {static_cast<void*>(&object), static_cast<void*>(nullptr)}) {
            SCOPED_TRACE(std::string(e.name) + (marker == nullptr ? ", null pass-through" : ""));
            vsim::ScriptScope script;
            auto reply = std::make_unique<vsim::Reply>(ListReply(0x80000301u, 3, {&gige, &type4, &type8}));
            vsim::Push(*reply);
            DeviceArray host(2, e.stride());
            int32_t count = -1;
            const std::vector<uint8_t> before = host.array.snapshot();
            const uint32_t status = e.call(0x0000000Du, &count, host.array.handle(), marker, 0x77u);
            if (e.newLayout && BothShapesRefused()) {
                EXPECT_EQ(status, ERR_INVALID_PARAMETER);
                EXPECT_EQ(count, -1);
                EXPECT_EQ(vsim::CallCount(), 0u);
                EXPECT_EQ(host.array.snapshot(), before);
                continue;
            }

            EXPECT_EQ(status, 0x80000301u) << "the library's status, unchanged";
            EXPECT_EQ(count, 3) << "every device found, also beyond the capacity";
            ASSERT_EQ(vsim::CallCount(), 1u);
            const vsim::Call& call = vsim::CallAt(0);
            EXPECT_STREQ(call.function, e.libraryFunction);
            ASSERT_EQ(call.recordSize, sizeof(vantoro::DeviceInfoList));
            EXPECT_EQ(std::vector<uint8_t>(call.record, call.record + call.recordSize),
                      std::vector<uint8_t>(sizeof(vantoro::DeviceInfoList), 0))
                << "the list is empty when the library gets it";
            ASSERT_EQ(call.argCount, 2 + e.passThroughArgs);
            EXPECT_EQ(call.args[0], 0x0000000Du);
            if (e.passThroughArgs >= 1) {
                EXPECT_EQ(call.args[2], reinterpret_cast<uintptr_t>(marker)) << "the pointer as the host passed it";
            }
            if (e.passThroughArgs >= 2) {
                EXPECT_EQ(call.args[3], 0x77u);
            }
            // Element 0 got the GigE device, element 1 the type-4 device.
            const auto& e0 = host.array.as<HostDeviceClusterGigE>(0);
            EXPECT_EQ(e0.stHeader.nTLayerType, 1u);
            EXPECT_EQ(e0.nCurrentIp, 0xC0A8010Bu);
            EXPECT_EQ(host.TextAt(0, offsetof(HostDeviceClusterGigE, chManfacName)).text(), brqtest::kGigETexts[0]);
            const auto& e1 = host.array.as<HostDeviceHeader>(1);
            EXPECT_EQ(e1.nTLayerType, 4u);
            const std::size_t firstType4Text = e.newLayout ? offsetof(HostDeviceClusterNewType4, chType4Text)
                                                           : offsetof(HostDeviceClusterType4, chType4Text);
            EXPECT_EQ(host.TextAt(1, firstType4Text).text(), brqtest::Type4Text(0));
            EXPECT_TRUE(host.array.intact());
        }
}

TEST(Enumeration, CountAndCapacityEdges) {
    const DeviceInfo gige = brqtest::SampleRecord(1);
    struct Case {
        const char* what;
        uint32_t status;
        uint32_t found;
        bool fill;  // false: the library leaves the list untouched
        uint64_t capacity;
        std::size_t written;
    };
    const Case cases[] = {
        {"nothing found", 0, 0, true, 4, 0},
        {"capacity 0", 0, 5, true, 0, 0},
        {"capacity above the count", 0, 2, true, 10, 2},
        {"more than the list holds", 0, 300, true, 300, 256},
        {"failure, list untouched", 0x80000003u, 0, false, 4, 0},
        {"failure, list filled", 0x80000003u, 3, true, 4, 3},
    };
    for (const Enumeration& e : kEnumerations) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.what);
            vsim::ScriptScope script;
            std::vector<const DeviceInfo*> devices(std::min<uint32_t>(c.found, 256), &gige);
            auto reply = std::make_unique<vsim::Reply>(ListReply(c.status, c.found, devices));
            reply->fillList = c.fill;
            vsim::Push(*reply);
            DeviceArray host(c.capacity, e.stride());
            const auto before = host.array.snapshot();
            int32_t count = -1;
            EXPECT_EQ(e.call(1, &count, host.array.handle(), nullptr, 0), c.status);
            EXPECT_EQ(count, static_cast<int32_t>(c.found));
            for (std::size_t i = 0; i < c.capacity; ++i) {
                EXPECT_EQ(host.Changed(i, before), i < c.written) << "element " << i;
            }
            EXPECT_EQ(std::memcmp(host.array.snapshot().data(), before.data(), hostsim::kElementsAt), 0)
                << "capacity unchanged";
            EXPECT_TRUE(host.array.intact());
        }
    }
}

// The count is LabVIEW's dimSize: the first four bytes of the block, signed.
// On a 64-bit host the four bytes after it are padding that LabVIEW does
// not set; whatever they hold, the count is the same (read as one 64-bit
// number, 0xABABABAB behind a count of 3 claims billions of elements over a
// block of three). 32-bit LabVIEW has no padding, and the count stands
// alone. A negative count holds nothing.
TEST(Enumeration, CountIsLabVIEWsDimSize) {
    const DeviceInfo gige = brqtest::SampleRecord(1);
    struct Case {
        int32_t dimSize;
        uint32_t padding;
        std::size_t written;
    };
    const Case cases[] = {
        {3, 0xABABABABu, 3}, {3, 0xFFFFFFFFu, 3}, {2, 0x00000001u, 2}, {-1, 0, 0}, {INT32_MIN, 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dimSize " + std::to_string(c.dimSize) + ", padding " + std::to_string(c.padding));
        vsim::ScriptScope script;
        auto reply = std::make_unique<vsim::Reply>(ListReply(0, 3, {&gige, &gige, &gige}));
        vsim::Push(*reply);
        DeviceArray host(3, BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE);
        host.array.ClaimDimSize(c.dimSize);
        host.array.SetPadding(c.padding);
        const auto before = host.array.snapshot();
        int32_t count = -1;
        EXPECT_EQ(BRQ_EnumDevicesNew(1, &count, host.array.handle()), 0u);
        EXPECT_EQ(count, 3);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(host.Changed(i, before), i < c.written) << "element " << i;
        }
        EXPECT_EQ(std::memcmp(host.array.snapshot().data(), before.data(), hostsim::kElementsAt), 0)
            << "count and padding unchanged";
    }
}

// A library that reports more devices than it lists (a null slot below its
// count) gets its listed devices written and its count passed on; the walk
// ends at the null slot.
TEST(Enumeration, NullSlotBelowTheCountEndsTheList) {
    const DeviceInfo gige = brqtest::SampleRecord(1);
    for (const Enumeration& e : kEnumerations) {
        SCOPED_TRACE(e.name);
        vsim::ScriptScope script;
        auto reply = std::make_unique<vsim::Reply>(ListReply(0, 3, {&gige, &gige, nullptr}));
        vsim::Push(*reply);
        DeviceArray host(4, e.stride());
        const auto before = host.array.snapshot();
        int32_t count = -1;
        EXPECT_EQ(e.call(1, &count, host.array.handle(), nullptr, 0), 0u);
        EXPECT_EQ(count, 3);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(host.Changed(i, before), i < 2) << "element " << i;
        }
    }
}

// A count with every bit set: the 256 slots are converted, and the host's
// 32-bit integer receives the library's count bit for bit.
TEST(Enumeration, CountBeyondTheListIsPassedOnWhole) {
    const DeviceInfo gige = brqtest::SampleRecord(1);
    vsim::ScriptScope script;
    auto reply = std::make_unique<vsim::Reply>(ListReply(0, 0xFFFFFFFFu, std::vector<const DeviceInfo*>(256, &gige)));
    vsim::Push(*reply);
    DeviceArray host(257);
    const auto before = host.array.snapshot();
    int32_t count = 0;
    EXPECT_EQ(BRQ_EnumDevices(1, &count, host.array.handle()), 0u);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(host.array.as<HostDeviceHeader>(255).nTLayerType, 1u);
    EXPECT_FALSE(host.Changed(256, before)) << "slot 256 does not exist";
}

TEST(Enumeration, ScriptsAreKeptPerThread) {
    const DeviceInfo gige = brqtest::SampleRecord(1);
    auto worker = [&](uint32_t status, uint32_t found, bool& ok) {
        vsim::ScriptScope script;
        ok = true;
        for (int round = 0; round < 200; ++round) {
            auto reply =
                std::make_unique<vsim::Reply>(ListReply(status, found, std::vector<const DeviceInfo*>(found, &gige)));
            vsim::Push(*reply);
            DeviceArray host(1, BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE);
            int32_t count = -1;
            ok = ok && BRQ_EnumDevicesNew(1, &count, host.array.handle()) == status &&
                 count == static_cast<int32_t>(found);
        }
        ok = ok && vsim::CallCount() == 200;
    };
    bool ok1 = false, ok2 = false;
    std::thread t1(worker, 0x11u, 2u, std::ref(ok1));
    std::thread t2(worker, 0x22u, 5u, std::ref(ok2));
    t1.join();
    t2.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

// ----------------------------------------------------- single-cluster exports

// One GigE device as the host holds it, in both layouts.
struct GigECluster {
    std::vector<std::unique_ptr<TestString>> strings;
    HostDeviceCluster classic;
    HostDeviceClusterNew fresh;

    GigECluster() {
        std::memset(&classic, 0xA5, sizeof classic);
        std::memset(&fresh, 0xA5, sizeof fresh);
        const DeviceInfo sample = brqtest::SampleRecord(1);
        std::memcpy(&classic.stHeader, &sample.stHeader, 32);
        std::memcpy(&fresh.stHeader, &sample.stHeader, 32);
        Fill(classic.stGigE);
        Fill(fresh.stGigE);
        std::memcpy(fresh.stGigE.nReserved, sample.stSpecialInfo.stGigEInfo.nReserved, 16);
    }
    template <typename G>
    void Fill(G& g) {
        const auto& s = brqtest::SampleRecord(1).stSpecialInfo.stGigEInfo;
        g.nIpCfgOption = s.nIpCfgOption;
        g.nIpCfgCurrent = s.nIpCfgCurrent;
        g.nCurrentIp = s.nCurrentIp;
        g.nCurrentSubNetMask = s.nCurrentSubNetMask;
        g.nDefultGateWay = s.nDefultGateWay;
        HostString* slots[6] = {&g.chManfacName,    &g.chModelName,
                                &g.chDeviceVersion, &g.chManufacturerSpecificInfo,
                                &g.chSerialNumber,  &g.chUserDefinedName};
        for (int i = 0; i < 6; ++i) {
            strings.push_back(std::make_unique<TestString>(brqtest::kGigETexts[i]));
            *slots[i] = strings.back()->handle();
        }
        g.nNetExport = s.nNetExport;
    }
};

// The record the library must receive: the sample GigE record, without the
// reserved words in the classic layout, which has no slot for them.
Bytes ExpectedRecord(bool newLayout) {
    DeviceInfo r = brqtest::SampleRecord(1);
    if (!newLayout) {
        std::memset(r.stSpecialInfo.stGigEInfo.nReserved, 0, 16);
    }
    return Bytes(&r, sizeof r);
}

struct ClusterExport {
    const char* name;
    const char* libraryFunction;
    bool newLayout;
    // Calls the export with the cluster and two pass-through values; returns
    // the result widened, and the index of each pass-through in the log.
    uint32_t (*call)(GigECluster& c, void* p, uint32_t u);
    int pointerArg;  // index of the pass-through pointer in the library's arguments, -1 if none
    int valueArg;    // index of the pass-through integer, -1 if none
};

const ClusterExport kClusterExports[] = {
    {"BRQ_CreateHandle", "VTR_CreateHandle", false,
     [](GigECluster& c, void* p, uint32_t) { return BRQ_CreateHandle(static_cast<void**>(p), &c.classic); }, 0, -1},
    {"BRQ_CreateHandleNew", "VTR_CreateHandle", true,
     [](GigECluster& c, void* p, uint32_t) { return BRQ_CreateHandleNew(static_cast<void**>(p), &c.fresh); }, 0, -1},
    {"BRQ_CreateHandleWithoutLog", "VTR_CreateHandleWithoutLog", false,
     [](GigECluster& c, void* p, uint32_t) { return BRQ_CreateHandleWithoutLog(static_cast<void**>(p), &c.classic); },
     0, -1},
    {"BRQ_CreateHandleWithoutLogNew", "VTR_CreateHandleWithoutLog", true,
     [](GigECluster& c, void* p, uint32_t) { return BRQ_CreateHandleWithoutLogNew(static_cast<void**>(p), &c.fresh); },
     0, -1},
    {"BRQ_IsDeviceAccessible", "VTR_IsDeviceAccessible", false,
     [](GigECluster& c, void*, uint32_t u) { return uint32_t{BRQ_IsDeviceAccessible(&c.classic, u)}; }, -1, 1},
    {"BRQ_IsDeviceAccessibleNew", "VTR_IsDeviceAccessible", true,
     [](GigECluster& c, void*, uint32_t u) { return uint32_t{BRQ_IsDeviceAccessibleNew(&c.fresh, u)}; }, -1, 1},
    {"BRQ_GetDeviceInfo", "VTR_GetDeviceInfo", false,
     [](GigECluster& c, void* p, uint32_t) { return BRQ_GetDeviceInfo(p, &c.classic); }, 0, -1},
    {"BRQ_GetDeviceInfoNew", "VTR_GetDeviceInfo", true,
     [](GigECluster& c, void* p, uint32_t) { return BRQ_GetDeviceInfoNew(p, &c.fresh); }, 0, -1},
    {"BRQ_GIGE_GetMulticastStatus", "VTR_GIGE_GetMulticastStatus", false,
     [](GigECluster& c, void* p, uint32_t) { return BRQ_GIGE_GetMulticastStatus(&c.classic, p); }, 1, -1},
    {"BRQ_GIGE_GetMulticastStatusNew", "VTR_GIGE_GetMulticastStatus", true,
     [](GigECluster& c, void* p, uint32_t) { return BRQ_GIGE_GetMulticastStatusNew(&c.fresh, p); }, 1, -1},
};

TEST(ClusterExports, LibraryReceivesTheConvertedRecordAndPassThroughValues) {
    for (const ClusterExport& e : kClusterExports) {
        for (bool nullPassThrough : {false, true}) {
            SCOPED_TRACE(std::string(e.name) + (nullPassThrough ? ", null pass-through" : ""));
            vsim::ScriptScope script;
            vsim::Reply reply;
            reply.status = 0x80000042u;
            reply.accessible = 0x5C;
            vsim::Push(reply);
            GigECluster cluster;
            const auto classicBefore = Bytes(&cluster.classic, sizeof cluster.classic);
            const auto freshBefore = Bytes(&cluster.fresh, sizeof cluster.fresh);
            void* passThrough = nullPassThrough ? nullptr : static_cast<void*>(&reply);

            const uint32_t result = e.call(cluster, passThrough, 0xACCE55u);
            const bool isAccessTest = e.valueArg >= 0;
            EXPECT_EQ(result, isAccessTest ? 0x5Cu : 0x80000042u) << "the library's result, unchanged";

            ASSERT_EQ(vsim::CallCount(), 1u);
            const vsim::Call& call = vsim::CallAt(0);
            EXPECT_STREQ(call.function, e.libraryFunction);
            const Bytes got(call.record, call.recordSize);
            const Bytes want = ExpectedRecord(e.newLayout);
            EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
            if (e.pointerArg >= 0) {
                EXPECT_EQ(call.args[e.pointerArg], reinterpret_cast<uintptr_t>(passThrough));
            }
            if (e.valueArg >= 0) {
                EXPECT_EQ(call.args[e.valueArg], 0xACCE55u);
            }
            // A failed query leaves the host's cluster exactly as it was.
            EXPECT_EQ(Bytes(&cluster.classic, sizeof cluster.classic), classicBefore);
            EXPECT_EQ(Bytes(&cluster.fresh, sizeof cluster.fresh), freshBefore);
        }
    }
}

TEST(ClusterExports, CreateHandleStoresTheLibrarysHandle) {
    vsim::ScriptScope script;
    vsim::Reply reply;
    reply.storeHandle = true;
    reply.handle = reinterpret_cast<void*>(uintptr_t{BRQ_ABI(0x1234'5678'9ABC, 0x5678'9ABC)});
    vsim::Push(reply);
    GigECluster cluster;
    void* handle = nullptr;
    EXPECT_EQ(BRQ_CreateHandleNew(&handle, &cluster.fresh), 0u);
    EXPECT_EQ(handle, reply.handle);
}

TEST(ClusterExports, OtherTransportReachesTheLibraryAsHeaderAlone) {
    vsim::ScriptScope script;
    HostDeviceCluster cluster;
    std::memset(&cluster, 0x10, sizeof cluster);  // text slots hold no valid handle
    cluster.stHeader.nTLayerType = 2;
    EXPECT_EQ(BRQ_CreateHandle(nullptr, &cluster), 0u);
    ASSERT_EQ(vsim::CallCount(), 1u);
    Bytes want(sizeof(DeviceInfo));
    want.raw(0, &cluster, 32);
    EXPECT_EQ(Bytes(vsim::CallAt(0).record, vsim::CallAt(0).recordSize), want);
}

// The library's answer to a device-information query comes back into the
// host's cluster, but only when the query succeeded.
TEST(GetDeviceInfo, SuccessWritesTheRecordBack) {
    for (bool newLayout : {false, true}) {
        SCOPED_TRACE(newLayout ? "New" : "classic");
        vsim::ScriptScope script;
        vsim::Reply reply;
        // The library updates the model name (record 84) and current IP (40).
        const char model[] = "CV-G12-1200M rev B";
        std::memcpy(reply.patch, model, sizeof model);
        reply.patchOffset = 84;
        reply.patchLength = sizeof model;
        vsim::Push(reply);
        vsim::Reply ip;
        const uint32_t newIp = 0x0A000002u;
        std::memcpy(ip.patch, &newIp, 4);
        ip.patchOffset = 40;
        ip.patchLength = 4;

        GigECluster cluster;
        TestString roomy(40, 'X');
        cluster.classic.stGigE.chModelName = roomy.handle();
        cluster.fresh.stGigE.chModelName = roomy.handle();
        const uint32_t status =
            newLayout ? BRQ_GetDeviceInfoNew(nullptr, &cluster.fresh) : BRQ_GetDeviceInfo(nullptr, &cluster.classic);
        EXPECT_EQ(status, 0u);
        EXPECT_EQ(roomy.text(), model);
        EXPECT_TRUE(roomy.fenceIntact());

        vsim::Push(ip);
        newLayout ? BRQ_GetDeviceInfoNew(nullptr, &cluster.fresh) : BRQ_GetDeviceInfo(nullptr, &cluster.classic);
        EXPECT_EQ(newLayout ? cluster.fresh.stGigE.nCurrentIp : cluster.classic.stGigE.nCurrentIp, newIp);
        EXPECT_EQ(cluster.strings[0]->text(), brqtest::kGigETexts[0]) << "unchanged texts come back unchanged";
    }
}

TEST(GetDeviceInfo, FailureLeavesTheClusterAloneThoughTheLibraryChangedTheRecord) {
    // The library rewrites the model name, the current IP and the reserved
    // words of the record it was handed, then fails: none of it may reach
    // the host, which learns of the failure from the status alone.
    for (bool newLayout : {false, true}) {
        SCOPED_TRACE(newLayout ? "New" : "classic");
        vsim::ScriptScope script;
        vsim::Reply reply;
        reply.status = 0x80000006u;
        std::memset(reply.patch, 0x5A, 248 - 40);
        std::memcpy(reply.patch + (84 - 40), "rewritten", 10);
        reply.patchOffset = 40;
        reply.patchLength = 248 - 40;
        vsim::Push(reply);
        GigECluster cluster;
        TestString roomy(40, 'X');
        cluster.classic.stGigE.chModelName = roomy.handle();
        cluster.fresh.stGigE.chModelName = roomy.handle();
        const Bytes classicBefore(&cluster.classic, sizeof cluster.classic);
        const Bytes freshBefore(&cluster.fresh, sizeof cluster.fresh);
        const uint32_t status =
            newLayout ? BRQ_GetDeviceInfoNew(nullptr, &cluster.fresh) : BRQ_GetDeviceInfo(nullptr, &cluster.classic);
        EXPECT_EQ(status, 0x80000006u);
        EXPECT_EQ(Bytes(&cluster.classic, sizeof cluster.classic), classicBefore);
        EXPECT_EQ(Bytes(&cluster.fresh, sizeof cluster.fresh), freshBefore);
        EXPECT_EQ(roomy.allocatedBytes(), std::string(40, 'X'));
        EXPECT_EQ(roomy.length(), 40u);
        EXPECT_EQ(cluster.strings[0]->text(), brqtest::kGigETexts[0]);
    }
}

TEST(GetDeviceInfo, TransportChangeLeavesTheClusterAlone) {
    // A record that comes back as type 4 would need string handles where a
    // GigE cluster holds numbers; the cluster is left as it was.
    vsim::ScriptScope script;
    vsim::Reply reply;
    const uint32_t type4 = 4;
    std::memcpy(reply.patch, &type4, 4);
    reply.patchOffset = 12;
    reply.patchLength = 4;
    vsim::Push(reply);
    GigECluster cluster;
    const Bytes before(&cluster.fresh, sizeof cluster.fresh);
    EXPECT_EQ(BRQ_GetDeviceInfoNew(nullptr, &cluster.fresh), 0u);
    EXPECT_EQ(Bytes(&cluster.fresh, sizeof cluster.fresh), before);
}

// ---------------------------------------------------------------- simulation

TEST(Simulation, EnumerateOpenAndQueryTheSimulatedCameras) {
    DeviceArray host(8, BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE);
    int32_t count = -1;
    // Where a New array takes one transport's shape at a time, the GigE
    // cameras are the ones the serial numbers below check.
    const bool oneShape = BothShapesRefused();
    ASSERT_EQ(BRQ_EnumDevicesNew(oneShape ? 0x1 : 0x1 | 0x4, &count, host.array.handle()), 0u);
    ASSERT_EQ(count, oneShape ? 3 : 4);
    if (!oneShape) {
        EXPECT_EQ(host.array.as<HostDeviceHeader>(3).nTLayerType, 4u);
    }
    for (int i = 0; i < count; ++i) {
        auto* cluster = &host.array.as<HostDeviceClusterNew>(static_cast<std::size_t>(i));
        EXPECT_EQ(BRQ_IsDeviceAccessibleNew(cluster, 1), 1);
        void* handle = nullptr;
        ASSERT_EQ(BRQ_CreateHandleNew(&handle, cluster), 0u);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(BRQ_GetDeviceInfoNew(handle, cluster), 0u);
    }
    constexpr std::size_t kSerial = offsetof(HostDeviceClusterNewGigE, chSerialNumber);
    EXPECT_EQ(host.TextAt(0, kSerial).text(), "CVG12A0001");
    EXPECT_EQ(host.TextAt(1, kSerial).text(), "CVG12A0002");

    int32_t gigeOnly = -1;
    DeviceArray small(1);
    EXPECT_EQ(BRQ_EnumDevices(0x1, &gigeOnly, small.array.handle()), 0u);
    EXPECT_EQ(gigeOnly, 3);
}

}  // namespace
