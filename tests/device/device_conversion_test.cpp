// Device clusters to records and records to host elements, byte for byte
// against layouts written out by offset.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "device/device_conversions.h"
#include "support/device_samples.h"
#include "support/host_fixture.h"
#include "support/host_lists.h"

namespace {

using brisquel::device::ListIntoArray;
using brisquel::device::ListIntoArrayFor;
using brisquel::device::RecordFromCluster;
using brisquel::host::HostGuard;
using brqtest::Bytes;
using brqtest::DiffOffsets;
using brqtest::TestArray;
using brqtest::TestString;
using vantoro::DeviceInfo;
namespace sample = brqtest::sample;

enum class Layout { Classic, New };

// A handle that must never be followed: reading through it faults.
HostString Poison() { return reinterpret_cast<HostString>(uintptr_t{0x10}); }

// --------------------------------------------------------- cluster to record

// The host's side of one device: its strings and the cluster that holds
// their handles, in either layout. Bytes the tables leave to the host are
// filled with 0xA5 and slots of the other shape hold poisoned handles.
class HostDevice {
public:
    HostDevice(Layout layout, uint32_t transport, std::vector<std::string> texts) : layout_(layout) {
        std::memset(&classic_, 0xA5, sizeof classic_);
        std::memset(&fresh_, 0xA5, sizeof fresh_);
        for (const std::string& t : texts) {
            strings_.push_back(std::make_unique<TestString>(t));
        }
        HostDeviceHeader header;
        brqtest::SampleHeader(header, transport);
        classic_.stHeader = header;
        fresh_.stHeader = header;
        if (transport == 1) {
            FillGigE();
        } else if (transport == 4) {
            FillType4();
        } else {
            for (int k = 0; k < 8; ++k) {
                classic_.stType4.chType4Text[k] = Poison();
                fresh_.stType4.chType4Text[k] = Poison();
            }
        }
    }

    DeviceInfo Convert() const {
        HostGuard guard("conversion", "cluster");
        return layout_ == Layout::Classic ? RecordFromCluster(classic_, guard) : RecordFromCluster(fresh_, guard);
    }

private:
    HostString S(std::size_t i) { return strings_.at(i)->handle(); }

    template <typename GigE>
    void GigECommon(GigE& g) {
        brqtest::SampleGigENumbers(g);
        g.chManfacName = S(0);
        g.chModelName = S(1);
        g.chDeviceVersion = S(2);
        g.chManufacturerSpecificInfo = S(3);
        g.chSerialNumber = S(4);
        g.chUserDefinedName = S(5);
    }
    void FillGigE() {
        GigECommon(classic_.stGigE);
        classic_.stGigE.hUnused104 = Poison();
        classic_.stGigE.hUnused112 = Poison();
        GigECommon(fresh_.stGigE);
        std::memcpy(fresh_.stGigE.nReserved, sample::kGigEReserved, sizeof sample::kGigEReserved);
    }

    template <typename Type4>
    void Type4Common(Type4& t) {
        brqtest::SampleType4Numbers(t);
        for (std::size_t k = 0; k < 8; ++k) {
            t.chType4Text[k] = S(k);
        }
    }
    void FillType4() {
        Type4Common(classic_.stType4);
        Type4Common(fresh_.stType4);
        fresh_.stType4.nType4Dword3 = sample::kType4Dword3;
        fresh_.stType4.nReserved[0] = sample::kType4Reserved[0];
        fresh_.stType4.nReserved[1] = sample::kType4Reserved[1];
    }

    Layout layout_;
    std::vector<std::unique_ptr<TestString>> strings_;
    HostDeviceCluster classic_;
    HostDeviceClusterNew fresh_;
};

std::vector<std::string> GigETexts() { return {std::begin(brqtest::kGigETexts), std::end(brqtest::kGigETexts)}; }
std::vector<std::string> Type4Texts() {
    std::vector<std::string> t;
    for (int k = 0; k < 8; ++k) {
        t.push_back(brqtest::Type4Text(k));
    }
    return t;
}

// The header's 32 bytes, at the start of a record and of a host element.
void PutHeader(Bytes& b, uint32_t transport) {
    b.u16(0, sample::kMajorVer).u16(2, sample::kMinor).u32(4, sample::kMacHigh).u32(8, sample::kMacLow);
    b.u32(12, transport).raw(16, brqtest::kHeaderReserved, 16);
}

// The GigE addresses at 32..51, and the type-4 bytes, words and first
// double word at 32..43, in a record and in a host element alike.
void PutGigEAddresses(Bytes& b) {
    b.u32(32, sample::kIpCfgOption).u32(36, sample::kIpCfgCurrent).u32(40, sample::kCurrentIp);
    b.u32(44, sample::kSubNetMask).u32(48, sample::kGateway);
}
void PutType4Numbers(Bytes& b) {
    for (std::size_t i = 0; i < 4; ++i) {
        b.u8(32 + i, sample::kType4Bytes[i]);
    }
    b.u16(36, sample::kType4Words[0]).u16(38, sample::kType4Words[1]).u32(40, sample::kType4Dword1);
}

Bytes ExpectedHeader(uint32_t transport) {
    Bytes b(sizeof(DeviceInfo));
    PutHeader(b, transport);
    return b;
}

Bytes ExpectedGigERecord(Layout layout, const std::vector<std::string>& texts) {
    Bytes b = ExpectedHeader(1);
    PutGigEAddresses(b);
    const std::size_t offsets[6] = {52, 84, 116, 148, 196, 212};
    for (std::size_t i = 0; i < 6; ++i) {
        b.text(offsets[i], texts[i]);
    }
    b.u32(228, sample::kNetExport);
    if (layout == Layout::New) {
        b.raw(232, sample::kGigEReserved, 16);
    }
    return b;
}

Bytes ExpectedType4Record(Layout layout, const std::vector<std::string>& texts) {
    Bytes b = ExpectedHeader(4);
    PutType4Numbers(b);
    for (std::size_t k = 0; k < 8; ++k) {
        b.text(44 + 64 * k, texts[k]);
    }
    b.u32(556, sample::kType4Dword2);
    if (layout == Layout::New) {
        b.u32(560, sample::kType4Dword3).raw(564, sample::kType4Reserved, 8);
    }
    return b;
}

Bytes RecordBytes(const DeviceInfo& r) { return Bytes(&r, sizeof r); }

TEST(ClusterToRecord, WholeRecordForEachTransportAndLayout) {
    for (Layout layout : {Layout::Classic, Layout::New}) {
        SCOPED_TRACE(layout == Layout::Classic ? "classic" : "New");
        {
            HostDevice gige(layout, 1, GigETexts());
            const Bytes got = RecordBytes(gige.Convert());
            const Bytes want = ExpectedGigERecord(layout, GigETexts());
            EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
        }
        {
            HostDevice type4(layout, 4, Type4Texts());
            const Bytes got = RecordBytes(type4.Convert());
            const Bytes want = ExpectedType4Record(layout, Type4Texts());
            EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
        }
        for (uint32_t other : {0u, 2u, 8u, 0xFFFFFFFFu}) {
            // Poisoned text slots: a conversion that reads them faults.
            HostDevice device(layout, other, {});
            const Bytes got = RecordBytes(device.Convert());
            EXPECT_EQ(got, ExpectedHeader(other)) << "transport " << other;
        }
    }
}

struct TextCase {
    const char* what;
    uint32_t transport;
    std::size_t slot;
    std::string hostText;
    std::string carried;  // what the field must hold
};

TEST(ClusterToRecord, TextsAreCarriedWholeOrNotAtAll) {
    const TextCase cases[] = {
        {"GigE serial of 15", 1, 4, std::string(15, 's'), std::string(15, 's')},
        {"GigE serial of 16: whole, as the library holds a full field", 1, 4, std::string(16, 's'),
         std::string(16, 's')},
        {"GigE serial of 17", 1, 4, std::string(17, 's'), ""},
        {"GigE specific info of 47", 1, 3, std::string(47, 'i'), std::string(47, 'i')},
        {"GigE specific info of 48", 1, 3, std::string(48, 'i'), std::string(48, 'i')},
        {"GigE specific info of 49", 1, 3, std::string(49, 'i'), ""},
        {"GigE model of 31", 1, 1, std::string(31, 'm'), std::string(31, 'm')},
        {"GigE model of 32", 1, 1, std::string(32, 'm'), std::string(32, 'm')},
        {"GigE model of 33", 1, 1, std::string(33, 'm'), ""},
        {"GigE model with zero byte", 1, 1, std::string("CV\0-G12", 7), "CV"},
        {"GigE empty user name", 1, 5, "", ""},
        {"type-4 text of 63", 4, 7, std::string(63, 't'), std::string(63, 't')},
        {"type-4 text of 64", 4, 7, std::string(64, 't'), std::string(64, 't')},
        {"type-4 text of 65", 4, 7, std::string(65, 't'), ""},
        {"type-4 text with zero byte", 4, 0, std::string("ab\0cd", 5), "ab"},
    };
    for (Layout layout : {Layout::Classic, Layout::New}) {
        for (const TextCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (layout == Layout::Classic ? ", classic" : ", New"));
            std::vector<std::string> texts = c.transport == 1 ? GigETexts() : Type4Texts();
            texts[c.slot] = c.hostText;
            HostDevice device(layout, c.transport, texts);
            texts[c.slot] = c.carried;
            const Bytes want =
                c.transport == 1 ? ExpectedGigERecord(layout, texts) : ExpectedType4Record(layout, texts);
            const Bytes got = RecordBytes(device.Convert());
            EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
        }
    }
}

TEST(ClusterToRecord, ClassicAndNewDifferOnlyInTheFieldsClassicLacks) {
    struct Case {
        uint32_t transport;
        std::size_t from, to;  // the only bytes that may differ
    };
    for (const Case& c : {Case{1, 232, 248}, Case{4, 560, 572}}) {
        const auto texts = c.transport == 1 ? GigETexts() : Type4Texts();
        const Bytes classic = RecordBytes(HostDevice(Layout::Classic, c.transport, texts).Convert());
        const Bytes fresh = RecordBytes(HostDevice(Layout::New, c.transport, texts).Convert());
        for (std::size_t i = 0; i < sizeof(DeviceInfo); ++i) {
            const bool mayDiffer = i >= c.from && i < c.to;
            if (mayDiffer) {
                EXPECT_EQ(classic.bytes()[i], 0) << "classic leaves byte " << i << " zero";
            } else {
                EXPECT_EQ(classic.bytes()[i], fresh.bytes()[i]) << "byte " << i;
            }
        }
    }
}

// ------------------------------------------------------------ list to array

struct ElementCase {
    const char* what;
    Layout layout;
    uint32_t transport;
};

// Host strings for one element, 64 bytes long each, and the element itself,
// in an array whose stride holds every layout's element (the New GigE shape
// is the largest in 32-bit LabVIEW).
constexpr std::size_t kHandle = sizeof(HostString);
constexpr std::size_t kStride = BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE;

struct HostElement {
    TestArray array{1, kStride};
    std::vector<std::unique_ptr<TestString>> strings;

    HostString Add() {
        strings.push_back(std::make_unique<TestString>(64, 'X'));
        return strings.back()->handle();
    }
    // Poisoned handles everywhere a string could be, then real ones in the
    // slots of the shape under test.
    void Prepare(Layout layout, uint32_t transport) {
        uint8_t* e = array.element(0);
        for (std::size_t at = 48; at <= BRQ_ABI(112, 84); at += kHandle) {
            const HostString p = Poison();
            std::memcpy(e + at, &p, sizeof p);
        }
        std::size_t first = 0, count = 0;
        if (transport == 1) {
            first = 56, count = 6;
        } else if (transport == 4) {
            first = layout == Layout::Classic ? 56 : 48, count = 8;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const HostString h = Add();
            std::memcpy(e + first + kHandle * k, &h, sizeof h);
        }
    }
};

Bytes ExpectedElement(const std::vector<uint8_t>& before, Layout layout, uint32_t transport) {
    Bytes b(before.data() + offsetof(HostArrayBlock, elements), kStride);
    PutHeader(b, transport);
    if (transport == 1) {
        PutGigEAddresses(b);
        if (layout == Layout::Classic) {
            b.u32(BRQ_ABI(120, 88), sample::kNetExport);
        } else {
            b.u32(BRQ_ABI(104, 80), sample::kNetExport).raw(BRQ_ABI(108, 84), sample::kGigEReserved, 16);
        }
    } else if (transport == 4) {
        PutType4Numbers(b);
        if (layout == Layout::Classic) {
            b.u32(BRQ_ABI(120, 88), sample::kType4Dword2);
        } else {
            b.u32(BRQ_ABI(112, 80), sample::kType4Dword2)
                .u32(BRQ_ABI(116, 84), sample::kType4Dword3)
                .raw(BRQ_ABI(120, 88), sample::kType4Reserved, 8);
        }
    }
    return b;
}

// A New array is filled in the shape of the mask's transport.
uint32_t Convert(Layout layout, uint32_t mask, const vantoro::DeviceInfoList& list, TestArray& array) {
    HostGuard guard("conversion", "list");
    return layout == Layout::Classic ? ListIntoArray<HostDeviceCluster>(list, array.handle(), guard)
                                     : ListIntoArrayFor<HostDeviceClusterNew>(mask)(list, array.handle(), guard);
}

TEST(RecordToElement, ElementBytesAndTextsForEachTransportAndLayout) {
    const ElementCase cases[] = {
        {"classic GigE", Layout::Classic, 1},   {"classic type 4", Layout::Classic, 4},
        {"classic type 8", Layout::Classic, 8}, {"New GigE", Layout::New, 1},
        {"New type 4", Layout::New, 4},         {"New type 8", Layout::New, 8},
    };
    for (const ElementCase& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceInfo record = brqtest::SampleRecord(c.transport);
        vantoro::DeviceInfoList list;
        std::memset(&list, 0, sizeof list);
        list.nDeviceCount = 1;
        list.pDevices[0] = &record;

        HostElement host;
        host.Prepare(c.layout, c.transport);
        const auto before = host.array.snapshot();
        EXPECT_EQ(Convert(c.layout, c.transport, list, host.array), 1u);

        const auto after = host.array.snapshot();
        const Bytes got(after.data() + offsetof(HostArrayBlock, elements), kStride);
        const Bytes want = ExpectedElement(before, c.layout, c.transport);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
        EXPECT_EQ(std::memcmp(after.data(), before.data(), offsetof(HostArrayBlock, elements)), 0)
            << "capacity unchanged";
        EXPECT_TRUE(host.array.fenceIntact());

        const std::vector<std::string> texts = c.transport == 1 ? GigETexts() : Type4Texts();
        ASSERT_EQ(host.strings.size(), c.transport == 8 ? 0u : texts.size());
        for (std::size_t k = 0; k < host.strings.size(); ++k) {
            EXPECT_EQ(host.strings[k]->text(), texts[k]) << "slot " << k;
            EXPECT_EQ(host.strings[k]->allocatedBytes(), texts[k] + std::string(64 - texts[k].size(), '\0'));
            EXPECT_TRUE(host.strings[k]->fenceIntact());
        }
    }
}

TEST(RecordToElement, ShortHostStringKeepsItsTextAndTheRestIsWritten) {
    DeviceInfo record = brqtest::SampleRecord(1);
    std::memcpy(record.stSpecialInfo.stGigEInfo.chSerialNumber, "0123456789ABCDEF", 16);  // full field
    vantoro::DeviceInfoList list;
    std::memset(&list, 0, sizeof list);
    list.nDeviceCount = 1;
    list.pDevices[0] = &record;

    for (Layout layout : {Layout::Classic, Layout::New}) {
        HostElement host;
        host.Prepare(layout, 1);
        TestString shortSerial("old-serial");  // 10 bytes: too short for 16
        TestString exact(16, '?');
        auto& element = host.array.as<HostDeviceClusterGigE>(0);
        element.chSerialNumber = shortSerial.handle();
        element.chUserDefinedName = exact.handle();
        std::memcpy(record.stSpecialInfo.stGigEInfo.chUserDefinedName, "ABCDEFGHIJKLMNOP", 16);

        Convert(layout, 1, list, host.array);
        EXPECT_EQ(shortSerial.text(), "old-serial");
        EXPECT_EQ(exact.text(), "ABCDEFGHIJKLMNOP") << "equal length: replaced, no terminator";
        EXPECT_TRUE(exact.fenceIntact());
        EXPECT_EQ(host.strings[0]->text(), brqtest::kGigETexts[0]);
        EXPECT_EQ(element.nCurrentIp, sample::kCurrentIp);
    }
}

}  // namespace

namespace {

// A New array's element size is its mask's shape's: the type-4 shape for
// 0x4 without 0x1, every other mask the GigE shape. On a 64-bit host both
// are 136 bytes; in 32-bit LabVIEW 104 and 112.
TEST(NewArrayShapes, ElementSizeFollowsTheMask) {
    struct Case {
        uint32_t mask;
        std::size_t x64, x86;
    };
    const Case cases[] = {{0x1, 136, 112}, {0x4, 136, 104}, {0xC, 136, 104}, {0x5, 136, 112}, {0x8, 136, 112}};
    for (const Case& c : cases) {
        EXPECT_EQ(brisquel::device::ElementSizeFor<HostDeviceClusterNew>(c.mask), BRQ_ABI(c.x64, c.x86))
            << "mask 0x" << std::hex << c.mask;
        EXPECT_EQ(brisquel::device::ElementSizeFor<HostDeviceCluster>(c.mask), BRQ_ABI(136u, 104u));
    }
}

// Type-4 devices into a type-4-shaped array, a GigE device between them, on
// a host without a memory manager: each element lies at the type-4 shape's
// size. The GigE device is written in full where both shapes are one size
// (64-bit), and as its header alone where its shape would not fit the
// element (32-bit LabVIEW).
TEST(NewArrayShapes, ADeviceOfTheOtherShapeInAType4Array) {
    DeviceInfo type4 = brqtest::SampleRecord(4);
    DeviceInfo gige = brqtest::SampleRecord(1);
    vantoro::DeviceInfoList list;
    std::memset(&list, 0, sizeof list);
    list.nDeviceCount = 3;
    list.pDevices[0] = &type4;
    list.pDevices[1] = &gige;
    list.pDevices[2] = &type4;
    constexpr std::size_t kType4 = BRQ_DEVICE_CLUSTER_NEW_TYPE4_STRIDE;
    TestArray array(3, kType4, 0);
    HostGuard guard("conversion", "list");
    ASSERT_FALSE(guard.hasMemoryManager());
    EXPECT_EQ(ListIntoArrayFor<HostDeviceClusterNew>(0x4)(list, array.handle(), guard), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(array.as<HostDeviceHeader>(i).nTLayerType, i == 1 ? 1u : 4u) << "element " << i;
    }
    EXPECT_EQ(array.as<HostDeviceClusterNewType4>(2).nType4Dword3, sample::kType4Dword3);
    uint32_t netExport = 0;
    std::memcpy(&netExport, array.element(1) + offsetof(HostDeviceClusterNewGigE, nNetExport), sizeof netExport);
    EXPECT_EQ(netExport, BRQ_ABI(sample::kNetExport, 0u)) << "the GigE shape past the header";
    EXPECT_TRUE(array.fenceIntact());
}

// A mask with 0x1 and 0x4 on a host without a memory manager: on a 64-bit
// host, where both shapes are one size, the library is called and the array
// filled; in 32-bit LabVIEW no element size fits both shapes, and the call
// is refused before the library is asked, the array untouched.
TEST(NewArrayShapes, BothTransportsWithoutAMemoryManager) {
    const DeviceInfo gige = brqtest::SampleRecord(1);
    const DeviceInfo type4 = brqtest::SampleRecord(4);
    vsim::ScriptScope script;
    auto reply = std::make_unique<vsim::Reply>(brqtest::ListReply(0, 2, std::vector<const void*>{&gige, &type4}));
    vsim::Push(*reply);
    TestArray array(2, BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE, 0);
    const auto before = array.snapshot();
    int32_t count = -1;
    const uint32_t status = BRQ_EnumDevicesNew(0x5, &count, array.handle());
    EXPECT_EQ(status, BRQ_ABI(0u, ERR_INVALID_PARAMETER));
    EXPECT_EQ(vsim::CallCount(), BRQ_ABI(1u, 0u));
    EXPECT_EQ(array.snapshot() == before, BRQ_ABI(false, true)) << "the array";
}

}  // namespace
