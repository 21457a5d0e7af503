// A VI's type definition checked against the cluster Brisquel expects, from
// the type descriptor LabVIEW gives every wire (Variant To Flattened String,
// its "type string": I16 words in LabVIEW's 16-bit flat form).
//
// The descriptor, as this reader takes it. Every type is a 16-bit length in
// bytes (itself included), a 16-bit code word, then what the type carries;
// the bytes sit high byte first within each word. The code word's low byte
// is the type; of its high byte only bit 0x40 is read, which says that a
// label (a Pascal string, padded to an even length) follows the type's data,
// and labels are read only for messages: the walk goes by the length words.
// A String carries a 32-bit dimension, an Array a 16-bit rank, a 32-bit size
// per dimension and its element's type, a Cluster a 16-bit element count
// and each element's type in turn, an enum a 16-bit count and its item
// names. A type definition's wrapper (0xF1) carries a 32-bit word, a
// qualified name (a 32-bit count of Pascal strings, the whole padded to an
// even length), then the type it wraps; it is read through wherever it
// stands.
//
// What is compared: both sides laid out as 64-bit LabVIEW lays out a
// cluster (each element aligned to its own width, at most 8 bytes; a String
// an 8-byte handle; a cluster aligned to its widest element and its size
// rounded up to that), and every byte range of the expected layout, holes
// included: an expected element must face an element of the VI's at its
// offset, of its width and class (an integer of either signedness or an
// enum of that width for an integer; a float for a float; a String for a
// String). Names and grouping are the VI's own. A trailing filler the guide
// calls optional may be left out. Any other type is a mismatch.
//
// The descriptor is outside input: nothing is read outside its words and
// its outer length, every length and count is checked against what holds
// it, nesting is bounded, and nothing is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "typedef/type_layouts.h"

namespace brisquel::typedefs {

// One line of at most 255 bytes, zero-terminated; what does not fit is cut.
class MessageLine {
public:
    static constexpr std::size_t kBytes = 256;

    MessageLine& Text(const char* text) noexcept;
    MessageLine& Char(char c) noexcept;
    MessageLine& Dec(uint64_t value) noexcept;
    MessageLine& Hex(uint32_t value) noexcept;  // 0x and two digits or more

    const char* text() const noexcept { return text_; }
    std::size_t size() const noexcept { return used_; }
    const char (&field() const noexcept)[kBytes] { return text_; }

private:
    char text_[kBytes] = {};
    std::size_t used_ = 0;
};

// Which argument a refusal is for, and whether it is one.
enum class Verdict : uint8_t {
    Match,         // the definition, or a 1-D array of it
    NoName,        // strTypeName null
    UnknownName,   // strTypeName no type definition of the guide
    NoDescriptor,  // pTypeString null, or fewer words than one type needs
    Unreadable,    // a length or count that its words do not hold, or nesting too deep
    Mismatch,      // read, and not the definition
};

inline constexpr int kMaxDepth = 8;  // clusters, arrays and wrappers, one inside the other

// The longest name read from strTypeName: longer is no type definition.
inline constexpr std::size_t kMaxTypeName = kNameBytes - 1;

// Checks `words` (`wordCount` I16 words) against the type definition named
// `typeName` (a zero-terminated text, read up to kMaxTypeName + 1 bytes) and
// says why in `message`.
Verdict CheckTypeDefinition(const char* typeName, const int16_t* words, int32_t wordCount,
                            MessageLine& message) noexcept;

// The same against a layout already found.
Verdict CheckDescriptor(const TypeLayout& layout, const int16_t* words, int32_t wordCount,
                        MessageLine& message) noexcept;

}  // namespace brisquel::typedefs
