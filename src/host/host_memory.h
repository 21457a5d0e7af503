// The host's memory shapes and the rules by which text and lists cross
// between them and the camera library's fixed records. This is the only
// place that knows what a host string or array handle looks like.
//
// The host owns and sizes every block. Nothing here allocates, grows or
// frees host memory: text that does not fit where the host made room is not
// transferred, and no status reports it. Every rule takes the call's guard
// (host_guard.h): the room of each block is what the host's memory manager
// answers for it, or unbounded when the process has none.
//
// A null handle, or a handle whose block pointer is null, is an empty string
// or an empty array, as LabVIEW makes them; the memory manager is never
// asked about one. The length and count fields are read as bytes: a block's
// fields are LabVIEW's, at whatever address the host put the block.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "brisquel.h"
#include "host/host_guard.h"

namespace brisquel::host {

// The sizes of the fixed text fields the rules serve.
constexpr bool IsTextFieldSize(std::size_t n) { return n == 16 || n == 32 || n == 48 || n == 64 || n == 256; }

// The block behind a string handle, or null for an empty string.
inline HostStringBlock* BlockOf(HostString hString) noexcept { return hString != nullptr ? *hString : nullptr; }

inline unsigned char* TextOf(HostStringBlock* block) noexcept {
    return reinterpret_cast<unsigned char*>(block) + offsetof(HostStringBlock, str);
}

inline constexpr int32_t kLengthBytes = offsetof(HostStringBlock, str);

// The block's size back from the room after its length field, for the
// guard's reports on the rules' cold paths: the rules keep only the room,
// since one more value kept live through the outbound rule costs ten
// instructions per listed device.
inline int64_t BlockSizeOf(uint64_t textRoom) noexcept { return static_cast<int64_t>(textRoom + kLengthBytes); }

inline uint32_t LengthOf(const HostStringBlock* block) noexcept {
    uint32_t length;
    std::memcpy(&length, block, sizeof length);
    return length;
}

// Length of a fixed field's text: up to the first zero byte, never past N.
inline std::size_t FieldTextLength(const char* field, std::size_t fieldSize) {
    const void* nul = std::memchr(field, 0, fieldSize);
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : fieldSize;
}

// Inbound rule: fills a zero-filled field of N bytes from a host string.
// A text of N bytes or more is not cut to fit: the field stays empty. The
// text ends early at an embedded zero byte. An empty string, a block without
// room for its length or a length its block does not hold reads as an empty
// text; the guard reports the last two. Defined here, as the outbound rule
// is, because it runs for every text of a cluster: inlined, it costs no
// call of its own.
inline void CopyFromHostString(HostString hString, char* field, std::size_t fieldSize, HostGuard& guard,
                               FieldName name) {
    HostStringBlock* block = BlockOf(hString);
    if (block == nullptr) {
        return;
    }
    // What the block holds after its length field: unbounded without a
    // memory manager.
    uint64_t textRoom = UINT64_MAX;
    if (guard.hasMemoryManager()) {
        const int32_t blockSize = guard.BlockSize(hString);
        if (blockSize < kLengthBytes) {
            guard.TextChanged(HostGuard::Effect::ReadEmpty, name, HostGuard::kUnread, blockSize);
            return;
        }
        textRoom = static_cast<uint64_t>(blockSize - kLengthBytes);
    }
    const uint32_t length = LengthOf(block);
    if (length >= fieldSize) {
        guard.TextTooLong();
        return;  // never cut to fit: the library gets an empty field
    }
    if (length > textRoom) {
        guard.TextChanged(HostGuard::Effect::ReadEmpty, name, length, BlockSizeOf(textRoom));
        return;
    }
    // The host text ends at its length or at an embedded zero byte, as a
    // field's text does at its size.
    const char* text = reinterpret_cast<const char*>(TextOf(block));
    std::memcpy(field, text, FieldTextLength(text, length));
}

// Outbound rule: moves the text of a field (the bytes before its first zero,
// or all N) into a host string the host sized beforehand. The room for the
// text is the block's, less its length field, when the host has a memory
// manager, and the host's length L otherwise. When the text fits, the text
// and zero bytes up to L (never past the block's end) overwrite the old
// bytes and the length becomes the text's; otherwise the host string stays
// exactly as it was. An empty string is skipped. Defined here because it
// runs once per text of every listed entry (2,304 times for 256 GenTL
// devices): a call into another unit costs as much as the rule's own work.
inline void CopyToHostString(const char* field, std::size_t fieldSize, HostString hString, HostGuard& guard,
                             FieldName name) {
    HostStringBlock* block = BlockOf(hString);
    if (block == nullptr) {
        return;
    }
    // The room: the block's, less its length field, with a memory manager;
    // unbounded without one, where the host's length alone decides.
    uint64_t blockRoom = UINT64_MAX;
    const bool measured = guard.hasMemoryManager();
    if (measured) {
        const int32_t blockSize = guard.BlockSize(hString);
        if (blockSize < kLengthBytes) {
            guard.TextChanged(HostGuard::Effect::LeftAsItWas, name, HostGuard::kUnread, blockSize);
            return;
        }
        blockRoom = static_cast<uint64_t>(blockSize - kLengthBytes);
    }
    const uint32_t length = LengthOf(block);
    const std::size_t textLength = FieldTextLength(field, fieldSize);
    if (textLength > (measured ? blockRoom : length)) {
        if (textLength <= length) {  // the host's length alone would have let it run past the block
            guard.TextChanged(HostGuard::Effect::LeftAsItWas, name, length, BlockSizeOf(blockRoom));
        }
        guard.TextDidNotFit();
        return;
    }
    uint64_t padEnd = length;
    if (length > blockRoom) {
        padEnd = blockRoom;
        guard.TextChanged(HostGuard::Effect::PaddingCut, name, length, BlockSizeOf(blockRoom));
    }
    unsigned char* text = TextOf(block);
    std::memcpy(text, field, textLength);
    if (padEnd > textLength) {
        std::memset(text + textLength, 0, static_cast<std::size_t>(padEnd - textLength));
    }
    const auto newLength = static_cast<uint32_t>(textLength);
    std::memcpy(block, &newLength, sizeof newLength);
}

template <std::size_t N>
void CopyFromHostString(HostString hString, char (&field)[N], HostGuard& guard, FieldName name) {
    static_assert(IsTextFieldSize(N));
    CopyFromHostString(hString, field, N, guard, name);
}

template <std::size_t N>
void CopyToHostString(const char (&field)[N], HostString hString, HostGuard& guard, FieldName name) {
    static_assert(IsTextFieldSize(N));
    CopyToHostString(field, N, hString, guard, name);
}

// Reserved blocks move as raw bytes; both sides must be the same width.
template <typename Dst, typename Src>
void CopyRaw(Dst& dst, const Src& src) {
    static_assert(sizeof(Dst) == sizeof(Src), "raw blocks differ in width");
    std::memcpy(&dst, &src, sizeof(Dst));
}

// A host array as a list converter sees it: its handle, and the address of
// element i. An empty array (a null handle or block) has no elements.
class HostArrayView {
public:
    explicit HostArrayView(HostArray hArray) noexcept
        : handle_(hArray), block_(hArray != nullptr ? *hArray : nullptr) {}

    bool empty() const noexcept { return block_ == nullptr; }
    HostArray handle() const noexcept { return handle_; }
    // LabVIEW's dimSize; the four bytes after it are never read.
    int32_t dimSize() const noexcept {
        int32_t count;
        std::memcpy(&count, block_, sizeof count);
        return count;
    }

    template <typename Element>
    Element& element(std::size_t index) const noexcept {
        auto* first = reinterpret_cast<unsigned char*>(block_) + offsetof(HostArrayBlock, elements);
        return *reinterpret_cast<Element*>(first + index * sizeof(Element));
    }

private:
    HostArray handle_;
    HostArrayBlock* block_;
};

// The capacity a fill may use: `claimed` is the count field (0 when it holds
// nothing or was not read), `usable` what the block really holds of it.
struct HostCapacity {
    uint64_t claimed;
    uint64_t usable;
    int64_t blockSize;
};

template <typename Element>
HostCapacity CapacityOf(const HostArrayView& array, HostGuard& guard) noexcept {
    constexpr int32_t kCountBytes = offsetof(HostArrayBlock, elements);
    if (array.empty()) {
        return {0, 0, 0};
    }
    // What the block holds: unbounded without a memory manager.
    uint64_t holds = UINT64_MAX;
    int32_t blockSize = 0;
    if (guard.hasMemoryManager()) {
        blockSize = guard.BlockSize(array.handle());
        if (blockSize < kCountBytes) {
            guard.CapacityCut(HostGuard::kUnread, sizeof(Element), blockSize);
            return {0, 0, blockSize};
        }
        holds = static_cast<uint64_t>(blockSize - kCountBytes) / sizeof(Element);
    }
    const int32_t dimSize = array.dimSize();
    const uint64_t claimed = dimSize > 0 ? static_cast<uint64_t>(dimSize) : 0;
    return {claimed, std::min(claimed, holds), blockSize};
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

// The host array fill: element i receives entry i while i is below the
// library's count, the source's limit and the host's capacity; entries
// beyond the capacity are dropped. The list's count is returned, not the
// number written, so the host can tell that its array was too small; the
// number written goes to the guard, for the call's trace. `convert`
// receives the entry, the element and the guard to hand the element's
// texts to.
template <typename Element, typename Entries, typename Convert>
uint32_t FillHostArray(HostGuard& guard, uint32_t entryCount, const Entries& entries, HostArray hArray,
                       Convert&& convert) {
    const HostArrayView array(hArray);
    const HostCapacity capacity = CapacityOf<Element>(array, guard);
    const uint64_t listed = std::min<uint64_t>(entryCount, entries.limit());
    const uint64_t end = std::min(listed, capacity.usable);
    uint64_t i = 0;
    for (; i < end; ++i) {
        const auto* entry = entries.at(static_cast<std::size_t>(i));
        if (entry == nullptr) {
            break;
        }
        guard.AtElement(i);
        convert(*entry, array.element<Element>(static_cast<std::size_t>(i)), guard);
    }
    // The guard cut the fill when the host's count would have let it write
    // the entry at the block's end.
    if (i == capacity.usable && capacity.usable < std::min(listed, capacity.claimed) &&
        entries.at(static_cast<std::size_t>(capacity.usable)) != nullptr) {
        guard.CapacityCut(capacity.claimed, sizeof(Element), capacity.blockSize);
    }
    guard.Filled(i);
    return entryCount;
}

}  // namespace brisquel::host
