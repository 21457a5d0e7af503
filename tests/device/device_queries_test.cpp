// The queries on an open device through the real shared library, with the
// stand-in library scripted: the string value into its cluster and the
// match-information query, as the library received them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "support/device_samples.h"
#include "support/host_fixture.h"
#include "support/host_lists.h"
#include "vantoro_sim/control.h"

namespace {

using brqtest::Bytes;
using brqtest::Chars;
using brqtest::DiffOffsets;
using brqtest::TestString;

// -------------------------------------------------------------- string value

TEST(GetStringValue, ValueAndTailReachTheHost) {
    // One row pairs a value of valueLength characters, sent by the library, with a host string of
    // hostLength characters; transferred says whether the text should arrive.
    struct Case {
        const char* what;
        uint32_t status;
        std::size_t valueLength;  // 256: the whole field, no terminator
        uint32_t hostLength;
        bool transferred;
    };
    // The value moves only if it fits whole: 255 characters fill a host string of 255, but with
    // 254 nothing is cut short, the string stays as it was and the status is still 0. The failure
    // row shows that an error status does not stop the transfer: the empty value empties the host
    // string.
    const Case cases[] = {
        {"255 characters, host length 255", 0, 255, 255, true},
        {"255 characters, host length 254", 0, 255, 254, false},
        {"256 bytes without terminator, host length 256", 0, 256, 256, true},
        {"256 bytes without terminator, host length 300", 0, 256, 300, true},
        {"12 characters, host length 20", 0, 12, 20, true},
        {"failure, value left empty", 0x80000007u, 0, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vsim::ScriptScope script;
        vsim::Reply reply;
        reply.status = c.status;
        const std::string value = Chars(c.valueLength, 'A');
        std::memcpy(reply.patch, value.data(), value.size());
        // With 256 characters, the byte behind the value is 0x70 rather than zero, so a length
        // scan running past the field would count tail bytes too.
        for (uint32_t i = 256; i < 272; ++i) {
            reply.patch[i] = static_cast<uint8_t>(i - 256 + 0x70);  // the record's tail
        }
        reply.patchLength = 272;
        vsim::Push(reply);

        TestString host(c.hostLength, 'X');
        HostStringValueCluster cluster;
        // The fill makes stale bytes show: reserved words 2 and 3 compare equal to zero only if
        // the export clears them.
        std::memset(&cluster, 0xA5, sizeof cluster);
        cluster.chValue = host.handle();
        const uint32_t status =
            BRQ_GetStringValue(reinterpret_cast<void*>(uintptr_t{0x1234}), "DeviceUserID", &cluster);
        EXPECT_EQ(status, c.status);

        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        EXPECT_STREQ(call.function, "VTR_GetStringValue");
        // Zeros are expected here although the reply patches all 272 bytes, so this compares the
        // record as it arrived, before the patch.
        EXPECT_EQ(Bytes(call.record, call.recordSize), Bytes(272)) << "an empty record goes to the library";
        EXPECT_EQ(call.args[0], 0x1234u);

        if (c.transferred) {
            EXPECT_EQ(host.length(), value.size());
            // What the value does not cover is zeroed: 12 characters in a string of 20 leave 8
            // zero bytes, and the empty value in a string of 5 leaves 5.
            EXPECT_EQ(host.allocatedBytes(), value + std::string(c.hostLength - value.size(), '\0'));
        } else {
            EXPECT_EQ(host.length(), c.hostLength);
            EXPECT_EQ(host.allocatedBytes(), std::string(c.hostLength, 'X'));
        }
        EXPECT_TRUE(host.fenceIntact());
        Bytes want(sizeof(HostStringValueCluster));
        const HostString h = host.handle();
        // Record bytes 264 to 271 hold 0x78 to 0x7F, all different, so a copy from a shifted
        // offset fails the comparison. The handle itself must stay the host's own.
        want.raw(0, &h, sizeof h).raw(offsetof(HostStringValueCluster, nReserved), reply.patch + 264, 8);
        EXPECT_EQ(Bytes(&cluster, sizeof cluster), want) << "words 0 and 1 from the record's last 8, 2 and 3 zero";
    }
}

TEST(GetStringValue, PassThroughValuesAndNullStringHandle) {
    vsim::ScriptScope script;
    vsim::Reply reply;
    reply.patch[0] = 'v';
    // Byte 270 lies 6 bytes into the last 8 (270 - 264), so it must turn up at byte 6 of nReserved
    // even though the text has no string to go to.
    reply.patch[270] = 0x42;
    reply.patchLength = 272;
    vsim::Push(reply);
    HostStringValueCluster cluster;
    std::memset(&cluster, 0xA5, sizeof cluster);
    cluster.chValue = nullptr;
    // Null device and null name are not refused: both reach the library as zero.
    EXPECT_EQ(BRQ_GetStringValue(nullptr, nullptr, &cluster), 0u);
    ASSERT_EQ(vsim::CallCount(), 1u);
    EXPECT_EQ(vsim::CallAt(0).args[0], 0u);
    EXPECT_EQ(vsim::CallAt(0).args[1], 0u);
    EXPECT_EQ(cluster.chValue, nullptr);
    Bytes want(sizeof(HostStringValueCluster));
    want.u8(offsetof(HostStringValueCluster, nReserved) + 6, 0x42);
    EXPECT_EQ(Bytes(&cluster, sizeof cluster), want);
}

// ----------------------------------------------------------- match info

TEST(GetAllMatchInfo, QueryByteForByte) {
    uint8_t info[32] = {};
    for (void* pMatchInfo : {static_cast<void*>(info), static_cast<void*>(nullptr)}) {
        SCOPED_TRACE(pMatchInfo != nullptr ? "pMatchInfo" : "null pMatchInfo");
        vsim::ScriptScope script;
        vsim::Reply reply;
        reply.status = 0x80000055u;
        vsim::Push(reply);
        const HostMatchInfoCluster cluster = {0xA1B2C3D4u, 0x0F1E2D3Cu};
        void* const device = reinterpret_cast<void*>(uintptr_t{0x9876});
        EXPECT_EQ(BRQ_GetAllMatchInfo(device, pMatchInfo, &cluster), 0x80000055u);
        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        EXPECT_STREQ(call.function, "VTR_GetAllMatchInfo");
        EXPECT_EQ(call.args[0], 0x9876u);
        const uintptr_t p = reinterpret_cast<uintptr_t>(pMatchInfo);
        // The 64-bit layout is 4 bytes, 4 of padding, an 8-byte pointer, 4 bytes and 4 of padding,
        // 24 in all; the 32-bit one is three 4-byte fields, 12. Since the whole record is
        // compared, the padding must be zero as well.
        Bytes want(BRQ_ABI(24, 12));
        want.u32(0, 0xA1B2C3D4u).raw(BRQ_ABI(8, 4), &p, sizeof p).u32(BRQ_ABI(16, 8), 0x0F1E2D3Cu);
        const Bytes got(call.record, call.recordSize);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
    }
}

}  // namespace
