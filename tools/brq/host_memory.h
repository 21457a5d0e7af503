// Host memory as a LabVIEW host lays it out before a call: string blocks
// pre-sized to the length the host grants, array blocks with a capacity and
// zeroed elements, handles pointing at them. brq owns all of it; Brisquel
// only writes into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "brisquel.h"

namespace brq {

// What the host grants: elements per array, and bytes per output string.
// Without a string length every string gets what the LabVIEW guide gives
// its field; with one, every string gets that length instead.
struct HostSizes {
    uint64_t capacity = 16;
    std::optional<uint32_t> stringLength;

    uint32_t Grant(uint32_t guide) const { return stringLength ? *stringLength : guide; }
};

// A text as the host reads it back; nothing when the string is still as
// granted, which is what a text that did not fit leaves behind.
using Text = std::optional<std::string>;

// The strings of one call, each zero-filled at its granted length, as a
// host initialises a string before passing it for output.
class HostStrings {
public:
    HostStrings() = default;
    HostStrings(const HostStrings&) = delete;
    HostStrings& operator=(const HostStrings&) = delete;

    HostString New(uint32_t granted);
    // The text the host now holds in `handle` (made by New). A string still
    // at its granted length with every byte zero was not written; so is a
    // string granted 0 bytes, which cannot tell an empty text from none.
    Text Read(HostString handle) const;

private:
    struct Block {
        std::vector<uint64_t> storage;
        HostStringBlock* block = nullptr;
        uint32_t granted = 0;
    };
    std::deque<Block> blocks_;  // a deque keeps every block's address while it grows
    std::map<HostString, const Block*> byHandle_;
};

// A host array of `Element`s: the 64-bit capacity, then the elements
// contiguous from byte 8, all zero until the host or Brisquel writes them.
template <typename Element>
class HostArrayOf {
public:
    explicit HostArrayOf(uint64_t capacity)
        : storage_(1 + static_cast<std::size_t>((capacity * sizeof(Element) + 7) / 8)) {
        block_ = reinterpret_cast<HostArrayBlock*>(storage_.data());
        block_->nCapacity = capacity;
    }
    HostArrayOf(const HostArrayOf&) = delete;
    HostArrayOf& operator=(const HostArrayOf&) = delete;

    HostArray handle() { return &block_; }
    uint64_t capacity() const { return block_->nCapacity; }
    Element& operator[](uint64_t i) {
        return reinterpret_cast<Element*>(reinterpret_cast<uint8_t*>(storage_.data()) + 8)[i];
    }

private:
    std::vector<uint64_t> storage_;  // 8-byte aligned, as the host aligns its blocks
    HostArrayBlock* block_ = nullptr;
};

}  // namespace brq
