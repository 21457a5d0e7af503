// The table of handles behind every host_sim handle, and the memory
// manager's steady-state answers over it, inline so that the exported
// functions stay a few instructions.
//
// A handle is the address of one slot of kSlots pointer slots, static and so
// at a fixed address for the life of the process; the slot holds the block
// pointer. Parallel arrays keep each slot's state (its generation, and
// whether it is live) and the Block it owns. A handle is recognised by its
// address alone: inside the slots, on a slot boundary, and live. Slots are
// taken and given back under one lock; the state is atomic, so a check takes
// no lock.
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host_sim/host_memory.h"

namespace hostsim::table {

inline constexpr std::size_t kSlots = std::size_t{1} << 20;

// Bit 0: live. Above it: how often the slot has been given back, so that an
// owner can tell its handle from a later one in the same slot.
inline constexpr uint32_t kLive = 1;

struct SlotOwner {
    std::atomic<Block*> block;  // owned; null for a handle without a block. Set under the lock
    uint32_t nextFree;          // the free list, under the lock
};

// Inside the executable, never looked up from elsewhere: addressed directly.
#if defined(_WIN32)
#  define HOSTSIM_TABLE_DATA
#else
#  define HOSTSIM_TABLE_DATA __attribute__((visibility("hidden")))
#endif
extern HOSTSIM_TABLE_DATA void* gSlots[kSlots];
extern HOSTSIM_TABLE_DATA std::atomic<uint32_t> gStates[kSlots];
extern HOSTSIM_TABLE_DATA SlotOwner gOwners[kSlots];

// The slot `handle` names, or kSlots or more when it names none. Never
// reads it. Rotated by the slot size, an address between two slots has
// high bits set and so falls out of range with every address outside.
inline std::size_t SlotOf(const void* handle) {
    const uintptr_t offset = reinterpret_cast<uintptr_t>(handle) - reinterpret_cast<uintptr_t>(&gSlots[0]);
    constexpr int kSlotBits = std::countr_zero(sizeof(void*));  // 3 on a 64-bit host, 2 in 32 bits
    return std::rotr(offset, kSlotBits);
}

inline bool IsLive(const void* handle) {
    const std::size_t slot = SlotOf(handle);
    return slot < kSlots && (gStates[slot].load(std::memory_order_acquire) & kLive) != 0;
}

// Each aborts the process, naming the handle. They are declared to return,
// so that the checks below reach them by a jump and need no frame of their
// own.
uint64_t NotLive(const void* handle);
uint64_t NoBlock(const void* handle);
uint64_t HeaderOverwritten(const void* handle);

// `answer` of the reported size of a live handle's block, read straight from
// the header before the block as 64 bits; every other handle aborts.
template <typename Answer>
inline uint64_t WithReportedSize(const void* handle, Answer answer) {
    if (!IsLive(handle)) {
        return NotLive(handle);
    }
    const uint8_t* block = static_cast<const uint8_t*>(*static_cast<void* const*>(handle));
    if (block == nullptr) {
        return NoBlock(handle);
    }
    uint64_t header[2];
    std::memcpy(header, block - kBlockHeaderBytes, sizeof header);
    if (header[0] != kBlockMark) {
        return HeaderOverwritten(handle);
    }
    return answer(header[1]);
}

inline uint64_t ReportedSize(const void* handle) {
    return WithReportedSize(handle, [](uint64_t size) { return size; });
}

}  // namespace hostsim::table
