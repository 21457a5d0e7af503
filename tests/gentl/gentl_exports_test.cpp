// The GenTL exports through the real shared library, with the stand-in
// library scripted: the interface and device lists and the handle made from
// a listed device, every record as the library received it, compared whole
// with one written out by offset, and every host element byte for byte; and
// what the GenTL family's exports (the action command and the device
// queries with them) share: null pointers, empty arrays, the simulation.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "gige/action_command.h"
#include "support/device_samples.h"
#include "support/host_fixture.h"
#include "support/host_lists.h"
#include "vantoro_sim/control.h"

namespace {

using brqtest::Bytes;
using brqtest::Chars;
using brqtest::CommandBlock;
using brqtest::DiffOffsets;
using brqtest::HostList;
using brqtest::ListReply;
using brqtest::PutHandle;
using brqtest::ResultReply;
using brqtest::SetText;
using brqtest::TestArray;
using brqtest::TestString;
using vantoro::ActionCmdResult;
using vantoro::GenTLDeviceInfo;
using vantoro::GenTLInterfaceInfo;

// The elements' sizes and where an array's elements start, as the host lays
// them out (64-bit LabVIEW, 32-bit LabVIEW).
constexpr std::size_t kItf = sizeof(HostGenTLInterfaceCluster);  // 64, 52
constexpr std::size_t kDev = sizeof(HostGenTLDeviceCluster);     // 112, 76
constexpr std::size_t kAt = offsetof(HostArrayBlock, elements);  // 8, 4
constexpr std::size_t kHandle = sizeof(HostString);

// Builds a record whose fields all depend on n, so that a value from the wrong record is noticed.
// For n = 1 the id is "if-1:eth1", the index is -2 and the reserved words run from 0xC0DE0010 to
// 0xC0DE0017.
GenTLInterfaceInfo SampleInterface(int n) {
    GenTLInterfaceInfo r;
    // Clears the bytes behind the short texts, so that whole records can be compared without stray
    // memory in them.
    std::memset(&r, 0, sizeof r);
    SetText(r.chInterfaceID, "if-" + std::to_string(n) + ":eth" + std::to_string(n));
    SetText(r.chTLType, "GEV");
    SetText(r.chDisplayName, "interface number " + std::to_string(n));
    // Negative for the samples 0 to 2, which shows whether the sign survives the copy.
    r.nCtiIndex = -3 + n;
    for (int w = 0; w < 8; ++w) {
        r.nReserved[w] = 0xC0DE0000u + static_cast<uint32_t>(16 * n + w);
    }
    return r;
}

// Used both to build the records and to state the expected host texts. The two numbers identify
// the record and the position, so exchanged slots are visible.
std::string DeviceText(int n, int k) { return "device " + std::to_string(n) + " text " + std::to_string(k); }

// The device counterpart of SampleInterface: nine texts, a positive index and eight reserved
// words, distinct for each of the small n used here. For n = 1 the index is 41 and the first
// reserved word is 0xDE000010.
GenTLDeviceInfo SampleDevice(int n) {
    GenTLDeviceInfo r;
    std::memset(&r, 0, sizeof r);
    for (int k = 0; k < 9; ++k) {
        SetText(r.chDeviceText[k], DeviceText(n, k));
    }
    r.nCtiIndex = 40 + n;
    for (int w = 0; w < 8; ++w) {
        r.nReserved[w] = 0xDE000000u + static_cast<uint32_t>(16 * n + w);
    }
    return r;
}

// --------------------------------------------------- the two GenTL lists

// Both lists through one set of edge cases: the interface enumeration and
// the device enumeration differ in their layouts, not in how they fill.
struct ListExport {
    const char* name;
    // Bytes per host element: the 8-byte handles, a 4-byte index, 32 reserved bytes and a 4-byte
    // gap. With three handles that makes 64, with nine it makes 112.
    std::size_t stride;
    // Handles at the start of each element, from offset 0. The host array gets one string for each
    // of them.
    std::size_t textSlots;
    const void* sample;  // the record every reported slot points to
    // Hides the input that differs between the two exports, the producer path or the interface
    // cluster, and leaves the count and the array that the edge cases vary.
    uint32_t (*call)(int32_t* count, HostArray array);
};

// These live at namespace scope because the table below stores their addresses, which must stay
// valid while the tests run.
const GenTLInterfaceInfo kInterface = SampleInterface(1);
const GenTLDeviceInfo kDevice = SampleDevice(1);

const ListExport kListExports[] = {
    {"BRQ_EnumInterfacesByGenTL", kItf, 3, &kInterface,
     [](int32_t* n, HostArray a) { return BRQ_EnumInterfacesByGenTL(n, a, "producer.cti"); }},
    {"BRQ_EnumDevicesByGenTL", kDev, 9, &kDevice,
     [](int32_t* n, HostArray a) {
         // A zeroed cluster has null text handles. The call is still expected to reach the
         // library, since the edge cases concern the output side.
         HostGenTLInterfaceCluster cluster{};
         return BRQ_EnumDevicesByGenTL(&cluster, n, a);
     }},
};

TEST(GenTLLists, CountCapacityAndNullSlotEdges) {
    struct Case {
        const char* what;
        uint32_t status;
        uint32_t found;
        bool fill;           // false: the library leaves the list untouched
        std::size_t nullAt;  // first null slot below the count (256: none)
        uint64_t capacity;
        std::size_t written;
    };
    const Case cases[] = {
        {"nothing found", 0, 0, true, 256, 4, 0},
        {"capacity 0", 0, 5, true, 256, 0, 0},
        {"capacity below the count", 0, 5, true, 256, 3, 3},
        {"capacity above the count", 0, 2, true, 256, 10, 2},
        {"more than the list holds", 0, 300, true, 256, 300, 256},
        {"null slot below the count", 0, 6, true, 2, 6, 2},
        {"failure, list untouched", 0x80000003u, 0, false, 256, 4, 0},
        {"failure, list filled", 0x80000003u, 3, true, 256, 4, 3},
    };
    for (const ListExport& e : kListExports) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(e.name) + ": " + c.what);
            vsim::ScriptScope script;
            std::vector<const void*> entries(std::min<uint32_t>(c.found, 256), e.sample);
            if (c.nullAt < entries.size()) {
                entries[c.nullAt] = nullptr;
            }
            auto reply = std::make_unique<vsim::Reply>(ListReply(c.status, c.found, entries));
            reply->fillList = c.fill;
            vsim::Push(*reply);
            HostList host(c.capacity, e.stride, 0, e.textSlots, 64);
            const auto before = host.array.snapshot();
            int32_t count = -1;

            EXPECT_EQ(e.call(&count, host.array.handle()), c.status);
            EXPECT_EQ(count, static_cast<int32_t>(c.found)) << "the library's count, whatever was written";
            ASSERT_EQ(vsim::CallCount(), 1u);
            for (std::size_t i = 0; i < c.capacity; ++i) {
                const bool changed =
                    std::memcmp(host.array.element(i), before.data() + kAt + i * e.stride, e.stride) != 0 ||
                    host.text(i, 0).text() != std::string(64, 'X');
                EXPECT_EQ(changed, i < c.written) << "element " << i;
            }
            EXPECT_EQ(std::memcmp(host.array.snapshot().data(), before.data(), kAt), 0) << "capacity unchanged";
            EXPECT_TRUE(host.intact());
        }
    }
}

// --------------------------------------------------- interface enumeration

TEST(EnumInterfaces, ListIsEmptyAndPathUnchangedWhenTheLibraryGetsThem) {
    static const char path[] = "C:/producers/sim.cti";
    for (const char* p : {path, static_cast<const char*>(nullptr)}) {
        vsim::ScriptScope script;
        HostList host(1, kItf, 0, 3, 64);
        int32_t count = -1;
        EXPECT_EQ(BRQ_EnumInterfacesByGenTL(&count, host.array.handle(), p), 0u);
        EXPECT_EQ(count, 0);
        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        EXPECT_STREQ(call.function, "VTR_EnumInterfacesByGenTL");
        EXPECT_EQ(Bytes(call.record, call.recordSize), Bytes(sizeof(vantoro::GenTLInterfaceInfoList)));
        EXPECT_EQ(call.args[1], reinterpret_cast<uintptr_t>(p));
    }
}

// Each element: the index at 24 (12 in 32-bit LabVIEW), the reserved words
// at 28..59 (16..47) raw, the gap at
// 60 and the handles left alone; each text by the outbound rule on its own,
// here into host strings of equal, longer and shorter length.
TEST(EnumInterfaces, ElementsByteForByte) {
    vsim::ScriptScope script;
    const GenTLInterfaceInfo records[3] = {SampleInterface(0), SampleInterface(1), SampleInterface(2)};
    GenTLInterfaceInfo full = records[1];
    SetText(full.chDisplayName, Chars(64, 'a'));  // a full field: 64 characters, no terminator
    auto reply = std::make_unique<vsim::Reply>(ListReply(0x80000301u, 3, {&records[0], &full, &records[2]}));
    vsim::Push(*reply);

    HostList host(2, kItf, 0, 3, 64);
    const std::string id0 = records[0].chInterfaceID;
    host.replace(0, 0, static_cast<uint32_t>(id0.size()));  // equal length
    host.replace(0, 1, 9);                                  // longer than "GEV"
    host.replace(0, 2, 5);                                  // shorter than the name
    const auto before = host.array.snapshot();
    int32_t count = -1;
    EXPECT_EQ(BRQ_EnumInterfacesByGenTL(&count, host.array.handle(), "p.cti"), 0x80000301u);
    EXPECT_EQ(count, 3);

    const GenTLInterfaceInfo* written[2] = {&records[0], &full};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        Bytes want(before.data() + kAt + kItf * i, kItf);
        want.u32(BRQ_ABI(24, 12), static_cast<uint32_t>(written[i]->nCtiIndex))
            .raw(BRQ_ABI(28, 16), written[i]->nReserved, 32);
        const Bytes got(host.array.element(i), kItf);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
    }
    EXPECT_EQ(host.text(0, 0).allocatedBytes(), id0) << "equal length: no terminator";
    EXPECT_EQ(host.text(0, 1).length(), 3u);
    EXPECT_EQ(host.text(0, 1).allocatedBytes(), std::string("GEV") + std::string(6, '\0'));
    EXPECT_EQ(host.text(0, 2).allocatedBytes(), "XXXXX") << "too short: untouched";
    EXPECT_EQ(host.text(0, 2).length(), 5u);
    EXPECT_EQ(host.text(1, 0).text(), full.chInterfaceID);
    EXPECT_EQ(host.text(1, 1).text(), "GEV");
    EXPECT_EQ(host.text(1, 2).text(), Chars(64, 'a')) << "a full field is read to its end, not past it";
    EXPECT_TRUE(host.intact());
}

// ------------------------------------------------------ device enumeration

struct InterfaceCluster {
    // Owns the strings behind the cluster's three handles, so the cluster may be passed to an
    // export only while this object lives.
    std::unique_ptr<TestString> texts[3];
    HostGenTLInterfaceCluster cluster;

    InterfaceCluster(const std::string& id, const std::string& type, const std::string& name) {
        // Fills the gap after the reserved words with a visible pattern, which would show in the
        // record if the cluster were copied as a block.
        std::memset(&cluster, 0x5A, sizeof cluster);
        texts[0] = std::make_unique<TestString>(id);
        texts[1] = std::make_unique<TestString>(type);
        texts[2] = std::make_unique<TestString>(name);
        cluster.chInterfaceID = texts[0]->handle();
        cluster.chTLType = texts[1]->handle();
        cluster.chDisplayName = texts[2]->handle();
        // Four different bytes, so a wrong byte order or a shifted copy would be visible.
        cluster.nCtiIndex = 0x0102A0B0;
        for (int w = 0; w < 8; ++w) {
            // Set to non-zero values on purpose: the record that reaches the library must have
            // zeros in their place.
            cluster.nReserved[w] = 0xF00D0000u + static_cast<uint32_t>(w);
        }
    }
};

// The interface record from a host cluster: texts below 64 bytes whole,
// 64 bytes or more not at all, the index at 192, no reserved words.
TEST(EnumDevicesByGenTL, InterfaceRecordByteForByte) {
    struct Case {
        std::string id, type, name;
    };
    // Each text at 63 and at 64 bytes in turn, and one of 65: one limit off by
    // one in any field changes a row.
    const Case cases[] = {
        {Chars(63, 'a'), Chars(64, 'b'), Chars(63, 'c')},
        {Chars(64, 'e'), Chars(63, 'f'), Chars(64, 'g')},
        {"", "GEV", Chars(65, 'd')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id.size()) + "/" + std::to_string(c.type.size()) + "/" +
                     std::to_string(c.name.size()));
        vsim::ScriptScope script;
        InterfaceCluster in(c.id, c.type, c.name);
        const Bytes clusterBefore(&in.cluster, sizeof in.cluster);
        HostList host(1, kDev, 0, 9, 64);
        int32_t count = -1;
        EXPECT_EQ(BRQ_EnumDevicesByGenTL(&in.cluster, &count, host.array.handle()), 0u);
        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        EXPECT_STREQ(call.function, "VTR_EnumDevicesByGenTL");

        Bytes want(228);
        const std::string* texts[3] = {&c.id, &c.type, &c.name};
        for (int k = 0; k < 3; ++k) {
            if (texts[k]->size() <= 64) {
                want.text(64 * static_cast<std::size_t>(k), *texts[k]);
            }
        }
        want.u32(192, 0x0102A0B0);
        const Bytes got(call.record, call.recordSize);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
        EXPECT_EQ(Bytes(&in.cluster, sizeof in.cluster), clusterBefore);
    }
}

// Each device element: the index at 72 (36 in 32-bit LabVIEW), the reserved
// words at 76..107 (40..71), the
// nine texts by position; the gap at 108 and the handles left alone.
TEST(EnumDevicesByGenTL, ElementsByteForByte) {
    vsim::ScriptScope script;
    const GenTLDeviceInfo records[2] = {SampleDevice(0), SampleDevice(1)};
    auto reply = std::make_unique<vsim::Reply>(ListReply(0, 2, {&records[0], &records[1]}));
    vsim::Push(*reply);
    InterfaceCluster in("if-0", "GEV", "interface");
    HostList host(3, kDev, 0, 9, 64);
    const auto before = host.array.snapshot();
    int32_t count = -1;
    EXPECT_EQ(BRQ_EnumDevicesByGenTL(&in.cluster, &count, host.array.handle()), 0u);
    EXPECT_EQ(count, 2);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        Bytes want(before.data() + kAt + kDev * i, kDev);
        if (i < 2) {
            want.u32(BRQ_ABI(72, 36), static_cast<uint32_t>(records[i].nCtiIndex))
                .raw(BRQ_ABI(76, 40), records[i].nReserved, 32);
        }
        const Bytes got(host.array.element(i), kDev);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(host.text(i, static_cast<std::size_t>(k)).text(),
                      i < 2 ? DeviceText(static_cast<int>(i), k) : std::string(64, 'X'));
        }
    }
    EXPECT_TRUE(host.intact());
}

// --------------------------------------------------------- handle creation

struct DeviceCluster {
    // Owns the nine host strings; the cluster holds their handles and depends on this object
    // staying alive.
    std::unique_ptr<TestString> texts[9];
    HostGenTLDeviceCluster cluster;

    // Takes a reference to an array of exactly nine strings, so a list of another length does not
    // compile.
    explicit DeviceCluster(const std::string (&t)[9]) {
        std::memset(&cluster, 0x5A, sizeof cluster);
        for (int k = 0; k < 9; ++k) {
            texts[k] = std::make_unique<TestString>(t[k]);
            cluster.chDeviceText[k] = texts[k]->handle();
        }
        cluster.nCtiIndex = -7;
        for (int w = 0; w < 8; ++w) {
            // Unlike the interface cluster's, these words do go to the library, at offset 580 of
            // the record.
            cluster.nReserved[w] = 0xBEEF0000u + static_cast<uint32_t>(w);
        }
    }
};

TEST(CreateHandleByGenTL, DeviceRecordByteForByte) {
    const std::string texts[9] = {"sim-dev-0", Chars(63, 'a'), Chars(64, 'b'), "", "V3.1.0", Chars(100, 'c'), "GEV",
                                  "x",         "last text"};
    for (bool nullHandle : {false, true}) {
        SCOPED_TRACE(nullHandle ? "null pHandle" : "pHandle");
        vsim::ScriptScope script;
        vsim::Reply reply;
        reply.status = 0x80000044u;
        reply.storeHandle = true;
        reply.handle = reinterpret_cast<void*>(uintptr_t{0xABCDEF01});
        vsim::Push(reply);
        DeviceCluster in(texts);
        const Bytes clusterBefore(&in.cluster, sizeof in.cluster);
        void* handle = nullptr;
        void** pHandle = nullHandle ? nullptr : &handle;

        EXPECT_EQ(BRQ_CreateHandleByGenTL(pHandle, &in.cluster), 0x80000044u);
        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        EXPECT_STREQ(call.function, "VTR_CreateHandleByGenTL");
        EXPECT_EQ(call.args[0], reinterpret_cast<uintptr_t>(pHandle));
        EXPECT_EQ(handle, nullHandle ? nullptr : reply.handle);

        Bytes want(612);
        for (std::size_t k = 0; k < 9; ++k) {
            if (texts[k].size() <= 64) {
                want.text(64 * k, texts[k]);
            }
        }
        want.u32(576, static_cast<uint32_t>(-7)).raw(580, in.cluster.nReserved, 32);
        const Bytes got(call.record, call.recordSize);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
        EXPECT_EQ(Bytes(&in.cluster, sizeof in.cluster), clusterBefore);
    }
}

// What the enumeration delivered goes back as it was, a text that fills its
// whole field (no zero byte) included: the library reads it as the whole
// field, as it wrote it.
TEST(CreateHandleByGenTL, EnumeratedClusterGivesBackTheListedRecord) {
    vsim::ScriptScope script;
    GenTLDeviceInfo listed = SampleDevice(3);
    SetText(listed.chDeviceText[2], Chars(63, 'm'));
    SetText(listed.chDeviceText[5], Chars(64, 'n'));
    SetText(listed.chDeviceText[7], "");
    auto reply = std::make_unique<vsim::Reply>(ListReply(0, 1, {&listed}));
    vsim::Push(*reply);
    InterfaceCluster in("if-0", "GEV", "interface");
    HostList host(1, kDev, 0, 9, 64);
    int32_t count = -1;
    ASSERT_EQ(BRQ_EnumDevicesByGenTL(&in.cluster, &count, host.array.handle()), 0u);
    ASSERT_EQ(count, 1);

    void* handle = nullptr;
    EXPECT_EQ(BRQ_CreateHandleByGenTL(&handle, &host.array.as<HostGenTLDeviceCluster>(0)), 0u);
    ASSERT_EQ(vsim::CallCount(), 2u);
    const GenTLDeviceInfo& expected = listed;
    const Bytes got(vsim::CallAt(1).record, vsim::CallAt(1).recordSize);
    const Bytes want(&expected, sizeof expected);
    EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
}

// ------------------------------------------------------------ null pointers

TEST(GenTLExports, NullPointersAreRefusedBeforeTheLibrary) {
    vsim::ScriptScope script;
    TestArray array(2, kDev);
    const auto before = array.snapshot();
    int32_t count = 7;
    void* handle = nullptr;
    HostGenTLInterfaceCluster itf{};
    HostGenTLDeviceCluster device{};
    CommandBlock cmd;
    const Bytes cmdBefore(cmd.bytes, sizeof cmd.bytes);
    HostArray a = array.handle();
    const uint32_t statuses[] = {
        BRQ_EnumInterfacesByGenTL(nullptr, a, "p.cti"),
        BRQ_EnumDevicesByGenTL(nullptr, &count, a),
        BRQ_EnumDevicesByGenTL(&itf, nullptr, a),
        BRQ_CreateHandleByGenTL(&handle, nullptr),
        BRQ_GIGE_IssueActionCommand(&device, nullptr, &count, a),
        BRQ_GIGE_IssueActionCommand(&device, &cmd.cluster(), nullptr, a),
        BRQ_GetStringValue(nullptr, "DeviceUserID", nullptr),
        BRQ_GetAllMatchInfo(nullptr, &device, nullptr),
    };
    for (uint32_t status : statuses) {
        EXPECT_EQ(status, ERR_INVALID_PARAMETER);
    }
    EXPECT_EQ(vsim::CallCount(), 0u);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(array.snapshot(), before);
    EXPECT_EQ(Bytes(cmd.bytes, sizeof cmd.bytes), cmdBefore);
}

// An empty array, as LabVIEW passes one (a null handle, or a handle whose
// block is null), gets no element; the library is still called, and the
// count and the library's status come back.
TEST(GenTLExports, EmptyArraysAreCalledAndCounted) {
    GenTLInterfaceInfo itfRecord{};
    GenTLDeviceInfo deviceRecord{};
    ActionCmdResult answer{};
    using Call = uint32_t (*)(int32_t*, HostArray);
    struct Case {
        const char* name;
        Call call;
        // Null marks the action command, whose answer is a result list and not a list of records.
        // The loop picks the kind of reply by it.
        const void* entry;
    };
    const Case cases[] = {
        {"BRQ_EnumInterfacesByGenTL", [](int32_t* n, HostArray a) { return BRQ_EnumInterfacesByGenTL(n, a, "p.cti"); },
         &itfRecord},
        {"BRQ_EnumDevicesByGenTL",
         [](int32_t* n, HostArray a) {
             const HostGenTLInterfaceCluster itf{};
             return BRQ_EnumDevicesByGenTL(&itf, n, a);
         },
         &deviceRecord},
        {"BRQ_GIGE_IssueActionCommand",
         [](int32_t* n, HostArray a) {
             CommandBlock cmd;
             return BRQ_GIGE_IssueActionCommand(nullptr, &cmd.cluster(), n, a);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        // A handle is a pointer to the block pointer, so the address of this null gives the second
        // form of an empty array: a valid handle without a block.
        HostArrayBlock* noBlock = nullptr;
        for (HostArray empty : {static_cast<HostArray>(nullptr), &noBlock}) {
            SCOPED_TRACE(std::string(c.name) + (empty == nullptr ? ", null handle" : ", null block"));
            vsim::ScriptScope script;
            // Reports two entries with a failing status, so the test can tell that both values
            // come back although there is no array to fill.
            vsim::Reply reply = c.entry != nullptr ? ListReply(0x80000006u, 2, {c.entry, c.entry})
                                                   : ResultReply(0x80000006u, 2, &answer);
            vsim::Push(reply);
            // Must change from 7 to 2, which proves that the count is written even when no element
            // can be.
            int32_t count = 7;
            EXPECT_EQ(c.call(&count, empty), 0x80000006u);
            EXPECT_EQ(count, 2);
            EXPECT_EQ(vsim::CallCount(), 1u);
        }
    }
}

// -------------------------------------------------------------- simulation

TEST(Simulation, ProducerToHandleAndDeviceQueries) {
    HostList interfaces(4, kItf, 0, 3, 64);
    int32_t count = -1;
    ASSERT_EQ(BRQ_EnumInterfacesByGenTL(&count, interfaces.array.handle(), "sim.cti"), 0u);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(interfaces.text(0, 0).text(), "sim-if-0:eth0");
    EXPECT_EQ(interfaces.text(1, 1).text(), "U3V");

    HostList devices(4, kDev, 0, 9, 64);
    ASSERT_EQ(
        BRQ_EnumDevicesByGenTL(&interfaces.array.as<HostGenTLInterfaceCluster>(0), &count, devices.array.handle()), 0u);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(devices.text(1, 3).text(), "CVT20B0101");
    void* genTLHandle = nullptr;
    ASSERT_EQ(BRQ_CreateHandleByGenTL(&genTLHandle, &devices.array.as<HostGenTLDeviceCluster>(1)), 0u);
    EXPECT_NE(genTLHandle, nullptr);
    const HostMatchInfoCluster match = {1, 2};
    EXPECT_EQ(BRQ_GetAllMatchInfo(genTLHandle, nullptr, &match), 0u);

    // A GigE camera from the classic enumeration answers string queries.
    TestArray cameras(4, BRQ_DEVICE_CLUSTER_NEW_GIGE_STRIDE, 0);
    std::vector<std::unique_ptr<TestString>> strings;
    for (std::size_t at = 56; at <= BRQ_ABI(96, 76); at += kHandle) {
        strings.push_back(std::make_unique<TestString>(64, 'X'));
        PutHandle(cameras.element(0) + at, strings.back()->handle());
    }
    ASSERT_EQ(BRQ_EnumDevicesNew(0x1, &count, cameras.handle()), 0u);
    void* camera = nullptr;
    ASSERT_EQ(BRQ_CreateHandleNew(&camera, &cameras.as<HostDeviceClusterNew>(0)), 0u);
    TestString serial(32, 'X');
    HostStringValueCluster value{};
    value.chValue = serial.handle();
    EXPECT_EQ(BRQ_GetStringValue(camera, "DeviceSerialNumber", &value), 0u);
    EXPECT_EQ(serial.text(), "CVG12A0001");

    HostList answers(4, sizeof(HostActionCmdResultCluster), 0, 1, 16);
    CommandBlock cmd;
    ASSERT_EQ(BRQ_GIGE_IssueActionCommand(nullptr, &cmd.cluster(), &count, answers.array.handle()), 0u);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(answers.text(0, 0).text(), "192.168.1.11");
    EXPECT_EQ(answers.text(2, 0).text(), "192.168.1.13");
}

}  // namespace
