// GenTL and GigE exports through the real shared library, with the stand-in
// library scripted: every record as the library received it, compared whole
// with one written out by offset, and every host element byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "support/device_samples.h"
#include "support/host_fixture.h"
#include "vantoro_sim/control.h"

namespace {

using brqtest::Bytes;
using brqtest::DiffOffsets;
using brqtest::TestArray;
using brqtest::TestString;
using vantoro::ActionCmdResult;
using vantoro::GenTLDeviceInfo;
using vantoro::GenTLInterfaceInfo;

// Clears the whole field before copying, so the bytes after a short text are zero and whole-record
// comparisons stay exact. In a 64-byte field "GEV" leaves 61 zero bytes, while a text longer than
// the field is cut at N.
template <std::size_t N>
void SetText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));  // N characters: no terminator
}

// The letters cycle from `first`, so a shifted or cut copy differs from the expected text where a
// run of one letter would not. Chars(64, 'a') is the alphabet twice and then a to l.
std::string Chars(std::size_t n, char first) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(static_cast<char>(first + static_cast<int>(i % 26)));
    }
    return s;
}

// Copies the handle's own bytes, so `at` needs no particular alignment. The slot does not own the
// string: the TestString must stay alive for as long as the host element is used.
void PutHandle(uint8_t* at, TestString& s) {
    const HostString h = s.handle();
    std::memcpy(at, &h, sizeof h);
}

// A host array whose elements hold a string handle in each text slot, every
// string `length` bytes of 'X'; everything else is the host's 0xA5.
struct HostList {
    // Distance in bytes from one element to the next. The tests use 64 for interfaces, 112 for
    // devices and 32 for action results.
    std::size_t stride;
    TestArray array;
    // The strings are held by pointer because their handles already sit in the array while the
    // vector still grows. Reallocation moves the pointers and leaves each TestString where it is.
    std::vector<std::unique_ptr<TestString>> strings;  // element i, slot k at i * slots + k
    std::size_t slots;

    // Handles fill the front of each element, eight bytes apart, so three slots take bytes 0..23
    // and nine take 0..71. The default length of 64 equals the GenTL text fields, so even a
    // completely full field fits. With capacity 0 there are no strings, and text() must not be
    // called.
    HostList(uint64_t capacity, std::size_t elementStride, std::size_t textSlots, uint32_t length = 64)
        : stride(elementStride), array(capacity, elementStride), slots(textSlots) {
        for (uint64_t i = 0; i < capacity; ++i) {
            for (std::size_t k = 0; k < textSlots; ++k) {
                strings.push_back(std::make_unique<TestString>(length, 'X'));
                PutHandle(array.element(i) + 8 * k, *strings.back());
            }
        }
    }
    // The indices are not checked, so both must lie inside the list. With three slots per element,
    // text(1, 2) is strings[5].
    TestString& text(std::size_t i, std::size_t k) { return *strings[i * slots + k]; }
    // Gives one slot a string of another length.
    void resize(std::size_t i, std::size_t k, uint32_t length) {
        // The assignment destroys the old string, which leaves its handle in the array dangling
        // until the next line replaces it. Call this before taking a snapshot, because the handle
        // bytes are part of what later comparisons expect to be unchanged.
        strings[i * slots + k] = std::make_unique<TestString>(length, 'X');
        PutHandle(array.element(i) + 8 * k, text(i, k));
    }
    // Checks the guard areas of each string and then of the array, so a write past any host buffer
    // fails the test even when the visible contents look right.
    bool intact() {
        for (const auto& s : strings) {
            if (!s->fenceIntact()) {
                return false;
            }
        }
        return array.fenceIntact();
    }
};

// `count` is separate from the number of entries, so a reply can report 300 records while
// supplying 256 pointers. Entries are addresses, so the records behind them must live until the
// scripted call has run.
vsim::Reply ListReply(uint32_t status, uint32_t count, const std::vector<const void*>& entries) {
    vsim::Reply reply;
    reply.status = status;
    reply.SetList(count, entries);
    return reply;
}

// Builds a record that differs in every filled field for each n, so a copy from the wrong record
// shows up. The first memset matters because records are compared byte by byte.
GenTLInterfaceInfo SampleInterface(int n) {
    GenTLInterfaceInfo r;
    std::memset(&r, 0, sizeof r);
    SetText(r.chInterfaceID, "if-" + std::to_string(n) + ":eth" + std::to_string(n));
    SetText(r.chTLType, "GEV");
    SetText(r.chDisplayName, "interface number " + std::to_string(n));
    // Negative for the records 0 to 2 used here (-3, -2, -1), so the sign bit has to survive the
    // copy to the host.
    r.nCtiIndex = -3 + n;
    for (int w = 0; w < 8; ++w) {
        // The step of 16 per record leaves room for eight words without overlap: record 1, word 2
        // is 0xC0DE0012, a value no other record or word has.
        r.nReserved[w] = 0xC0DE0000u + static_cast<uint32_t>(16 * n + w);
    }
    return r;
}

// Both the record and the slot number are in the text, so a text that lands in the wrong element
// or in the wrong one of the nine slots is caught.
std::string DeviceText(int n, int k) { return "device " + std::to_string(n) + " text " + std::to_string(k); }

// Same scheme as SampleInterface, but the nine texts are addressed by position, with DeviceText
// giving the value the tests later expect in host slot k.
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
    // Host element size: text handles, a 4-byte index, 32 reserved bytes and a 4-byte gap. That
    // makes 24 + 4 + 32 + 4 = 64 for interfaces and 72 + 4 + 32 + 4 = 112 for devices.
    std::size_t stride;
    std::size_t textSlots;
    const void* sample;  // the record every reported slot points to
    // A plain function pointer, so the lambdas in the table may not capture anything. Each one
    // supplies the arguments that the shared test does not vary.
    uint32_t (*call)(int32_t* count, HostArray array);
};

// These records live at namespace scope because kListExports keeps their addresses for the whole
// test run.
const GenTLInterfaceInfo kInterface = SampleInterface(1);
const GenTLDeviceInfo kDevice = SampleDevice(1);

const ListExport kListExports[] = {
    {"BRQ_EnumInterfacesByGenTL", 64, 3, &kInterface,
     [](int32_t* n, HostArray a) { return BRQ_EnumInterfacesByGenTL(n, a, "producer.cti"); }},
    {"BRQ_EnumDevicesByGenTL", 112, 9, &kDevice,
     [](int32_t* n, HostArray a) {
         // The cluster is all zero, so its three text handles are null. The expected statuses
         // therefore also require the export to accept an interface without strings.
         HostGenTLInterfaceCluster cluster{};
         return BRQ_EnumDevicesByGenTL(&cluster, n, a);
     }},
};

// Runs every case against both exports. When the library fills the list, the number of elements
// written is the smallest of the count, the capacity, 256 and the position of the first null slot.
// For example, count 6, capacity 6 and a null at 2 give 2 elements.
TEST(GenTLLists, CountCapacityAndNullSlotEdges) {
    struct Case {
        const char* what;
        uint32_t status;
        uint32_t found;
        bool fill;           // false: the library leaves the list untouched
        std::size_t nullAt;  // first null slot below the count (256: none)
        uint64_t capacity;
        // Length of the written prefix. Elements from this index on must keep their old bytes,
        // including those behind a null slot that have valid entries of their own.
        std::size_t written;
    };
    // The two failure rows separate status from content: a failing call that filled the list still
    // has its three records delivered, and one that left it untouched delivers none.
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
            // The pointer list stops at 256 while the reported count stays as it is, so the 300
            // row describes a library that found more than its list can carry.
            std::vector<const void*> entries(std::min<uint32_t>(c.found, 256), e.sample);
            // The value 256 can never be below the size of a list capped at 256, which is why it
            // works as "no null slot".
            if (c.nullAt < entries.size()) {
                entries[c.nullAt] = nullptr;
            }
            auto reply = std::make_unique<vsim::Reply>(ListReply(c.status, c.found, entries));
            // Has to come after ListReply, so that the case and not the helper decides whether the
            // list is filled.
            reply->fillList = c.fill;
            vsim::Push(*reply);
            HostList host(c.capacity, e.stride, e.textSlots);
            // Taken after the handles are in place, so the baseline holds them along with the
            // host's filler bytes.
            const auto before = host.array.snapshot();
            // Starts at a value that no case reports, so a count of 0 proves that the export wrote
            // it.
            int32_t count = -1;

            EXPECT_EQ(e.call(&count, host.array.handle()), c.status);
            EXPECT_EQ(count, static_cast<int32_t>(c.found)) << "the library's count, whatever was written";
            ASSERT_EQ(vsim::CallCount(), 1u);
            // The snapshot starts with the 8-byte capacity, so element i is found at 8 + i *
            // stride; element 2 of the device list starts at byte 232. The first text is checked
            // as well, because its contents live outside the array.
            for (std::size_t i = 0; i < c.capacity; ++i) {
                const bool changed =
                    std::memcmp(host.array.element(i), before.data() + 8 + i * e.stride, e.stride) != 0 ||
                    host.text(i, 0).text() != std::string(64, 'X');
                // Works in both directions: an element below the limit must have changed and one
                // at or above it must not.
                EXPECT_EQ(changed, i < c.written) << "element " << i;
            }
            EXPECT_EQ(std::memcmp(host.array.snapshot().data(), before.data(), 8), 0) << "capacity unchanged";
            EXPECT_TRUE(host.intact());
        }
    }
}

// --------------------------------------------------- interface enumeration

TEST(EnumInterfaces, ListIsEmptyAndPathUnchangedWhenTheLibraryGetsThem) {
    // The second pass sends a null path. The test later compares addresses and not characters, so
    // the export has to hand over the caller's own pointer, null included.
    static const char path[] = "C:/producers/sim.cti";
    for (const char* p : {path, static_cast<const char*>(nullptr)}) {
        vsim::ScriptScope script;
        HostList host(1, 64, 3);
        int32_t count = -1;
        // A script scope is open but no reply was pushed, and the library then answers with status
        // 0 and a count of 0.
        EXPECT_EQ(BRQ_EnumInterfacesByGenTL(&count, host.array.handle(), p), 0u);
        EXPECT_EQ(count, 0);
        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        EXPECT_STREQ(call.function, "VTR_EnumInterfacesByGenTL");
        // Bytes built from a size alone is all zero, so this checks both the size of the list
        // record and that no stale data reaches the library in it.
        EXPECT_EQ(Bytes(call.record, call.recordSize), Bytes(sizeof(vantoro::GenTLInterfaceInfoList)));
        EXPECT_EQ(call.args[1], reinterpret_cast<uintptr_t>(p));
    }
}

// Each element: the index at 24, the reserved words at 28..59 raw, the gap at
// 60 and the handles left alone; each text by the outbound rule on its own,
// here into host strings of equal, longer and shorter length.
TEST(EnumInterfaces, ElementsByteForByte) {
    // Three records meet an array of two elements. The count must still come back as 3, while the
    // third record has nowhere to go.
    vsim::ScriptScope script;
    const GenTLInterfaceInfo records[3] = {SampleInterface(0), SampleInterface(1), SampleInterface(2)};
    // A copy, so the expected bytes for element 1 must be taken from `full`; records[1] keeps its
    // ordinary display name.
    GenTLInterfaceInfo full = records[1];
    SetText(full.chDisplayName, Chars(64, 'a'));  // a full field: 64 characters, no terminator
    // The non-zero status is deliberate test input: the elements must be filled even though the
    // call does not report success.
    auto reply = std::make_unique<vsim::Reply>(ListReply(0x80000301u, 3, {&records[0], &full, &records[2]}));
    vsim::Push(*reply);

    HostList host(2, 64, 3);
    const std::string id0 = records[0].chInterfaceID;
    // The id "if-0:eth0" has 9 characters and gets exactly 9 bytes. The type has 3 for a host
    // string of 9, and "interface number 0" has 18 for a host string of 5.
    host.resize(0, 0, static_cast<uint32_t>(id0.size()));  // equal length
    host.resize(0, 1, 9);                                  // longer than "GEV"
    host.resize(0, 2, 5);                                  // shorter than the name
    // Must follow the resize calls, since each of them puts a new handle into element 0.
    const auto before = host.array.snapshot();
    int32_t count = -1;
    EXPECT_EQ(BRQ_EnumInterfacesByGenTL(&count, host.array.handle(), "p.cti"), 0x80000301u);
    EXPECT_EQ(count, 3);

    const GenTLInterfaceInfo* written[2] = {&records[0], &full};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        // The expected element starts as a copy of the old one and only the index and reserved
        // words are replaced. Handles at 0..23 and the gap at 60..63 are thereby required to stay
        // as the host left them.
        Bytes want(before.data() + 8 + 64 * i, 64);
        want.u32(24, static_cast<uint32_t>(written[i]->nCtiIndex)).raw(28, written[i]->nReserved, 32);
        const Bytes got(host.array.element(i), 64);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
    }
    EXPECT_EQ(host.text(0, 0).allocatedBytes(), id0) << "equal length: no terminator";
    EXPECT_EQ(host.text(0, 1).length(), 3u);
    // The length shrinks to 3 but the host's allocation does not, so allocatedBytes still returns
    // nine bytes and the six after the text must be zero.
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
    // Owns the strings whose handles are stored in `cluster`. The handles are valid only while
    // this object lives.
    std::unique_ptr<TestString> texts[3];
    HostGenTLInterfaceCluster cluster;

    InterfaceCluster(const std::string& id, const std::string& type, const std::string& name) {
        // The pattern remains in any byte that is not assigned below, so padding copied into the
        // library's record would show as 0x5A.
        std::memset(&cluster, 0x5A, sizeof cluster);
        texts[0] = std::make_unique<TestString>(id);
        texts[1] = std::make_unique<TestString>(type);
        texts[2] = std::make_unique<TestString>(name);
        cluster.chInterfaceID = texts[0]->handle();
        cluster.chTLType = texts[1]->handle();
        cluster.chDisplayName = texts[2]->handle();
        cluster.nCtiIndex = 0x0102A0B0;
        for (int w = 0; w < 8; ++w) {
            // Non-zero on purpose: the interface record is expected to have zeros in its reserved
            // words, and zeros here could not tell an omitted copy from a real one.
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
    // Each text at 63 and at 64 bytes in turn: one limit off by one in any
    // field changes a row.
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
        // Kept to prove that the cluster is input only. The comparison covers the handles and the
        // filler bytes as well as the named fields.
        const Bytes clusterBefore(&in.cluster, sizeof in.cluster);
        HostList host(1, 112, 9);
        int32_t count = -1;
        EXPECT_EQ(BRQ_EnumDevicesByGenTL(&in.cluster, &count, host.array.handle()), 0u);
        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        EXPECT_STREQ(call.function, "VTR_EnumDevicesByGenTL");

        // Three 64-byte texts, a 4-byte index and 32 reserved bytes make 192 + 4 + 32 = 228.
        // Whatever is not set below is expected to be zero, including the reserved words at
        // 196..227.
        Bytes want(228);
        const std::string* texts[3] = {&c.id, &c.type, &c.name};
        for (int k = 0; k < 3; ++k) {
            // A text of 63 bytes leaves one zero byte as its terminator. One of 64 would leave
            // none, so its field must be entirely zero and not hold a shortened copy.
            if (texts[k]->size() < 64) {
                want.text(64 * static_cast<std::size_t>(k), *texts[k]);
            }
        }
        want.u32(192, 0x0102A0B0);
        const Bytes got(call.record, call.recordSize);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
        EXPECT_EQ(Bytes(&in.cluster, sizeof in.cluster), clusterBefore);
    }
}

// Each device element: the index at 72, the reserved words at 76..107, the
// nine texts by position; the gap at 108 and the handles left alone.
TEST(EnumDevicesByGenTL, ElementsByteForByte) {
    vsim::ScriptScope script;
    const GenTLDeviceInfo records[2] = {SampleDevice(0), SampleDevice(1)};
    auto reply = std::make_unique<vsim::Reply>(ListReply(0, 2, {&records[0], &records[1]}));
    vsim::Push(*reply);
    InterfaceCluster in("if-0", "GEV", "interface");
    // One element more than the library reports, so the loop below can also check that the element
    // behind the last record stays as it was.
    HostList host(3, 112, 9);
    const auto before = host.array.snapshot();
    int32_t count = -1;
    EXPECT_EQ(BRQ_EnumDevicesByGenTL(&in.cluster, &count, host.array.handle()), 0u);
    EXPECT_EQ(count, 2);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        Bytes want(before.data() + 8 + 112 * i, 112);
        // The index takes bytes 72..75 and the reserved words 76..107. Element 2 has no record, so
        // its expected bytes are the snapshot without any change.
        if (i < 2) {
            want.u32(72, static_cast<uint32_t>(records[i].nCtiIndex)).raw(76, records[i].nReserved, 32);
        }
        const Bytes got(host.array.element(i), 112);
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
    // Keeps the nine host strings alive for as long as the cluster holds their handles; the array
    // reference in the constructor accepts exactly nine texts.
    std::unique_ptr<TestString> texts[9];
    HostGenTLDeviceCluster cluster;

    explicit DeviceCluster(const std::string (&t)[9]) {
        std::memset(&cluster, 0x5A, sizeof cluster);
        for (int k = 0; k < 9; ++k) {
            texts[k] = std::make_unique<TestString>(t[k]);
            cluster.chDeviceText[k] = texts[k]->handle();
        }
        // A negative index, so the record comparison also covers the upper bits of the value.
        cluster.nCtiIndex = -7;
        for (int w = 0; w < 8; ++w) {
            cluster.nReserved[w] = 0xBEEF0000u + static_cast<uint32_t>(w);
        }
    }
};

// Checks the record built from a host device cluster and how the status and handle come back. The
// scripted library stores a handle and also returns a failure status, and both must reach the
// caller.
TEST(CreateHandleByGenTL, DeviceRecordByteForByte) {
    const std::string texts[9] = {"sim-dev-0", Chars(63, 'a'), Chars(64, 'b'), "", "V3.1.0", Chars(100, 'c'), "GEV",
                                  "x",         "last text"};
    for (bool nullHandle : {false, true}) {
        SCOPED_TRACE(nullHandle ? "null pHandle" : "pHandle");
        vsim::ScriptScope script;
        vsim::Reply reply;
        reply.status = 0x80000044u;
        reply.storeHandle = true;
        // An arbitrary pointer value that is compared and never dereferenced.
        reply.handle = reinterpret_cast<void*>(uintptr_t{0xABCDEF01});
        vsim::Push(reply);
        DeviceCluster in(texts);
        const Bytes clusterBefore(&in.cluster, sizeof in.cluster);
        void* handle = nullptr;
        // A null pHandle is passed on to the library and not refused, unlike a null cluster, which
        // is rejected before the call.
        void** pHandle = nullHandle ? nullptr : &handle;

        EXPECT_EQ(BRQ_CreateHandleByGenTL(pHandle, &in.cluster), 0x80000044u);
        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        EXPECT_STREQ(call.function, "VTR_CreateHandleByGenTL");
        EXPECT_EQ(call.args[0], reinterpret_cast<uintptr_t>(pHandle));
        EXPECT_EQ(handle, nullHandle ? nullptr : reply.handle);

        // Nine texts of 64 bytes, the index and eight reserved words: 576 + 4 + 32 = 612.
        Bytes want(612);
        for (std::size_t k = 0; k < 9; ++k) {
            // Texts 2 and 5, with 64 and 100 bytes, leave their fields zero. The empty text 3
            // gives the same zero field through the normal path.
            if (texts[k].size() < 64) {
                want.text(64 * k, texts[k]);
            }
        }
        // Here the reserved words are carried into the record, in contrast to the interface record
        // of the device enumeration.
        want.u32(576, static_cast<uint32_t>(-7)).raw(580, in.cluster.nReserved, 32);
        const Bytes got(call.record, call.recordSize);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
        EXPECT_EQ(Bytes(&in.cluster, sizeof in.cluster), clusterBefore);
    }
}

// What the enumeration delivered goes back as it was; only a text that fills
// its whole field has no room for a terminator on the way in.
TEST(CreateHandleByGenTL, EnumeratedClusterGivesBackTheListedRecord) {
    // Uses one export's output as the next one's input: a scripted record goes out to a host
    // element, and that element is passed unchanged to handle creation.
    vsim::ScriptScope script;
    GenTLDeviceInfo listed = SampleDevice(3);
    // The two lengths sit on either side of the limit. Both fit the 64-byte host strings on the
    // way out, but on the way back only the 63-byte text fits a field together with its
    // terminator.
    SetText(listed.chDeviceText[2], Chars(63, 'm'));
    SetText(listed.chDeviceText[5], Chars(64, 'n'));
    SetText(listed.chDeviceText[7], "");
    auto reply = std::make_unique<vsim::Reply>(ListReply(0, 1, {&listed}));
    vsim::Push(*reply);
    InterfaceCluster in("if-0", "GEV", "interface");
    HostList host(1, 112, 9);
    int32_t count = -1;
    ASSERT_EQ(BRQ_EnumDevicesByGenTL(&in.cluster, &count, host.array.handle()), 0u);
    ASSERT_EQ(count, 1);

    void* handle = nullptr;
    // Passes the array element itself as the device cluster, so the handles read here are those of
    // the strings that the enumeration has just filled.
    EXPECT_EQ(BRQ_CreateHandleByGenTL(&handle, &host.array.as<HostGenTLDeviceCluster>(0)), 0u);
    ASSERT_EQ(vsim::CallCount(), 2u);
    GenTLDeviceInfo expected = listed;
    // The full 64-byte text is the one expected difference from the listed record. It is dropped
    // as a whole, so the field is zero.
    std::memset(expected.chDeviceText[5], 0, 64);
    const Bytes got(vsim::CallAt(1).record, vsim::CallAt(1).recordSize);
    const Bytes want(&expected, sizeof expected);
    EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
}

// ------------------------------------------------------------ action command

// The host's command cluster inside a block whose bytes from 84 on are the
// host's own: nothing there may be read into the record or written back.
struct CommandBlock {
    // The parameters take 16 + 8 + 4 = 28 bytes and the fourteen reserved words 56, so the cluster
    // ends at 84. The other 12 bytes keep 0x5A. The alignment is for the 64-bit parameter.
    alignas(8) uint8_t bytes[96];
    HostActionCmdCluster& cluster() { return *reinterpret_cast<HostActionCmdCluster*>(bytes); }

    CommandBlock() {
        std::memset(bytes, 0x5A, sizeof bytes);
        HostActionCmdCluster& c = cluster();
        // Each parameter has its own value, so two swapped fields cannot cancel out in the record
        // comparison.
        c.nCmdParam1 = 0x11111111u;
        c.nCmdParam2 = 0x22222222u;
        c.nCmdParam3 = 0x33333333u;
        c.nCmdParam4 = 0x44444444u;
        c.nCmdParam5 = 0x5555666677778888ull;
        c.nCmdParam6 = 0x99999999u;
        for (uint32_t w = 0; w < 14; ++w) {
            c.nReserved[w] = 0xAB000000u + w;
        }
    }
};

TEST(ActionCommand, RecordByteForByte) {
    // Only the address of this variable matters; the test checks the pointer stored in the record,
    // not what it points to.
    int data = 0;
    for (void* pCmdData : {static_cast<void*>(&data), static_cast<void*>(nullptr)}) {
        SCOPED_TRACE(pCmdData != nullptr ? "pCmdData" : "null pCmdData");
        vsim::ScriptScope script;
        CommandBlock cmd;
        TestArray results(2, 32);
        int32_t count = -1;
        EXPECT_EQ(BRQ_GIGE_IssueActionCommand(pCmdData, &cmd.cluster(), &count, results.handle()), 0u);
        EXPECT_EQ(count, 0);
        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        EXPECT_STREQ(call.function, "VTR_GIGE_IssueActionCommand");

        const uint64_t p5 = 0x5555666677778888ull;
        // The record must hold the caller's pointer itself, so a null pCmdData is expected as
        // eight zero bytes at offset 24.
        const uintptr_t p = reinterpret_cast<uintptr_t>(pCmdData);
        // The layout differs from the host cluster: the pointer sits at 24..31, which pushes
        // nCmdParam6 to 32. Bytes 36..43 and 100..103 are not set here and must therefore be zero.
        Bytes want(104);
        want.u32(0, 0x11111111u).u32(4, 0x22222222u).u32(8, 0x33333333u).u32(12, 0x44444444u);
        want.raw(16, &p5, 8).raw(24, &p, 8).u32(32, 0x99999999u);
        for (uint32_t w = 0; w < 14; ++w) {
            // The first word is at 44 and the last at 44 + 4 * 13 = 96, so the reserved area ends
            // at byte 99.
            want.u32(44 + 4 * w, 0xAB000000u + w);
        }
        const Bytes got(call.record, call.recordSize);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
    }
}

// The record's reserved words come back into the cluster after the call,
// failed or not, and nothing else of the record does.
TEST(ActionCommand, ReservedWordsComeBackFromTheRecord) {
    struct Case {
        const char* what;
        uint32_t status;
        bool libraryWrites;
    };
    const Case cases[] = {
        {"library leaves them", 0, false},
        {"library changes them", 0, true},
        {"library changes them and fails", 0x80000010u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vsim::ScriptScope script;
        vsim::Reply reply;
        reply.status = c.status;
        if (c.libraryWrites) {
            // Everything from record byte 32 on: nCmdParam6, the zero words,
            // the reserved words and the gap.
            for (uint32_t i = 0; i < 72; ++i) {
                // The cast wraps after 0xFF: i = 64 gives 0x00 and i = 71 gives 0x07. All 72
                // values stay distinct, so a copy from a wrong offset is visible.
                reply.patch[i] = static_cast<uint8_t>(0xC0 + i);
            }
            reply.patchOffset = 32;
            reply.patchLength = 72;
        }
        vsim::Push(reply);
        CommandBlock cmd;
        // Covers the full block, so a write beyond the cluster's last byte at 83 is detected too.
        const Bytes before(cmd.bytes, sizeof cmd.bytes);
        TestArray results(1, 32);
        int32_t count = -1;
        EXPECT_EQ(BRQ_GIGE_IssueActionCommand(nullptr, &cmd.cluster(), &count, results.handle()), c.status);

        Bytes want = before;
        if (c.libraryWrites) {
            // Patch byte 12 is record byte 32 + 12 = 44, and it belongs at cluster byte 28. The
            // changed nCmdParam6 at record byte 32 must not appear at cluster bytes 24..27.
            want.raw(28, reply.patch + 12, 56);  // record bytes 44..99
        }
        const Bytes got(cmd.bytes, sizeof cmd.bytes);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
    }
}

std::vector<ActionCmdResult> Answers(std::size_t n) {
    std::vector<ActionCmdResult> answers(n);
    for (std::size_t i = 0; i < n; ++i) {
        ActionCmdResult& r = answers[i];
        std::memset(&r, 0, sizeof r);
        SetText(r.strDeviceAddress, "10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
        r.nStatus = static_cast<int32_t>(0x80000000u + i);
        for (uint32_t w = 0; w < 4; ++w) {
            r.nReserved[w] = static_cast<uint32_t>(0x5E000000u + 16 * i + w);
        }
    }
    return answers;
}

// The reply keeps the pointer and does not copy the results, so the caller's array must outlive
// the call. `results` may be null together with a non-zero count, which one of the edge cases
// relies on.
vsim::Reply ResultReply(uint32_t status, uint32_t count, const ActionCmdResult* results) {
    vsim::Reply reply;
    reply.status = status;
    reply.fillResults = true;
    reply.resultCount = count;
    reply.results = results;
    return reply;
}

// Each result element: the status at 8, the reserved words at 12..27, the gap
// at 28 and the handle left alone; the address into host strings of equal,
// longer and shorter length.
TEST(ActionCommand, ResultElementsByteForByte) {
    vsim::ScriptScope script;
    std::vector<ActionCmdResult> answers = Answers(4);
    SetText(answers[0].strDeviceAddress, "192.168.100.101");  // 15 characters
    SetText(answers[1].strDeviceAddress, "10.0.0.11");        // 9
    SetText(answers[2].strDeviceAddress, "172.16.0.12");      // 11
    SetText(answers[3].strDeviceAddress, Chars(16, 'a'));     // a full field
    vsim::Push(ResultReply(0x80000302u, 4, answers.data()));
    // Strings start at 15 bytes, which equals the first address and exceeds the second. The next
    // two lines make slot 2 too short for its 11 characters and slot 3 just large enough for 16.
    HostList host(4, 32, 1, 15);
    host.resize(2, 0, 8);
    host.resize(3, 0, 16);
    const auto before = host.array.snapshot();
    CommandBlock cmd;
    int32_t count = -1;

    EXPECT_EQ(BRQ_GIGE_IssueActionCommand(nullptr, &cmd.cluster(), &count, host.array.handle()), 0x80000302u);
    EXPECT_EQ(count, 4);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("element " + std::to_string(i));
        Bytes want(before.data() + 8 + 32 * i, 32);
        // Applied to each element, including element 2, whose address does not fit: a skipped text
        // must not keep the status and reserved words from being written.
        want.u32(8, static_cast<uint32_t>(answers[i].nStatus)).raw(12, answers[i].nReserved, 16);
        const Bytes got(host.array.element(i), 32);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
    }
    EXPECT_EQ(host.text(0, 0).allocatedBytes(), "192.168.100.101") << "equal length: no terminator";
    EXPECT_EQ(host.text(1, 0).length(), 9u);
    EXPECT_EQ(host.text(1, 0).allocatedBytes(), std::string("10.0.0.11") + std::string(6, '\0'));
    EXPECT_EQ(host.text(2, 0).allocatedBytes(), "XXXXXXXX") << "too short: untouched";
    EXPECT_EQ(host.text(2, 0).length(), 8u);
    EXPECT_EQ(host.text(3, 0).text(), Chars(16, 'a'));
    EXPECT_TRUE(host.intact());
}

// With results present, the number written is the smaller of count and capacity. Unlike the GenTL
// lists there is no limit of 256, so 300 answers fill 300 elements.
TEST(ActionCommand, CountAndCapacityEdges) {
    // Built once and shared by the cases. It outlives every reply that points into it.
    const std::vector<ActionCmdResult> answers = Answers(300);
    struct Case {
        const char* what;
        uint32_t status;
        uint32_t found;
        bool fill;
        bool noResults;  // the library reports a count but no results
        uint64_t capacity;
        std::size_t written;
    };
    const Case cases[] = {
        {"300 answers, no 256 bound", 0, 300, true, false, 300, 300},
        {"capacity 0", 0, 300, true, false, 0, 0},
        {"capacity below the count", 0, 3, true, false, 2, 2},
        {"capacity above the count", 0, 2, true, false, 10, 2},
        {"count without results", 0, 5, true, true, 4, 0},
        {"failure, list untouched", 0x80000003u, 0, false, false, 4, 0},
        {"failure, list filled", 0x80000003u, 3, true, false, 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vsim::ScriptScope script;
        vsim::Reply reply = ResultReply(c.status, c.found, c.noResults ? nullptr : answers.data());
        // Overrides the value ResultReply has set, so that a case can model a library that leaves
        // the results alone.
        reply.fillResults = c.fill;
        vsim::Push(reply);
        HostList host(c.capacity, 32, 1, 16);
        const auto before = host.array.snapshot();
        CommandBlock cmd;
        int32_t count = -1;
        EXPECT_EQ(BRQ_GIGE_IssueActionCommand(nullptr, &cmd.cluster(), &count, host.array.handle()), c.status);
        EXPECT_EQ(count, static_cast<int32_t>(c.found));
        for (std::size_t i = 0; i < c.capacity; ++i) {
            // Compares the array bytes only, which hold the status and reserved words; the address
            // text lies behind the handle and is checked separately below.
            const bool changed = std::memcmp(host.array.element(i), before.data() + 8 + 32 * i, 32) != 0;
            EXPECT_EQ(changed, i < c.written) << "element " << i;
            if (i < c.written) {
                EXPECT_EQ(host.text(i, 0).text(), answers[i].strDeviceAddress);
            }
        }
        EXPECT_TRUE(host.intact());
    }
}

// -------------------------------------------------------------- string value

TEST(GetStringValue, ValueAndTailReachTheHost) {
    struct Case {
        const char* what;
        uint32_t status;
        std::size_t valueLength;  // 256: the whole field, no terminator
        uint32_t hostLength;
        // True when the value's length is at most the host string's length. A value of 255
        // characters fits 255 but not 254, and an empty value counts as transferred, which empties
        // the string even after a failure.
        bool transferred;
    };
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
        // Bytes 256..271 become 0x70..0x7F. Only the last eight, 0x78..0x7F, are expected in the
        // cluster, so taking the first eight by mistake would be noticed.
        for (uint32_t i = 256; i < 272; ++i) {
            reply.patch[i] = static_cast<uint8_t>(i - 256 + 0x70);  // the record's tail
        }
        reply.patchLength = 272;
        vsim::Push(reply);

        TestString host(c.hostLength, 'X');
        HostStringValueCluster cluster;
        // The non-zero filler makes the later check meaningful: bytes 16..23 must have been
        // cleared by the export and cannot have been zero from the start.
        std::memset(&cluster, 0xA5, sizeof cluster);
        cluster.chValue = host.handle();
        const uint32_t status =
            BRQ_GetStringValue(reinterpret_cast<void*>(uintptr_t{0x1234}), "DeviceUserID", &cluster);
        EXPECT_EQ(status, c.status);

        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        EXPECT_STREQ(call.function, "VTR_GetStringValue");
        EXPECT_EQ(Bytes(call.record, call.recordSize), Bytes(272)) << "an empty record goes to the library";
        EXPECT_EQ(call.args[0], 0x1234u);

        if (c.transferred) {
            EXPECT_EQ(host.length(), value.size());
            // The unused part of the host string is zeroed: 12 characters in a string of 20 are
            // followed by eight zero bytes.
            EXPECT_EQ(host.allocatedBytes(), value + std::string(c.hostLength - value.size(), '\0'));
        } else {
            EXPECT_EQ(host.length(), c.hostLength);
            EXPECT_EQ(host.allocatedBytes(), std::string(c.hostLength, 'X'));
        }
        EXPECT_TRUE(host.fenceIntact());
        Bytes want(24);
        const HostString h = host.handle();
        // Expected in each case, including the one where the value does not fit: the handle stays,
        // and the tail is delivered regardless of the text.
        want.raw(0, &h, 8).raw(8, reply.patch + 264, 8);
        EXPECT_EQ(Bytes(&cluster, sizeof cluster), want) << "bytes 8..15 from the record's last 8, 16..23 zero";
    }
}

// A null device handle and a null key are passed on as they are, since here only the cluster
// pointer itself is required. A null string handle inside the cluster loses the value but must not
// stop the tail from arriving.
TEST(GetStringValue, PassThroughValuesAndNullStringHandle) {
    vsim::ScriptScope script;
    vsim::Reply reply;
    reply.patch[0] = 'v';
    // Record byte 270 is byte 6 of the last eight, which start at 264, so it must appear at
    // cluster byte 8 + 6 = 14.
    reply.patch[270] = 0x42;
    reply.patchLength = 272;
    vsim::Push(reply);
    HostStringValueCluster cluster;
    std::memset(&cluster, 0xA5, sizeof cluster);
    cluster.chValue = nullptr;
    EXPECT_EQ(BRQ_GetStringValue(nullptr, nullptr, &cluster), 0u);
    ASSERT_EQ(vsim::CallCount(), 1u);
    EXPECT_EQ(vsim::CallAt(0).args[0], 0u);
    EXPECT_EQ(vsim::CallAt(0).args[1], 0u);
    EXPECT_EQ(cluster.chValue, nullptr);
    Bytes want(24);
    want.u8(14, 0x42);
    EXPECT_EQ(Bytes(&cluster, sizeof cluster), want);
}

// ----------------------------------------------------------- match info

TEST(GetAllMatchInfo, QueryByteForByte) {
    // Serves as a valid address for the first pass; the query is expected to carry the pointer,
    // whether null or not.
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
        // The two cluster words are adjacent in the host struct but apart in the record, at 0 and
        // 16, with the pointer between them at 8. Bytes 4..7 and 20..23 must be zero.
        Bytes want(24);
        want.u32(0, 0xA1B2C3D4u).raw(8, &p, 8).u32(16, 0x0F1E2D3Cu);
        const Bytes got(call.record, call.recordSize);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
    }
}

// ------------------------------------------------------------ null pointers

TEST(GenTLExports, NullPointersAreRefusedBeforeTheLibrary) {
    vsim::ScriptScope script;
    TestArray array(2, 112);
    const auto before = array.snapshot();
    // A recognisable start value, because a refused call must leave the caller's count as it was
    // and not reset it to zero.
    int32_t count = 7;
    void* handle = nullptr;
    HostGenTLInterfaceCluster itf{};
    HostGenTLDeviceCluster device{};
    CommandBlock cmd;
    const Bytes cmdBefore(cmd.bytes, sizeof cmd.bytes);
    HostArray a = array.handle();
    // Each row passes one required pointer as null. The initialisers run in order, so all eight
    // calls are finished before anything is checked, and the checks below cover their combined
    // side effects.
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
    // The refusal has to happen before the library is reached, so a status that merely came back
    // from it would not be enough.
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
    // Empty records are enough here, since no element can be written and only the status and the
    // count are examined.
    GenTLInterfaceInfo itfRecord{};
    GenTLDeviceInfo deviceRecord{};
    ActionCmdResult answer{};
    using Call = uint32_t (*)(int32_t*, HostArray);
    struct Case {
        const char* name;
        Call call;
        // Record for the list exports. Null marks the action command, whose reply is built by
        // ResultReply instead.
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
        // The handle points to a block pointer, so there are two ways to be empty: the handle
        // itself is null, or it is valid and the pointer behind it, noBlock, is null.
        HostArrayBlock* noBlock = nullptr;
        for (HostArray empty : {static_cast<HostArray>(nullptr), &noBlock}) {
            SCOPED_TRACE(std::string(c.name) + (empty == nullptr ? ", null handle" : ", null block"));
            vsim::ScriptScope script;
            vsim::Reply reply = c.entry != nullptr ? ListReply(0x80000006u, 2, {c.entry, c.entry})
                                                   : ResultReply(0x80000006u, 2, &answer);
            vsim::Push(reply);
            int32_t count = 7;
            EXPECT_EQ(c.call(&count, empty), 0x80000006u);
            // The library reports two records, and the caller must learn this although there was
            // no room for either of them.
            EXPECT_EQ(count, 2);
            EXPECT_EQ(vsim::CallCount(), 1u);
        }
    }
}

// -------------------------------------------------------------- simulation

TEST(Simulation, ProducerToHandleAndDeviceQueries) {
    // Opens no script scope, so the library answers with its own simulated devices. Each step uses
    // the result of the previous one, so the calls that later steps depend on are checked with
    // ASSERT.
    HostList interfaces(4, 64, 3);
    int32_t count = -1;
    ASSERT_EQ(BRQ_EnumInterfacesByGenTL(&count, interfaces.array.handle(), "sim.cti"), 0u);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(interfaces.text(0, 0).text(), "sim-if-0:eth0");
    EXPECT_EQ(interfaces.text(1, 1).text(), "U3V");

    HostList devices(4, 112, 9);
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
    TestArray cameras(4, BRQ_DEVICE_CLUSTER_STRIDE, 0);
    std::vector<std::unique_ptr<TestString>> strings;
    // Offsets 56 to 96 in steps of 8 give six text handles. They go into element 0 alone, the one
    // that is opened and queried below.
    for (std::size_t at = 56; at <= 96; at += 8) {
        strings.push_back(std::make_unique<TestString>(64, 'X'));
        PutHandle(cameras.element(0) + at, *strings.back());
    }
    ASSERT_EQ(BRQ_EnumDevicesNew(0x1, &count, cameras.handle()), 0u);
    void* camera = nullptr;
    ASSERT_EQ(BRQ_CreateHandleNew(&camera, &cameras.as<HostDeviceClusterNew>(0)), 0u);
    TestString serial(32, 'X');
    HostStringValueCluster value{};
    value.chValue = serial.handle();
    EXPECT_EQ(BRQ_GetStringValue(camera, "DeviceSerialNumber", &value), 0u);
    EXPECT_EQ(serial.text(), "CVG12A0001");

    HostList answers(4, 32, 1, 16);
    CommandBlock cmd;
    ASSERT_EQ(BRQ_GIGE_IssueActionCommand(nullptr, &cmd.cluster(), &count, answers.array.handle()), 0u);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(answers.text(0, 0).text(), "192.168.1.11");
    EXPECT_EQ(answers.text(2, 0).text(), "192.168.1.13");
}

}  // namespace
