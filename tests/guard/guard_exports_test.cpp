// The host memory guard through the real shared library, in a process that
// plays LabVIEW with a memory manager: this executable exports
// DSGetHandleSize (host_sim's), so the library finds it as it finds
// LabVIEW's. Every block ends at a fence: what the guard lets through a
// lying host's numbers would fault at once.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host_sim/host_memory.h"
#include "support/debug_output.h"
#include "support/device_samples.h"
#include "vantoro_sim/control.h"

namespace {

using vantoro::ActionCmdResult;
using vantoro::DeviceInfo;
using vantoro::GenTLDeviceInfo;
using vantoro::GenTLInterfaceInfo;

// LabVIEW's 32-bit count of three, followed by four bytes of filler that a
// 64-bit reading takes as the upper half.
constexpr uint64_t kLabVIEWCountOfThree = 0xABABABAB00000003u;

void ExpectReport(const std::string& output, const std::string& line) {
    EXPECT_EQ(output, "Brisquel host guard: " + line + "\n");
}

void PutHandle(uint8_t* at, HostString h) { std::memcpy(at, &h, sizeof h); }

// A host array of `capacity` elements, each with `slots` strings of
// `length` bytes from byte `firstSlot` on; everything else the host's 0xA5.
struct HostList {
    hostsim::Array array;
    std::vector<std::unique_ptr<hostsim::String>> strings;
    std::size_t slots;

    HostList(uint64_t capacity, std::size_t stride, std::size_t firstSlot, std::size_t textSlots, uint32_t length)
        : array(capacity, stride, 0xA5), slots(textSlots) {
        for (uint64_t i = 0; i < capacity; ++i) {
            for (std::size_t k = 0; k < textSlots; ++k) {
                strings.push_back(std::make_unique<hostsim::String>(length, 'X'));
                PutHandle(array.element(i) + firstSlot + 8 * k, strings.back()->handle());
            }
        }
    }
    hostsim::String& text(std::size_t i, std::size_t k) { return *strings[i * slots + k]; }
    bool intact() {
        for (const auto& s : strings) {
            if (!s->intact()) {
                return false;
            }
        }
        return array.intact();
    }
};

vsim::Reply ListReply(uint32_t count, const std::vector<const void*>& entries) {
    vsim::Reply reply;
    reply.SetList(count, entries);
    return reply;
}

template <std::size_t N>
void SetText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

// --------------------------------------------- counts larger than the block

// Each list export with five entries from the library, into a host array
// of three elements whose count bytes read 0xABABABAB00000003.
struct ListCase {
    const char* name;
    std::size_t stride;
    std::size_t firstSlot;
    std::size_t slots;
    const char* parameter;
    uint32_t (*call)(HostArray array, int32_t* count);
    void (*script)();  // queues the library's five entries
};

const DeviceInfo kCamera = brqtest::SampleRecord(vantoro::kTransportGigE);

const std::vector<GenTLInterfaceInfo>& Interfaces() {
    static const std::vector<GenTLInterfaceInfo> interfaces = [] {
        std::vector<GenTLInterfaceInfo> v(5);
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::memset(&v[i], 0, sizeof v[i]);
            SetText(v[i].chInterfaceID, "if-" + std::to_string(i));
            SetText(v[i].chTLType, "GEV");
            SetText(v[i].chDisplayName, "interface " + std::to_string(i));
        }
        return v;
    }();
    return interfaces;
}

const std::vector<GenTLDeviceInfo>& GenTLDevices() {
    static const std::vector<GenTLDeviceInfo> devices = [] {
        std::vector<GenTLDeviceInfo> v(5);
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::memset(&v[i], 0, sizeof v[i]);
            for (int k = 0; k < 9; ++k) {
                SetText(v[i].chDeviceText[k], "device " + std::to_string(i) + " text " + std::to_string(k));
            }
        }
        return v;
    }();
    return devices;
}

const std::vector<ActionCmdResult>& Answers() {
    static const std::vector<ActionCmdResult> answers = [] {
        std::vector<ActionCmdResult> v(5);
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::memset(&v[i], 0, sizeof v[i]);
            SetText(v[i].strDeviceAddress, "10.0.0." + std::to_string(i));
            v[i].nStatus = static_cast<int32_t>(i);
        }
        return v;
    }();
    return answers;
}

void ScriptCameras() { vsim::Push(ListReply(5, std::vector<const void*>(5, &kCamera))); }
void ScriptInterfaces() {
    std::vector<const void*> entries;
    for (const auto& e : Interfaces()) {
        entries.push_back(&e);
    }
    vsim::Push(ListReply(5, entries));
}
void ScriptGenTLDevices() {
    std::vector<const void*> entries;
    for (const auto& e : GenTLDevices()) {
        entries.push_back(&e);
    }
    vsim::Push(ListReply(5, entries));
}
void ScriptAnswers() {
    vsim::Reply reply;
    reply.fillResults = true;
    reply.resultCount = 5;
    reply.results = Answers().data();
    vsim::Push(reply);
}

HostActionCmdCluster gCommand{};
HostGenTLInterfaceCluster gInterface{};  // null string handles: empty texts

const ListCase kLists[] = {
    {"BRQ_EnumDevices", BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, "hDeviceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumDevices(1, n, a); }, ScriptCameras},
    {"BRQ_EnumDevicesNew", BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, "hDeviceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumDevicesNew(1, n, a); }, ScriptCameras},
    {"BRQ_EnumDevicesEx", BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, "hDeviceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumDevicesEx(1, n, a, nullptr); }, ScriptCameras},
    {"BRQ_EnumDevicesExNew", BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, "hDeviceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumDevicesExNew(1, n, a, nullptr); }, ScriptCameras},
    {"BRQ_EnumDevicesEx2", BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, "hDeviceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumDevicesEx2(1, n, a, nullptr, 0); }, ScriptCameras},
    {"BRQ_EnumInterfacesByGenTL", sizeof(HostGenTLInterfaceCluster), 0, 3, "hInterfaceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumInterfacesByGenTL(n, a, "producer.cti"); }, ScriptInterfaces},
    {"BRQ_EnumDevicesByGenTL", sizeof(HostGenTLDeviceCluster), 0, 9, "hDeviceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumDevicesByGenTL(&gInterface, n, a); }, ScriptGenTLDevices},
    {"BRQ_GIGE_IssueActionCommand", sizeof(HostActionCmdResultCluster), 0, 1, "hResultList",
     [](HostArray a, int32_t* n) { return BRQ_GIGE_IssueActionCommand(nullptr, &gCommand, n, a); }, ScriptAnswers},
};

TEST(HostGuard, CountBeyondTheBlockFillsWhatTheBlockHolds) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.name);
        vsim::ScriptScope script;
        c.script();
        HostList host(3, c.stride, c.firstSlot, c.slots, 64);
        host.array.ClaimCapacity(kLabVIEWCountOfThree);
        const auto before = host.array.snapshot();
        int32_t count = -1;
        const std::string output = brqtest::DebugOutputOf([&] { EXPECT_EQ(c.call(host.array.handle(), &count), 0u); });
        EXPECT_EQ(count, 5) << "the library's full count";
        EXPECT_EQ(host.array.capacity(), kLabVIEWCountOfThree) << "never written";
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NE(std::memcmp(host.array.element(i), before.data() + 8 + i * c.stride, c.stride), 0)
                << "element " << i << " written";
            EXPECT_NE(host.text(i, 0).text(), std::string(64, 'X')) << "element " << i << " got its text";
        }
        EXPECT_TRUE(host.intact());
        ExpectReport(output, std::string(c.name) + " " + c.parameter +
                                 ": count 12370169552430956547 (0xABABABAB00000003) of " + std::to_string(c.stride) +
                                 "-byte elements, the block holds " + std::to_string(8 + 3 * c.stride) +
                                 " bytes; 3 elements used");
    }
}

// A block too small for its count: the count is not read, nothing is
// written, and the host's count argument still receives the library's.
TEST(HostGuard, ArrayBlockSmallerThanItsCountIsEmpty) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.name);
        vsim::ScriptScope script;
        c.script();
        hostsim::Block block(4, hostsim::Placement::Fenced);
        std::memset(block.data(), 0xFF, block.size());
        auto* pointer = reinterpret_cast<HostArrayBlock*>(block.data());
        int32_t count = -1;
        const std::string output = brqtest::DebugOutputOf([&] { EXPECT_EQ(c.call(&pointer, &count), 0u); });
        EXPECT_EQ(count, 5);
        EXPECT_EQ(std::vector<uint8_t>(block.data(), block.data() + 4), std::vector<uint8_t>(4, 0xFF));
        EXPECT_TRUE(block.intact());
        ExpectReport(output, std::string(c.name) + " " + c.parameter +
                                 ": block of 4 bytes has no room for the count; no element written");
    }
}

// ------------------------------------------------ lengths larger than the block

// An outbound string re-used from an earlier call: its length says 64, its
// block holds 4 text bytes. It stays as it was; its neighbours are filled.
TEST(HostGuard, OutboundStringLongerThanItsBlockIsLeftAlone) {
    vsim::ScriptScope script;
    ScriptCameras();
    HostList host(2, BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, 64);
    hostsim::String reused("ab\xff\xfe");
    reused.ClaimLength(64);
    PutHandle(host.array.element(1) + offsetof(HostDeviceClusterGigE, chSerialNumber), reused.handle());
    int32_t count = -1;
    const std::string output =
        brqtest::DebugOutputOf([&] { EXPECT_EQ(BRQ_EnumDevices(1, &count, host.array.handle()), 0u); });
    EXPECT_EQ(count, 5);
    EXPECT_EQ(reused.length(), 64u);
    EXPECT_EQ(reused.allocatedBytes(), "ab\xff\xfe");
    EXPECT_TRUE(reused.intact());
    EXPECT_EQ(host.array.as<HostDeviceClusterGigE>(1).stHeader.nTLayerType, 1u);
    EXPECT_EQ(host.text(1, 0).text(), brqtest::kGigETexts[0]);
    EXPECT_TRUE(host.intact());
    ExpectReport(output,
                 "BRQ_EnumDevices hDeviceList[1].chSerialNumber: length 64 needs a block of 68 bytes, the block "
                 "holds 8; left as it was");
}

// A device cluster whose model name claims 20 bytes over a block of 3: the
// record's field is empty, as for a text too long for it; every other text
// arrives. Likewise a block too small for its length.
TEST(HostGuard, InboundStringLongerThanItsBlockArrivesEmpty) {
    hostsim::String manufacturer("Corvane");
    hostsim::String model("CV-");
    model.ClaimLength(20);
    hostsim::Block tiny(2, hostsim::Placement::Fenced);
    auto* tinyPointer = reinterpret_cast<HostStringBlock*>(tiny.data());
    hostsim::String serial("SN-1");
    HostDeviceCluster cluster;
    std::memset(&cluster, 0, sizeof cluster);
    cluster.stHeader.nTLayerType = vantoro::kTransportGigE;
    cluster.stGigE.chManfacName = manufacturer.handle();
    cluster.stGigE.chModelName = model.handle();
    cluster.stGigE.chDeviceVersion = &tinyPointer;
    cluster.stGigE.chSerialNumber = serial.handle();

    vsim::ScriptScope script;
    vsim::Push(vsim::Reply{});
    BRQ_DeviceHandle handle = nullptr;
    const std::string output = brqtest::DebugOutputOf([&] { EXPECT_EQ(BRQ_CreateHandle(&handle, &cluster), 0u); });
    ASSERT_EQ(vsim::CallCount(), 1u);
    DeviceInfo record;
    std::memcpy(&record, vsim::CallAt(0).record, sizeof record);
    const auto& gige = record.stSpecialInfo.stGigEInfo;
    EXPECT_STREQ(gige.chManfacName, "Corvane");
    EXPECT_EQ(std::string(gige.chModelName, sizeof gige.chModelName), std::string(32, '\0'));
    EXPECT_EQ(std::string(gige.chDeviceVersion, sizeof gige.chDeviceVersion), std::string(32, '\0'));
    EXPECT_STREQ(gige.chSerialNumber, "SN-1");
    EXPECT_EQ(model.length(), 20u) << "only read";
    ExpectReport(output,
                 "BRQ_CreateHandle pDeviceCluster.chModelName: length 20 needs a block of 24 bytes, the block holds "
                 "7; read as an empty text (and 1 more change in this call)");
}

// The GenTL interface cluster that BRQ_EnumDevicesByGenTL reads, then the
// device list it fills: the report names the first parameter the guard
// changed, and the call changes one line's worth.
TEST(HostGuard, ReportNamesTheParameterOfTheFirstChange) {
    hostsim::String type("GEV");
    type.ClaimLength(40);
    HostGenTLInterfaceCluster in{};
    in.chTLType = type.handle();
    vsim::ScriptScope script;
    ScriptGenTLDevices();
    HostList host(3, sizeof(HostGenTLDeviceCluster), 0, 9, 64);
    host.array.ClaimCapacity(kLabVIEWCountOfThree);
    int32_t count = -1;
    const std::string output =
        brqtest::DebugOutputOf([&] { EXPECT_EQ(BRQ_EnumDevicesByGenTL(&in, &count, host.array.handle()), 0u); });
    EXPECT_EQ(count, 5);
    vantoro::GenTLInterfaceInfo record;
    std::memcpy(&record, vsim::CallAt(0).record, sizeof record);
    EXPECT_EQ(std::string(record.chTLType, sizeof record.chTLType), std::string(64, '\0'));
    EXPECT_TRUE(host.intact());
    ExpectReport(output,
                 "BRQ_EnumDevicesByGenTL pInterfaceCluster.chTLType: length 40 needs a block of 44 bytes, the block "
                 "holds 7; read as an empty text (and 1 more change in this call)");
}

TEST(HostGuard, StringValueLongerThanItsBlockIsLeftAlone) {
    vsim::ScriptScope script;
    vsim::Reply reply;
    const char value[] = "Corvane";
    reply.patchOffset = 0;
    reply.patchLength = sizeof value;
    std::memcpy(reply.patch, value, sizeof value);
    vsim::Push(reply);
    hostsim::String text(2, 'X');
    text.ClaimLength(16);
    HostStringValueCluster cluster{};
    cluster.chValue = text.handle();
    const std::string output =
        brqtest::DebugOutputOf([&] { EXPECT_EQ(BRQ_GetStringValue(nullptr, "DeviceVendorName", &cluster), 0u); });
    EXPECT_EQ(text.length(), 16u);
    EXPECT_EQ(text.allocatedBytes(), "XX");
    EXPECT_TRUE(text.intact());
    ExpectReport(output,
                 "BRQ_GetStringValue pValueCluster.chValue: length 16 needs a block of 20 bytes, the block holds 6; "
                 "left as it was");
}

// A host that tells the truth hears nothing from the guard.
TEST(HostGuard, TruthfulHostGetsNoReport) {
    vsim::ScriptScope script;
    ScriptCameras();
    HostList host(3, BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, 64);
    int32_t count = -1;
    const std::string output =
        brqtest::DebugOutputOf([&] { EXPECT_EQ(BRQ_EnumDevices(1, &count, host.array.handle()), 0u); });
    EXPECT_EQ(count, 5);
    EXPECT_EQ(host.text(2, 0).text(), brqtest::kGigETexts[0]);
    EXPECT_EQ(output, "");
}

}  // namespace
