// The host rules written out from their definitions, not from the library's
// code: what a host string or array must hold after a call, or what a
// record field must read, given what the host handed over and what its
// memory manager offers.
//
// A slot as handed over is one of four things: a null handle; a value the
// memory manager does not vouch for (only where it offers the check); a
// live handle whose block is null; or a handle to a block, with the bytes it
// held and, with a memory manager, the size the manager answers for it (an
// int32, negative when it says so). Without a memory manager the host's
// numbers are trusted: the callers only hand over blocks whose length and
// count fields fit them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace brqfuzz {

// What the host's memory manager offers.
enum class Host : uint8_t {
    None,      // nothing: the host's numbers stand
    Size,      // the size query alone
    Checked,   // the size query and the check
    Resizing,  // all five: outputs size themselves
};
inline bool Measures(Host h) { return h != Host::None; }
inline bool Checks(Host h) { return h == Host::Checked || h == Host::Resizing; }
inline bool Resizes(Host h) { return h == Host::Resizing; }

enum class Reach : uint8_t { Null, NotAHandle, NullBlock, Block };

// A string or array handle as the host handed it over.
struct Slot {
    Reach reach = Reach::Null;
    const uint8_t* block = nullptr;  // its bytes as they were, for Reach::Block
    int32_t reported = 0;            // the manager's answer for it, when it measures
};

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

// ------------------------------------------------------------------ outbound

// What the outbound rule does with a string slot.
enum class Act : uint8_t {
    Leave,  // the slot and its block as they were
    Write,  // the text, its length and zero bytes up to `zerosTo`, in place
    Grow,   // the block resized to exactly `size` bytes holding the length and text
    Make,   // a new handle of exactly `size` bytes, length and text, in the null slot
};
struct Outbound {
    Act act = Act::Leave;
    uint64_t zerosTo = 0;   // for Write: text bytes from the block's text start
    std::size_t size = 0;   // for Grow and Make
    bool reported = false;  // the guard changed what the host's numbers alone would have done
};

// An empty text into an empty string leaves it. A null slot or a live
// handle without a block gets a handle or block of 4 + T bytes for a text
// that is not empty, on a host that resizes; on any other the text has no
// string to go into. A value not vouched for is left (reported). With a
// memory manager the block is the room: a negative answer leaves the
// string (reported); a block that cannot hold 4 + T bytes is grown to them
// on a host that resizes, else left (reported when it has no room for the
// length, or when the host's length alone would have let the text run past
// the block). A text that fits goes out with zero bytes up to the old
// length, never past the block (reported when the length runs past it).
// Without a memory manager the length field is the room. A growth the
// manager refuses leaves the string as it was, reported.
inline Outbound ExpectOutbound(Host host, const Slot& s, const char* field, std::size_t fieldSize) {
    Outbound out;
    const uint64_t text = FieldText(field, fieldSize);
    const std::size_t size = 4 + static_cast<std::size_t>(text);
    switch (s.reach) {
    case Reach::NotAHandle:
        out.reported = true;
        return out;
    case Reach::Null:
    case Reach::NullBlock:
        if (text != 0 && Resizes(host)) {
            out.act = s.reach == Reach::Null ? Act::Make : Act::Grow;
            out.size = size;
        }
        return out;
    case Reach::Block:
        break;
    }
    if (!Measures(host)) {
        const uint64_t length = LengthField(s.block);
        if (text <= length) {
            out.act = Act::Write;
            out.zerosTo = length;
        }
        return out;
    }
    if (s.reported < 0) {
        out.reported = true;
        return out;
    }
    if (s.reported < 4) {
        if (Resizes(host)) {
            out.act = Act::Grow;
            out.size = size;
        } else {
            out.reported = true;
        }
        return out;
    }
    const uint64_t length = LengthField(s.block);
    const uint64_t room = static_cast<uint64_t>(s.reported) - 4;
    if (text > room) {
        if (Resizes(host)) {
            out.act = Act::Grow;
            out.size = size;
        } else {
            out.reported = text <= length;
        }
        return out;
    }
    out.act = Act::Write;
    out.zerosTo = std::min(length, room);
    out.reported = length > room;
    return out;
}

// What a growth or a new handle the manager refused leaves: the string as
// it was, reported.
inline Outbound Refused(Outbound out) {
    out.act = Act::Leave;
    out.reported = true;
    return out;
}

inline bool AsksManager(const Outbound& out) { return out.act == Act::Grow || out.act == Act::Make; }

// ------------------------------------------------------------------- inbound

// What a field of `fieldSize` bytes receives from a string (`expected`,
// zero-filled first), and whether the guard changed it. An empty string is
// an empty text; so is a value not vouched for (reported). With a memory
// manager, a block with no room for the length (or a negative answer) is an
// empty text (reported). A length of the field's size fills it whole, with
// no zero byte; a longer one leaves the field empty, never reported; a length the block does not hold, with a
// memory manager, leaves it empty too (reported). A zero byte ends the text
// early. Nothing grows inbound.
inline bool ExpectInbound(Host host, const Slot& s, std::size_t fieldSize, char* expected) {
    std::memset(expected, 0, fieldSize);
    if (s.reach != Reach::Block) {
        return s.reach == Reach::NotAHandle;
    }
    if (Measures(host) && s.reported < 4) {
        return true;
    }
    const uint32_t length = LengthField(s.block);
    if (length > fieldSize) {
        return false;
    }
    if (Measures(host) && length > static_cast<uint64_t>(s.reported) - 4) {
        return true;
    }
    for (std::size_t i = 0; i < length && s.block[4 + i] != 0; ++i) {
        expected[i] = static_cast<char>(s.block[4 + i]);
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

// What the array rule does with a host array of `elementSize`-byte
// elements, given the entries the list reaches (its count, its slots and
// its first null slot).
struct ArrayOutcome {
    uint64_t written = 0;  // elements [0, written) receive entries [0, written)
    uint64_t kept = 0;     // of them, [0, kept) start from the host's bytes, the rest from zero bytes
    uint64_t lowerTo = 0;  // elements [written, lowerTo) give their strings back (slots null)
    bool asks = false;     // the block is resized, to `growTo` bytes
    std::size_t growTo = 0;
    bool setsDimSize = false;  // dimSize becomes `written`
    bool reported = false;
    // Where the host offers the check, elements [0, examined) are examined
    // as the export's type definition before anything is grown or written:
    // one that shows another leaves the whole array as it is (reported).
    uint64_t examined = 0;
};

// Without a resizing host: nothing for an empty array; a value not vouched
// for is an empty array (reported). With a memory manager, a block with no
// room for the count (or a negative answer) gets nothing (reported); a
// dimSize above 0 whose elements the block cannot hold is another type
// definition: nothing (reported). Otherwise elements below dimSize and the
// reached entries are written; dimSize stays. Where the host offers the
// check, the elements below dimSize are examined first (`examined`); what
// they show is the caller's to judge, by its type definitions.
//
// On a host that resizes, past those same refusals: the array ends holding
// exactly the n reached entries. A block that cannot hold them is grown to
// 8 + n x size (a live handle without a block too, unless n is 0; a null
// handle stays empty); elements from the old dimSize on start from zero
// bytes; elements from n to the old dimSize give every string back; dimSize
// becomes n. A refused growth (`refused`: the manager refuses this call's
// first request) writes the whole elements the block holds, reported.
inline ArrayOutcome ExpectArray(Host host, const Slot& s, std::size_t elementSize, uint64_t reached, bool refused) {
    ArrayOutcome out;
    if (s.reach == Reach::NotAHandle) {
        out.reported = true;
        return out;
    }
    if (s.reach == Reach::Null || (s.reach == Reach::NullBlock && !Resizes(host))) {
        return out;
    }
    int32_t dimSize = 0;
    uint64_t holds = 0;
    if (s.reach == Reach::Block) {
        if (!Measures(host)) {
            dimSize = DimSize(s.block);
            out.written = std::min<uint64_t>(reached, dimSize > 0 ? static_cast<uint64_t>(dimSize) : 0);
            out.kept = out.written;
            return out;
        }
        if (s.reported < 4) {
            out.reported = true;
            return out;
        }
        dimSize = DimSize(s.block);
        if (dimSize > 0 &&
            static_cast<int64_t>(s.reported) < 8 + static_cast<int64_t>(dimSize) * static_cast<int64_t>(elementSize)) {
            out.reported = true;
            return out;
        }
        if (Checks(host)) {
            out.examined = dimSize > 0 ? static_cast<uint64_t>(dimSize) : 0;
        }
        if (!Resizes(host)) {
            out.written = std::min<uint64_t>(reached, dimSize > 0 ? static_cast<uint64_t>(dimSize) : 0);
            out.kept = out.written;
            return out;
        }
        holds = s.reported >= 8 ? (static_cast<uint64_t>(s.reported) - 8) / elementSize : 0;
    } else if (reached == 0) {
        return out;  // a live handle without a block: an empty array stays so
    }
    const uint64_t old = dimSize > 0 ? static_cast<uint64_t>(dimSize) : 0;
    uint64_t n = reached;
    if (n > holds) {
        out.asks = true;
        out.growTo = 8 + static_cast<std::size_t>(n) * elementSize;
        if (refused) {
            out.reported = true;
            if (s.reach != Reach::Block) {
                return out;
            }
            n = holds;
        }
    }
    out.written = n;
    out.kept = std::min(n, old);
    out.lowerTo = std::max(n, old);
    out.setsDimSize = static_cast<int64_t>(n) != dimSize;
    return out;
}

}  // namespace brqfuzz
