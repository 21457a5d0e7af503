// Image and file exports through the real shared library, with the stand-in
// library scripted: the record the library received, byte for byte against
// one written out by offset, and what came back to the host's cluster.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "brisquel.h"
#include "support/device_samples.h"
#include "packing_memory.h"
#include "vantoro_sim/control.h"

namespace {

using brqtest::Bytes;
using brqtest::DiffOffsets;

// One run of bytes moved between cluster and record: `to` and `from` are
// offsets in the destination and the source.
struct Move {
    // In an `in` row {8, 0, 4} takes cluster bytes 0 to 3 to record bytes 8 to 11; in an `out` row
    // {12, 32, 4} takes record bytes 32 to 35 back to cluster bytes 12 to 15.
    std::size_t to;
    std::size_t from;
    std::size_t width;
};

// The largest size_t, which no record offset can equal. It marks an argument that has no slot in
// the record, and ExpectedRecord skips it.
constexpr std::size_t kNone = ~std::size_t{0};
constexpr const char* kPath = "C:\\images\\line-1\\frame-000417.ppm";

// One row of the table that drives the tests. A new export needs its offsets worked out by hand
// here, because offsets taken from the structs would repeat a layout mistake instead of exposing
// it.
struct ImageExport {
    const char* name;
    const char* libraryFunction;
    // Decides whether the library call is expected to carry two arguments, with the handle first,
    // or one.
    bool takesHandle;
    // Must not exceed 128, the room HostCluster keeps between its guards.
    std::size_t clusterSize;
    std::size_t recordSize;
    // Cluster bytes left out of this list must not reach the library. For BRQ_SaveImage these are
    // bytes 12 to 15, a pure output, so record bytes 32 to 35 are expected to arrive as zero.
    std::vector<Move> in;  // record <- cluster
    std::size_t data1At;   // record offsets of the data arguments
    std::size_t data2At;
    std::size_t pathAt;     // record offset of the file path
    // A range may also appear in `in`, as cluster bytes 32 to 43 of BRQ_SaveImage do: they travel
    // to record offset 52 and are copied back from there. An empty list means the export leaves
    // the cluster as it was.
    std::vector<Move> out;  // cluster <- record, after the call
    // One signature for exports that differ in theirs. The lambdas in the table capture nothing,
    // so they convert to plain function pointers; each casts the cluster to its own type and drops
    // the arguments its export does not take.
    uint32_t (*call)(void* hDevice, void* data1, void* data2, void* cluster, const char* path);
};

// The camera library's x86 records: the same fields, 4-byte pointers and
// none of the 64-bit gaps. For each record, its x86 size and where each
// 64-bit offset the table names lies in it, written out from the x86 column
// of the record layouts.
struct X86Record {
    std::size_t size;
    std::map<std::size_t, std::size_t> at;  // 64-bit offset -> x86 offset
};

const std::map<std::string, X86Record>& X86Records() {
    // clang-format off
    static const X86Record kSave = {52, {{0, 0}, {8, 4}, {12, 8}, {16, 12}, {18, 14}, {24, 16}, {32, 20}, {36, 24},
                                         {40, 28}, {44, 32}, {48, 36}, {52, 40}}};
    static const std::map<std::string, X86Record> records = {
        {"VTR_SaveImageEx", kSave},
        {"VTR_SaveImageEx2", kSave},
        {"VTR_SaveImageToFile", {316, {{0, 0}, {8, 4}, {16, 8}, {20, 12}, {22, 14}, {24, 16}, {28, 20}, {32, 24},
                                       {288, 280}, {292, 284}}}},
        {"VTR_ConvertPixelType", {48, {{0, 0}, {2, 2}, {4, 4}, {8, 8}, {16, 12}, {20, 16}, {24, 20}, {32, 24},
                                       {36, 28}, {40, 32}}}},
        {"VTR_DisplayOneFrame", {36, {{0, 0}, {8, 4}, {16, 8}, {20, 12}, {22, 14}, {24, 16}, {28, 20}}}},
        {"VTR_StartRecord", {56, {{0, 0}, {4, 4}, {6, 6}, {8, 8}, {12, 12}, {16, 16}, {24, 20}, {32, 24}}}},
        {"VTR_InputOneFrame", {40, {{0, 0}, {8, 4}, {12, 8}}}},
        {"VTR_SavePointCloudData", {68, {{0, 0}, {4, 4}, {8, 8}, {16, 12}, {24, 16}, {32, 20}, {40, 24}, {44, 28},
                                         {48, 32}, {52, 36}}}},
        {"VTR_FileAccessRead", {136, {{0, 0}, {8, 4}, {16, 8}}}},
        {"VTR_FileAccessWrite", {136, {{0, 0}, {8, 4}, {16, 8}}}},
    };
    // clang-format on
    return records;
}

// The table for the x86 build: every record offset moved to its x86 place.
[[maybe_unused]] std::vector<ImageExport> ForX86(std::vector<ImageExport> exports) {
    for (ImageExport& e : exports) {
        const X86Record& r = X86Records().at(e.libraryFunction);
        const auto at = [&](std::size_t offset) { return offset == kNone ? kNone : r.at.at(offset); };
        e.recordSize = r.size;
        for (Move& m : e.in) {
            m.to = at(m.to);
        }
        for (Move& m : e.out) {
            m.from = at(m.from);
        }
        e.data1At = at(e.data1At);
        e.data2At = at(e.data2At);
        e.pathAt = at(e.pathAt);
    }
    return exports;
}

// The tables of the layouts, written out independently of the structs.
const std::vector<ImageExport>& Exports() {
    // One export to a group of rows, read against the layout tables: not reflowed.
    // clang-format off
    static const std::vector<ImageExport> exports = {
        {"BRQ_SaveImage", "VTR_SaveImageEx", false, 44, 64,
         {{8, 0, 4}, {12, 4, 4}, {16, 8, 2}, {18, 10, 2}, {36, 16, 4}, {40, 20, 4}, {44, 24, 4}, {48, 28, 4}, {52, 32, 12}},
         0, 24, kNone, {{12, 32, 4}, {32, 52, 12}},
         [](void*, void* d1, void* d2, void* c, const char*) {
             return BRQ_SaveImage(d1, d2, static_cast<HostSaveImageCluster*>(c));
         }},
        {"BRQ_SaveImageEx2", "VTR_SaveImageEx2", true, 44, 64,
         {{8, 0, 4}, {12, 4, 4}, {16, 8, 2}, {18, 10, 2}, {36, 16, 4}, {40, 20, 4}, {44, 24, 4}, {48, 28, 4}, {52, 32, 12}},
         0, 24, kNone, {{12, 32, 4}, {32, 52, 12}},
         [](void* h, void* d1, void* d2, void* c, const char*) {
             return BRQ_SaveImageEx2(h, d1, d2, static_cast<HostSaveImageCluster*>(c));
         }},
        {"BRQ_SaveImageToFile", "VTR_SaveImageToFile", true, 56, 328,
         {{0, 0, 4}, {16, 4, 4}, {20, 8, 2}, {22, 10, 2}, {24, 12, 4}, {28, 16, 4}, {288, 20, 4}, {292, 24, 32}},
         8, kNone, 32, {{24, 292, 32}},
         [](void* h, void* d1, void*, void* c, const char* path) {
             return BRQ_SaveImageToFile(h, d1, static_cast<HostSaveImageToFileCluster*>(c), path);
         }},
        {"BRQ_ConvertPixelType", "VTR_ConvertPixelType", true, 40, 56,
         {{0, 0, 2}, {2, 2, 2}, {4, 4, 4}, {16, 8, 4}, {20, 12, 4}, {36, 20, 4}, {40, 24, 16}},
         8, 24, kNone, {{16, 32, 4}, {24, 40, 16}},
         [](void* h, void* d1, void* d2, void* c, const char*) {
             return BRQ_ConvertPixelType(h, d1, d2, static_cast<HostPixelConvertCluster*>(c));
         }},
        {"BRQ_DisplayOneFrame", "VTR_DisplayOneFrame", true, 28, 48,
         {{16, 0, 4}, {20, 4, 2}, {22, 6, 2}, {24, 8, 4}, {28, 12, 16}},
         0, 8, kNone, {{12, 28, 16}},
         [](void* h, void* d1, void* d2, void* c, const char*) {
             return BRQ_DisplayOneFrame(h, d1, d2, static_cast<HostDisplayFrameCluster*>(c));
         }},
        {"BRQ_StartRecord", "VTR_StartRecord", true, 52, 64,
         {{0, 0, 4}, {4, 4, 2}, {6, 6, 2}, {8, 8, 4}, {12, 12, 4}, {16, 16, 4}, {32, 20, 32}},
         24, kNone, kNone, {},
         [](void* h, void* d1, void*, void* c, const char*) {
             return BRQ_StartRecord(h, d1, static_cast<const HostRecordingCluster*>(c));
         }},
        {"BRQ_InputOneFrame", "VTR_InputOneFrame", true, 36, 48,
         {{8, 0, 4}, {12, 4, 32}},
         0, kNone, kNone, {},
         [](void* h, void* d1, void*, void* c, const char*) {
             return BRQ_InputOneFrame(h, d1, static_cast<const HostInputFrameCluster*>(c));
         }},
        {"BRQ_SavePointCloudData", "VTR_SavePointCloudData", true, 60, 88,
         {{0, 0, 4}, {4, 4, 4}, {8, 8, 4}, {24, 12, 4}, {40, 16, 4}, {48, 24, 4}, {52, 28, 32}},
         16, 32, kNone, {{20, 44, 4}, {28, 52, 32}},
         [](void* h, void* d1, void* d2, void* c, const char*) {
             return BRQ_SavePointCloudData(h, d1, d2, static_cast<HostPointCloudCluster*>(c));
         }},
        {"BRQ_FileAccessRead", "VTR_FileAccessRead", true, 128, 144,
         {{16, 0, 128}},
         0, 8, kNone, {},
         [](void* h, void* d1, void* d2, void* c, const char*) {
             return BRQ_FileAccessRead(h, d1, d2, static_cast<const HostFileAccessCluster*>(c));
         }},
        // Writing hands the library exactly the request that reading does.
        {"BRQ_FileAccessWrite", "VTR_FileAccessWrite", true, 128, 144,
         {{16, 0, 128}},
         0, 8, kNone, {},
         [](void* h, void* d1, void* d2, void* c, const char*) {
             return BRQ_FileAccessWrite(h, d1, d2, static_cast<const HostFileAccessCluster*>(c));
         }},
    };
    // clang-format on
#if BRQ_ABI_X86
    static const std::vector<ImageExport> x86 = ForX86(exports);
    return x86;
#else
    return exports;
#endif
}

// Lies outside the range of cluster bytes, which run from 0x40 to at most 0xBF, so a guard byte
// cannot be mistaken for one of them.
constexpr uint8_t kGuard = 0xEE;
// A multiple of 8, so the cluster behind it keeps the alignment of the array and can be cast to
// the host structs.
constexpr std::size_t kLead = 16;
constexpr std::size_t kTrail = 32;

// A host cluster whose every byte is distinct (0x40 + offset), between
// guard bytes.
struct HostCluster {
    // 128 is the largest clusterSize in the table, that of the file access rows. A smaller cluster
    // has more guard behind it: one of 28 bytes is followed by 100 + 32.
    alignas(8) uint8_t bytes[kLead + 128 + kTrail];
    std::size_t size;

    explicit HostCluster(std::size_t clusterSize) : size(clusterSize) {
        std::memset(bytes, kGuard, sizeof bytes);
        for (std::size_t i = 0; i < size; ++i) {
            bytes[kLead + i] = static_cast<uint8_t>(0x40 + i);
        }
    }
    uint8_t* cluster() { return bytes + kLead; }
    // Includes both guards, so cluster offset n is found at kLead + n. Comparing two of these
    // snapshots also catches writes just before or after the cluster.
    Bytes all() const { return Bytes(bytes, sizeof bytes); }
};

// Pass-through values that no cluster byte resembles.
void* const kHandle = reinterpret_cast<void*>(uintptr_t{BRQ_ABI(0x0000'7F11'2233'4450, 0x7F11'4450)});
void* const kData1 = reinterpret_cast<void*>(uintptr_t{BRQ_ABI(0x0000'7E55'6677'8890, 0x7E55'8890)});
void* const kData2 = reinterpret_cast<void*>(uintptr_t{BRQ_ABI(0x0000'7D99'AABB'CCD0, 0x7D99'CCD0)});

Bytes ExpectedRecord(const ImageExport& e, const uint8_t* cluster, const std::string& path) {
    Bytes want(e.recordSize);  // unnamed bytes and alignment gaps: zero
    for (const Move& m : e.in) {
        want.raw(m.to, cluster + m.from, m.width);
    }
    if (e.data1At != kNone) {
        want.raw(e.data1At, &kData1, sizeof kData1);
    }
    if (e.data2At != kNone) {
        want.raw(e.data2At, &kData2, sizeof kData2);
    }
    if (e.pathAt != kNone) {
        want.text(e.pathAt, path);
    }
    return want;
}

// The host's memory after the call: its own bytes, except the outputs,
// which hold the record as the library left it.
Bytes ExpectedHostMemory(const ImageExport& e, const Bytes& before, const uint8_t* recordAfter) {
    Bytes want = before;
    for (const Move& m : e.out) {
        // The table counts from the start of the cluster, the snapshot from the start of the
        // guard. For {12, 32, 4} record bytes 32 to 35 land at 16 + 12 = 28.
        want.raw(kLead + m.to, recordAfter + m.from, m.width);
    }
    return want;
}

uint32_t Call(const ImageExport& e, HostCluster& host, const char* path = kPath) {
    return e.call(kHandle, kData1, kData2, host.cluster(), path);
}

TEST(ImageExports, LibraryReceivesTheClusterByPositionAndTheArgumentsInTheirSlots) {
    for (const ImageExport& e : Exports()) {
        SCOPED_TRACE(e.name);
        // A fresh scope for each row, so the call count starts from zero and CallAt(0) is this
        // row's call.
        vsim::ScriptScope script;
        vsim::Reply reply;
        reply.status = 0x80000123u;
        vsim::Push(reply);
        HostCluster host(e.clusterSize);
        // Taken before the call because it serves twice: as the source of the expected record and
        // as the base of the expected host memory.
        const Bytes before = host.all();

        EXPECT_EQ(Call(e, host), 0x80000123u) << "the library's status, unchanged";

        // An ASSERT, because CallAt(0) below has nothing to refer to if the library was not
        // called.
        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        EXPECT_STREQ(call.function, e.libraryFunction);
        ASSERT_EQ(call.argCount, e.takesHandle ? 2u : 1u);
        if (e.takesHandle) {
            EXPECT_EQ(call.args[0], reinterpret_cast<uintptr_t>(kHandle));
        }
        const Bytes got(call.record, call.recordSize);
        const Bytes want = ExpectedRecord(e, before.bytes().data() + kLead, kPath);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());

        // The library wrote nothing: outputs come back as the zero it was
        // handed, reserved words as the host's own bytes.
        const Bytes after = host.all();
        // For BRQ_SaveImage cluster bytes 12 to 15 go from 0x4C..0x4F to zero, while bytes 32 to
        // 43 come back as the same 0x60..0x6B that went in.
        const Bytes wantHost = ExpectedHostMemory(e, before, call.record);
        EXPECT_EQ(after, wantHost) << "differs at " << DiffOffsets(after.bytes(), wantHost.bytes());
    }
}

TEST(ImageExports, OnlyTheNamedOutputsComeBackWhateverTheStatus) {
    for (const ImageExport& e : Exports()) {
        // Both statuses must give the same host memory: the copy back does not depend on success.
        for (uint32_t status : {0u, 0x80000006u}) {
            SCOPED_TRACE(std::string(e.name) + (status == 0 ? ", success" : ", failure"));
            vsim::ScriptScope script;
            // The library rewrites every byte of its record, outputs,
            // reserved words and everything else alike.
            vsim::Reply reply;
            reply.status = status;
            reply.patchOffset = 0;
            reply.patchLength = static_cast<uint32_t>(e.recordSize);
            for (std::size_t k = 0; k < e.recordSize; ++k) {
                // Wraps past 0xFF, so record byte 64 gets 0x00. In the ranges the table copies
                // back, the values stay outside 0x40 to 0xBF, so an output that was not copied
                // cannot pass for one that was.
                reply.patch[k] = static_cast<uint8_t>(0xC0 + k);
            }
            vsim::Push(reply);
            HostCluster host(e.clusterSize);
            const Bytes before = host.all();

            EXPECT_EQ(Call(e, host), status);
            const Bytes after = host.all();
            // The patch starts at offset 0 and covers the whole record, so it can stand for the
            // record after the call, with the same offsets.
            const Bytes want = ExpectedHostMemory(e, before, reply.patch);
            EXPECT_EQ(after, want) << "differs at " << DiffOffsets(after.bytes(), want.bytes());
            if (e.out.empty()) {
                EXPECT_EQ(after, before) << "a cluster the export only reads";
            }
        }
    }
}

TEST(ImageExports, NullClusterIsRefusedBeforeTheLibrary) {
    // The path points at an unreadable page: a null cluster must leave it unread.
    brqtest::FencedBuffer fence(0);
    ASSERT_TRUE(fence.ok());
    char* nowhere = reinterpret_cast<char*>(fence.Tail(0));
    for (const ImageExport& e : Exports()) {
        SCOPED_TRACE(e.name);
        vsim::ScriptScope script;
        // The handle and data arguments are the usual ones, which leaves the null cluster as the
        // reason for the refusal, also for the exports that take no path.
        EXPECT_EQ(e.call(kHandle, kData1, kData2, nullptr, nowhere), ERR_INVALID_PARAMETER);
        EXPECT_EQ(vsim::CallCount(), 0u);
    }
}

TEST(SaveImageToFile, PathFitsWholeOrIsRefused) {
    // Found by position in the table; the name check below stops the test if rows are inserted or
    // reordered.
    const ImageExport& e = Exports()[2];
    ASSERT_STREQ(e.name, "BRQ_SaveImageToFile");
    struct Case {
        const char* what;
        std::size_t characters;
        bool terminated;  // a zero follows the characters; otherwise the next byte is unreadable
        bool accepted;
    };
    const Case cases[] = {
        {"empty", 0, true, true},
        {"255 characters, the zero its last readable byte", 255, true, true},
        {"256 characters, the 257th byte unreadable", 256, false, false},
        {"256 characters and a zero", 256, true, false},
        {"300 characters and a zero", 300, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vsim::ScriptScope script;
        // Exactly the bytes the callee may read: 256 for the unterminated case, 1 for the empty
        // path, which is just its zero.
        const std::size_t bytes = c.characters + (c.terminated ? 1 : 0);
        brqtest::FencedBuffer fence(bytes);
        ASSERT_TRUE(fence.ok());
        // Places the path against the end of the readable memory, so reading one byte beyond it
        // faults instead of passing unnoticed.
        char* memory = reinterpret_cast<char*>(fence.Tail(bytes));
        std::string text;
        for (std::size_t i = 0; i < c.characters; ++i) {
            text += static_cast<char>('a' + i % 26);
        }
        std::memcpy(memory, text.data(), text.size());
        if (c.terminated) {
            memory[c.characters] = '\0';
        }
        HostCluster host(e.clusterSize);
        const Bytes before = host.all();

        const uint32_t status = Call(e, host, memory);
        if (!c.accepted) {
            EXPECT_EQ(status, ERR_INVALID_PARAMETER);
            EXPECT_EQ(vsim::CallCount(), 0u);
            // A refusal leaves even the outputs alone; they are not cleared first.
            EXPECT_EQ(host.all(), before);
            continue;
        }
        EXPECT_EQ(status, 0u);
        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        const Bytes got(call.record, call.recordSize);
        const Bytes want = ExpectedRecord(e, before.bytes().data() + kLead, text);
        EXPECT_EQ(got, want) << "differs at " << DiffOffsets(got.bytes(), want.bytes());
    }

    // The null path needs a scope of its own, as those in the loop have ended. It cannot be a row
    // above, where each case builds its text in memory.
    vsim::ScriptScope script;
    HostCluster host(e.clusterSize);
    const Bytes before = host.all();
    EXPECT_EQ(Call(e, host, nullptr), ERR_INVALID_PARAMETER) << "null path";
    EXPECT_EQ(vsim::CallCount(), 0u);
    EXPECT_EQ(host.all(), before);
}

TEST(StartRecord, TheFloatArrivesAsItsBits) {
    const ImageExport& e = Exports()[5];
    ASSERT_STREQ(e.name, "BRQ_StartRecord");
    // Bit patterns rather than float values, because loading a signalling NaN as a float may quiet
    // it on some processors, and == cannot tell -0 from 0 or match a NaN.
    const uint32_t floats[] = {
        0xC0200000u,  // -2.5
        0x7F800000u,  // +infinity
        0xFF800000u,  // -infinity
        0x7FC12345u,  // quiet NaN with a payload
        0x7F812345u,  // signalling NaN with a payload
        0x80000000u,  // -0
    };
    for (uint32_t bits : floats) {
        SCOPED_TRACE(bits);
        vsim::ScriptScope script;
        HostCluster host(e.clusterSize);
        // The float sits at offset 8 in both the cluster and the record, by the row's {8, 8, 4}.
        // Written with memcpy, it does not pass through a float here either.
        std::memcpy(host.cluster() + 8, &bits, 4);
        const Bytes before = host.all();
        EXPECT_EQ(Call(e, host), 0u);
        ASSERT_EQ(vsim::CallCount(), 1u);
        const vsim::Call& call = vsim::CallAt(0);
        uint32_t arrived = 0;
        std::memcpy(&arrived, call.record + 8, 4);
        EXPECT_EQ(arrived, bits);
        // Checks that the other fields arrive too. The path is unused, as this row has no slot for
        // it.
        EXPECT_EQ(Bytes(call.record, call.recordSize), ExpectedRecord(e, before.bytes().data() + kLead, ""));
    }
}

}  // namespace
