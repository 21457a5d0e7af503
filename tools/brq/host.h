// brq's host memory: host_sim's string and array handles, each block on the
// heap at its exact size, as a LabVIEW host makes them before a call. brq
// plays LabVIEW's memory manager as well (it exports DSGetHandleSize), so
// Brisquel can bound what it writes by each block's real size; without the
// memory manager every block is reported as unbounded, which to Brisquel is
// the same as a host without one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "brisquel.h"
#include "host_sim/host_memory.h"

namespace brq {

// What the host grants: elements per array, and bytes per output string.
// Without a string length every string gets what the LabVIEW guide gives
// its field; with one, every string gets that length instead.
struct HostSizes {
    uint64_t capacity = 16;
    std::optional<uint32_t> stringLength;
    bool memoryManager = true;  // false: DSGetHandleSize answers "unbounded" for every block

    uint32_t Grant(uint32_t guide) const { return stringLength ? *stringLength : guide; }
};

// Makes the memory manager answer "unbounded" for `block` when the host has
// none to offer.
void ApplyMemoryManager(hostsim::Block& block, const HostSizes& sizes);

// A text as the host reads it back; nothing when the string is still as
// granted, which is what a text that did not fit leaves behind.
using Text = std::optional<std::string>;

// The strings of one call, each zero-filled at its granted length, as a
// host initialises a string before passing it for output.
class HostStrings {
public:
    explicit HostStrings(const HostSizes& sizes) : sizes_(sizes) {}
    HostStrings(const HostStrings&) = delete;
    HostStrings& operator=(const HostStrings&) = delete;

    HostString New(uint32_t granted);
    // The text the host now holds in `handle` (made by New). A string still
    // at its granted length with every byte zero was not written; so is a
    // string granted 0 bytes, which cannot tell an empty text from none.
    Text Read(HostString handle) const;

private:
    const HostSizes& sizes_;
    std::deque<hostsim::String> strings_;  // a deque keeps every string in place while it grows
    std::map<HostString, const hostsim::String*> byHandle_;
};

// A host array of `Element`s, zero-filled, with the host's capacity.
template <typename Element>
class HostArrayOf : public hostsim::ArrayOf<Element> {
public:
    HostArrayOf(uint64_t capacity, const HostSizes& sizes)
        : hostsim::ArrayOf<Element>(capacity, 0, hostsim::Placement::Heap) {
        ApplyMemoryManager(this->block(), sizes);
    }
    explicit HostArrayOf(const HostSizes& sizes) : HostArrayOf(sizes.capacity, sizes) {}
    // The elements the host allocated, which its dimSize says.
    uint64_t capacity() const { return this->allocatedCapacity(); }
};

}  // namespace brq
