// Host memory for the fuzzers: host_sim blocks, each a heap block of exactly
// the bytes the input asks for, so that the address sanitizer reports a
// byte read or written past it. Making a thousand host strings anew for
// every input cost far more than the exports' own work, so string blocks
// are kept from one input to the next and handed out again.
//
// The input also draws how the host's memory manager answers: not at all,
// truthfully over numbers that tell the truth, or over blocks whose length
// and count fields claim more than the block holds (or that it reports
// smaller than they are).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "brisquel.h"
#include "fuzz_input.h"
#include "host_rules.h"
#include "host/memory_manager.h"
#include "host_sim/host_memory.h"

namespace brqfuzz {

// One block of host memory and the handle that refers to it, with its
// bytes as they were before the call (in storage of its own, or in storage
// the caller keeps from one input to the next).
class HostBlock {
public:
    explicit HostBlock(std::size_t bytes, hostsim::Placement placement = hostsim::Placement::Heap,
                       uint8_t* beforeStorage = nullptr)
        : block_(bytes, placement),
          pointer_(block_.data()),
          ownBefore_(beforeStorage == nullptr ? new uint8_t[bytes] : nullptr),
          before_(beforeStorage == nullptr ? ownBefore_.get() : beforeStorage) {}
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;

    void* handle() { return &pointer_; }
    uint8_t* data() const { return block_.data(); }
    std::size_t size() const { return block_.size(); }
    // What the memory manager answers for the block: its size, unless
    // told otherwise.
    void ReportSize(std::size_t reported) { block_.ReportSize(reported); }
    void ReportTruthfully() { block_.ReportSize(size()); }
    std::size_t reported() const { return block_.reportedSize(); }

    void Keep() {
        if (size() != 0) {
            std::memcpy(before_, data(), size());
        }
    }
    const uint8_t* before() const { return before_; }
    bool Unchanged() const { return size() == 0 || std::memcmp(data(), before_, size()) == 0; }

private:
    friend class HostPool;
    hostsim::Block block_;
    uint8_t* pointer_;
    std::unique_ptr<uint8_t[]> ownBefore_;
    uint8_t* before_;
    HostBlock* next_ = nullptr;  // in the pool's lists
};

// String blocks by size, handed out again once the input that took them is
// done. Once the pool has a few of every size an input takes nothing from
// the heap, so libFuzzer sees no input allocate more than it frees (it
// would look for a leak after each one).
class HostPool {
public:
    // A block of exactly `bytes` bytes that the memory manager reports
    // truthfully. It holds whatever an earlier input left: the caller
    // writes every byte.
    HostBlock& Take(std::size_t bytes) {
        if (bytes >= free_.size()) {
            free_.resize(bytes + 1, nullptr);
        }
        HostBlock* b = free_[bytes];
        if (b != nullptr) {
            free_[bytes] = b->next_;
            b->ReportTruthfully();
        } else {
            all_.push_back(std::make_unique<HostBlock>(bytes));
            b = all_.back().get();
        }
        b->next_ = used_;
        used_ = b;
        return *b;
    }

    // Every block taken is free again.
    void Reset() {
        while (used_ != nullptr) {
            HostBlock* b = used_;
            used_ = b->next_;
            b->next_ = free_[b->size()];
            free_[b->size()] = b;
        }
    }

    // An array block of exactly `bytes` bytes, reported truthfully, for one
    // input. The last few sizes are kept: an input's mutations mostly keep
    // its array's size, and a heap block of that size made anew would come
    // from fresh pages once the sanitizer's quarantine holds the old one.
    // Past the bound the oldest is freed as the new one is made, so that an
    // input allocates no more than it frees.
    HostBlock& TakeArray(std::size_t bytes) {
        for (std::size_t i = 0; i < arrays_.size(); ++i) {
            if (arrays_[i]->size() == bytes) {
                std::rotate(arrays_.begin() + static_cast<std::ptrdiff_t>(i),
                            arrays_.begin() + static_cast<std::ptrdiff_t>(i) + 1, arrays_.end());
                arrays_.back()->ReportTruthfully();
                return *arrays_.back();
            }
        }
        if (arrays_.size() == kKeptArrays) {
            arrays_.erase(arrays_.begin());
        }
        arrays_.push_back(std::make_unique<HostBlock>(bytes));
        return *arrays_.back();
    }

private:
    static constexpr std::size_t kKeptArrays = 16;
    std::vector<std::unique_ptr<HostBlock>> all_;
    std::vector<HostBlock*> free_;  // a list for each size
    HostBlock* used_ = nullptr;
    std::vector<std::unique_ptr<HostBlock>> arrays_;  // oldest first
};

inline HostPool& Pool() {
    static HostPool pool;
    return pool;
}

// A string handle that faults when touched: for strings the call must
// leave alone without even looking at them. One for the whole run.
inline HostString Untouchable() {
    static const hostsim::Block* const fence = new hostsim::Block(0, hostsim::Placement::Fenced);
    return reinterpret_cast<HostString>(fence->data());
}

inline bool SameBytes(const uint8_t* a, const uint8_t* b, std::size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

inline bool AllZero(const uint8_t* p, std::size_t n) {
    static const uint8_t zeros[512] = {};
    for (std::size_t k = 0; k < n; k += sizeof zeros) {
        if (std::memcmp(p + k, zeros, std::min(n - k, sizeof zeros)) != 0) {
            return false;
        }
    }
    return true;
}

inline void PutHandle(uint8_t* slot, void* handle) { std::memcpy(slot, &handle, sizeof handle); }

// How the host's memory manager answers during one input.
enum class Manager {
    Absent,    // none: the host's numbers are trusted, and they are true
    Truthful,  // there, over numbers that are true
    Lying,     // there, over blocks whose numbers may claim more than they hold
};

// Draws how the memory manager answers for this input, and makes the
// library see it so.
inline Manager DrawManager(Input& in) {
    Manager manager = Manager::Absent;
    switch (in.draw() % 3) {
    case 1:
        manager = Manager::Truthful;
        break;
    case 2:
        manager = Manager::Lying;
        break;
    default:
        break;
    }
    brisquel::host::UseMemoryManagerForTesting(manager == Manager::Absent ? nullptr : &hostsim::HandleSize);
    return manager;
}

inline Reported ReportedFor(Manager manager, const HostBlock& b) {
    return manager == Manager::Absent ? Reported{} : Reported{b.reported()};
}

// A host string block holding `text`, its length field saying `length`.
// The length field may also say less than the block holds; over a lying
// host it may say more, the block may be too small for a length field, or
// the memory manager may report less than the block has.
inline HostBlock& ShapeString(Input& in, Manager manager, std::span<const uint8_t> text, uint32_t length) {
    const uint8_t shape = in.draw();
    const uint32_t amount = shape >> 3u;
    const bool lies = manager == Manager::Lying;
    std::size_t bytes = 4 + text.size();
    switch (shape & 7u) {
    case 4:  // room the length field does not use
        length -= std::min(length, 1 + amount);
        break;
    case 5:  // a length the block does not hold, as from an earlier call
        if (lies) {
            length = amount == 31 ? 0xABABABABu : static_cast<uint32_t>(text.size()) + 1 + amount;
        }
        break;
    case 6:  // a block too small for the length field
        if (lies) {
            bytes = amount % 4;
        }
        break;
    default:
        break;
    }
    HostBlock& b = Pool().Take(bytes);
    if (bytes >= 4) {
        std::memcpy(b.data(), &length, 4);
        if (!text.empty()) {
            std::memcpy(b.data() + 4, text.data(), text.size());
        }
    } else if (bytes != 0) {
        std::memset(b.data(), 0xAB, bytes);
    }
    if ((shape & 7u) == 7 && lies) {
        b.ReportSize(in.draw32() % (bytes + 1));
    }
    b.Keep();
    return b;
}

// A host string of up to 80 text bytes, zero bytes allowed, shaped as above.
inline HostBlock& DrawString(Input& in, Manager manager) {
    const std::span<const uint8_t> text = in.bytes(in.u8() % 81);
    return ShapeString(in, manager, text, static_cast<uint32_t>(text.size()));
}

// A host array block for `capacity` elements of `stride` bytes, its count
// field saying so. The block may end in a few bytes that make no whole
// element; over a lying host its count may claim more (also with the upper
// four bytes a LabVIEW VI leaves as alignment), the block may be too small
// for the count itself, or the memory manager may report less than it has.
// The elements are the caller's to write, `room` of them.
struct HostArrayDraw {
    HostBlock* block = nullptr;
    uint64_t room = 0;
};

inline HostArrayDraw DrawArray(Input& in, Manager manager, uint64_t capacity, std::size_t stride) {
    const uint8_t shape = in.draw();
    const uint32_t amount = shape >> 3u;
    const bool lies = manager == Manager::Lying;
    HostArrayDraw array;
    if ((shape & 7u) == 6 && lies) {
        array.block = &Pool().Take(amount % 8);
        std::memset(array.block->data(), 0xAB, array.block->size());
        array.block->Keep();
        return array;
    }
    uint64_t count = capacity;
    std::size_t extra = 0;
    if ((shape & 7u) == 4) {
        extra = 1 + amount % (stride - 1);
    } else if ((shape & 7u) == 5 && lies) {
        count = (amount & 1) != 0 ? 0xABABABAB00000000u | capacity : capacity + 1 + amount;
    }
    const std::size_t bytes = 8 + static_cast<std::size_t>(capacity) * stride + extra;
    HostBlock& b = Pool().TakeArray(bytes);
    array.block = &b;
    array.room = capacity;
    std::memcpy(b.data(), &count, 8);
    in.fill(b.data() + bytes - extra, extra);
    if ((shape & 7u) == 7 && lies) {
        b.ReportSize(in.draw32() % (bytes + 1));
    }
    return array;
}

// Whether a string block holds what the outbound rule leaves there: where
// the text went out, the text, zeros up to the old length, the text's length
// and every byte past the old length as it was; elsewhere the block as it
// was.
inline bool HoldsOutbound(const HostBlock& s, Reported reported, const char* field, std::size_t fieldSize) {
    if (!OutboundWrites(s.before(), reported, field, fieldSize)) {
        return s.Unchanged();
    }
    const uint32_t oldLength = LengthField(s.before());
    const std::size_t text = FieldText(field, fieldSize);
    const uint8_t* after = s.data();
    if (LengthField(after) != text || !SameBytes(after + 4, reinterpret_cast<const uint8_t*>(field), text)) {
        return false;
    }
    if (!AllZero(after + 4 + text, oldLength - text)) {
        return false;
    }
    const std::size_t rest = 4 + std::size_t{oldLength};
    return SameBytes(after + rest, s.before() + rest, s.size() - rest);
}

}  // namespace brqfuzz
