// The host rules written out from their definitions, not from the library's
// code: what a host string or array block must hold after a call, or what a
// record field must read, given the block's bytes and, when the process has
// a memory manager, the size it answers for the block (an int32, negative
// when it says so).
//
// `block` is the block as the host handed it in, or null for an empty
// string or array (a null handle, or a handle whose block is null): the
// memory manager is never asked about one. Without a memory manager the
// host's numbers are trusted: the callers only hand over blocks whose
// length and count fields fit them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

namespace brqfuzz {

// The memory manager's answer for a block; none without a memory manager.
using Reported = std::optional<int32_t>;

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

// What the block holds after its 4-byte length field, with a memory
// manager; only asked where the block holds at least the field.
inline uint64_t TextRoom(Reported reported) { return static_cast<uint64_t>(*reported) - 4; }

// ------------------------------------------------------------------ outbound

// What the outbound rule does with a string block: whether the text goes
// out, and if so up to where zero bytes follow it; whether the guard
// changed that from what the host's length alone would have done.
struct Outbound {
    bool writes = false;
    uint64_t zerosTo = 0;  // text bytes from the block's text start
    bool guardChanged = false;
};

// An empty string is skipped. With a memory manager, a block of less than
// 4 bytes is left as it was (reported); the room is the block less its
// length field, and without one the host's length L. A text longer than
// the room is not written (reported when L alone would have let it out);
// otherwise the text, zero bytes up to L (never past the block's end) and
// the text's length go out, reported when L runs past the block's end.
inline Outbound ExpectOutbound(const uint8_t* block, Reported reported, const char* field, std::size_t fieldSize) {
    Outbound out;
    if (block == nullptr) {
        return out;
    }
    if (reported && *reported < 4) {
        out.guardChanged = true;
        return out;
    }
    const uint64_t length = LengthField(block);
    const uint64_t text = FieldText(field, fieldSize);
    const uint64_t room = reported ? TextRoom(reported) : length;
    if (text > room) {
        out.guardChanged = reported && text <= length;
        return out;
    }
    out.writes = true;
    out.zerosTo = reported ? std::min(length, TextRoom(reported)) : length;
    out.guardChanged = reported && length > TextRoom(reported);
    return out;
}

// ------------------------------------------------------------------- inbound

// What a field of `fieldSize` bytes receives from a string block
// (`expected`, zero-filled first), and whether the guard changed it. An
// empty string is an empty text. With a memory manager, a block of less
// than 4 bytes is an empty text (reported). A length of the field's size or
// more leaves the field empty, never reported; a length the block does not
// hold, with a memory manager, leaves it empty too (reported). A zero byte
// ends the text early.
inline bool ExpectInbound(const uint8_t* block, Reported reported, std::size_t fieldSize, char* expected) {
    std::memset(expected, 0, fieldSize);
    if (block == nullptr) {
        return false;
    }
    if (reported && *reported < 4) {
        return true;
    }
    const uint32_t length = LengthField(block);
    if (length >= fieldSize) {
        return false;
    }
    if (reported && length > TextRoom(reported)) {
        return true;
    }
    for (std::size_t i = 0; i < length && block[4 + i] != 0; ++i) {
        expected[i] = static_cast<char>(block[4 + i]);
    }
    return false;
}

// -------------------------------------------------------------------- arrays

// LabVIEW's dimSize: a signed 32-bit count at the block's start; the four
// bytes after it are padding, never read. A negative count holds nothing.
inline int32_t DimSize(const uint8_t* block) {
    int32_t count = 0;
    std::memcpy(&count, block, 4);
    return count;
}
inline uint64_t CountHeld(const uint8_t* block) {
    const int32_t count = DimSize(block);
    return count > 0 ? static_cast<uint64_t>(count) : 0;
}

// The elements the fill may use: none for an empty array or, with a memory
// manager, for a block of less than 8 bytes (whose count is not read);
// otherwise the count, held by a memory manager to the whole elements the
// block has room for after its 8 bytes.
inline uint64_t UsableCapacity(const uint8_t* block, Reported reported, std::size_t elementSize) {
    if (block == nullptr || (reported && *reported < 8)) {
        return 0;
    }
    const uint64_t count = CountHeld(block);
    return reported ? std::min<uint64_t>(count, (static_cast<uint64_t>(*reported) - 8) / elementSize) : count;
}

// Whether the guard reports the array: a block of less than 8 bytes, or a
// fill cut short of where the host's count would have let it go, given the
// `reached` entries before the list ends (at its count, its slots or its
// first null slot). Never for an empty array, never without a manager.
inline bool GuardCutsFill(const uint8_t* block, Reported reported, std::size_t elementSize, uint64_t reached) {
    if (block == nullptr || !reported) {
        return false;
    }
    if (*reported < 8) {
        return true;
    }
    return std::min(reached, CountHeld(block)) > UsableCapacity(block, reported, elementSize);
}

}  // namespace brqfuzz
