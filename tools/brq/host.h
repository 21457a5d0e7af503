// brq's host memory: host_sim's string and array handles, as a LabVIEW
// host makes them for a call, and released as LabVIEW releases them when a
// VI is done with them. brq always plays LabVIEW's memory manager as well,
// as LabVIEW always has one; which one depends on the program (presized.h):
// - brq: the whole memory manager. Every array goes in empty (a handle to
//   a block of a dimSize of 0), every cluster brq builds has null strings,
//   and nothing is granted: the library grows the arrays and makes the
//   strings it writes into.
// - brq-presized: a memory manager that answers block sizes alone. Every
//   array has its capacity of elements and every string is granted its
//   bytes before the call; the library bounds what it writes by the
//   blocks' real sizes and never resizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <string>

#include "brisquel.h"
#include "host_sim/host_memory.h"
#include "presized.h"

namespace brq {

// The elements the LabVIEW guide's pre-sized road allocates in every array:
// the most devices the camera library can report in one list.
inline constexpr uint64_t kGuideCapacity = 256;

// What the host grants: elements per array, and bytes per output string.
// Without a string length every string gets what the LabVIEW guide gives
// its field; with one, every string gets that length instead. A host that
// resizes grants nothing: its arrays are empty, its strings null.
struct HostSizes {
    uint64_t capacity = kHostResizes ? 0 : kGuideCapacity;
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

// The strings brq grants for one call, each zero-filled at its granted
// length, as a host initialises a string before passing it for output;
// and the reading of every string a call left in a slot, brq's or one the
// library made.
class HostStrings {
public:
    HostStrings() = default;
    HostStrings(const HostStrings&) = delete;
    HostStrings& operator=(const HostStrings&) = delete;

    // A granted string; on a host that resizes, the null handle of an
    // empty string instead.
    HostString New(uint32_t granted);
    // The text the host now holds in `handle`, and counted. A string brq
    // granted that is still at its granted length of 1 byte or more with
    // every byte zero was not written (a written text, even an empty one,
    // sets the length to its own); a string of 0 bytes reads as the empty
    // text it holds. A string the library made, or grew, holds the text
    // it wrote. A null handle is LabVIEW's empty string: on a host that
    // resizes, a text the library had would be in a string it made, so it
    // reads as the empty text; on one that cannot, it had no room at all.
    Text Read(HostString handle) const;
    // What the reads since the last take found.
    TextCount Take();

private:
    std::deque<hostsim::String> strings_;  // a deque keeps every string in place while it grows
    std::map<HostString, const hostsim::String*> byHandle_;
    mutable TextCount count_;  // reading is counting, not changing
};

// The byte offsets of the string slots in an element of a type definition.
using StringSlots = std::span<const std::size_t>;

// A host array of `Element`s, zero-filled, with the host's capacity: its
// dimSize says the capacity, and the four bytes after it hold host_sim's
// unset padding, not zero, as LabVIEW leaves them unset. Its handle goes to
// the call also when it has no elements (a block of a dimSize of 0 and the
// padding), as LabVIEW passes an empty array to a node's handle parameter.
// When it goes, it is released as LabVIEW releases an array it is done
// with: every string in elements [0, dimSize), at the slots that
// `slotsOf(element)` names for that element, then the array itself.
template <typename Element>
class HostArrayOf : public hostsim::ArrayOf<Element> {
public:
    using SlotsOf = StringSlots (*)(const Element&);

    // `stride`: the element size, when the type definition is one shape of a
    // union of shapes of other sizes (a New array in 32-bit LabVIEW).
    HostArrayOf(uint64_t capacity, SlotsOf slotsOf, std::size_t stride = sizeof(Element))
        : hostsim::ArrayOf<Element>(capacity, 0, hostsim::Placement::Heap, stride), slotsOf_(slotsOf) {}
    HostArrayOf(const HostSizes& sizes, SlotsOf slotsOf, std::size_t stride = sizeof(Element))
        : HostArrayOf(sizes.capacity, slotsOf, stride) {}
    ~HostArrayOf() {
        const auto n = static_cast<std::size_t>(capacity());
        for (std::size_t i = 0; i < n; ++i) {
            uint8_t* element = this->element(i);
            for (const std::size_t offset : slotsOf_((*this)[i])) {
                HostString string = nullptr;
                std::memcpy(&string, element + offset, sizeof string);
                hostsim::ReleaseAsLabVIEW(string);
                std::memset(element + offset, 0, sizeof string);
            }
        }
        hostsim::ReleaseAsLabVIEW(this->handle(), this->stride(), StringSlots());
    }
    HostArrayOf(const HostArrayOf&) = delete;
    HostArrayOf& operator=(const HostArrayOf&) = delete;

    // The elements the array holds now: its dimSize, which a host that
    // resizes leaves to the library and one that cannot keeps as allocated.
    uint64_t capacity() const {
        const int32_t n = this->dimSize();
        return n > 0 ? static_cast<uint64_t>(n) : 0;
    }

private:
    SlotsOf slotsOf_;
};

}  // namespace brq
