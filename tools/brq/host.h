// brq's host memory: host_sim's string and array handles, each block on the
// heap at its exact size, as a LabVIEW host makes them before a call. brq
// always plays LabVIEW's memory manager as well (it exports
// DSGetHandleSize), as LabVIEW always has one: Brisquel bounds what it
// writes by each block's real size, and sends an input text whenever its
// block holds it.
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

// The elements the LabVIEW guide allocates in every array: the most devices
// the camera library can report in one list.
inline constexpr uint64_t kGuideCapacity = 256;

// What the host grants: elements per array, and bytes per output string.
// Without a string length every string gets what the LabVIEW guide gives
// its field; with one, every string gets that length instead.
struct HostSizes {
    uint64_t capacity = kGuideCapacity;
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
    // The text the host now holds in `handle` (made by New, or null). A
    // string still at its granted length with every byte zero was not
    // written; so is a string granted 0 bytes, which cannot tell an empty
    // text from none, and a null handle, which holds no text at all.
    Text Read(HostString handle) const;

private:
    std::deque<hostsim::String> strings_;  // a deque keeps every string in place while it grows
    std::map<HostString, const hostsim::String*> byHandle_;
};

// A host array of `Element`s, zero-filled, with the host's capacity: its
// dimSize says the capacity, and the four bytes after it hold host_sim's
// unset padding, not zero, as LabVIEW leaves them unset.
template <typename Element>
class HostArrayOf : public hostsim::ArrayOf<Element> {
public:
    explicit HostArrayOf(uint64_t capacity) : hostsim::ArrayOf<Element>(capacity, 0, hostsim::Placement::Heap) {}
    explicit HostArrayOf(const HostSizes& sizes) : HostArrayOf(sizes.capacity) {}
    // The elements the host allocated.
    uint64_t capacity() const { return this->allocatedCapacity(); }
    // What the host passes: an array of no elements goes as a null handle,
    // as LabVIEW passes an empty array.
    HostArray handle() { return capacity() == 0 ? nullptr : hostsim::ArrayOf<Element>::handle(); }
};

}  // namespace brq
