// Host memory as a LabVIEW host lays it out before a call: string blocks
// pre-sized to the length the host grants, array blocks with a capacity and
// zeroed elements, handles pointing at them. brq owns all of it; Brisquel
// only writes into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "brisquel.h"

namespace brq {

// What the host grants: elements per array, bytes per string.
struct HostSizes {
    uint64_t capacity = 16;
    uint32_t stringLength = 256;
};

// The strings of one call, each granted the same length and zero-filled, as
// a host initialises a string before passing it for output.
class HostStrings {
public:
    explicit HostStrings(uint32_t granted) : granted_(granted) {}
    HostStrings(const HostStrings&) = delete;
    HostStrings& operator=(const HostStrings&) = delete;

    HostString New();
    uint32_t granted() const { return granted_; }

    // The text the host now holds in `handle`, or nothing when the string is
    // still as granted: a text that did not fit leaves it so.
    std::optional<std::string> Read(HostString handle) const;

private:
    struct Block {
        std::vector<uint64_t> storage;
        HostStringBlock* block = nullptr;
    };
    uint32_t granted_;
    std::deque<Block> blocks_;  // a deque keeps every block's address while it grows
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

// Gives a device cluster a string in every text slot of both its shapes, so
// that whichever transport the device turns out to have finds its strings.
void GrantStrings(HostDeviceCluster& cluster, HostStrings& strings);
void GrantStrings(HostDeviceClusterNew& cluster, HostStrings& strings);

}  // namespace brq
