// The host rules written out from their definitions, not from the library's
// code: what a host string or array block must hold after a call, or what a
// record field must read, given the block's bytes and, when the process has
// a memory manager, the size it reports for the block.
//
// Without a memory manager the host's numbers are trusted: the callers only
// ask about blocks whose length and count fields fit them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace brqfuzz {

// The memory manager's answer for a block; none without a memory manager.
using Reported = std::optional<std::size_t>;

// A fixed field's text: up to its first zero byte, or all of it.
inline std::size_t FieldText(const char* field, std::size_t fieldSize) {
    const void* zero = std::memchr(field, 0, fieldSize);
    return zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - field) : fieldSize;
}

inline uint32_t LengthField(const uint8_t* block) {
    uint32_t length = 0;
    std::memcpy(&length, block, 4);
    return length;
}

// Outbound: whether the field's text goes out to a string block that holds
// `before`. It goes only where it fits the length field and, with a memory
// manager, where the block holds 4 + that length; never to a block too
// small for a length field. Where it goes, it overwrites the old text,
// zeros follow it up to the old length, and the length becomes the text's;
// elsewhere the block stays as it was.
inline bool OutboundWrites(const uint8_t* before, Reported reported, const char* field, std::size_t fieldSize) {
    if (reported && *reported < 4) {
        return false;
    }
    const uint32_t length = LengthField(before);
    return FieldText(field, fieldSize) <= length && !(reported && *reported - 4 < length);
}

// Inbound: the field of `fieldSize` bytes that a string block gives. A text
// of the field's size or longer leaves it empty, and so does, with a memory
// manager, a length field the block does not hold or a block too small for
// one; a zero byte ends the text early.
inline void ExpectInbound(const uint8_t* block, Reported reported, std::size_t fieldSize, char* expected) {
    std::memset(expected, 0, fieldSize);
    if (reported && *reported < 4) {
        return;
    }
    uint32_t length = 0;
    std::memcpy(&length, block, 4);
    if (length >= fieldSize || (reported && *reported - 4 < length)) {
        return;
    }
    for (std::size_t i = 0; i < length && block[4 + i] != 0; ++i) {
        expected[i] = static_cast<char>(block[4 + i]);
    }
}

// Arrays: the elements the fill may use. The count field, held by a memory
// manager to the elements the block really has room for; a block too small
// for the count field has room for none.
inline uint64_t UsableCapacity(const uint8_t* block, Reported reported, std::size_t elementSize) {
    if (reported && *reported < 8) {
        return 0;
    }
    uint64_t count = 0;
    std::memcpy(&count, block, 8);
    if (reported) {
        count = std::min<uint64_t>(count, (*reported - 8) / elementSize);
    }
    return count;
}

// Whether the guard changes what a call does with a block, and so reports
// it: a string block too small for its length field, a text that would go
// out or be read in but for a block that does not hold its length, an array
// block too small for its count, or a fill that the block's real size cuts
// short of where the count field and the `reached` entries would take it.
// Never without a memory manager.
inline bool GuardSkipsOutbound(const uint8_t* before, Reported reported, const char* field, std::size_t fieldSize) {
    if (!reported) {
        return false;
    }
    if (*reported < 4) {
        return true;
    }
    const uint32_t length = LengthField(before);
    return FieldText(field, fieldSize) <= length && *reported - 4 < length;
}

inline bool GuardSkipsInbound(const uint8_t* block, Reported reported, std::size_t fieldSize) {
    if (!reported) {
        return false;
    }
    if (*reported < 4) {
        return true;
    }
    const uint32_t length = LengthField(block);
    return length < fieldSize && *reported - 4 < length;
}

inline bool GuardCutsFill(const uint8_t* block, Reported reported, std::size_t elementSize, uint64_t reached) {
    if (!reported) {
        return false;
    }
    if (*reported < 8) {
        return true;
    }
    uint64_t claimed = 0;
    std::memcpy(&claimed, block, 8);
    return std::min(reached, claimed) > UsableCapacity(block, reported, elementSize);
}

}  // namespace brqfuzz
