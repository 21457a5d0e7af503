// The exports as LabVIEW calls them: in a process whose memory manager
// resizes (this executable exports host_sim's DSGetHandleSize,
// DSCheckHandle, DSSetHandleSize, DSNewHandle and DSDisposeHandle, which
// abort on any value that is no live handle, as LabVIEW's do). A VI wires
// an empty array and fresh clusters; the outputs size themselves, the same
// arrays called again allocate nothing, and the mix-ups a VI can make by
// mistake cost it nothing but the texts the guard names. Every case ends
// with LabVIEW's release of what it holds, and nothing may be left over.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host_sim/host_memory.h"
#include "support/debug_output.h"
#include "support/device_samples.h"
#include "support/host_lists.h"
#include "support/memory_managers.h"
#include "vantoro_sim/control.h"

namespace {

using brqtest::ListReply;
using vantoro::DeviceInfo;

std::string TextOf(HostString h) { return h == nullptr || *h == nullptr ? "<null>" : brqtest::TextIn(h); }

HostString SlotAt(HostArray a, std::size_t i, std::size_t offset) {
    HostString h;
    std::memcpy(&h, reinterpret_cast<const uint8_t*>(*a) + 8 + i * BRQ_DEVICE_CLUSTER_STRIDE + offset, sizeof h);
    return h;
}

// Where LabVIEW's type definitions keep their strings.
constexpr std::size_t kNewGigEStrings[] = {56, 64, 72, 80, 88, 96};
constexpr std::size_t kNewType4Strings[] = {48, 56, 64, 72, 80, 88, 96, 104};
constexpr std::size_t kClassicStrings[] = {56, 64, 72, 80, 88, 96, 104, 112};

std::string GuardLine(const std::string& line) { return "Brisquel host guard: " + line + "\n"; }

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
        EXPECT_EQ(hostsim::HandleSize(hList), 8 + 3 * BRQ_DEVICE_CLUSTER_STRIDE);
        for (std::size_t i = 0; i < 3; ++i) {
            for (std::size_t k = 0; k < 6; ++k) {
                EXPECT_EQ(TextOf(SlotAt(hList, i, kNewGigEStrings[k])), brqtest::kGigETexts[k]) << i << "," << k;
            }
        }
        const std::size_t live = hostsim::LiveHandleCount();
        const auto* block = *hList;
        const HostString firstText = SlotAt(hList, 0, 56);
        const auto* firstTextBlock = *firstText;
        vsim::Push(ListReply(3, {&kGigE, &kGigE, &kGigE}));
        ASSERT_EQ(BRQ_EnumDevicesNew(0x1, &count, hList), 0u);
        EXPECT_EQ(*hList, block) << "the array was not resized";
        EXPECT_EQ(SlotAt(hList, 0, 56), firstText);
        EXPECT_EQ(*firstText, firstTextBlock) << "the string was not resized";
        EXPECT_EQ(hostsim::LiveHandleCount(), live) << "nothing made";
        hostsim::ReleaseAsLabVIEW(hList, BRQ_DEVICE_CLUSTER_STRIDE, kNewGigEStrings);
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
    hostsim::ReleaseAsLabVIEW(hList, BRQ_DEVICE_CLUSTER_STRIDE, kNewGigEStrings);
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

// A GigE-shaped array (the VI's type definition from a mask 0x1
// enumeration) re-used for a New enumeration with mask 0x5: the type-4
// device's shape meets numbers where its first and last texts would be
// strings. Those are no handles: left as they are, named by the guard; the
// texts that meet the GigE shape's strings go in.
TEST_F(SelfSizing, GigEArrayReusedForBothTransports) {
    hostsim::Handle array = hostsim::Handle::WithoutBlock();
    const auto hList = static_cast<HostArray>(array.get());
    int32_t count = -1;
    vsim::Push(ListReply(2, {&kGigE, &kGigE}));
    ASSERT_EQ(BRQ_EnumDevicesNew(0x1, &count, hList), 0u);
    vsim::Push(ListReply(2, {&kGigE, &kType4}));
    const std::string output = brqtest::DebugOutputOf([&] { EXPECT_EQ(BRQ_EnumDevicesNew(0x5, &count, hList), 0u); });
    EXPECT_EQ(count, 2);
    EXPECT_EQ(TextOf(SlotAt(hList, 1, 56)), brqtest::Type4Text(1));
    EXPECT_EQ(TextOf(SlotAt(hList, 1, 96)), brqtest::Type4Text(6));
    EXPECT_EQ(output, GuardLine("BRQ_EnumDevicesNew hDeviceList[1].chType4Text[0]: 0x00000000c0a80101 is no handle "
                                "the memory manager knows; left as it was (and 1 more change in this call)"));
    // LabVIEW releases the array by its own type definition: the GigE shape.
    hostsim::ReleaseAsLabVIEW(hList, BRQ_DEVICE_CLUSTER_STRIDE, kNewGigEStrings);
}

// The other way round: a type-4-shaped array re-used for a mask with the
// GigE bit. The GigE shape has the gateway and nNetExport where the type-4
// shape keeps its first and last strings; writing them would leave the VI
// numbers to free as handles. They stay, named by the guard, and LabVIEW
// releases the array by its own type definition without a fault.
TEST_F(SelfSizing, Type4ArrayReusedForBothTransports) {
    hostsim::Handle array = hostsim::Handle::WithoutBlock();
    const auto hList = static_cast<HostArray>(array.get());
    int32_t count = -1;
    vsim::Push(ListReply(2, {&kType4, &kType4}));
    ASSERT_EQ(BRQ_EnumDevicesNew(0x4, &count, hList), 0u);
    const HostString first = SlotAt(hList, 1, 48);
    const HostString last = SlotAt(hList, 1, 104);
    vsim::Push(ListReply(2, {&kType4, &kGigE}));
    const std::string output = brqtest::DebugOutputOf([&] { EXPECT_EQ(BRQ_EnumDevicesNew(0x5, &count, hList), 0u); });
    EXPECT_EQ(SlotAt(hList, 1, 48), first);
    EXPECT_EQ(SlotAt(hList, 1, 104), last);
    EXPECT_EQ(TextOf(SlotAt(hList, 1, 56)), brqtest::kGigETexts[0]) << "the strings both shapes share go in";
    EXPECT_EQ(output, GuardLine("BRQ_EnumDevicesNew hDeviceList[1].nDefultGateWay: the element holds a string handle "
                                "there, of another type definition; left as it was (and 1 more change in this call)"));
    hostsim::ReleaseAsLabVIEW(hList, BRQ_DEVICE_CLUSTER_STRIDE, kNewType4Strings);
}

// The classic and New layouts mixed: an array of one layout's type
// definition handed to an enumeration of the other. Wherever the written
// shape has numbers and the VI's type definition keeps strings, the strings
// stay and the guard names them; LabVIEW then releases the array by its own
// type definition without a fault.
TEST_F(SelfSizing, ClassicAndNewArraysMixed) {
    struct Case {
        const char* what;
        uint32_t (*fill)(int32_t*, HostArray);   // the enumeration the array's type definition is for
        uint32_t (*mixed)(int32_t*, HostArray);  // the other layout's
        const DeviceInfo* first;
        const DeviceInfo* second;
        const std::size_t* strings;
        std::size_t stringCount;
        std::string reported;
    };
    const Case cases[] = {
        {"classic array of a type-4 device into the New GigE shape",
         [](int32_t* n, HostArray h) { return BRQ_EnumDevices(0x4, n, h); },
         [](int32_t* n, HostArray h) { return BRQ_EnumDevicesNew(0x1, n, h); }, &kType4, &kGigE, kClassicStrings,
         std::size(kClassicStrings),
         "BRQ_EnumDevicesNew hDeviceList[0].nNetExport: the element holds a string handle there, of another type "
         "definition; left as it was (and 1 more change in this call)"},
        {"New type-4 array into the classic GigE reading",
         [](int32_t* n, HostArray h) { return BRQ_EnumDevicesNew(0x4, n, h); },
         [](int32_t* n, HostArray h) { return BRQ_EnumDevices(0x1, n, h); }, &kType4, &kGigE, kNewType4Strings,
         std::size(kNewType4Strings),
         "BRQ_EnumDevices hDeviceList[0].nDefultGateWay: the element holds a string handle there, of another type "
         "definition; left as it was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hostsim::Handle array = hostsim::Handle::WithoutBlock();
        const auto hList = static_cast<HostArray>(array.get());
        int32_t count = -1;
        vsim::Push(ListReply(1, {c.first}));
        ASSERT_EQ(c.fill(&count, hList), 0u);
        vsim::Push(ListReply(1, {c.second}));
        const std::string output = brqtest::DebugOutputOf([&] { EXPECT_EQ(c.mixed(&count, hList), 0u); });
        EXPECT_EQ(output, GuardLine(c.reported));
        hostsim::ReleaseAsLabVIEW(hList, BRQ_DEVICE_CLUSTER_STRIDE,
                                  std::span<const std::size_t>(c.strings, c.stringCount));
    }
}

// A type-4 element from a New enumeration wired into the classic handle
// creation: the classic type-4 reading has its eighth text at 112, where the
// New element holds two numbers. That is no handle: an empty text, named.
TEST_F(SelfSizing, NewType4ElementIntoTheClassicExport) {
    hostsim::Handle array = hostsim::Handle::WithoutBlock();
    const auto hList = static_cast<HostArray>(array.get());
    int32_t count = -1;
    vsim::Push(ListReply(1, {&kType4}));
    ASSERT_EQ(BRQ_EnumDevicesNew(0x4, &count, hList), 0u);
    const auto* element = reinterpret_cast<const HostDeviceCluster*>(reinterpret_cast<const uint8_t*>(*hList) + 8);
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
    EXPECT_STREQ(record.stSpecialInfo.stType4Info.chType4Text[0], brqtest::Type4Text(1).c_str())
        << "the classic reading's first text is the New element's second";
    EXPECT_STREQ(record.stSpecialInfo.stType4Info.chType4Text[7], "");
    EXPECT_EQ(output, GuardLine("BRQ_CreateHandle pDeviceCluster.chType4Text[7]: 0x7172737461626364 is no handle "
                                "the memory manager knows; read as an empty text"));
    hostsim::ReleaseAsLabVIEW(hList, BRQ_DEVICE_CLUSTER_STRIDE, kNewType4Strings);
}

// A type definition 8 bytes smaller than the library's element: 256
// elements of 128 bytes hold fewer than 256 of 136. Nothing of the array is
// written, so none of the VI's string handles is overwritten.
TEST_F(SelfSizing, SmallerTypeDefinitionGetsNothing) {
    constexpr std::size_t kElements = 256;
    constexpr std::size_t kStride = 128;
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
    EXPECT_EQ(output, GuardLine("BRQ_EnumDevices hDeviceList: dimSize 256 needs a block of 34824 bytes for 136-byte "
                                "HostDeviceCluster elements, the block holds 32776: the array is not of "
                                "HostDeviceCluster (check the type definition); no element written"));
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
    EXPECT_EQ(TextOf(SlotAt(hList, 0, 56)), brqtest::kGigETexts[0]);
    EXPECT_EQ(SlotAt(hList, 0, 104), nullptr) << "no GigE text goes there";
    EXPECT_EQ(TextOf(SlotAt(hList, 1, 112)), brqtest::Type4Text(7));
    vsim::Push(ListReply(0, {}));
    ASSERT_EQ(BRQ_EnumDevices(0x5, &count, hList), 0u);
    EXPECT_EQ(brqtest::DimSizeIn(hList), 0);
    hostsim::ReleaseAsLabVIEW(hList, BRQ_DEVICE_CLUSTER_STRIDE, kClassicStrings);
}

}  // namespace
