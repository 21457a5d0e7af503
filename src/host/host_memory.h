// The host's memory shapes and the rules by which text and lists cross
// between them and the camera library's fixed records. This is the only
// place that knows what a host string or array handle looks like, and the
// one place where the rules are written out; everything else points here.
//
// Handles. A null handle, or a handle whose block pointer is null, is an
// empty string or array, as LabVIEW makes them. When the host's memory
// manager offers DSCheckHandle, every other value read from host memory as
// a handle is first checked with it, and one it does not vouch for is
// neither read through nor handed to the manager: inbound it is an empty
// text, outbound the slot keeps its value, as an array it is empty. The
// length and count fields are read as bytes: a block's fields are
// LabVIEW's, at whatever address the host put the block. Every rule
// measures a block once, by MeasureBlock (the trace, when it is on,
// measures an array again to describe it).
//
// Inbound text (a host string into a fixed field of N bytes): a text of N
// bytes fills the field whole, without a zero byte, as the camera library
// itself holds a full field (an enumeration's full text so comes back in
// unchanged); a longer one is not cut to fit (the field stays empty); the
// text ends early at an embedded zero byte. With a memory manager the text is read
// only when the block holds 4 + its length bytes (else an empty text, and
// the guard reports it); a block under 4 bytes has its length unread.
//
// Outbound text (a field's T bytes, up to its first zero, into a host
// string): without a memory manager the length field is the room, and the
// text goes out only when it fits; with one the block is the room
// (4 + T bytes), whatever the length says. A text that goes out sets the
// length to T, and zero bytes follow up to the old length, never past the
// block's end. A text that does not fit leaves the string as it was; when
// the host resizes (it offers DSSetHandleSize, DSNewHandle and
// DSDisposeHandle too), the string is grown to 4 + T bytes instead (the
// block may move), and a null slot receives a new handle for a text that is
// not empty. A growth the manager refuses leaves the string as it was.
//
// Arrays (a list into a host array of one cluster type): with a memory
// manager, an array whose block holds fewer than dimSize elements of the
// cluster (dimSize above 0) is of another type definition: no element is
// written and nothing grown or disposed. So is, where the host offers the
// check, an array one of whose elements below dimSize shows another type
// definition of the same size (a device cluster's classic and New shapes):
// a handle the memory manager vouches for where the export's shape keeps a
// number, or a value it does not vouch for where the shape keeps a string
// and another shape a number. Every element is examined before anything is
// grown, zeroed, disposed or written, so that the array stays releasable
// as the VI's own type definition. Otherwise element i receives entry i
// while i is below the library's count and its first null slot, and:
// - a host that does not resize: below dimSize; the rest is dropped, and
//   dimSize is never written;
// - a host that resizes: the array ends holding exactly the entries
//   written. A block too small is grown to the elements' offset (8 bytes
//   on a 64-bit host, 4 in 32-bit LabVIEW) + n x element size; every
//   element from the old dimSize on is zeroed before it is written (its
//   strings are made, and, for a cluster that shares its size with another
//   type definition, every String slot of the shape that is still null
//   afterwards gets a live empty string, so that the element shows its type
//   definition to a later call); elements from n to the old dimSize
//   have every string slot of either reading disposed and set to null;
//   dimSize becomes n. A refused growth writes the whole elements the block
//   holds.
// The count argument always receives the library's count.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "brisquel.h"
#include "host/host_guard.h"

namespace brisquel::host {

// The sizes of the fixed text fields the rules serve.
constexpr bool IsTextFieldSize(std::size_t n) { return n == 16 || n == 32 || n == 48 || n == 64 || n == 256; }

inline constexpr int32_t kLengthBytes = offsetof(HostStringBlock, str);
inline constexpr int32_t kCountBytes = sizeof(int32_t);
inline constexpr int32_t kElementsAt = offsetof(HostArrayBlock, elements);
// A handle's width in host memory: 8 bytes on a 64-bit host, 4 in 32-bit
// LabVIEW.
inline constexpr std::size_t kHandleBytes = sizeof(HostString);

// What a handle read from host memory leads to.
enum class Reach : uint8_t {
    Empty,       // a null handle
    NotAHandle,  // a value the memory manager does not vouch for
    NullBlock,   // a handle whose block pointer is null
    Block,       // a block, of `size` bytes
};

// A block as measured: its bytes and what the memory manager says it holds
// (negative when it says so; unbounded without a memory manager).
struct Measured {
    Reach reach;
    unsigned char* data;
    int64_t size;
};

inline constexpr int64_t kUnbounded = INT64_MAX / 2;

// The one measurement of a handle that every rule starts from, with a
// memory manager.
[[gnu::always_inline]] inline Measured MeasureBlock(const void* handle, const HostGuard& guard) noexcept {
    if (handle == nullptr) {
        return {Reach::Empty, nullptr, 0};
    }
    if (!guard.Vouches(handle)) [[unlikely]] {
        return {Reach::NotAHandle, nullptr, 0};
    }
    auto* data = *static_cast<unsigned char* const*>(handle);
    if (data == nullptr) {
        return {Reach::NullBlock, nullptr, 0};
    }
    return {Reach::Block, data, guard.BlockSize(handle)};
}

// A handle as a host without a memory manager has it: its numbers stand.
inline Measured TrustedBlock(const void* handle) noexcept {
    auto* data = handle != nullptr ? *static_cast<unsigned char* const*>(handle) : nullptr;
    return {data != nullptr ? Reach::Block : Reach::Empty, data, kUnbounded};
}

inline Measured ReachOf(const void* handle, const HostGuard& guard) noexcept {
    return guard.hasMemoryManager() ? MeasureBlock(handle, guard) : TrustedBlock(handle);
}

inline uint32_t LengthOf(const unsigned char* block) noexcept {
    uint32_t length;
    std::memcpy(&length, block, sizeof length);
    return length;
}

inline int32_t DimSizeOf(const unsigned char* block) noexcept {
    int32_t count;
    std::memcpy(&count, block, sizeof count);
    return count;
}

// Length of a fixed field's text: up to the first zero byte, never past N.
inline std::size_t FieldTextLength(const char* field, std::size_t fieldSize) {
    const void* nul = std::memchr(field, 0, fieldSize);
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : fieldSize;
}

// Each text rule in two parts: a plan, a pure function of what the host
// offers and the block as measured, that decides what happens to one text
// and what the guard says of it; and the rule itself, which measures the
// block, asks for the plan and carries it out. The plans are tested as
// tables, without host memory.

// What becomes of one host text coming in.
enum class InboundPlan : uint8_t {
    Read,        // the text is read, up to its length
    Empty,       // an empty string: nothing to read
    TooLong,     // longer than the field: never cut to fit, the field stays empty
    NotAHandle,  // a value the memory manager does not vouch for: an empty text, reported
    NoLength,    // a block without room for the length field, or a negative size: reported
    BeyondBlock  // a length its block does not hold: reported
};

// `measures`: the host has a memory manager; `reach` and `blockSize` the
// block as measured (a block's size is unbounded without a manager);
// `length` the length field, when the block holds one.
[[gnu::always_inline]] constexpr InboundPlan PlanInbound(bool measures, Reach reach, int64_t blockSize, uint32_t length,
                                                         std::size_t fieldSize) noexcept {
    if (reach == Reach::Block && (!measures || blockSize >= kLengthBytes)) [[likely]] {
        if (length > fieldSize) {
            return InboundPlan::TooLong;
        }
        return !measures || length <= blockSize - kLengthBytes ? InboundPlan::Read : InboundPlan::BeyondBlock;
    }
    if (reach == Reach::Block) {
        return InboundPlan::NoLength;
    }
    return reach == Reach::NotAHandle ? InboundPlan::NotAHandle : InboundPlan::Empty;
}

// What the guard hears of a text that is not read.
[[gnu::cold, gnu::noinline]] inline void NoteInbound(InboundPlan plan, uint32_t length, int64_t blockSize,
                                                     HostString hString, HostGuard& guard, FieldName name) noexcept {
    switch (plan) {
    case InboundPlan::Read:
    case InboundPlan::Empty:
        break;
    case InboundPlan::TooLong:
        guard.TextTooLong();
        break;
    case InboundPlan::NotAHandle:
        guard.NotAHandle(HostGuard::Effect::ReadEmpty, name.name, name.index, hString);
        break;
    case InboundPlan::NoLength:
        guard.TextChanged(HostGuard::Effect::ReadEmpty, name.name, name.index, HostGuard::kUnread, blockSize);
        break;
    case InboundPlan::BeyondBlock:
        guard.TextChanged(HostGuard::Effect::ReadEmpty, name.name, name.index, length, blockSize);
        break;
    }
}

// The plan for a block that holds its length field.
[[gnu::always_inline]] inline void ApplyInbound(InboundPlan plan, const unsigned char* block, int64_t blockSize,
                                                uint32_t length, char* field, HostString hString, HostGuard& guard,
                                                FieldName name) {
    if (plan == InboundPlan::Read) [[likely]] {
        // The host text ends at its length or at an embedded zero byte, as a
        // field's text does at its size.
        const char* text = reinterpret_cast<const char*>(block + kLengthBytes);
        std::memcpy(field, text, FieldTextLength(text, length));
        return;
    }
    NoteInbound(plan, length, blockSize, hString, guard, name);
}

// The inbound text rule. Defined here, as the outbound rule is, because it
// runs for every text of a cluster: inlined, it costs no call of its own.
// Without a memory manager nothing is measured: the host's length stands.
[[gnu::always_inline]] inline void CopyFromHostString(HostString hString, char* field, std::size_t fieldSize,
                                                      HostGuard& guard, FieldName name) {
    if (!guard.hasMemoryManager()) {
        const Measured b = TrustedBlock(hString);
        if (b.reach == Reach::Block) [[likely]] {
            const uint32_t length = LengthOf(b.data);
            ApplyInbound(PlanInbound(false, Reach::Block, b.size, length, fieldSize), b.data, b.size, length, field,
                         hString, guard, name);
        }
        return;  // an empty string: an empty text
    }
    const Measured b = MeasureBlock(hString, guard);
    if (b.reach == Reach::Block && b.size >= kLengthBytes) [[likely]] {
        const uint32_t length = LengthOf(b.data);
        ApplyInbound(PlanInbound(true, Reach::Block, b.size, length, fieldSize), b.data, b.size, length, field, hString,
                     guard, name);
        return;
    }
    NoteInbound(PlanInbound(true, b.reach, b.size, 0, fieldSize), 0, b.size, hString, guard, name);
}

// The text, its length and `pad` zero bytes after it into a block that
// holds them.
inline void WriteText(unsigned char* block, const char* field, std::size_t textLength, std::size_t pad) noexcept {
    unsigned char* text = block + kLengthBytes;
    std::memcpy(text, field, textLength);
    if (pad != 0) {
        std::memset(text + textLength, 0, pad);
    }
    const auto newLength = static_cast<uint32_t>(textLength);
    std::memcpy(block, &newLength, sizeof newLength);
}

// What becomes of one text going out into a host string.
enum class OutboundAct : uint8_t {
    Write,  // into the block: the text, then `pad` zero bytes
    Grow,   // the string grown (a null slot: made) to hold it
    Leave,  // the string as it was
};

// What the guard hears of it: nothing, or one of these.
enum class OutboundNote : uint8_t {
    None,
    NotAHandle,   // a value the memory manager does not vouch for
    NoLength,     // a block without room for the length field, or a negative size
    BeyondBlock,  // did not fit, and the host's length alone would have let it run past the block
    PaddingCut,   // written, zero bytes only up to the block's end: the length runs past it
    DidNotFit,    // the host made too little room
    NotMade,      // no string to go into
};

struct OutboundPlan {
    OutboundAct act;
    OutboundNote note;
    std::size_t pad;  // Write: zero bytes after the text
};

// `measures` and `resizes`: what the host's memory manager offers; without
// one the length field is the room. `reach`, `blockSize` and `length` as
// for the inbound plan; `textLength` the field's text.
[[gnu::always_inline]] constexpr OutboundPlan PlanOutbound(bool measures, bool resizes, Reach reach, int64_t blockSize,
                                                           uint32_t length, std::size_t textLength) noexcept {
    if (reach == Reach::Block && (!measures || blockSize >= kLengthBytes)) [[likely]] {
        // The block is the room, less its length field; without a memory
        // manager the length field is.
        const uint64_t room = measures ? static_cast<uint64_t>(blockSize - kLengthBytes) : length;
        if (textLength <= room) [[likely]] {
            if (length <= room) [[likely]] {
                return {OutboundAct::Write, OutboundNote::None, length > textLength ? length - textLength : 0};
            }
            return {OutboundAct::Write, OutboundNote::PaddingCut, static_cast<std::size_t>(room - textLength)};
        }
        if (resizes) {
            return {OutboundAct::Grow, OutboundNote::None, 0};
        }
        return {OutboundAct::Leave,
                measures && textLength <= length ? OutboundNote::BeyondBlock : OutboundNote::DidNotFit, 0};
    }
    if (reach == Reach::Block) {  // with a memory manager, no room for the length
        return resizes && blockSize >= 0 ? OutboundPlan{OutboundAct::Grow, OutboundNote::None, 0}
                                         : OutboundPlan{OutboundAct::Leave, OutboundNote::NoLength, 0};
    }
    if (reach == Reach::NotAHandle) {
        return {OutboundAct::Leave, OutboundNote::NotAHandle, 0};
    }
    // An empty text leaves an empty string empty.
    if (textLength == 0) {
        return {OutboundAct::Leave, OutboundNote::None, 0};
    }
    return resizes ? OutboundPlan{OutboundAct::Grow, OutboundNote::None, 0}
                   : OutboundPlan{OutboundAct::Leave, OutboundNote::NotMade, 0};
}

// The outbound rule's growth, for a string that does not hold its text: out
// of line, since a string that holds it is the steady case.
[[gnu::cold, gnu::noinline]] inline void GrowString(const char* field, std::size_t textLength, HostString& slot,
                                                    HostGuard& guard, const char* fieldName, int index) noexcept {
    const std::size_t size = kLengthBytes + textLength;
    if (slot == nullptr) {
        auto made = static_cast<HostString>(NewHandle(size));
        if (made == nullptr || *made == nullptr) {
            guard.GrowthRefused(HostGuard::Effect::LeftAsItWas, fieldName, index, size, 0, 0);
            guard.TextNotMade();
            return;
        }
        WriteText(reinterpret_cast<unsigned char*>(*made), field, textLength, 0);
        slot = made;
        guard.Made();
        return;
    }
    const int32_t error = SetHandleSize(slot, size);
    // The block may have moved: it is read again.
    auto* block = reinterpret_cast<unsigned char*>(*slot);
    if (error != 0 || block == nullptr) {
        guard.GrowthRefused(HostGuard::Effect::LeftAsItWas, fieldName, index, size, error, 0);
        guard.TextDidNotFit();
        return;
    }
    WriteText(block, field, textLength, 0);
    guard.Grown();
}

// What the guard hears of a plan: its report and its counts.
[[gnu::cold, gnu::noinline]] inline void NoteOutbound(OutboundNote note, const HostString& slot, uint32_t length,
                                                      int64_t blockSize, HostGuard& guard, FieldName name) noexcept {
    switch (note) {
    case OutboundNote::None:
        break;
    case OutboundNote::NotAHandle:
        guard.NotAHandle(HostGuard::Effect::LeftAsItWas, name.name, name.index, slot);
        break;
    case OutboundNote::NoLength:
        guard.TextChanged(HostGuard::Effect::LeftAsItWas, name.name, name.index, HostGuard::kUnread, blockSize);
        break;
    case OutboundNote::BeyondBlock:
        guard.TextChanged(HostGuard::Effect::LeftAsItWas, name.name, name.index, length, blockSize);
        guard.TextDidNotFit();
        break;
    case OutboundNote::PaddingCut:
        guard.TextChanged(HostGuard::Effect::PaddingCut, name.name, name.index, length, blockSize);
        break;
    case OutboundNote::DidNotFit:
        guard.TextDidNotFit();
        break;
    case OutboundNote::NotMade:
        guard.TextNotMade();
        break;
    }
}

// The outbound text rule. Defined here because it runs once per text of
// every listed entry (2,304 times for 256 GenTL devices): a call into
// another unit costs as much as the rule's own work. Without a memory
// manager nothing is measured: the host's length is the room.
// The plan for a block that holds its length field.
[[gnu::always_inline]] inline void ApplyOutbound(OutboundPlan plan, const char* field, std::size_t textLength,
                                                 unsigned char* block, int64_t blockSize, uint32_t length,
                                                 HostString& slot, HostGuard& guard, FieldName name) {
    if (plan.act == OutboundAct::Write) [[likely]] {
        WriteText(block, field, textLength, plan.pad);
    } else if (plan.act == OutboundAct::Grow) {
        GrowString(field, textLength, slot, guard, name.name, name.index);
        return;
    }
    if (plan.note != OutboundNote::None) [[unlikely]] {
        NoteOutbound(plan.note, slot, length, blockSize, guard, name);
    }
}

// The plan for a string without a block that holds its length field: it is
// grown or made, or left.
[[gnu::cold, gnu::noinline]] inline void ApplyOutboundWithoutBlock(OutboundPlan plan, const char* field,
                                                                   std::size_t textLength, int64_t blockSize,
                                                                   HostString& slot, HostGuard& guard,
                                                                   FieldName name) noexcept {
    if (plan.act == OutboundAct::Grow) {
        GrowString(field, textLength, slot, guard, name.name, name.index);
        return;
    }
    NoteOutbound(plan.note, slot, 0, blockSize, guard, name);
}

[[gnu::always_inline]] inline void CopyToHostString(const char* field, std::size_t fieldSize, HostString& slot,
                                                    HostGuard& guard, FieldName name) {
    const std::size_t textLength = FieldTextLength(field, fieldSize);
    // The plan for each kind of host apart, so that each folds to its own
    // few tests.
    if (!guard.hasMemoryManager()) {
        const Measured b = TrustedBlock(slot);
        if (b.reach == Reach::Block) [[likely]] {
            const uint32_t length = LengthOf(b.data);
            ApplyOutbound(PlanOutbound(false, false, Reach::Block, b.size, length, textLength), field, textLength,
                          b.data, b.size, length, slot, guard, name);
            return;
        }
        ApplyOutboundWithoutBlock(PlanOutbound(false, false, b.reach, b.size, 0, textLength), field, textLength, b.size,
                                  slot, guard, name);
        return;
    }
    const Measured b = MeasureBlock(slot, guard);
    if (b.reach == Reach::Block && b.size >= kLengthBytes) [[likely]] {
        const uint32_t length = LengthOf(b.data);
        ApplyOutbound(PlanOutbound(true, guard.resizes(), Reach::Block, b.size, length, textLength), field, textLength,
                      b.data, b.size, length, slot, guard, name);
        return;
    }
    ApplyOutboundWithoutBlock(PlanOutbound(true, guard.resizes(), b.reach, b.size, 0, textLength), field, textLength,
                              b.size, slot, guard, name);
}

template <std::size_t N>
[[gnu::always_inline]] inline void CopyFromHostString(HostString hString, char (&field)[N], HostGuard& guard,
                                                      FieldName name) {
    static_assert(IsTextFieldSize(N));
    CopyFromHostString(hString, field, N, guard, name);
}

template <std::size_t N>
[[gnu::always_inline]] inline void CopyToHostString(const char (&field)[N], HostString& slot, HostGuard& guard,
                                                    FieldName name) {
    static_assert(IsTextFieldSize(N));
    CopyToHostString(field, N, slot, guard, name);
}

// A number moves at its own width, bit for bit. Both sides must declare it
// with the same type, so a field declared at the wrong width on one side
// does not build instead of being widened or cut.
template <typename To, typename From>
void CopyNumber(To& to, const From& from) {
    static_assert(std::is_same_v<To, From>, "a number crosses at one width");
    to = from;
}

// Reserved blocks move as raw bytes; both sides must be the same width.
template <typename Dst, typename Src>
void CopyRaw(Dst& dst, const Src& src) {
    static_assert(sizeof(Dst) == sizeof(Src), "raw blocks differ in width");
    std::memcpy(&dst, &src, sizeof(Dst));
}

// The string slots of a cluster as a set of its handle-wide words: bit k
// stands for the slot at byte k x kHandleBytes. A handle lies at a multiple
// of its width in every host cluster (of 8 on a 64-bit host, of 4 in 32-bit
// LabVIEW, whose clusters are packed), and every cluster ends within 64
// words; a slot that does not does not compile.
inline void StringSlotOffTheHandleWords() {}  // not constexpr: reaching it does not compile

consteval uint64_t StringWord(std::size_t offset) {
    if (offset % kHandleBytes != 0 || offset / kHandleBytes >= 64) {
        StringSlotOffTheHandleWords();
    }
    return uint64_t{1} << (offset / kHandleBytes);
}

template <typename... Offsets>
consteval uint64_t StringWords(Offsets... offsets) {
    static_assert(sizeof...(offsets) > 0);
    return (StringWord(offsets) | ...);
}

// The byte of a String slot's word.
constexpr std::size_t SlotAt(uint64_t words) { return kHandleBytes * static_cast<std::size_t>(__builtin_ctzll(words)); }

// The value in a handle's place in an element, and a value put there: read
// and written as bytes, at whatever address the host put the element.
inline void* HandleWordAt(const unsigned char* at) noexcept {
    void* value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
inline void SetHandleWordAt(unsigned char* at, void* value) noexcept { std::memcpy(at, &value, sizeof value); }

// What the array rule knows of each cluster a list fills: its name, for the
// guard's report, and every slot that holds a string in any reading of the
// element, whatever its transport type says: those are disposed when an
// array is lowered. Each cluster's own lies beside its conversions
// (device/device_elements.h, gentl/gentl_elements.h,
// gige/action_elements.h).
template <typename Element>
struct HostElement;

// The shape of one type definition as an array fill writes it: its name,
// its String slots (handle-wide words, as kStrings) and the words that tell it
// from another type definition of the same element size: where it keeps a
// number and another a string (a handle the memory manager vouches for
// there is a string of the other), and where it keeps a string and another
// a number (a value the manager does not vouch for there is a number of
// the other). The texts are held in the tables, which need no relocation.
struct TellingWord {
    std::size_t offset;
    bool string;    // the shape keeps a String here
    char name[22];  // the element's name in the shape, for the report
};

struct ElementShape {
    char name[28];
    uint64_t strings;
    uint8_t telling;  // words in use
    TellingWord words[3];
};

// A shape for an element no other type definition shares the size of.
template <typename Element>
constexpr ElementShape OwnShape() {
    ElementShape shape{};
    for (std::size_t i = 0; HostElement<Element>::kName[i] != '\0' && i + 1 < sizeof shape.name; ++i) {
        shape.name[i] = HostElement<Element>::kName[i];
    }
    shape.strings = HostElement<Element>::kStrings;
    return shape;
}

// Whether the elements [0, count) of an array show another type definition
// than `shape` (see the array rule); the guard names the first word that
// does. Only where the host offers the check. `numbersOnly` looks only at
// the words where the shape keeps numbers: for one cluster written back,
// whose other slots the write leaves alone or writes by the outbound rule.
[[gnu::noinline]] inline bool OfAnotherTypeDefinition(const unsigned char* elements, uint64_t count,
                                                      std::size_t elementSize, const ElementShape& shape,
                                                      HostGuard& guard, bool numbersOnly = false) noexcept {
    for (uint64_t i = 0; i < count; ++i) {
        const unsigned char* element = elements + i * elementSize;
        for (uint8_t k = 0; k < shape.telling; ++k) {
            const TellingWord& w = shape.words[k];
            if (numbersOnly && w.string) {
                continue;
            }
            const void* value = HandleWordAt(element + w.offset);
            if (value == nullptr) {
                continue;
            }
            if (guard.Vouches(value) != w.string) [[unlikely]] {
                guard.AtElement(i);
                guard.OtherTypeDefinition(w.name, w.string, value, shape.name);
                return true;
            }
        }
    }
    return false;
}

// Calls visit(i, at) for each slot `at` of the String words `strings` in
// the elements [from, to).
template <typename Visit>
void ForEachStringSlot(unsigned char* elements, uint64_t from, uint64_t to, std::size_t elementSize, uint64_t strings,
                       Visit&& visit) noexcept {
    for (uint64_t i = from; i < to; ++i) {
        unsigned char* element = elements + i * elementSize;
        for (uint64_t words = strings; words != 0; words &= words - 1) {
            visit(i, element + SlotAt(words));
        }
    }
}

// Every String slot of `shape` in the elements [from, to) that is still
// null gets a live empty string, on a host that resizes.
[[gnu::cold, gnu::noinline]] inline void MakeEmptyStrings(unsigned char* elements, uint64_t from, uint64_t to,
                                                          std::size_t elementSize, uint64_t strings,
                                                          HostGuard& guard) noexcept {
    ForEachStringSlot(elements, from, to, elementSize, strings, [&](uint64_t i, unsigned char* at) {
        if (HandleWordAt(at) != nullptr) {
            return;
        }
        void* handle = NewHandle(kLengthBytes);
        auto* made = static_cast<HostString>(handle);
        if (made == nullptr || *made == nullptr) {
            guard.AtElement(i);
            guard.GrowthRefused(HostGuard::Effect::LeftAsItWas, "String", -1, kLengthBytes, 0, 0);
            return;
        }
        const uint32_t empty = 0;
        std::memcpy(*made, &empty, sizeof empty);
        SetHandleWordAt(at, handle);
        guard.Made();
    });
}

// Where a fill finds the library's entries. A source gives the walk its
// bound beyond the library's count (limit) and entry i (at), or null where
// the walk must end.

// A table of pointer slots, as the enumeration lists hold them: the walk
// never passes the table's size, and the first null slot ends it (a library
// that reports more entries than it lists must not take the host down).
template <typename Entry>
class EntrySlots {
public:
    template <std::size_t N>
    explicit EntrySlots(Entry* const (&slots)[N]) noexcept : slots_(slots), size_(N) {}

    std::size_t limit() const noexcept { return size_; }
    const Entry* at(std::size_t i) const noexcept { return slots_[i]; }

private:
    Entry* const* slots_;
    std::size_t size_;
};

// One contiguous run of entries, as action results arrive: bounded by the
// library's count alone. A null first entry holds no entries at all.
template <typename Entry>
class EntryRun {
public:
    explicit EntryRun(const Entry* first) noexcept : first_(first) {}

    std::size_t limit() const noexcept { return first_ != nullptr ? SIZE_MAX : 0; }
    const Entry* at(std::size_t i) const noexcept { return first_ + i; }

private:
    const Entry* first_;
};

// The entries the walk reaches: up to `listed`, ended by the first null.
template <typename Entries>
uint64_t EntriesReached(const Entries& entries, uint64_t listed) noexcept {
    uint64_t n = 0;
    while (n < listed && entries.at(static_cast<std::size_t>(n)) != nullptr) {
        ++n;
    }
    return n;
}

// What the array rule does with one host array, decided from the host's
// numbers alone: the block as measured, the dimSize it holds, and the
// entries there are to write.
enum class ArrayAct : uint8_t {
    Leave,  // nothing written, grown, disposed or counted
    Fill,   // elements [0, n) written in the block as it is
    Grow,   // the block grown to n elements first (its whole elements if refused)
};

// What the guard hears before anything is done: nothing, or one of these.
enum class ArrayNote : uint8_t {
    None,
    NotAHandle,     // a value the memory manager does not vouch for: an empty array
    Unread,         // a block without room for dimSize
    WrongElements,  // fewer elements than dimSize: another type definition
};

struct ArrayPlan {
    ArrayAct act;
    ArrayNote note;
    uint64_t old;    // elements the array holds: examined first, past n given back
    uint64_t holds;  // whole elements the block has room for
    uint64_t n;      // elements to write (and, on a host that resizes, its new dimSize)
};

// `measures` and `resizes`: what the host's memory manager offers. `reach`
// and `blockSize` as measured; `dimSize` as read, when the block holds it.
// `entries`: what the library lists, up to its first null entry on a host
// that resizes.
constexpr ArrayPlan PlanArray(bool measures, bool resizes, Reach reach, int64_t blockSize, int32_t dimSize,
                              std::size_t elementSize, uint64_t entries) noexcept {
    if (reach == Reach::NotAHandle) [[unlikely]] {
        return {ArrayAct::Leave, ArrayNote::NotAHandle, 0, 0, 0};
    }
    if (reach != Reach::Block) {
        // A null handle, or one without a block: an empty array, made to
        // hold the entries by a host that resizes the handle it has.
        if (!resizes || reach != Reach::NullBlock || entries == 0) {
            return {ArrayAct::Leave, ArrayNote::None, 0, 0, 0};
        }
        return {ArrayAct::Grow, ArrayNote::None, 0, 0, entries};
    }
    if (measures && blockSize < kCountBytes) [[unlikely]] {
        return {ArrayAct::Leave, ArrayNote::Unread, 0, 0, 0};
    }
    const uint64_t old = dimSize > 0 ? static_cast<uint64_t>(dimSize) : 0;
    if (measures && old != 0 && blockSize < kElementsAt + static_cast<int64_t>(old * elementSize)) [[unlikely]] {
        return {ArrayAct::Leave, ArrayNote::WrongElements, 0, 0, 0};
    }
    if (!resizes) {
        // Its elements are examined even when none is written.
        return {old != 0 ? ArrayAct::Fill : ArrayAct::Leave, ArrayNote::None, old, old, std::min(entries, old)};
    }
    const uint64_t holds = blockSize >= kElementsAt ? static_cast<uint64_t>(blockSize - kElementsAt) / elementSize : 0;
    return {entries > holds ? ArrayAct::Grow : ArrayAct::Fill, ArrayNote::None, old, holds, entries};
}

// The guard's report of a plan's note.
[[gnu::cold, gnu::noinline]] inline void NoteArray(ArrayNote note, const Measured& b, int32_t dimSize,
                                                   std::size_t elementSize, const char* cluster, const void* hArray,
                                                   HostGuard& guard) noexcept {
    switch (note) {
    case ArrayNote::None:
        break;
    case ArrayNote::NotAHandle:
        guard.NotAHandle(HostGuard::Effect::EmptyArray, nullptr, -1, hArray);
        break;
    case ArrayNote::Unread:
        guard.ArrayUnread(b.size);
        break;
    case ArrayNote::WrongElements:
        guard.WrongElements(dimSize, elementSize, cluster, b.size);
        break;
    }
}

// Elements [n, old) the array no longer holds give their strings back.
[[gnu::cold, gnu::noinline]] inline void GiveBackStrings(unsigned char* elements, uint64_t n, uint64_t old,
                                                         std::size_t elementSize, uint64_t strings,
                                                         HostGuard& guard) noexcept {
    ForEachStringSlot(elements, n, old, elementSize, strings, [&](uint64_t, unsigned char* at) {
        void* handle = HandleWordAt(at);
        if (handle == nullptr) {
            return;
        }
        if (guard.Vouches(handle)) {
            (void)DisposeHandle(handle);
            guard.Disposed();
        }
        SetHandleWordAt(at, nullptr);
    });
}

// A host that resizes: the array made to hold exactly the plan's n
// elements (or what a refused growth leaves room for), with `b` the block
// as it now is; returns that number. Out of line: it runs once per call.
[[gnu::noinline]] inline uint64_t ResizeHostArray(const ArrayPlan& plan, HostArray hArray, Measured& b, int32_t dimSize,
                                                  std::size_t elementSize, uint64_t strings,
                                                  HostGuard& guard) noexcept {
    uint64_t n = plan.n;
    if (plan.act == ArrayAct::Grow) {
        const std::size_t size = kElementsAt + static_cast<std::size_t>(n) * elementSize;
        const int32_t error = SetHandleSize(hArray, size);
        auto* block = reinterpret_cast<unsigned char*>(*hArray);  // it may have moved
        if (error != 0 || block == nullptr) {
            n = b.reach == Reach::Block ? plan.holds : 0;
            guard.GrowthRefused(HostGuard::Effect::ElementsWritten, nullptr, -1, size, error, n);
            if (b.reach != Reach::Block) {
                return 0;
            }
        } else {
            b = Measured{Reach::Block, block, static_cast<int64_t>(size)};
            guard.Grown();
        }
    }
    unsigned char* elements = b.data + kElementsAt;
    // Elements past the old dimSize are new, whatever the block held there.
    if (n > plan.old) {
        std::memset(elements + plan.old * elementSize, 0, static_cast<std::size_t>(n - plan.old) * elementSize);
    }
    if (n < plan.old) {
        GiveBackStrings(elements, n, plan.old, elementSize, strings, guard);
    }
    if (static_cast<int64_t>(n) != dimSize) {
        const auto count = static_cast<int32_t>(n);
        std::memcpy(b.data, &count, sizeof count);
    }
    return n;
}

// The array rule applied: the plan's note reported, the elements it holds
// examined, the array resized on a host that resizes. Returns how many
// elements to write, with `b` the block to write them into and `old` the
// elements it held.
template <typename Entries>
uint64_t ApplyArrayRule(HostArray hArray, Measured& b, const Entries& entries, uint64_t listed, std::size_t elementSize,
                        uint64_t strings, const char* cluster, const ElementShape& shape, uint64_t& old,
                        HostGuard& guard) noexcept {
    const int32_t dimSize = b.reach == Reach::Block && b.size >= kCountBytes ? DimSizeOf(b.data) : 0;
    const bool resizes = guard.resizes();
    const ArrayPlan plan = PlanArray(guard.hasMemoryManager(), resizes, b.reach, b.size, dimSize, elementSize,
                                     resizes ? EntriesReached(entries, listed) : listed);
    old = 0;
    if (plan.note != ArrayNote::None) [[unlikely]] {
        NoteArray(plan.note, b, dimSize, elementSize, cluster, hArray, guard);
    }
    if (plan.act == ArrayAct::Leave) {
        return 0;
    }
    if (plan.old != 0 && shape.telling != 0 && guard.checksHandles() &&
        OfAnotherTypeDefinition(b.data + kElementsAt, plan.old, elementSize, shape, guard)) {
        return 0;
    }
    if (!resizes) {
        return plan.n;
    }
    old = plan.old;
    return ResizeHostArray(plan, hArray, b, dimSize, elementSize, strings, guard);
}

// The host array fill, by the array rule above. The list's count is
// returned, not the number written, so the host can tell that its array
// was too small; the number written goes to the guard, for the call's
// trace. `convert` receives the entry, the element and the guard to hand
// the element's texts to.
template <typename Element, typename Entries, typename Convert>
uint32_t FillHostArray(HostGuard& guard, uint32_t entryCount, const Entries& entries, HostArray hArray,
                       const ElementShape& shape, Convert&& convert) {
    using Traits = HostElement<Element>;
    const uint64_t listed = std::min<uint64_t>(entryCount, entries.limit());
    Measured b = ReachOf(hArray, guard);
    uint64_t old = 0;
    const uint64_t end =
        ApplyArrayRule(hArray, b, entries, listed, sizeof(Element), Traits::kStrings, Traits::kName, shape, old, guard);
    uint64_t i = 0;
    for (; i < end; ++i) {
        const auto* entry = entries.at(static_cast<std::size_t>(i));
        if (entry == nullptr) {
            break;
        }
        guard.AtElement(i);
        auto* element = reinterpret_cast<Element*>(b.data + kElementsAt + i * sizeof(Element));
        convert(*entry, *element, guard);
    }
    if (guard.resizes() && shape.telling != 0 && i > old) {
        MakeEmptyStrings(b.data + kElementsAt, old, i, sizeof(Element), shape.strings, guard);
    }
    guard.Filled(i);
    return entryCount;
}

// The fill of an array whose element size no other type definition shares.
template <typename Element, typename Entries, typename Convert>
uint32_t FillHostArray(HostGuard& guard, uint32_t entryCount, const Entries& entries, HostArray hArray,
                       Convert&& convert) {
    // A constant: initialised at compile time, no guard, read-only.
    static constexpr ElementShape kShape = OwnShape<Element>();  // NOLINT(bugprone-dynamic-static-initializers)
    return FillHostArray<Element>(guard, entryCount, entries, hArray, kShape, convert);
}

}  // namespace brisquel::host
