// The exports as LabVIEW calls them: in a process whose memory manager
// resizes (this executable exports host_sim's DSGetHandleSize,
// DSCheckHandle, DSSetHandleSize, DSNewHandle and DSDisposeHandle, which
// abort on any value that is no live handle, as LabVIEW's do). A VI wires
// an empty array and fresh clusters; the outputs size themselves, the same
// arrays called again allocate nothing, and the mix-ups a VI can make by
// mistake cost it nothing but the texts the guard names. Every case ends
// with LabVIEW's release of what it holds, and nothing may be left over.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host_sim/host_memory.h"
#include "support/debug_output.h"
#include "support/device_samples.h"
#include "support/device_slots.h"
#include "support/host_lists.h"
#include "support/memory_managers.h"
#include "vantoro_sim/control.h"

namespace {

using brqtest::ListReply;
using vantoro::DeviceInfo;

std::string TextOf(HostString h) { return h == nullptr || *h == nullptr ? "<null>" : brqtest::TextIn(h); }

using brqtest::kClassic;
using brqtest::kClassicStrings;
using brqtest::kNewGigE;
using brqtest::kNewGigEStrings;
using brqtest::kNewType4;
using brqtest::TypeDefinition;

// The handle in element i's slot at `offset`, in an array of `t`.
HostString SlotAt(HostArray a, const TypeDefinition& t, std::size_t i, std::size_t offset) {
    return brqtest::SlotIn(a, t.stride, i, offset);
}

// LabVIEW's release of an array of `t`.
void Release(HostArray a, const TypeDefinition& t) { hostsim::ReleaseAsLabVIEW(a, t.stride, t.strings); }

// Element i of an array, as a cluster of the library's.
template <typename Cluster>
const Cluster* ElementOf(HostArray a, const TypeDefinition& t, std::size_t i) {
    return reinterpret_cast<const Cluster*>(reinterpret_cast<const uint8_t*>(*a) + hostsim::kElementsAt + i * t.stride);
}

std::string GuardLine(const std::string& line) { return "Brisquel host guard: " + line + "\n"; }

// The bytes of an array's block, count and elements, as they are now.
std::vector<uint8_t> BlockBytes(HostArray h) {
    const auto* block = reinterpret_cast<const uint8_t*>(*h);
    return {block, block + hostsim::HandleSize(h)};
}

class SelfSizing : public ::testing::Test {
protected:
    void SetUp() override { vsim::BeginScript(); }
    void TearDown() override {
        vsim::EndScript();
        ledger_.ExpectClean();
    }

private:
    brqtest::HandleLedger ledger_;
};

const DeviceInfo kGigE = brqtest::SampleRecord(vantoro::kTransportGigE);
const DeviceInfo kType4 = brqtest::SampleRecord(vantoro::kTransportType4);

// An empty array in both forms LabVIEW hands one over (a block of its count
// alone, a live handle without a block), then the same array again: the
// first call grows it and makes every string, the second finds everything
// in place and asks the memory manager for nothing but checks and sizes.
TEST_F(SelfSizing, EmptyArrayGrowsOnceThenStays) {
    for (const bool nullBlock : {false, true}) {
        SCOPED_TRACE(nullBlock ? "live handle without a block" : "block of its count alone");
        hostsim::Handle empty =
            nullBlock ? hostsim::Handle::WithoutBlock() : hostsim::Handle(4, hostsim::Placement::Fenced);
        if (!nullBlock) {
            std::memset(empty.block()->data(), 0, 4);
        }
        const auto hList = static_cast<HostArray>(empty.get());
        int32_t count = -1;
        vsim::Push(ListReply(3, {&kGigE, &kGigE, &kGigE}));
        ASSERT_EQ(BRQ_EnumDevicesNew(0x1, &count, hList), 0u);
        EXPECT_EQ(count, 3);
        ASSERT_NE(*hList, nullptr);
        EXPECT_EQ(brqtest::DimSizeIn(hList), 3);
        EXPECT_EQ(hostsim::HandleSize(hList), hostsim::kElementsAt + 3 * kNewGigE.stride);
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t k = 0; k < 6; ++k) {
                EXPECT_EQ(TextOf(SlotAt(hList, kNewGigE, i, kNewGigEStrings[k])), brqtest::kGigETexts[k])
                    << i << "," << k;
            }
        }
        const std::size_t live = hostsim::LiveHandleCount();
        const auto* block = *hList;
        const HostString firstText = SlotAt(hList, kNewGigE, 0, kNewGigEStrings[0]);
        const auto* firstTextBlock = *firstText;
        vsim::Push(ListReply(3, {&kGigE, &kGigE, &kGigE}));
        ASSERT_EQ(BRQ_EnumDevicesNew(0x1, &count, hList), 0u);
        EXPECT_EQ(*hList, block) << "the array was not resized";
        EXPECT_EQ(SlotAt(hList, kNewGigE, 0, kNewGigEStrings[0]), firstText);
        EXPECT_EQ(*firstText, firstTextBlock) << "the string was not resized";
        EXPECT_EQ(hostsim::LiveHandleCount(), live) << "nothing made";
        Release(hList, kNewGigE);
    }
}

// Fewer devices than the array held: the array is lowered to the list, and
// the strings of the elements it no longer holds are disposed; a failing
// call that lists nothing empties it.
TEST_F(SelfSizing, ArrayLowersToTheList) {
    hostsim::Handle array = hostsim::Handle::WithoutBlock();
    const auto hList = static_cast<HostArray>(array.get());
    int32_t count = -1;
    vsim::Push(ListReply(3, {&kGigE, &kGigE, &kGigE}));
    ASSERT_EQ(BRQ_EnumDevicesNew(0x1, &count, hList), 0u);
    const std::size_t live = hostsim::LiveHandleCount();
    vsim::Push(ListReply(1, {&kGigE}));
    ASSERT_EQ(BRQ_EnumDevicesNew(0x1, &count, hList), 0u);
    EXPECT_EQ(brqtest::DimSizeIn(hList), 1);
    EXPECT_EQ(hostsim::LiveHandleCount(), live - 12) << "two elements' six strings each";
    vsim::Reply failing = ListReply(0, {});
    failing.status = 0x80000007u;
    vsim::Push(failing);
    EXPECT_EQ(BRQ_EnumDevicesNew(0x1, &count, hList), 0x80000007u);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(brqtest::DimSizeIn(hList), 0);
    EXPECT_EQ(hostsim::LiveHandleCount(), live - 18);
    Release(hList, kNewGigE);
}

// A string LabVIEW copied to its own length (the last value read into it)
// grows for a longer value instead of keeping the last one.
TEST_F(SelfSizing, StringValueGrows) {
    hostsim::String value("abc");
    HostStringValueCluster cluster{};
    cluster.chValue = value.handle();
    vsim::Reply reply;
    const std::string text = "a serial number longer than the last";
    std::memcpy(reply.patch, text.c_str(), text.size() + 1);
    reply.patchOffset = 0;
    reply.patchLength = static_cast<uint32_t>(text.size() + 1);
    vsim::Push(reply);
    const uint8_t* before = value.block().data();
    ASSERT_EQ(BRQ_GetStringValue(reinterpret_cast<void*>(uintptr_t{0x5000}), "DeviceSerialNumber", &cluster), 0u);
    EXPECT_EQ(cluster.chValue, value.handle()) << "the same handle";
    EXPECT_NE(value.block().data(), before) << "grown";
    EXPECT_EQ(value.text(), text);
    hostsim::ReleaseAsLabVIEW(value.handle());
}

// On LabVIEW's host a New array holds one shape, the one its mask asks for:
// a mask with both transports is refused before the library is called, the
// count and the array as they were, and the guard says what to do instead.
TEST_F(SelfSizing, BothTransportsIntoOneNewArrayAreRefused) {
    const struct {
        const char* name;
        uint32_t (*call)(uint32_t, int32_t*, HostArray);
    } exports[] = {
        {"BRQ_EnumDevicesNew", [](uint32_t m, int32_t* n, HostArray h) { return BRQ_EnumDevicesNew(m, n, h); }},
        {"BRQ_EnumDevicesExNew",
         [](uint32_t m, int32_t* n, HostArray h) { return BRQ_EnumDevicesExNew(m, n, h, nullptr); }},
        {"BRQ_EnumDevicesEx2",
         [](uint32_t m, int32_t* n, HostArray h) { return BRQ_EnumDevicesEx2(m, n, h, nullptr, 0); }},
    };
    for (const auto& e : exports) {
        for (const uint32_t mask : {0x5u, 0xFFFFFFFFu}) {
            SCOPED_TRACE(std::string(e.name) + " " + std::to_string(mask));
            hostsim::Handle array = hostsim::Handle::WithoutBlock();
            const auto hList = static_cast<HostArray>(array.get());
            int32_t count = -1;
            vsim::Push(ListReply(2, {&kGigE, &kGigE}));
            ASSERT_EQ(e.call(0x1, &count, hList), 0u);
            const std::vector<uint8_t> before = BlockBytes(hList);
            const std::size_t calls = vsim::CallCount();
            const std::string output =
                brqtest::DebugOutputOf([&] { EXPECT_EQ(e.call(mask, &count, hList), ERR_INVALID_PARAMETER); });
            EXPECT_EQ(vsim::CallCount(), calls) << "the library is not called";
            EXPECT_EQ(count, 2) << "the count as it was";
            EXPECT_EQ(BlockBytes(hList), before);
            const std::string hex = mask == 0x5u ? "0x5" : "0xFFFFFFFF";
            EXPECT_EQ(output, GuardLine(std::string(e.name) + " nTLayerMask: " + hex +
                                        " asks for GigE (0x1) and type-4 (0x4) devices, and no array of the New "
                                        "layout holds both shapes; refused (0x80000004), count and array as they "
                                        "were: enumerate 0x1 and 0x4 apart, each into an array of its own type "
                                        "definition"));
            Release(hList, kNewGigE);
        }
    }
}

// An array of one type definition handed to an enumeration of another: the
// classic and New layouts, and the New layout's two shapes. Every element
// the array holds is examined before anything is written: one that shows
// another type definition (a string where the enumeration writes a number,
// a number where it keeps a string) leaves the whole array as it was, byte
// for byte; the count is written, the library's status returned, and the
// guard names the word. LabVIEW then releases the array by its own type
// definition: every String slot holds a live string or null, and no string
// is left that it does not know of.
TEST_F(SelfSizing, ArraysHandedBetweenLayoutsStayReleasable) {
    using Enumerate = uint32_t (*)(int32_t*, HostArray);
    struct Case {
        const char* what;
        Enumerate fill;  // the enumeration the array's type definition is for
        const DeviceInfo* filled[2];
        Enumerate mixed;  // another type definition's
        TypeDefinition filledAs;
        std::string start, end;  // of the guard's line, around the value found
    };
    const Enumerate classicGigE = [](int32_t* n, HostArray h) { return BRQ_EnumDevices(0x1, n, h); };
    const Enumerate classicBoth = [](int32_t* n, HostArray h) { return BRQ_EnumDevices(0x5, n, h); };
    const Enumerate classicType4 = [](int32_t* n, HostArray h) { return BRQ_EnumDevices(0x4, n, h); };
    const Enumerate newGigE = [](int32_t* n, HostArray h) { return BRQ_EnumDevicesNew(0x1, n, h); };
    const Enumerate newType4 = [](int32_t* n, HostArray h) { return BRQ_EnumDevicesNew(0x4, n, h); };
    // Into the New GigE shape: on a 64-bit host every shape is 136 bytes and
    // the guard finds a string handle where a number goes; in 32-bit LabVIEW
    // the New GigE element is the widest, and two smaller elements leave the
    // block short of two of it.
    const std::string notNewGigE =
        ": the array is not of HostDeviceClusterNewGigE (check the type definition); no element written";
    const std::string refusedAsNewGigE =
        BRQ_ABI(" is a string handle where HostDeviceClusterNewGigE keeps a number" + notNewGigE, notNewGigE);
    const auto intoNewGigE = []([[maybe_unused]] const char* word) {
        return std::string(BRQ_ABI("BRQ_EnumDevicesNew hDeviceList[0]." + std::string(word) + ": 0x",
                                   "BRQ_EnumDevicesNew hDeviceList: dimSize 2 needs a block of 228 bytes for "
                                   "112-byte HostDeviceClusterNewGigE elements, the block holds 212"));
    };
    const Case cases[] = {
        {"classic GigE array into New GigE",
         classicGigE,
         {&kGigE, &kGigE},
         newGigE,
         kClassic,
         intoNewGigE("nNetExport"),
         refusedAsNewGigE},
        {"classic array of both transports into New GigE",
         classicBoth,
         {&kGigE, &kType4},
         newGigE,
         kClassic,
         intoNewGigE("nNetExport"),
         refusedAsNewGigE},
        {"classic type-4 array into New GigE",
         classicType4,
         {&kType4, &kType4},
         newGigE,
         kClassic,
         intoNewGigE("nNetExport"),
         refusedAsNewGigE},
        {"New type-4 array into New GigE",
         newType4,
         {&kType4, &kType4},
         newGigE,
         kNewType4,
         intoNewGigE("nDefultGateWay"),
         refusedAsNewGigE},
        {"New GigE array into New type 4",
         newGigE,
         {&kGigE, &kGigE},
         newType4,
         kNewGigE,
         "BRQ_EnumDevicesNew hDeviceList[0].chType4Text[0]: 0x",
         " is no handle, where HostDeviceClusterNewType4 keeps a String and another type definition a number: the "
         "array is not of HostDeviceClusterNewType4 (check the type definition); no element written"},
        {"New GigE array into classic",
         newGigE,
         {&kGigE, &kGigE},
         classicGigE,
         kNewGigE,
         "BRQ_EnumDevices hDeviceList[0].hUnused104: 0x",
         " is no handle, where HostDeviceCluster keeps a String and another type definition a number: the array is "
         "not of HostDeviceCluster (check the type definition); no element written"},
        {"New type-4 array into classic",
         newType4,
         {&kType4, &kType4},
         classicGigE,
         kNewType4,
         "BRQ_EnumDevices hDeviceList[0].nDefultGateWay: 0x",
         " is a string handle where HostDeviceCluster keeps a number: the array is not of HostDeviceCluster (check "
         "the type definition); no element written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostsim::Handle array = hostsim::Handle::WithoutBlock();
        const auto hList = static_cast<HostArray>(array.get());
        int32_t count = -1;
        vsim::Push(ListReply(2, {c.filled[0], c.filled[1]}));
        ASSERT_EQ(c.fill(&count, hList), 0u);
        const std::vector<uint8_t> before = BlockBytes(hList);
        // More devices than the array holds: nothing grows either.
        vsim::Push(ListReply(3, {&kGigE, &kType4, &kGigE}));
        const std::string output = brqtest::DebugOutputOf([&] { EXPECT_EQ(c.mixed(&count, hList), 0u); });
        EXPECT_EQ(count, 3);
        EXPECT_EQ(BlockBytes(hList), before) << "byte for byte";
        EXPECT_EQ(output.rfind("Brisquel host guard: " + c.start, 0), 0u) << output;
        EXPECT_NE(output.find(c.end + "\n"), std::string::npos) << output;
        Release(hList, c.filledAs);
    }
}

// A full text round-trips: a 16-character serial number, as an enumeration
// gives it back (its whole field, no zero byte), reaches the camera library
// whole when the element is handed to the handle creation.
TEST_F(SelfSizing, FullTextsRoundTrip) {
    DeviceInfo full = kGigE;
    std::memset(full.stSpecialInfo.stGigEInfo.chSerialNumber, 'S', sizeof full.stSpecialInfo.stGigEInfo.chSerialNumber);
    std::memset(full.stSpecialInfo.stGigEInfo.chModelName, 'M', sizeof full.stSpecialInfo.stGigEInfo.chModelName);
    hostsim::Handle array = hostsim::Handle::WithoutBlock();
    const auto hList = static_cast<HostArray>(array.get());
    int32_t count = -1;
    vsim::Push(ListReply(1, {&full}));
    ASSERT_EQ(BRQ_EnumDevicesNew(0x1, &count, hList), 0u);
    EXPECT_EQ(TextOf(SlotAt(hList, kNewGigE, 0, offsetof(HostDeviceClusterNewGigE, chSerialNumber))),
              std::string(16, 'S'));
    const auto* element = ElementOf<HostDeviceClusterNew>(hList, kNewGigE, 0);
    vsim::Reply reply;
    reply.storeHandle = true;
    reply.handle = reinterpret_cast<void*>(uintptr_t{0x5000});
    vsim::Push(reply);
    void* handle = nullptr;
    const std::string output = brqtest::DebugOutputOf([&] { EXPECT_EQ(BRQ_CreateHandleNew(&handle, element), 0u); });
    EXPECT_EQ(output, "");
    const vsim::Call& call = vsim::CallAt(vsim::CallCount() - 1);
    DeviceInfo record;
    ASSERT_GE(call.recordSize, sizeof record);
    std::memcpy(&record, call.record, sizeof record);
    EXPECT_EQ(std::memcmp(&record.stSpecialInfo.stGigEInfo, &full.stSpecialInfo.stGigEInfo,
                          sizeof record.stSpecialInfo.stGigEInfo),
              0)
        << "the GigE record as it was listed";
    Release(hList, kNewGigE);
}

// A type-4 element from a New enumeration wired into the classic handle
// creation: the classic type-4 reading's texts start one handle later (byte
// 56, not 48; two handles in 32-bit LabVIEW), and its last ones lie where the
// New element holds numbers (its eighth at 112, or its seventh and eighth at
// 80 and 84). Those are no handles: empty texts, named.
TEST_F(SelfSizing, NewType4ElementIntoTheClassicExport) {
    hostsim::Handle array = hostsim::Handle::WithoutBlock();
    const auto hList = static_cast<HostArray>(array.get());
    int32_t count = -1;
    vsim::Push(ListReply(1, {&kType4}));
    ASSERT_EQ(BRQ_EnumDevicesNew(0x4, &count, hList), 0u);
    const auto* element = ElementOf<HostDeviceCluster>(hList, kNewType4, 0);
    vsim::Reply reply;
    reply.storeHandle = true;
    reply.handle = reinterpret_cast<void*>(uintptr_t{0x5000});
    vsim::Push(reply);
    void* handle = nullptr;
    const std::string output = brqtest::DebugOutputOf([&] { EXPECT_EQ(BRQ_CreateHandle(&handle, element), 0u); });
    EXPECT_EQ(handle, reinterpret_cast<void*>(uintptr_t{0x5000}));
    const vsim::Call& call = vsim::CallAt(vsim::CallCount() - 1);
    DeviceInfo record;
    ASSERT_GE(call.recordSize, sizeof record);
    std::memcpy(&record, call.record, sizeof record);
    constexpr int kShift =
        (offsetof(HostDeviceClusterType4, chType4Text) - offsetof(HostDeviceClusterNewType4, chType4Text)) /
        sizeof(HostString);
    static_assert(kShift == BRQ_ABI(1, 2));
    for (int k = 0; k < 8; ++k) {
        const std::string want = k + kShift < 8 ? brqtest::Type4Text(k + kShift) : "";
        EXPECT_STREQ(record.stSpecialInfo.stType4Info.chType4Text[k], want.c_str()) << "classic text " << k;
    }
    EXPECT_EQ(output,
              BRQ_ABI(GuardLine("BRQ_CreateHandle pDeviceCluster.chType4Text[7]: 0x7172737461626364 is no handle "
                                "the memory manager knows; read as an empty text"),
                      GuardLine("BRQ_CreateHandle pDeviceCluster.chType4Text[6]: 0x0000000061626364 is no handle "
                                "the memory manager knows; read as an empty text (and 1 more change in this call)")));
    Release(hList, kNewType4);
}

// A type definition 8 bytes smaller than the library's element: 256
// elements of 128 bytes hold fewer than 256 of 136 (in 32-bit LabVIEW, 96
// and 104). Nothing of the array is written, so none of the VI's string
// handles is overwritten.
TEST_F(SelfSizing, SmallerTypeDefinitionGetsNothing) {
    constexpr std::size_t kElements = 256;
    constexpr std::size_t kStride = BRQ_DEVICE_CLUSTER_STRIDE - 8;
    hostsim::Array array(kElements, kStride, 0);
    std::vector<std::unique_ptr<hostsim::String>> strings;
    for (std::size_t i = 0; i < kElements; ++i) {
        for (const std::size_t slot : kNewGigEStrings) {
            strings.push_back(std::make_unique<hostsim::String>(32, 'X'));
            const HostString h = strings.back()->handle();
            std::memcpy(array.element(i) + slot, &h, sizeof h);
        }
    }
    const auto before = array.snapshot();
    int32_t count = -1;
    vsim::Push(ListReply(5, {&kGigE, &kType4, &kGigE, &kGigE, &kGigE}));
    const std::string output =
        brqtest::DebugOutputOf([&] { EXPECT_EQ(BRQ_EnumDevices(0x5, &count, array.handle()), 0u); });
    EXPECT_EQ(count, 5);
    EXPECT_EQ(array.snapshot(), before) << "byte for byte";
    EXPECT_EQ(output, GuardLine("BRQ_EnumDevices hDeviceList: dimSize 256 needs a block of " +
                                std::string(BRQ_ABI("34824 bytes for 136-byte", "26628 bytes for 104-byte")) +
                                " HostDeviceCluster elements, the block holds " + BRQ_ABI("32776", "24580") +
                                ": the array is not of HostDeviceCluster (check the type definition); no element "
                                "written"));
    hostsim::ReleaseAsLabVIEW(array.handle(), kStride, kNewGigEStrings);
}

// The classic layout grows too, and its lowering gives back the strings of
// every slot of both readings.
TEST_F(SelfSizing, ClassicLayoutSizesItself) {
    hostsim::Handle array = hostsim::Handle::WithoutBlock();
    const auto hList = static_cast<HostArray>(array.get());
    int32_t count = -1;
    vsim::Push(ListReply(2, {&kGigE, &kType4}));
    ASSERT_EQ(BRQ_EnumDevices(0x5, &count, hList), 0u);
    EXPECT_EQ(brqtest::DimSizeIn(hList), 2);
    EXPECT_EQ(TextOf(SlotAt(hList, kClassic, 0, offsetof(HostDeviceClusterGigE, chManfacName))),
              brqtest::kGigETexts[0]);
    const HostString unused = SlotAt(hList, kClassic, 0, offsetof(HostDeviceClusterGigE, hUnused104));
    EXPECT_EQ(TextOf(unused), "") << "no GigE text goes there: a live empty string, as in every slot";
    EXPECT_NE(unused, nullptr);
    EXPECT_EQ(TextOf(SlotAt(hList, kClassic, 1, kClassicStrings[7])), brqtest::Type4Text(7));
    vsim::Push(ListReply(0, {}));
    ASSERT_EQ(BRQ_EnumDevices(0x5, &count, hList), 0u);
    EXPECT_EQ(brqtest::DimSizeIn(hList), 0);
    Release(hList, kClassic);
}

}  // namespace
