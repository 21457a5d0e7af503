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
#include "support/host_lists.h"
#include "vantoro_sim/control.h"

namespace {

using brqtest::HostList;
using brqtest::ListReply;
using brqtest::PutHandle;
using brqtest::SetText;
using vantoro::ActionCmdResult;
using vantoro::DeviceInfo;
using vantoro::GenTLDeviceInfo;
using vantoro::GenTLInterfaceInfo;

void ExpectReport(const std::string& output, const std::string& line) {
    EXPECT_EQ(output, "Brisquel host guard: " + line + "\n");
}

// --------------------------------------------- counts larger than the block

// Each list export with five entries from the library, into a host array
// of three elements whose count claims more.
struct ListCase {
    const char* name;
    std::size_t stride;
    std::size_t firstSlot;
    std::size_t slots;
    const char* parameter;
    uint32_t (*call)(HostArray array, int32_t* count);
    void (*script)();     // queues the library's five entries
    const char* cluster;  // the element's type definition, as the guard names it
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

// The element a New enumeration of mask 0x1 fills: the New cluster, whose
// shapes are one size on a 64-bit host; its GigE shape in 32-bit LabVIEW.
constexpr const char* kNewGigEName = BRQ_ABI("HostDeviceClusterNew", "HostDeviceClusterNewGigE");

const ListCase kLists[] = {
    {"BRQ_EnumDevices", BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, "hDeviceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumDevices(1, n, a); }, ScriptCameras, "HostDeviceCluster"},
    {"BRQ_EnumDevicesNew", BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE, 56, 6, "hDeviceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumDevicesNew(1, n, a); }, ScriptCameras, kNewGigEName},
    {"BRQ_EnumDevicesEx", BRQ_DEVICE_CLUSTER_STRIDE, 56, 6, "hDeviceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumDevicesEx(1, n, a, nullptr); }, ScriptCameras, "HostDeviceCluster"},
    {"BRQ_EnumDevicesExNew", BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE, 56, 6, "hDeviceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumDevicesExNew(1, n, a, nullptr); }, ScriptCameras, kNewGigEName},
    {"BRQ_EnumDevicesEx2", BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE, 56, 6, "hDeviceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumDevicesEx2(1, n, a, nullptr, 0); }, ScriptCameras, kNewGigEName},
    {"BRQ_EnumInterfacesByGenTL", sizeof(HostGenTLInterfaceCluster), 0, 3, "hInterfaceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumInterfacesByGenTL(n, a, "producer.cti"); }, ScriptInterfaces,
     "HostGenTLInterfaceCluster"},
    {"BRQ_EnumDevicesByGenTL", sizeof(HostGenTLDeviceCluster), 0, 9, "hDeviceList",
     [](HostArray a, int32_t* n) { return BRQ_EnumDevicesByGenTL(&gInterface, n, a); }, ScriptGenTLDevices,
     "HostGenTLDeviceCluster"},
    {"BRQ_GIGE_IssueActionCommand", sizeof(HostActionCmdResultCluster), 0, 1, "hResultList",
     [](HostArray a, int32_t* n) { return BRQ_GIGE_IssueActionCommand(nullptr, &gCommand, n, a); }, ScriptAnswers,
     "HostActionCmdResultCluster"},
};

// An array of three elements whose dimSize claims more than its block holds
// is not an array of the export's cluster (a type definition of another
// size, or a count that lies): nothing of it is written, for every list
// export, and the whole line is compared. Where the block is said to hold a
// few bytes more, the memory manager says so.
TEST(HostGuard, ArrayOfAnotherTypeDefinitionGetsNothing) {
    struct Case {
        const char* what;
        int32_t dimSize;
        std::size_t spare;  // bytes the memory manager adds to the block's size
    };
    const Case cases[] = {
        {"count 5", 5, 0},
        {"count 5, block with 4 spare bytes", 5, 4},
        {"count 4, block with one element and 7 bytes less", 4, 0},
        {"count of all ones", INT32_MAX, 0},
    };
    for (const ListCase& c : kLists) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + k.what);
            vsim::ScriptScope script;
            c.script();
            HostList host(3, c.stride, c.firstSlot, c.slots, 64);
            host.array.ClaimDimSize(k.dimSize);
            const std::size_t blockSize = offsetof(HostArrayBlock, elements) + 3 * c.stride + k.spare;
            host.array.block().ReportSize(blockSize);
            const auto before = host.array.snapshot();
            int32_t count = -1;
            const std::string output =
                brqtest::DebugOutputOf([&] { EXPECT_EQ(c.call(host.array.handle(), &count), 0u); });
            EXPECT_EQ(count, 5) << "the library's full count";
            EXPECT_EQ(host.array.snapshot(), before) << "byte for byte";
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(host.text(i, 0).text(), std::string(64, 'X')) << "element " << i;
            }
            EXPECT_TRUE(host.intact());
            const std::string cluster = c.cluster;
            ExpectReport(
                output,
                std::string(c.name) + " " + c.parameter + ": dimSize " + std::to_string(k.dimSize) +
                    " needs a block of " +
                    std::to_string(offsetof(HostArrayBlock, elements) + static_cast<uint64_t>(k.dimSize) * c.stride) +
                    " bytes for " + std::to_string(c.stride) + "-byte " + cluster + " elements, the block holds " +
                    std::to_string(blockSize) + ": the array is not of " + cluster +
                    " (check the type definition); no element written");
        }
    }
}

// A memory manager whose answer is negative: nothing of that block is used,
// whatever the count says, and the answer is reported as it came. Compared
// as unsigned, the answer would be larger than any block.
TEST(HostGuard, NegativeBlockSizeHoldsNothing) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.name);
        vsim::ScriptScope script;
        c.script();
        HostList host(3, c.stride, c.firstSlot, c.slots, 64);
        host.array.block().ReportSize(static_cast<std::size_t>(-8));
        const auto before = host.array.snapshot();
        int32_t count = -1;
        const std::string output = brqtest::DebugOutputOf([&] { EXPECT_EQ(c.call(host.array.handle(), &count), 0u); });
        EXPECT_EQ(count, 5);
        EXPECT_EQ(host.array.snapshot(), before);
        ExpectReport(output, std::string(c.name) + " " + c.parameter +
                                 ": the memory manager reports -8 bytes for the block; no element written");
    }
}

// A block too small for its count: the count is not read, nothing is
// written, and the host's count argument still receives the library's. A
// block of its count alone holds no element: with a count of -1 (or 0) it is
// an empty array, and nothing is said.
TEST(HostGuard, ArrayBlockSmallerThanItsCountIsEmpty) {
    for (const ListCase& c : kLists) {
        SCOPED_TRACE(c.name);
        for (const std::size_t size : {std::size_t{3}, std::size_t{4}}) {
            SCOPED_TRACE(std::to_string(size) + "-byte block");
            vsim::ScriptScope script;
            c.script();
            const hostsim::Handle handle(size, hostsim::Placement::Fenced);
            hostsim::Block& block = *handle.block();
            std::memset(block.data(), 0xFF, block.size());
            int32_t count = -1;
            const std::string output =
                brqtest::DebugOutputOf([&] { EXPECT_EQ(c.call(static_cast<HostArray>(handle.get()), &count), 0u); });
            EXPECT_EQ(count, 5);
            EXPECT_EQ(std::vector<uint8_t>(block.data(), block.data() + size), std::vector<uint8_t>(size, 0xFF));
            EXPECT_TRUE(block.intact());
            if (size == 3) {
                ExpectReport(output, std::string(c.name) + " " + c.parameter +
                                         ": block of 3 bytes has no room for the count; no element written");
            } else {
                EXPECT_EQ(output, "");
            }
        }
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
    const hostsim::Handle tiny(2, hostsim::Placement::Fenced);
    hostsim::String serial("SN-1");
    HostDeviceCluster cluster;
    std::memset(&cluster, 0, sizeof cluster);
    cluster.stHeader.nTLayerType = vantoro::kTransportGigE;
    cluster.stGigE.chManfacName = manufacturer.handle();
    cluster.stGigE.chModelName = model.handle();
    cluster.stGigE.chDeviceVersion = static_cast<HostString>(tiny.get());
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

// Every export that reads a device cluster, in both layouts, and the GenTL
// handle creation: a model name whose length its block does not hold
// arrives empty and the line names the export and the field. The
// information queries also write the cluster back: the same string then
// takes the record's empty text, zero bytes only up to its block's end.
TEST(HostGuard, EveryClusterExportHoldsItsTextsToTheirBlocks) {
    struct Case {
        const char* name;
        uint32_t (*call)(HostDeviceCluster*, HostDeviceClusterNew*, HostGenTLDeviceCluster*);
        bool writesBack;
        const char* field;
    };
    static uint8_t multicast[16];
    const Case cases[] = {
        {"BRQ_CreateHandle",
         [](HostDeviceCluster* c, HostDeviceClusterNew*, HostGenTLDeviceCluster*) {
             BRQ_DeviceHandle out = nullptr;
             return BRQ_CreateHandle(&out, c);
         },
         false, "chModelName"},
        {"BRQ_CreateHandleNew",
         [](HostDeviceCluster*, HostDeviceClusterNew* c, HostGenTLDeviceCluster*) {
             BRQ_DeviceHandle out = nullptr;
             return BRQ_CreateHandleNew(&out, c);
         },
         false, "chModelName"},
        {"BRQ_CreateHandleWithoutLog",
         [](HostDeviceCluster* c, HostDeviceClusterNew*, HostGenTLDeviceCluster*) {
             BRQ_DeviceHandle out = nullptr;
             return BRQ_CreateHandleWithoutLog(&out, c);
         },
         false, "chModelName"},
        {"BRQ_CreateHandleWithoutLogNew",
         [](HostDeviceCluster*, HostDeviceClusterNew* c, HostGenTLDeviceCluster*) {
             BRQ_DeviceHandle out = nullptr;
             return BRQ_CreateHandleWithoutLogNew(&out, c);
         },
         false, "chModelName"},
        {"BRQ_IsDeviceAccessible",
         [](HostDeviceCluster* c, HostDeviceClusterNew*, HostGenTLDeviceCluster*) {
             return uint32_t{BRQ_IsDeviceAccessible(c, 1)};
         },
         false, "chModelName"},
        {"BRQ_IsDeviceAccessibleNew",
         [](HostDeviceCluster*, HostDeviceClusterNew* c, HostGenTLDeviceCluster*) {
             return uint32_t{BRQ_IsDeviceAccessibleNew(c, 1)};
         },
         false, "chModelName"},
        {"BRQ_GetDeviceInfo",
         [](HostDeviceCluster* c, HostDeviceClusterNew*, HostGenTLDeviceCluster*) {
             return BRQ_GetDeviceInfo(nullptr, c);
         },
         true, "chModelName"},
        {"BRQ_GetDeviceInfoNew",
         [](HostDeviceCluster*, HostDeviceClusterNew* c, HostGenTLDeviceCluster*) {
             return BRQ_GetDeviceInfoNew(nullptr, c);
         },
         true, "chModelName"},
        {"BRQ_GIGE_GetMulticastStatus",
         [](HostDeviceCluster* c, HostDeviceClusterNew*, HostGenTLDeviceCluster*) {
             return BRQ_GIGE_GetMulticastStatus(c, multicast);
         },
         false, "chModelName"},
        {"BRQ_GIGE_GetMulticastStatusNew",
         [](HostDeviceCluster*, HostDeviceClusterNew* c, HostGenTLDeviceCluster*) {
             return BRQ_GIGE_GetMulticastStatusNew(c, multicast);
         },
         false, "chModelName"},
        {"BRQ_CreateHandleByGenTL",
         [](HostDeviceCluster*, HostDeviceClusterNew*, HostGenTLDeviceCluster* c) {
             BRQ_DeviceHandle out = nullptr;
             return BRQ_CreateHandleByGenTL(&out, c);
         },
         false, "chDeviceText[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hostsim::String manufacturer("Corvane");
        hostsim::String model("CV-");
        model.ClaimLength(20);
        HostDeviceCluster classic;
        std::memset(&classic, 0, sizeof classic);
        classic.stHeader.nTLayerType = vantoro::kTransportGigE;
        classic.stGigE.chManfacName = manufacturer.handle();
        classic.stGigE.chModelName = model.handle();
        HostDeviceClusterNew fresh;
        std::memset(&fresh, 0, sizeof fresh);
        fresh.stHeader.nTLayerType = vantoro::kTransportGigE;
        fresh.stGigE.chManfacName = manufacturer.handle();
        fresh.stGigE.chModelName = model.handle();
        HostGenTLDeviceCluster genTL{};
        genTL.chDeviceText[0] = manufacturer.handle();
        genTL.chDeviceText[1] = model.handle();

        vsim::ScriptScope script;
        vsim::Push(vsim::Reply{});
        const std::string output = brqtest::DebugOutputOf([&] { c.call(&classic, &fresh, &genTL); });
        ASSERT_EQ(vsim::CallCount(), 1u);
        const std::string record(reinterpret_cast<const char*>(vsim::CallAt(0).record), vsim::CallAt(0).recordSize);
        EXPECT_NE(record.find("Corvane"), std::string::npos) << "the truthful text arrives";
        EXPECT_EQ(record.find("CV-"), std::string::npos) << "the lying one does not";
        EXPECT_EQ(manufacturer.text(), "Corvane");
        EXPECT_EQ(model.length(), c.writesBack ? 0u : 20u);
        if (c.writesBack) {
            EXPECT_EQ(model.allocatedBytes(), std::string(3, '\0'));
        }
        ExpectReport(output, std::string(c.name) + " pDeviceCluster." + c.field +
                                 ": length 20 needs a block of 24 bytes, the block holds 7; read as an empty text" +
                                 (c.writesBack ? " (and 1 more change in this call)" : ""));
    }
}

// The library's answer to the next string-value query: `value`, at the
// record's start.
void PushStringValue(const std::string& value) {
    vsim::Reply reply;
    reply.patchOffset = 0;
    reply.patchLength = static_cast<uint32_t>(value.size() + 1);
    std::memcpy(reply.patch, value.c_str(), value.size() + 1);
    vsim::Push(reply);
}

// A string re-used from an earlier call keeps a length shorter than its
// block: the block holds the new, longer text, so it goes out, and the
// length becomes the text's. Nothing is reported: the host's numbers are
// true, only old.
TEST(HostGuard, ReusedStringTakesALongerTextItsBlockHolds) {
    vsim::ScriptScope script;
    PushStringValue("Corvane");
    hostsim::String text(16, 'X');
    text.ClaimLength(3);
    HostStringValueCluster cluster{};
    cluster.chValue = text.handle();
    const std::string output =
        brqtest::DebugOutputOf([&] { EXPECT_EQ(BRQ_GetStringValue(nullptr, "DeviceVendorName", &cluster), 0u); });
    EXPECT_EQ(text.length(), 7u);
    EXPECT_EQ(text.allocatedBytes(), "Corvane" + std::string(9, 'X'));
    EXPECT_EQ(output, "");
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
    host.array.ClaimDimSize(5);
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
    PushStringValue("Corvane");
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
