// The emulated host memory itself: its memory manager as a library finds it
// in the process and as LabVIEW's behaves (a handle known by its address
// alone, every resize a move, blocks poisoned once given up, refusals on
// demand, LabVIEW's release of an array and its strings), the table of
// handles from many threads at once, and the fence behind a block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host_sim/host_memory.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace {

using hostsim::Placement;

// Looked up by name in the process, as a library loaded into it does.
template <typename Function>
Function Exported(const char* name) {
#if defined(_WIN32)
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(nullptr), name)));
#else
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
#endif
}

// The whole return register: the answer in the low half, the callee's
// pattern in the upper half.
using SizeQuery = uint64_t (*)(const void*);
using Check = int32_t (*)(const void*);
using Resize = int32_t (*)(void*, std::size_t);
using Make = void* (*)(std::size_t);
using Dispose = int32_t (*)(void*);

uint8_t* BlockOf(const void* handle) { return *static_cast<uint8_t* const*>(handle); }

bool AllBytes(const uint8_t* p, std::size_t n, uint8_t value) {
    return std::all_of(p, p + n, [value](uint8_t b) { return b == value; });
}

// A value that is no handle of the table: a pointer to a real host_sim
// block, as a host that builds its handles by hand passes.
struct HandMadeHandle {
    hostsim::Block block{8, Placement::Heap};
    uint8_t* pointer = block.data();
    void* handle() { return &pointer; }
};

// The query answers as LabVIEW's older header declares it: an int32 in the
// low half of the return register, and a pattern above it that a caller
// reading 64 bits would take for gigabytes.
TEST(MemoryManager, AnswersEachBlockSizeAsAnInt32) {
    const auto query = Exported<SizeQuery>("DSGetHandleSize");
    ASSERT_NE(query, nullptr) << "the executable does not export DSGetHandleSize";
    constexpr uint64_t kUpperHalf = 0x5A5A5A5A00000000u;
    for (const Placement placement : {Placement::Heap, Placement::Fenced}) {
        hostsim::String empty("", placement);
        hostsim::String text("seven b", placement);
        hostsim::Array array(3, 136, 0, placement);
        EXPECT_EQ(query(empty.handle()), kUpperHalf | 4u);
        EXPECT_EQ(query(text.handle()), kUpperHalf | 11u);
        EXPECT_EQ(query(array.handle()), kUpperHalf | (hostsim::kElementsAt + 3 * 136));

        // What the size fields claim does not change what the manager knows.
        text.ClaimLength(1000);
        array.ClaimDimSize(1000);
        EXPECT_EQ(query(text.handle()), kUpperHalf | 11u);
        EXPECT_EQ(query(array.handle()), kUpperHalf | (hostsim::kElementsAt + 3 * 136));

        array.block().ReportSize(7);
        EXPECT_EQ(query(array.handle()), kUpperHalf | 7u);
        EXPECT_EQ(hostsim::HandleSize32(array.handle()), 7);
        array.block().ReportSize(static_cast<std::size_t>(-8));
        EXPECT_EQ(static_cast<int32_t>(query(array.handle()) & 0xFFFFFFFFu), -8);
        EXPECT_EQ(hostsim::HandleSize32(array.handle()), -8);
    }
}

// The check decides from the address alone: an address in a no-access page,
// one that was never mapped, one between two slots, a disposed handle. Each
// would fault or mislead if it were read. A handle without a block is live.
TEST(MemoryManager, CheckNeverReadsItsArgument) {
    const auto exported = Exported<Check>("DSCheckHandle");
    ASSERT_NE(exported, nullptr);
    const hostsim::Block fence(0, Placement::Fenced);  // its data is the no-access page
    hostsim::String live("abc");
    const hostsim::Handle withoutBlock = hostsim::Handle::WithoutBlock();
    void* disposed = hostsim::NewHandle(4);  // its slot stays free: nothing is made after it
    hostsim::DisposeHandle(disposed);
    HandMadeHandle handMade;
    const struct {
        const char* what;
        const void* handle;
        int32_t answer;
    } cases[] = {
        {"a live string", live.handle(), 0},
        {"a live handle without a block", withoutBlock.get(), 0},
        {"null", nullptr, 3},
        {"a no-access page", fence.data(), 3},
        {"an address never mapped", reinterpret_cast<const void*>(uintptr_t{0xC0A80101}), 3},
        {"between two slots", reinterpret_cast<const uint8_t*>(live.handle()) + 1, 3},
        {"a disposed handle", disposed, 3},
        {"a handle made by hand", handMade.handle(), 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hostsim::CheckHandle(c.handle), c.answer) << c.what;
        EXPECT_EQ(exported(c.handle), c.answer) << c.what;
    }
}

#if !defined(_WIN32)
// Size, resize and dispose abort on anything but a live handle, as
// LabVIEW's do; the size query also on a handle without a block.
TEST(MemoryManagerDeath, AbortsOnAHandleItDoesNotKnow) {
    const auto query = Exported<SizeQuery>("DSGetHandleSize");
    const auto resize = Exported<Resize>("DSSetHandleSize");
    const auto dispose = Exported<Dispose>("DSDisposeHandle");
    ASSERT_TRUE(query != nullptr && resize != nullptr && dispose != nullptr);
    HandMadeHandle handMade;
    const hostsim::Handle withoutBlock = hostsim::Handle::WithoutBlock();
    void* disposed = hostsim::NewHandle(4);  // its slot stays free: nothing is made after it
    hostsim::DisposeHandle(disposed);
    void* const unknown[] = {handMade.handle(), disposed, reinterpret_cast<void*>(uintptr_t{0xC0A80101}), nullptr};
    for (void* h : unknown) {
        SCOPED_TRACE(h);
        EXPECT_DEATH(hostsim::HandleSize32(h), "not a live handle");
        EXPECT_DEATH(query(h), "not a live handle");
        EXPECT_DEATH(hostsim::SetHandleSize(h, 8), "not a live handle");
        EXPECT_DEATH(resize(h, 8), "not a live handle");
        EXPECT_DEATH(hostsim::DisposeHandle(h), "not a live handle");
        EXPECT_DEATH(dispose(h), "not a live handle");
    }
    EXPECT_DEATH(hostsim::HandleSize32(withoutBlock.get()), "has no block");
    EXPECT_DEATH(query(withoutBlock.get()), "has no block");
}
#endif

// Every resize moves, shrinking, keeping or growing, in the placement the
// block had: the old bytes that fit come along, the new ones are not zero,
// the manager reports the new size, and the old block is poisoned, so that
// a write through a stale block pointer shows. A handle without a block
// gets a fenced one.
TEST(MemoryManager, EveryResizeMovesAndPoisonsTheOldBlock) {
    const auto resize = Exported<Resize>("DSSetHandleSize");
    ASSERT_NE(resize, nullptr);
    hostsim::FlushQuarantine();
    for (const Placement placement : {Placement::Heap, Placement::Fenced}) {
        for (const std::size_t size : {std::size_t{2}, std::size_t{9}, std::size_t{40}}) {
            SCOPED_TRACE(std::to_string(size) + (placement == Placement::Heap ? " heap" : " fenced"));
            hostsim::String s("hello", placement);  // 9 bytes: length and text
            const std::vector<uint8_t> before(BlockOf(s.handle()), BlockOf(s.handle()) + 9);
            uint8_t* old = BlockOf(s.handle());
            ASSERT_EQ(resize(s.handle(), size), 0);
            uint8_t* moved = BlockOf(s.handle());
            EXPECT_NE(moved, old);
            EXPECT_EQ(hostsim::HandleSize(s.handle()), size);
            EXPECT_EQ(s.block().size(), size);
            EXPECT_EQ(s.block().placement(), placement);
            const std::size_t kept = std::min<std::size_t>(size, 9);
            EXPECT_EQ(std::vector<uint8_t>(moved, moved + kept),
                      std::vector<uint8_t>(before.data(), before.data() + kept));
            if (size > 9) {
                EXPECT_TRUE(AllBytes(moved + 9, size - 9, hostsim::kUnsetByte));
            }
            EXPECT_TRUE(AllBytes(old, 9, hostsim::kPoisonByte));
            EXPECT_TRUE(hostsim::QuarantineIntact());
            old[3] = 0;
            EXPECT_FALSE(hostsim::QuarantineIntact()) << "a write into the old block";
            hostsim::FlushQuarantine();
            EXPECT_TRUE(hostsim::QuarantineIntact());
        }
    }
    const hostsim::Handle empty = hostsim::Handle::WithoutBlock();
    ASSERT_EQ(hostsim::SetHandleSize(empty.get(), 6), 0);
    ASSERT_NE(empty.block(), nullptr);
    EXPECT_EQ(empty.block()->placement(), Placement::Fenced);
    EXPECT_TRUE(AllBytes(BlockOf(empty.get()), 6, hostsim::kUnsetByte));
    EXPECT_EQ(hostsim::HandleSize32(empty.get()), 6);
}

// A new handle's block holds unset bytes, not zeros, and ends at a fence; a
// disposed one's block is poisoned like a resized one's. Both count on the
// thread that made and ended them.
TEST(MemoryManager, NewHandlesAreUnsetAndCountedUntilDisposed) {
    const auto make = Exported<Make>("DSNewHandle");
    const auto dispose = Exported<Dispose>("DSDisposeHandle");
    ASSERT_TRUE(make != nullptr && dispose != nullptr);
    hostsim::FlushQuarantine();
    const std::size_t start = hostsim::LiveHandleCount();
    void* h = make(12);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(hostsim::LiveHandleCount(), start + 1);
    EXPECT_EQ(hostsim::CheckHandle(h), 0);
    EXPECT_EQ(hostsim::HandleSize32(h), 12);
    uint8_t* block = BlockOf(h);
    EXPECT_TRUE(AllBytes(block, 12, hostsim::kUnsetByte));
#if !defined(_WIN32)
    EXPECT_DEATH(block[12] = 1, "") << "the byte after a new block faults";
#endif
    EXPECT_EQ(dispose(h), 0);
    EXPECT_EQ(hostsim::LiveHandleCount(), start);
    EXPECT_EQ(hostsim::CheckHandle(h), 3);
    EXPECT_TRUE(AllBytes(block, 12, hostsim::kPoisonByte));
    block[0] = 'x';
    EXPECT_FALSE(hostsim::QuarantineIntact()) << "a write into a disposed block";
    hostsim::FlushQuarantine();
}

// The nth request from now is refused, and only on the calling thread: a
// refused resize leaves the handle as it was, a refused new handle is null.
TEST(MemoryManager, RefusesTheNthRequestOnItsThread) {
    hostsim::String s("abc");
    const auto request = [&s](bool resize) -> bool {
        if (resize) {
            return hostsim::SetHandleSize(s.handle(), s.block().size() + 1) == 0;
        }
        void* h = hostsim::NewHandle(4);
        if (h != nullptr) {
            hostsim::DisposeHandle(h);
        }
        return h != nullptr;
    };
    const struct {
        const char* what;
        bool onward;  // RefuseGrowthFrom
        std::vector<bool> granted;
    } cases[] = {
        {"the first", false, {false, true, true, true}},
        {"the third", false, {true, true, false, true}},
        {"from the second on", true, {true, false, false, false}},
    };
    for (const auto& c : cases) {
        for (const bool resize : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (resize ? ", resizing" : ", new handles"));
            const int nth =
                static_cast<int>(std::find(c.granted.begin(), c.granted.end(), false) - c.granted.begin()) + 1;
            if (c.onward) {
                hostsim::RefuseGrowthFrom(nth);
            } else {
                hostsim::RefuseGrowth(nth);
            }
            for (const bool granted : c.granted) {
                const uint8_t* block = BlockOf(s.handle());
                const std::size_t size = s.block().size();
                const std::string bytes = s.allocatedBytes();
                EXPECT_EQ(request(resize), granted);
                if (!granted && resize) {
                    EXPECT_EQ(BlockOf(s.handle()), block);
                    EXPECT_EQ(s.block().size(), size);
                    EXPECT_EQ(s.allocatedBytes(), bytes);
                }
            }
            std::thread other([] {
                void* h = hostsim::NewHandle(4);
                EXPECT_NE(h, nullptr) << "another thread is not refused";
                hostsim::ReleaseAsLabVIEW(static_cast<HostString>(h));
            });
            other.join();
            hostsim::RefuseGrowth(0);
        }
    }
    EXPECT_EQ(hostsim::SetHandleSize(s.handle(), SIZE_MAX), 2) << "more than memory holds";
    EXPECT_EQ(hostsim::NewHandle(SIZE_MAX), nullptr) << "more than memory holds";
    EXPECT_EQ(hostsim::SetHandleSize(s.handle(), 2), 0) << "refusals end with RefuseGrowth(0)";
    hostsim::FlushQuarantine();
}

// LabVIEW's release of an array of clusters that hold strings: every string
// handle in elements [0, dimSize) once, then the array; the objects that
// made them then leave their slots alone, and the count is back.
TEST(MemoryManager, ReleaseAsLabVIEWDisposesEveryStringOnceThenTheArray) {
    constexpr std::size_t kStride = 24;  // two string slots and 8 bytes of number
    const std::size_t start = hostsim::LiveHandleCount();
    std::vector<void*> handles;
    {
        hostsim::Array array(4, kStride, 0);
        std::vector<std::unique_ptr<hostsim::String>> strings;
        for (std::size_t i = 0; i < 3; ++i) {
            for (const std::size_t at : {std::size_t{0}, std::size_t{16}}) {
                if (i == 1 && at == 16) {
                    continue;  // a null string
                }
                strings.push_back(std::make_unique<hostsim::String>("text"));
                const HostString h = strings.back()->handle();
                std::memcpy(array.element(i) + at, &h, sizeof h);
                handles.push_back(h);
            }
        }
        // Past dimSize, a value the walk must not reach.
        const auto wild = uintptr_t{0xC0A80101};
        std::memcpy(array.element(3), &wild, sizeof wild);
        array.ClaimDimSize(3);
        handles.push_back(array.handle());
        EXPECT_EQ(hostsim::LiveHandleCount(), start + 6);
        hostsim::ReleaseAsLabVIEW(array.handle(), kStride, {0, 16});
        EXPECT_EQ(hostsim::LiveHandleCount(), start);
        for (void* h : handles) {
            EXPECT_EQ(hostsim::CheckHandle(h), 3);
        }
        hostsim::String single("one");
        hostsim::ReleaseAsLabVIEW(single.handle());
        EXPECT_EQ(hostsim::CheckHandle(single.handle()), 3);
    }
    EXPECT_EQ(hostsim::LiveHandleCount(), start);
    hostsim::ReleaseAsLabVIEW(static_cast<HostArray>(nullptr), kStride, {0});
    hostsim::FlushQuarantine();
}

#if !defined(_WIN32)
// A string slot that holds anything but a live handle is a fault: a handle
// two slots share, a wild value; and so is a dimSize the block does not hold.
TEST(MemoryManagerDeath, ReleaseAsLabVIEWAbortsOnASlotThatHoldsNoLiveHandle) {
    const auto put = [](hostsim::Array& array, std::size_t i, const void* value) {
        std::memcpy(array.element(i), &value, sizeof value);
    };
    hostsim::String s("shared");
    hostsim::Array twice(2, 8, 0);
    put(twice, 0, s.handle());
    put(twice, 1, s.handle());
    EXPECT_DEATH(hostsim::ReleaseAsLabVIEW(twice.handle(), 8, {0}), "element 1, offset 0");
    hostsim::Array wild(1, 8, 0);
    put(wild, 0, reinterpret_cast<const void*>(uintptr_t{0xC0A80101}));
    EXPECT_DEATH(hostsim::ReleaseAsLabVIEW(wild.handle(), 8, {0}), "not a live handle");
    hostsim::Array overclaimed(1, 8, 0);
    overclaimed.ClaimDimSize(2);
    EXPECT_DEATH(hostsim::ReleaseAsLabVIEW(overclaimed.handle(), 8, {0}), "dimSize its block does not hold");
}
#endif

// A slot freed by someone else and given to a new handle belongs to that
// handle: the object that made the first one must not dispose it.
TEST(MemoryManager, AnOwnerLeavesItsSlotAloneOnceAnotherHandleHasIt) {
    void* reused = nullptr;
    {
        hostsim::String s("mine");
        hostsim::DisposeHandle(s.handle());  // as the library does when it lowers an array
        reused = hostsim::NewHandle(4);
        ASSERT_EQ(reused, static_cast<void*>(s.handle())) << "the freed slot is given out next";
    }
    EXPECT_EQ(hostsim::CheckHandle(reused), 0);
    EXPECT_EQ(hostsim::HandleSize32(reused), 4);
    {
        hostsim::Handle first(4, Placement::Heap);
        void* slot = first.get();
        hostsim::DisposeHandle(slot);
        hostsim::Handle second(8, Placement::Heap);
        ASSERT_EQ(second.get(), slot);
        EXPECT_FALSE(first.live());
        EXPECT_EQ(first.block(), nullptr);
        first = hostsim::Handle();  // drops nothing: the slot is second's
        EXPECT_TRUE(second.live());
        EXPECT_EQ(hostsim::HandleSize32(slot), 8);
    }
    hostsim::DisposeHandle(reused);
    hostsim::FlushQuarantine();
}

// Sixteen threads make, resize, check and end handles at once, each writing
// its own mark into its blocks: no two threads ever hold the same slot, and
// each thread's count comes back to where it started.
TEST(HandleTable, SixteenThreadsAtOnce) {
    constexpr unsigned kThreads = 16;
    constexpr unsigned kRounds = 300;
    constexpr std::size_t kHeld = 8;
    std::latch start(kThreads);
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const std::size_t count = hostsim::LiveHandleCount();
            const auto mark = static_cast<uint8_t>(t + 1);
            const auto fail = [&](const std::string& what) {
                if (failures[t].empty()) {
                    failures[t] = what;
                }
            };
            start.arrive_and_wait();
            for (unsigned round = 0; round < kRounds; ++round) {
                std::vector<void*> held;
                std::vector<std::unique_ptr<hostsim::String>> strings;
                for (std::size_t k = 0; k < kHeld; ++k) {
                    void* h = hostsim::NewHandle(4 + k);
                    std::memset(BlockOf(h), mark, 4 + k);
                    held.push_back(h);
                    strings.push_back(
                        std::make_unique<hostsim::String>(static_cast<uint32_t>(k), static_cast<char>(mark),
                                                          k % 2 == 0 ? Placement::Heap : Placement::Fenced));
                }
                for (std::size_t k = 0; k < kHeld; ++k) {
                    if (hostsim::SetHandleSize(held[k], 16 + k) != 0 || hostsim::CheckHandle(held[k]) != 0 ||
                        !AllBytes(BlockOf(held[k]), 4 + k, mark) ||
                        hostsim::HandleSize32(held[k]) != static_cast<int32_t>(16 + k)) {
                        fail("a handle made on this thread changed under it");
                    }
                    if (strings[k]->allocatedBytes() != std::string(k, static_cast<char>(mark))) {
                        fail("a string made on this thread changed under it");
                    }
                }
                for (std::size_t k = 0; k < kHeld; k += 2) {
                    hostsim::DisposeHandle(held[k]);
                    hostsim::ReleaseAsLabVIEW(strings[k]->handle());
                }
                for (std::size_t k = 1; k < kHeld; k += 2) {
                    hostsim::DisposeHandle(held[k]);
                }
            }
            if (hostsim::LiveHandleCount() != count) {
                fail("the live count did not come back");
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (unsigned t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], "") << "thread " << t;
    }
    hostsim::FlushQuarantine();
}

// An array block as LabVIEW lays it out: the int32 count, then (on a 64-bit
// host) padding that LabVIEW does not set, then the elements.
TEST(HostArray, CountThenUnsetPaddingThenElements) {
    hostsim::Array array(2, 16, 0x5A);
    const std::vector<uint8_t> bytes = array.snapshot();
    ASSERT_EQ(bytes.size(), BRQ_ABI(40u, 36u));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
              BRQ_ABI((std::vector<uint8_t>{2, 0, 0, 0, 0xAB, 0xAB, 0xAB, 0xAB}),
                      (std::vector<uint8_t>{2, 0, 0, 0, 0x5A, 0x5A, 0x5A, 0x5A})));
    EXPECT_EQ(array.dimSize(), 2);
    EXPECT_EQ(array.element(1)[15], 0x5A);
}

// A fenced block ends exactly at the fence: the first byte past it faults,
// whatever the block's size.
TEST(FencedBlock, EndsAtAPageThatMayNotBeTouched) {
    hostsim::String text("abc");  // 7 bytes
    EXPECT_TRUE(text.intact());
    hostsim::Array array(2, 16, 0x5A);
#if !defined(_WIN32)
    EXPECT_DEATH(text.block().data()[7] = 1, "") << "the byte after the string block faults";
    EXPECT_DEATH(array.element(2)[0] = 1, "") << "the byte after the array block faults";
#endif
}

TEST(FencedBlock, ReusedMappingsStartAfresh) {
    for (int round = 0; round < 3; ++round) {
        hostsim::String text(5, 'x');
        EXPECT_EQ(text.allocatedBytes(), "xxxxx");
        EXPECT_EQ(text.length(), 5u);
        EXPECT_EQ(text.block().reportedSize(), 9u);
        EXPECT_TRUE(text.intact());
        text.block().ReportSize(1);
    }
}

}  // namespace
