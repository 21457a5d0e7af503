// Host memory for the fuzzers: host_sim blocks, each a heap block of exactly
// the bytes the input asks for, so that the address sanitizer reports a
// byte read or written past it. Making a thousand host strings anew for
// every input cost far more than the exports' own work, so string blocks
// are kept from one input to the next and handed out again.
//
// The input also draws how the host's memory manager answers: not at all,
// truthfully over numbers that tell the truth, or over blocks whose length
// and count fields claim more than the block holds, that it reports smaller
// than they are, or for which it answers a negative size. Empty strings and
// arrays (a null handle, or a null block) come under every manager.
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

// One block of host memory and the handle that refers to it (a handle of
// host_sim's table, which its memory manager knows), with its bytes as they
// were before the call (in storage of its own, or in storage the caller
// keeps from one input to the next).
class HostBlock {
public:
    explicit HostBlock(std::size_t bytes, hostsim::Placement placement = hostsim::Placement::Heap,
                       uint8_t* beforeStorage = nullptr)
        : handle_(bytes, placement),
          block_(handle_.block()),
          ownBefore_(beforeStorage == nullptr ? new uint8_t[bytes] : nullptr),
          before_(beforeStorage == nullptr ? ownBefore_.get() : beforeStorage) {}
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;

    // The handle the host passes: null, or pointing to a null block, for
    // an empty string or array.
    void* handle() {
        if (nullHandle_) {
            return nullptr;
        }
        return empty_ ? withoutBlock_.get() : handle_.get();
    }
    // Makes the block an empty string or array for this input: its handle
    // null, or a live handle whose block is null.
    void MakeEmpty(bool nullHandle) {
        empty_ = true;
        nullHandle_ = nullHandle;
        if (!nullHandle && withoutBlock_.get() == nullptr) {
            withoutBlock_ = hostsim::Handle::WithoutBlock();
        }
    }
    // The block as the host hands it over, as it was before the call: null
    // for an empty one, which the host rules never look into.
    const uint8_t* host() const { return empty_ ? nullptr : before_; }
    // The block's bytes as they are now, null for an empty one.
    const uint8_t* now() const { return empty_ ? nullptr : data(); }
    uint8_t* data() const { return block_->data(); }
    std::size_t size() const { return block_->size(); }
    // What the memory manager answers for the block: its size, unless
    // told otherwise.
    void ReportSize(std::size_t reported) { block_->ReportSize(reported); }
    // Truthfully, and no longer empty: for a block taken again.
    void ReportTruthfully() {
        block_->ReportSize(size());
        empty_ = false;
        nullHandle_ = false;
    }
    std::size_t reported() const { return block_->reportedSize(); }

    void Keep() {
        if (size() != 0) {
            std::memcpy(before_, data(), size());
        }
    }
    const uint8_t* before() const { return before_; }
    bool Unchanged() const { return size() == 0 || std::memcmp(data(), before_, size()) == 0; }

private:
    friend class HostPool;
    hostsim::Handle handle_;
    hostsim::Block* block_;         // handle_'s, which nothing resizes
    hostsim::Handle withoutBlock_;  // for an empty block, made when first needed
    bool empty_ = false;
    std::unique_ptr<uint8_t[]> ownBefore_;
    uint8_t* before_;
    bool nullHandle_ = false;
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
    brisquel::host::UseMemoryManagerForTesting(manager == Manager::Absent ? nullptr : &hostsim::HandleSize32);
    return manager;
}

// The memory manager's answer as the library reads it: the low 32 bits,
// signed.
inline Reported ReportedFor(Manager manager, const HostBlock& b) {
    return manager == Manager::Absent ? Reported{}
                                      : Reported{static_cast<int32_t>(static_cast<uint32_t>(b.reported()))};
}

// Makes the memory manager answer a negative size for the block, down to
// INT32_MIN.
inline void ReportNegative(Input& in, HostBlock& b) {
    const uint32_t magnitude = in.draw32();
    const int32_t negative = (magnitude & 0x40000000u) != 0 ? INT32_MIN : -1 - static_cast<int32_t>(magnitude & 0xFFu);
    b.ReportSize(static_cast<std::size_t>(static_cast<int64_t>(negative)));
}

// A host string block holding `text`, its length field saying `length`.
// The length field may also say less than the block holds, and the string
// may be empty (a null handle or block); over a lying host the length may
// say more, the block may be too small for a length field, or the memory
// manager may report less than the block has, or a negative size.
inline HostBlock& ShapeString(Input& in, Manager manager, std::span<const uint8_t> text, uint32_t length) {
    const uint8_t shape = in.draw();
    const uint32_t amount = shape >> 3u;
    const bool lies = manager == Manager::Lying;
    std::size_t bytes = 4 + text.size();
    switch (shape & 7u) {
    case 4:  // room the length field does not use, as in a string re-used from an earlier call
        length -= std::min(length, 1 + amount);
        break;
    case 5:  // a length the block does not hold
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
    if ((shape & 7u) == 3) {
        b.MakeEmpty((amount & 1) != 0);
    } else if ((shape & 7u) == 7 && lies) {
        if ((amount & 1) != 0) {
            ReportNegative(in, b);
        } else {
            b.ReportSize(in.draw32() % (bytes + 1));
        }
    }
    b.Keep();
    return b;
}

// A host string of up to 80 text bytes, zero bytes allowed, shaped as above.
inline HostBlock& DrawString(Input& in, Manager manager) {
    const std::span<const uint8_t> text = in.bytes(in.u8() % 81);
    return ShapeString(in, manager, text, static_cast<uint32_t>(text.size()));
}

// A host array block with room for `capacity` elements of `stride` bytes
// and its dimSize (an int32, then four bytes of padding that LabVIEW leaves
// unset: any bytes here). The count says `capacity`, or less, or is
// negative; the block may end in a few bytes that make no whole element, or
// the array may be empty (a null handle or block). Over a lying host the
// count may claim more than the block holds, the block may be too small for
// the count itself, or the memory manager may report less than it has, or
// a negative size. The elements are the caller's to write, `room` of them.
struct HostArrayDraw {
    HostBlock* block = nullptr;
    uint64_t room = 0;
};

inline HostArrayDraw DrawArray(Input& in, Manager manager, uint64_t capacity, std::size_t stride) {
    const uint8_t shape = in.draw();
    const uint32_t amount = shape >> 5u;
    const bool lies = manager == Manager::Lying;
    HostArrayDraw array;
    const uint32_t blockShape = shape & 7u;
    if (blockShape == 4 || (blockShape == 5 && lies)) {
        // Empty, or too small for the count: no element is written.
        array.block = &Pool().Take(blockShape == 4 ? 0 : amount);
        std::memset(array.block->data(), 0xAB, array.block->size());
        if (blockShape == 4) {
            array.block->MakeEmpty((amount & 1) != 0);
        }
        array.block->Keep();
        return array;
    }
    auto count = static_cast<int32_t>(capacity);
    switch ((shape >> 3u) & 3u) {
    case 2:  // a negative count holds nothing
        count = amount == 7 ? INT32_MIN : -1 - static_cast<int32_t>(amount);
        break;
    case 3:
        if (lies) {  // more than the block holds
            count =
                (amount & 1) != 0 ? INT32_MAX - static_cast<int32_t>(amount) : count + 1 + static_cast<int32_t>(amount);
        } else {  // fewer than the block holds
            count -= std::min(count, 1 + static_cast<int32_t>(amount));
        }
        break;
    default:
        break;
    }
    const std::size_t extra = blockShape == 3 ? 1 + amount % (stride - 1) : 0;
    const std::size_t bytes = 8 + static_cast<std::size_t>(capacity) * stride + extra;
    HostBlock& b = Pool().TakeArray(bytes);
    array.block = &b;
    array.room = capacity;
    const uint32_t padding = in.draw32();
    std::memcpy(b.data(), &count, 4);
    std::memcpy(b.data() + 4, &padding, 4);
    in.fill(b.data() + bytes - extra, extra);
    if (blockShape == 6 && lies) {
        b.ReportSize(in.draw32() % (bytes + 1));
    } else if (blockShape == 7 && lies) {
        ReportNegative(in, b);
    }
    return array;
}

// Whether a string block holds what the outbound rule leaves there: where
// the text went out, the text, zero bytes up to where the rule says, the
// text's length, and every other byte as it was; elsewhere the block as it
// was. Returns what the guard changed through `guardChanged`.
inline bool HoldsOutbound(const HostBlock& s, Reported reported, const char* field, std::size_t fieldSize,
                          bool& guardChanged) {
    const Outbound out = ExpectOutbound(s.host(), reported, field, fieldSize);
    guardChanged = out.guardChanged;
    if (!out.writes) {
        return s.Unchanged();
    }
    const std::size_t text = FieldText(field, fieldSize);
    const uint8_t* after = s.data();
    if (LengthField(after) != text || !SameBytes(after + 4, reinterpret_cast<const uint8_t*>(field), text)) {
        return false;
    }
    const std::size_t zerosEnd = 4 + static_cast<std::size_t>(std::max<uint64_t>(out.zerosTo, text));
    if (zerosEnd > s.size() || !AllZero(after + 4 + text, zerosEnd - 4 - text)) {
        return false;
    }
    return SameBytes(after + zerosEnd, s.before() + zerosEnd, s.size() - zerosEnd);
}

}  // namespace brqfuzz
