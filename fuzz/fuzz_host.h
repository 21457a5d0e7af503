// Host memory for the fuzzers: handles of host_sim's table, each to a heap
// block of exactly the bytes the input asks for, so that the address
// sanitizer reports a byte read or written past it. Making a thousand host
// strings anew for every input cost far more than the exports' own work, so
// string blocks are kept from one input to the next and handed out again
// (made anew only once LabVIEW's release has ended them, or a resize has
// given them another block).
//
// The input also draws the host's memory manager (none, the size query
// alone, the size query and the check, or all five: a host that resizes),
// whether it lies (length and count fields that claim more than the block
// holds, blocks it reports smaller than they are or for which it answers a
// negative size), and on a host that resizes which growth it refuses.
// Empty strings and arrays (a null handle, or a live handle without a
// block) come under every manager; values that are no handles only where
// the check is offered (without it such a value would be read through, the
// documented risk of a host without DSCheckHandle).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "brisquel.h"
#include "fuzz_input.h"
#include "host/memory_manager.h"
#include "host_rules.h"
#include "host_sim/host_list.h"
#include "host_sim/host_memory.h"

namespace brqfuzz {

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

using hostsim::PutHandle;
inline void* GetHandle(const uint8_t* slot) {
    void* handle = nullptr;
    std::memcpy(&handle, slot, sizeof handle);
    return handle;
}

// The block a live handle refers to now.
inline uint8_t* BlockOf(void* handle) { return *static_cast<uint8_t**>(handle); }

// One handle of host_sim's table to a block of a fixed size, with its bytes
// as they were before the call. The handle is this object's until someone
// ends it (the library lowering an array, or LabVIEW's release); a resize
// gives it another block, which data() follows.
class HostBlock {
public:
    explicit HostBlock(std::size_t bytes)
        : bytes_(bytes), handle_(bytes, hostsim::Placement::Heap), before_(new uint8_t[bytes + 1]) {}
    HostBlock(const HostBlock&) = delete;
    HostBlock& operator=(const HostBlock&) = delete;

    // Ready for another input: a live handle to a block of its size that
    // the memory manager reports truthfully, not empty.
    void Renew() {
        const hostsim::Block* b = handle_.block();
        if (b == nullptr || b->size() != bytes_) {
            handle_ = hostsim::Handle(bytes_, hostsim::Placement::Heap);
        }
        handle_.block()->ReportSize(bytes_);
        empty_ = false;
        nullHandle_ = false;
    }

    // The handle the host passes: null, or a live handle whose block is
    // null, for an empty string or array.
    void* handle() const {
        if (nullHandle_) {
            return nullptr;
        }
        return empty_ ? withoutBlock_.get() : handle_.get();
    }
    void MakeEmpty(bool nullHandle) {
        empty_ = true;
        nullHandle_ = nullHandle;
        if (!nullHandle && (!withoutBlock_.live() || withoutBlock_.block() != nullptr)) {
            withoutBlock_ = hostsim::Handle::WithoutBlock();
        }
    }
    Reach reach() const { return nullHandle_ ? Reach::Null : empty_ ? Reach::NullBlock : Reach::Block; }
    // The block as the host handed it over, null for an empty one.
    const uint8_t* host() const { return empty_ ? nullptr : before_.get(); }
    // The block behind the handle now; null once the handle is ended.
    uint8_t* data() const {
        const hostsim::Block* b = handle_.block();
        return b != nullptr ? b->data() : nullptr;
    }
    std::size_t size() const { return bytes_; }
    void ReportSize(std::size_t reported) { handle_.block()->ReportSize(reported); }
    // The manager's answer as the library reads it: the low 32 bits, signed.
    int32_t reported() const { return static_cast<int32_t>(static_cast<uint32_t>(handle_.block()->reportedSize())); }

    void Keep() {
        if (bytes_ != 0) {
            std::memcpy(before_.get(), data(), bytes_);
        }
        at_ = data();
    }
    const uint8_t* before() const { return before_.get(); }
    // As the host handed it over: the same live handle, the same block,
    // its bytes as they were.
    bool Unchanged() const {
        if (nullHandle_) {
            return true;
        }
        if (empty_) {
            return withoutBlock_.live() && withoutBlock_.block() == nullptr;
        }
        return handle_.live() && data() == at_ && SameBytes(data(), before_.get(), bytes_);
    }
    bool moved() const { return data() != at_; }
    // Still a live handle of the host's (not ended by anyone).
    bool live() const { return !nullHandle_ && (empty_ ? withoutBlock_.live() : handle_.live()); }

private:
    std::size_t bytes_;
    hostsim::Handle handle_;
    hostsim::Handle withoutBlock_;  // for an empty block, made when first needed
    std::unique_ptr<uint8_t[]> before_;
    const uint8_t* at_ = nullptr;
    bool empty_ = false;
    bool nullHandle_ = false;
    friend class HostPool;
    HostBlock* next_ = nullptr;  // in the pool's lists
};

// String blocks by size, handed out again once the input that took them is
// done. Once the pool has a few of every size an input takes nothing from
// the heap (unless a resizing host ended them), so libFuzzer sees few
// inputs allocate more than they free.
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
            b->Renew();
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
    // its array's size. Past the bound the oldest is freed as the new one
    // is made.
    HostBlock& TakeArray(std::size_t bytes) {
        for (std::size_t i = 0; i < arrays_.size(); ++i) {
            if (arrays_[i]->size() == bytes) {
                std::rotate(arrays_.begin() + static_cast<std::ptrdiff_t>(i),
                            arrays_.begin() + static_cast<std::ptrdiff_t>(i) + 1, arrays_.end());
                arrays_.back()->Renew();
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

// A value in a handle's place that faults when read through and that the
// memory manager does not know: for slots the call must leave alone
// without looking at them, and as a value that is no handle. One for the
// whole run.
inline void* Untouchable() {
    static const hostsim::Block* const fence = new hostsim::Block(0, hostsim::Placement::Fenced);
    return fence->data();
}

// ---------------------------------------------------------------- the host

// Which of the memory manager's resizes the host refuses, counted from the
// call's first (1): the nth alone, or every one from the nth on; none at 0.
struct Refusals {
    int nth = 0;
    bool onward = false;
    // How many of requests [from, to] are refused.
    int Among(int from, int to) const {
        if (nth == 0 || to < from) {
            return 0;
        }
        if (onward) {
            return std::max(0, to - std::max(from, nth) + 1);
        }
        return nth >= from && nth <= to ? 1 : 0;
    }
};

struct HostDraw {
    Host host = Host::None;
    bool lies = false;
    Refusals refusals;
};

// Draws the host for this input and makes the library see it so.
inline HostDraw DrawHost(Input& in) {
    using brisquel::host::MemoryManagerFunctions;
    static const MemoryManagerFunctions size{&hostsim::HandleSize32, nullptr, nullptr, nullptr, nullptr};
    static const MemoryManagerFunctions checked{&hostsim::HandleSize32, &hostsim::CheckHandle, nullptr, nullptr,
                                                nullptr};
    static const MemoryManagerFunctions all{&hostsim::HandleSize32, &hostsim::CheckHandle, &hostsim::SetHandleSize,
                                            &hostsim::NewHandle, &hostsim::DisposeHandle};
    const MemoryManagerFunctions* const offers[] = {nullptr, &size, &checked, &all};
    const uint8_t pick = in.draw();
    HostDraw d;
    d.host = static_cast<Host>(pick % 4);
    d.lies = d.host != Host::None && (pick & 4u) != 0;
    if (Resizes(d.host)) {
        const uint8_t r = in.draw();
        if (r % 4 < 2) {
            d.refusals = Refusals{1 + (r >> 2) % 8, r % 4 == 1};
        }
    }
    brisquel::host::UseMemoryManagerForTesting(offers[pick % 4]);
    return d;
}

// The refusals, armed for the call and disarmed after it.
inline void Arm(const HostDraw& d) {
    if (d.refusals.onward) {
        hostsim::RefuseGrowthFrom(d.refusals.nth);
    } else {
        hostsim::RefuseGrowth(d.refusals.nth);
    }
}
inline void Disarm() { hostsim::RefuseGrowth(0); }

// The handles LabVIEW holds across one input on a host that resizes: after
// its release the table holds what it held before the call, less every
// handle the host handed over; and no block was written after it was
// disposed or moved away.
class Ledger {
public:
    void Begin() {
        live_ = hostsim::LiveHandleCount();
        handed_ = 0;
    }
    void Handed(std::size_t n = 1) { handed_ += n; }
    bool Clean() const {
        const bool clean = hostsim::LiveHandleCount() + handed_ == live_ && hostsim::QuarantineIntact();
        hostsim::FlushQuarantine();
        return clean;
    }

private:
    std::size_t live_ = 0;
    std::size_t handed_ = 0;
};

// ------------------------------------------------------------ host strings

// What the host put in a string slot, and the oracle's view of it.
struct Planted {
    Reach reach = Reach::Null;
    void* value = nullptr;
    HostBlock* block = nullptr;  // for a live handle
    int32_t reported = 0;        // the manager's answer for the block, as handed over

    Slot slot() const { return Slot{reach, block != nullptr ? block->host() : nullptr, reported}; }
    // A live handle LabVIEW gave: released by LabVIEW, or by the library.
    bool isHandle() const { return reach == Reach::Block || reach == Reach::NullBlock; }
    // As handed over: the slot holds the same value, its block as it was.
    bool LeftIn(void* now) const { return now == value && (block == nullptr || block->Unchanged()); }
};

inline Planted PlantedOf(HostBlock& b) {
    return Planted{b.reach(), b.handle(), &b, b.reach() == Reach::Block ? b.reported() : 0};
}

// A value that is no handle: one that faults when read through, or a
// number such as a cluster of the other layout holds in a string's place.
inline Planted Wild(Input& in) {
    const uint8_t pick = in.draw();
    void* value = (pick & 1) != 0 ? Untouchable() : reinterpret_cast<void*>(uintptr_t{0xC0A80000u} | pick);
    return Planted{Reach::NotAHandle, value, nullptr, 0};
}

// Makes the memory manager answer a negative size for the block, down to
// INT32_MIN.
inline void ReportNegative(Input& in, HostBlock& b) {
    const uint32_t magnitude = in.draw32();
    const int32_t negative = (magnitude & 0x40000000u) != 0 ? INT32_MIN : -1 - static_cast<int32_t>(magnitude & 0xFFu);
    b.ReportSize(static_cast<std::size_t>(static_cast<int64_t>(negative)));
}

// A host string holding `text`, its length field saying `length`. The
// length field may also say less than the block holds, and the string may
// be empty (a null handle or block) or, where the check is offered, no
// handle at all; over a lying host the length may say more, the block may
// be too small for a length field, or the memory manager may report less
// than the block has, or a negative size.
inline Planted ShapeString(Input& in, const HostDraw& d, std::span<const uint8_t> text, uint32_t length) {
    const uint8_t shape = in.draw();
    const uint32_t amount = shape >> 3u;
    const bool lies = d.lies;
    if ((shape & 7u) == 2 && Checks(d.host) && amount % 4 == 0) {
        return Wild(in);
    }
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
    return PlantedOf(b);
}

// A host string of up to 80 text bytes, zero bytes allowed, shaped as above.
inline Planted DrawString(Input& in, const HostDraw& d) {
    const std::span<const uint8_t> text = in.bytes(in.u8() % 81);
    return ShapeString(in, d, text, static_cast<uint32_t>(text.size()));
}

// What came of one outbound text: not as the rule says, as it says, or a
// growth the manager refused (the string as it was).
enum class Seen : uint8_t { Fault, AsRuled, Refused };

// Whether a block holds exactly the length and text that a resize or a
// new handle gives it.
inline bool HoldsExactly(void* handle, std::size_t size, const char* field, std::size_t text) {
    if (handle == nullptr || hostsim::CheckHandle(handle) != hostsim::kNoErr || BlockOf(handle) == nullptr ||
        hostsim::HandleSize(handle) != size) {
        return false;
    }
    const uint8_t* block = BlockOf(handle);
    return LengthField(block) == text && SameBytes(block + 4, reinterpret_cast<const uint8_t*>(field), text);
}

// Holds the slot's value now (`now`) to the outbound rule for what the
// host planted there. A request to the memory manager that came to nothing
// counts as refused; the caller holds the number refused to the host's
// refusals. `reported` says whether the guard counts a change.
inline Seen CheckOutbound(Host host, const Planted& p, void* now, const char* field, std::size_t fieldSize,
                          bool& reported) {
    const Outbound out = ExpectOutbound(host, p.slot(), field, fieldSize);
    reported = out.reported;
    const std::size_t text = FieldText(field, fieldSize);
    switch (out.act) {
    case Act::Leave:
        return p.LeftIn(now) ? Seen::AsRuled : Seen::Fault;
    case Act::Grow:
    case Act::Make:
        if (p.LeftIn(now)) {
            reported = Refused(out).reported;
            return Seen::Refused;
        }
        if ((out.act == Act::Grow && now != p.value) || !HoldsExactly(now, out.size, field, text)) {
            return Seen::Fault;
        }
        return Seen::AsRuled;
    case Act::Write:
        break;
    }
    const HostBlock& s = *p.block;
    if (now != p.value || !s.live() || s.moved()) {
        return Seen::Fault;
    }
    const uint8_t* after = s.data();
    if (LengthField(after) != text || !SameBytes(after + 4, reinterpret_cast<const uint8_t*>(field), text)) {
        return Seen::Fault;
    }
    const std::size_t zerosEnd = 4 + static_cast<std::size_t>(std::max<uint64_t>(out.zerosTo, text));
    if (zerosEnd > s.size() || !AllZero(after + 4 + text, zerosEnd - 4 - text)) {
        return Seen::Fault;
    }
    return SameBytes(after + zerosEnd, s.before() + zerosEnd, s.size() - zerosEnd) ? Seen::AsRuled : Seen::Fault;
}

// The requests a call made of the memory manager, as its outbound texts
// show them, against the host's refusals: `first` is the number the first
// text's request would have (2 when the array asked first).
struct Requests {
    int first = 1;
    int asked = 0;
    int refused = 0;
    // Counts one text's outcome; false for a fault.
    bool Count(Host host, const Planted& p, void* now, const char* field, std::size_t fieldSize, std::size_t& changes) {
        bool reported = false;
        const Seen seen = CheckOutbound(host, p, now, field, fieldSize, reported);
        if (seen == Seen::Fault) {
            return false;
        }
        asked += AsksManager(ExpectOutbound(host, p.slot(), field, fieldSize)) ? 1 : 0;
        refused += seen == Seen::Refused ? 1 : 0;
        changes += reported ? 1 : 0;
        return true;
    }
    // Whether as many were refused as the host refuses among them.
    bool AsRefused(const Refusals& r) const { return refused == r.Among(first, first + asked - 1); }
};

// -------------------------------------------------------------- host arrays

// A host array with room for `room` elements of its stride and its dimSize
// (an int32, then four bytes of padding that LabVIEW leaves unset: any
// bytes here), or an empty array (a null handle or block), or a block of
// its count alone, or, where the check is offered, a value that is no
// handle. The count says the room, or less, or is negative; the block may
// end in a few bytes that make no whole element. Over a lying host the
// count may claim more than the block holds, the block may be too small
// for the count itself, or the memory manager may report less than it has,
// or a negative size. The elements are the caller's to write.
struct HostArrayDraw {
    Planted array;
    uint64_t room = 0;
};

inline HostArrayDraw DrawArray(Input& in, const HostDraw& d, uint64_t capacity, std::size_t stride) {
    const uint8_t shape = in.draw();
    const uint32_t amount = shape >> 5u;
    const bool lies = d.lies;
    HostArrayDraw out;
    const uint32_t blockShape = shape & 7u;
    if (blockShape == 2 && Checks(d.host) && amount % 4 == 0) {
        out.array = Wild(in);
        return out;
    }
    if (blockShape == 4 || blockShape == 5) {
        // Empty, a block of its count alone or, over a lying host, a block
        // too small for the count: no element.
        const std::size_t bytes = blockShape == 4 ? 0 : lies ? amount : 4;
        HostBlock& b = Pool().Take(bytes);
        std::memset(b.data(), blockShape == 5 && !lies ? 0 : 0xAB, bytes);
        if (blockShape == 4) {
            b.MakeEmpty((amount & 1) != 0);
        }
        b.Keep();
        out.array = PlantedOf(b);
        return out;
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
    out.room = capacity;
    const uint32_t padding = in.draw32();
    std::memcpy(b.data(), &count, 4);
    std::memcpy(b.data() + 4, &padding, 4);
    in.fill(b.data() + bytes - extra, extra);
    if (blockShape == 6 && lies) {
        b.ReportSize(in.draw32() % (bytes + 1));
    } else if (blockShape == 7 && lies) {
        ReportNegative(in, b);
    }
    out.array = PlantedOf(b);
    return out;
}

}  // namespace brqfuzz
