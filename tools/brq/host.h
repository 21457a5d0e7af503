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

// A text as the host reads it back; nothing when the call did not write
// it, which is what a text that did not fit leaves behind.
using Text = std::optional<std::string>;

// What the reads of strings found since the last count was taken: texts
// the call did not write (the string is still as granted), and strings of
// 0 bytes, which hold an empty text whether the library wrote one or had a
// text that did not fit.
struct TextCount {
    uint64_t notWritten = 0;
    uint64_t zeroBytes = 0;
};

// The strings of one call, each zero-filled at its granted length, as a
// host initialises a string before passing it for output.
class HostStrings {
public:
    HostStrings() = default;
    HostStrings(const HostStrings&) = delete;
    HostStrings& operator=(const HostStrings&) = delete;

    HostString New(uint32_t granted);
    // The text the host now holds in `handle` (made by New, or null), and
    // counted. A string still at its granted length of 1 byte or more with
    // every byte zero was not written (a written text, even an empty one,
    // sets the length to its own); a null handle holds no text at all. A
    // string of 0 bytes reads as the empty text it holds.
    Text Read(HostString handle) const;
    // What the reads since the last take found.
    TextCount Take();

private:
    std::deque<hostsim::String> strings_;  // a deque keeps every string in place while it grows
    std::map<HostString, const hostsim::String*> byHandle_;
    mutable TextCount count_;  // reading is counting, not changing
};

// A host array of `Element`s, zero-filled, with the host's capacity: its
// dimSize says the capacity, and the four bytes after it hold host_sim's
// unset padding, not zero, as LabVIEW leaves them unset. Its handle goes to
// the call also when it has no elements (a block of a dimSize of 0 and the
// padding), as LabVIEW passes an empty array to a node's handle parameter.
template <typename Element>
class HostArrayOf : public hostsim::ArrayOf<Element> {
public:
    explicit HostArrayOf(uint64_t capacity) : hostsim::ArrayOf<Element>(capacity, 0, hostsim::Placement::Heap) {}
    explicit HostArrayOf(const HostSizes& sizes) : HostArrayOf(sizes.capacity) {}
    // The elements the host allocated.
    uint64_t capacity() const { return this->allocatedCapacity(); }
};

}  // namespace brq
