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

namespace {

using brisquel::device::DeviceListToHostArray;
using brisquel::device::DeviceListToHostArrayNew;
using brisquel::device::HostClusterNewToDeviceInfo;
using brisquel::device::HostClusterToDeviceInfo;
using brisquel::host::HostGuard;
using brqtest::Bytes;
using brqtest::DiffOffsets;
using brqtest::TestArray;
using brqtest::TestString;
using vantoro::DeviceInfo;

// Selects which of the two host cluster types a case goes through, and with it the expected bytes:
// New carries fields that classic has no place for.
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
        std::memset(&header, 0, sizeof header);
        header.nMajorVer = 0x0102;
        header.nMinor = 0x0304;
        header.nMacAddrHigh = 0x11223344u;
        header.nMacAddrLow = 0x55667788u;
        header.nTLayerType = transport;
        std::memcpy(header.nReserved, brqtest::kHeaderReserved, sizeof header.nReserved);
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
        return layout_ == Layout::Classic ? HostClusterToDeviceInfo(classic_, guard)
                                          : HostClusterNewToDeviceInfo(fresh_, guard);
    }

private:
    // A text list that is too short throws here instead of giving the cluster a bad handle.
    HostString S(std::size_t i) { return strings_.at(i)->handle(); }

    template <typename GigE>
    void GigECommon(GigE& g) {
        g.nIpCfgOption = 0x80000007u;
        g.nIpCfgCurrent = 0x80000004u;
        g.nCurrentIp = 0xC0A8010Bu;
        g.nCurrentSubNetMask = 0xFFFFFF00u;
        g.nDefultGateWay = 0xC0A80101u;
        g.chManfacName = S(0);
        g.chModelName = S(1);
        g.chDeviceVersion = S(2);
        g.chManufacturerSpecificInfo = S(3);
        g.chSerialNumber = S(4);
        g.chUserDefinedName = S(5);
        g.nNetExport = 0x0BADF00Du;
    }
    void FillGigE() {
        GigECommon(classic_.stGigE);
        classic_.stGigE.hUnused104 = Poison();
        classic_.stGigE.hUnused112 = Poison();
        GigECommon(fresh_.stGigE);
        const uint32_t reserved[4] = {0xE1E2E3E4u, 0xF1F2F3F4u, 0x01020304u, 0x05060708u};
        std::memcpy(fresh_.stGigE.nReserved, reserved, sizeof reserved);
    }

    template <typename Type4>
    void Type4Common(Type4& t) {
        t.nType4Byte1 = 0x31;
        t.nType4Byte2 = 0x32;
        t.nType4Byte3 = 0x33;
        t.nType4Byte4 = 0x34;
        t.nType4Word1 = 0x4142;
        t.nType4Word2 = 0x4344;
        t.nType4Dword1 = 0x51525354u;
        for (std::size_t k = 0; k < 8; ++k) {
            t.chType4Text[k] = S(k);
        }
        t.nType4Dword2 = 0x61626364u;
    }
    void FillType4() {
        Type4Common(classic_.stType4);
        Type4Common(fresh_.stType4);
        fresh_.stType4.nType4Dword3 = 0x71727374u;
        fresh_.stType4.nReserved[0] = 0x81828384u;
        fresh_.stType4.nReserved[1] = 0x91929394u;
    }

    Layout layout_;
    std::vector<std::unique_ptr<TestString>> strings_;
    HostDeviceCluster classic_;
    HostDeviceClusterNew fresh_;
};

// A fresh copy on each call, so that a case can replace one text without affecting the next.
std::vector<std::string> GigETexts() { return {std::begin(brqtest::kGigETexts), std::end(brqtest::kGigETexts)}; }
std::vector<std::string> Type4Texts() {
    std::vector<std::string> t;
    for (int k = 0; k < 8; ++k) {
        t.push_back(brqtest::Type4Text(k));
    }
    return t;
}

Bytes ExpectedHeader(uint32_t transport) {
    Bytes b(sizeof(DeviceInfo));
    b.u16(0, 0x0102).u16(2, 0x0304).u32(4, 0x11223344u).u32(8, 0x55667788u).u32(12, transport);
    b.raw(16, brqtest::kHeaderReserved, 16);
    return b;
}

Bytes ExpectedGigERecord(Layout layout, const std::vector<std::string>& texts) {
    Bytes b = ExpectedHeader(1);
    b.u32(32, 0x80000007u).u32(36, 0x80000004u).u32(40, 0xC0A8010Bu).u32(44, 0xFFFFFF00u).u32(48, 0xC0A80101u);
    const std::size_t offsets[6] = {52, 84, 116, 148, 196, 212};
    for (std::size_t i = 0; i < 6; ++i) {
        b.text(offsets[i], texts[i]);
    }
    b.u32(228, 0x0BADF00Du);
    if (layout == Layout::New) {
        b.u32(232, 0xE1E2E3E4u).u32(236, 0xF1F2F3F4u).u32(240, 0x01020304u).u32(244, 0x05060708u);
    }
    return b;
}

Bytes ExpectedType4Record(Layout layout, const std::vector<std::string>& texts) {
    Bytes b = ExpectedHeader(4);
    b.u8(32, 0x31).u8(33, 0x32).u8(34, 0x33).u8(35, 0x34).u16(36, 0x4142).u16(38, 0x4344).u32(40, 0x51525354u);
    for (std::size_t k = 0; k < 8; ++k) {
        b.text(44 + 64 * k, texts[k]);
    }
    b.u32(556, 0x61626364u);
    if (layout == Layout::New) {
        b.u32(560, 0x71727374u).u32(564, 0x81828384u).u32(568, 0x91929394u);
    }
    return b;
}

// Compares raw bytes rather than fields, so padding and the unused ends of text fields must be
// zero too.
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
        // Values on both sides of 1 and 4, and the largest one: the number is copied into the
        // header as it is, and nothing after the header is converted.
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
    // The text's index in GigETexts() or Type4Texts(), which is also the index of its expected
    // offset.
    std::size_t slot;
    std::string hostText;
    std::string carried;  // what the field must hold
};

// A text is carried only if it leaves room for a terminator: 15 characters fit the 16-byte serial
// field, while 16 leave it empty instead of cut. The text ends at its first zero byte. The lengths
// given with the literals keep the bytes after that zero in the host's string.
TEST(ClusterToRecord, TextsAreCarriedWholeOrNotAtAll) {
    const TextCase cases[] = {
        {"GigE serial of 15", 1, 4, std::string(15, 's'), std::string(15, 's')},
        {"GigE serial of 16", 1, 4, std::string(16, 's'), ""},
        {"GigE specific info of 47", 1, 3, std::string(47, 'i'), std::string(47, 'i')},
        {"GigE specific info of 48", 1, 3, std::string(48, 'i'), ""},
        {"GigE model of 31", 1, 1, std::string(31, 'm'), std::string(31, 'm')},
        {"GigE model of 32", 1, 1, std::string(32, 'm'), ""},
        {"GigE model with zero byte", 1, 1, std::string("CV\0-G12", 7), "CV"},
        {"GigE empty user name", 1, 5, "", ""},
        {"type-4 text of 63", 4, 7, std::string(63, 't'), std::string(63, 't')},
        {"type-4 text of 64", 4, 7, std::string(64, 't'), ""},
        {"type-4 text with zero byte", 4, 0, std::string("ab\0cd", 5), "ab"},
    };
    for (Layout layout : {Layout::Classic, Layout::New}) {
        for (const TextCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (layout == Layout::Classic ? ", classic" : ", New"));
            std::vector<std::string> texts = c.transport == 1 ? GigETexts() : Type4Texts();
            texts[c.slot] = c.hostText;
            HostDevice device(layout, c.transport, texts);
            // The same list now becomes the expectation, which is why the device had to be built
            // from it first. The other texts stay as they were, so an overlong text may empty no
            // field but its own.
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
    // Half-open ranges: 16 reserved bytes for GigE, and for type 4 one double word and 8 reserved
    // bytes, 12 in all.
    for (const Case& c : {Case{1, 232, 248}, Case{4, 560, 572}}) {
        const auto texts = c.transport == 1 ? GigETexts() : Type4Texts();
        const Bytes classic = RecordBytes(HostDevice(Layout::Classic, c.transport, texts).Convert());
        const Bytes fresh = RecordBytes(HostDevice(Layout::New, c.transport, texts).Convert());
        for (std::size_t i = 0; i < sizeof(DeviceInfo); ++i) {
            const bool mayDiffer = i >= c.from && i < c.to;
            if (mayDiffer) {
                // Only classic's zeros are checked here; what New puts in these bytes is covered
                // by the whole-record test.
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

// Host strings for one element, 64 bytes long each, and the element itself.
struct HostElement {
    TestArray array{1, BRQ_DEVICE_CLUSTER_STRIDE};
    std::vector<std::unique_ptr<TestString>> strings;

    HostString Add() {
        // 64 bytes hold the longest text a record field can carry, so no text is refused for lack
        // of room, and leftover 'X' bytes show a tail that was not cleared.
        strings.push_back(std::make_unique<TestString>(64, 'X'));
        return strings.back()->handle();
    }
    // Poisoned handles everywhere a string could be, then real ones in the
    // slots of the shape under test.
    void Prepare(Layout layout, uint32_t transport) {
        uint8_t* e = array.element(0);
        // Nine slots, 48 to 112, cover the string positions of both layouts. Those a shape does
        // not use keep the poison, so treating a number or an unused slot as a string faults.
        for (std::size_t at = 48; at <= 112; at += 8) {
            const HostString p = Poison();
            std::memcpy(e + at, &p, sizeof p);
        }
        std::size_t first = 0, count = 0;
        if (transport == 1) {
            // Six handles take 56..103 in either layout. The eight of type 4 take 56..119 in
            // classic but 48..111 in New, so a mix-up of the layouts meets a poisoned slot. For
            // other transports the count stays 0.
            first = 56, count = 6;
        } else if (transport == 4) {
            first = layout == Layout::Classic ? 56 : 48, count = 8;
        }
        for (std::size_t k = 0; k < count; ++k) {
            const HostString h = Add();
            std::memcpy(e + first + 8 * k, &h, sizeof h);
        }
    }
};

Bytes ExpectedElement(const std::vector<uint8_t>& before, Layout layout, uint32_t transport) {
    Bytes b(before.data() + 8, BRQ_DEVICE_CLUSTER_STRIDE);
    b.u16(0, 0x0102).u16(2, 0x0304).u32(4, 0x11223344u).u32(8, 0x55667788u).u32(12, transport);
    b.raw(16, brqtest::kHeaderReserved, 16);
    if (transport == 1) {
        b.u32(32, 0x80000007u).u32(36, 0x80000004u).u32(40, 0xC0A8010Bu).u32(44, 0xFFFFFF00u).u32(48, 0xC0A80101u);
        if (layout == Layout::Classic) {
            b.u32(120, 0x0BADF00Du);
        } else {
            b.u32(104, 0x0BADF00Du).u32(108, 0xE1E2E3E4u).u32(112, 0xF1F2F3F4u).u32(116, 0x01020304u);
            b.u32(120, 0x05060708u);
        }
    } else if (transport == 4) {
        b.u8(32, 0x31).u8(33, 0x32).u8(34, 0x33).u8(35, 0x34).u16(36, 0x4142).u16(38, 0x4344);
        b.u32(40, 0x51525354u);
        if (layout == Layout::Classic) {
            b.u32(120, 0x61626364u);
        } else {
            b.u32(112, 0x61626364u).u32(116, 0x71727374u).u32(120, 0x81828384u).u32(124, 0x91929394u);
        }
    }
    return b;
}

uint32_t Convert(Layout layout, const vantoro::DeviceInfoList& list, TestArray& array) {
    HostGuard guard("conversion", "list");
    return layout == Layout::Classic ? DeviceListToHostArray(list, array.handle(), guard)
                                     : DeviceListToHostArrayNew(list, array.handle(), guard);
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
        EXPECT_EQ(Convert(c.layout, list, host.array), 1u);

        const auto after = host.array.snapshot();
        const Bytes got(after.data() + 8, BRQ_DEVICE_CLUSTER_STRIDE);
        const Bytes want = ExpectedElement(before, c.layout, c.transport);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
        EXPECT_EQ(std::memcmp(after.data(), before.data(), 8), 0) << "capacity unchanged";
        EXPECT_TRUE(host.array.guardIntact());

        const std::vector<std::string> texts = c.transport == 1 ? GigETexts() : Type4Texts();
        ASSERT_EQ(host.strings.size(), c.transport == 8 ? 0u : texts.size());
        for (std::size_t k = 0; k < host.strings.size(); ++k) {
            EXPECT_EQ(host.strings[k]->text(), texts[k]) << "slot " << k;
            EXPECT_EQ(host.strings[k]->allocatedBytes(), texts[k] + std::string(64 - texts[k].size(), '\0'));
            EXPECT_TRUE(host.strings[k]->guardIntact());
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

        Convert(layout, list, host.array);
        EXPECT_EQ(shortSerial.text(), "old-serial");
        EXPECT_EQ(exact.text(), "ABCDEFGHIJKLMNOP") << "equal length: replaced, no terminator";
        EXPECT_TRUE(exact.guardIntact());
        EXPECT_EQ(host.strings[0]->text(), brqtest::kGigETexts[0]);
        EXPECT_EQ(element.nCurrentIp, 0xC0A8010Bu);
    }
}

}  // namespace
