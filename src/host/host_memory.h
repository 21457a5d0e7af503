// The host's memory shapes and the rules by which text and lists cross
// between them and the camera library's fixed records. This is the only
// place that knows what a host string or array handle looks like.
//
// The host owns and sizes every block. Nothing here allocates, grows or
// frees host memory: text that does not fit where the host made room is not
// transferred, and no status reports it. Each rule comes in two forms: the
// host's numbers as they stand, and held to the blocks by the host memory
// guard (host_guard.h) when the host has a memory manager.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "brisquel.h"
#include "host/host_guard.h"

namespace brisquel::host {

// Inbound rule: fills a zero-filled field of N bytes from a host string.
// A text of N bytes or more is not cut to fit: the field stays empty. The
// text ends early at an embedded zero byte. A null handle or block reads as
// an empty text.
void CopyFromHostString(HostString hString, char* field, std::size_t fieldSize);
// The same, read only when the block holds the length field and the text.
void CopyFromHostString(HostString hString, char* field, std::size_t fieldSize, HostGuard& guard, FieldName name);

// The block behind a string handle, or null when the host passed none.
inline HostStringBlock* BlockOf(HostString hString) noexcept { return hString != nullptr ? *hString : nullptr; }

inline unsigned char* TextOf(HostStringBlock* block) noexcept {
    return reinterpret_cast<unsigned char*>(block) + offsetof(HostStringBlock, str);
}

// Length of a fixed field's text: up to the first zero byte, never past N.
inline std::size_t FieldTextLength(const char* field, std::size_t fieldSize) {
    const void* nul = std::memchr(field, 0, fieldSize);
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : fieldSize;
}

// The write of the outbound rule, once the host's length L has room for
// the text: the text, zero bytes up to L, and the text's length.
inline void WriteHostText(HostStringBlock* block, const char* field, std::size_t textLength, uint32_t hostLength) {
    unsigned char* text = TextOf(block);
    std::memcpy(text, field, textLength);
    std::memset(text + textLength, 0, hostLength - textLength);
    block->cnt = static_cast<uint32_t>(textLength);
}

// Outbound rule: moves the text of a field (the bytes before its first zero,
// or all N) into a host string the host sized beforehand. When the host's
// length is at least the text's, the text and zero padding overwrite the old
// bytes and the length becomes the text's; otherwise the host string stays
// exactly as it was. No byte at or beyond the host's length is written. A
// null handle or block is skipped.
// Defined here because it runs once per text of every listed entry (2,304
// times for 256 GenTL devices): a call into another unit costs as much as
// the rule's own work.
inline void CopyToHostString(const char* field, std::size_t fieldSize, HostString hString) {
    HostStringBlock* block = BlockOf(hString);
    if (block == nullptr) {
        return;
    }
    const std::size_t textLength = FieldTextLength(field, fieldSize);
    const uint32_t hostLength = block->cnt;
    if (hostLength < textLength) {
        return;  // the host made too little room: its string stays as it was
    }
    WriteHostText(block, field, textLength, hostLength);
}

// The same, written only when the block holds the length field and the
// host's length of bytes.
void CopyToHostString(const char* field, std::size_t fieldSize, HostString hString, HostGuard& guard, FieldName name);

// The sizes of the fixed text fields the rules serve.
constexpr bool IsTextFieldSize(std::size_t n) { return n == 16 || n == 32 || n == 48 || n == 64 || n == 256; }

template <std::size_t N>
void CopyFromHostString(HostString hString, char (&field)[N]) {
    static_assert(IsTextFieldSize(N));
    CopyFromHostString(hString, field, N);
}

template <std::size_t N>
void CopyToHostString(const char (&field)[N], HostString hString) {
    static_assert(IsTextFieldSize(N));
    CopyToHostString(field, N, hString);
}

// The forms a conversion written once for both guards calls: with
// Unguarded they are the rules above, name and all compiled away.
template <std::size_t N>
void CopyFromHostString(HostString hString, char (&field)[N], Unguarded, FieldName) {
    CopyFromHostString(hString, field);
}

template <std::size_t N>
void CopyFromHostString(HostString hString, char (&field)[N], HostGuard& guard, FieldName name) {
    static_assert(IsTextFieldSize(N));
    CopyFromHostString(hString, field, N, guard, name);
}

template <std::size_t N>
void CopyToHostString(const char (&field)[N], HostString hString, Unguarded, FieldName) {
    CopyToHostString(field, hString);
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

// A host array as a list converter sees it: its element capacity, the
// address of element i, and the call's guard when it is engaged. The
// capacity is read once and never written.
class HostArrayView {
public:
    // A null handle or block pointer gives no view: see valid().
    explicit HostArrayView(HostArray hArray, HostGuard* guard = nullptr) noexcept
        : handle_(hArray), block_(hArray != nullptr ? *hArray : nullptr), guard_(guard) {}

    bool valid() const noexcept { return block_ != nullptr; }
    uint64_t capacity() const noexcept { return block_->nCapacity; }
    HostArray handle() const noexcept { return handle_; }
    HostGuard* guard() const noexcept { return guard_; }

    template <typename Element>
    Element& element(std::size_t index) const noexcept {
        auto* first = reinterpret_cast<unsigned char*>(block_) + offsetof(HostArrayBlock, elements);
        return *reinterpret_cast<Element*>(first + index * sizeof(Element));
    }

private:
    HostArray handle_;
    HostArrayBlock* block_;
    HostGuard* guard_;
};

// The capacity a fill may use: `claimed` is what the count field says (0
// when it was not read), `usable` what the block really holds.
struct HostCapacity {
    uint64_t claimed;
    uint64_t usable;
    std::size_t blockSize;  // guarded only
};

template <typename Element>
HostCapacity CapacityOf(const HostArrayView& array, Unguarded) noexcept {
    const uint64_t capacity = array.capacity();
    return {capacity, capacity, 0};
}

template <typename Element>
HostCapacity CapacityOf(const HostArrayView& array, HostGuard& guard) noexcept {
    const std::size_t blockSize = guard.BlockSize(array.handle());
    constexpr std::size_t kCountBytes = offsetof(HostArrayBlock, elements);
    if (blockSize < kCountBytes) {
        guard.CapacityCut(HostGuard::kUnread, sizeof(Element), blockSize);
        return {0, 0, blockSize};
    }
    const uint64_t claimed = array.capacity();
    return {claimed, std::min<uint64_t>(claimed, (blockSize - kCountBytes) / sizeof(Element)), blockSize};
}

// Where a fill finds the library's entries. A source gives the walk its
// bound beyond the library's count (limit) and entry i (at), or null where
// the walk must end.

// A table of pointer slots, as the enumeration lists hold them; the walk
// never passes the table's size. With NullSlot::Trusted every slot below the
// library's count is taken as a record, as the library guarantees for its
// device lists; with NullSlot::EndsWalk the first null slot ends the walk.
enum class NullSlot { Trusted, EndsWalk };

template <typename Entry>
class EntrySlots {
public:
    template <std::size_t N>
    EntrySlots(Entry* const (&slots)[N], NullSlot onNull) noexcept : slots_(slots), size_(N), onNull_(onNull) {}

    std::size_t limit() const noexcept { return size_; }
    const Entry* at(std::size_t i) const noexcept { return slots_[i]; }
    bool endsAt(const Entry* entry) const noexcept { return onNull_ == NullSlot::EndsWalk && entry == nullptr; }

private:
    Entry* const* slots_;
    std::size_t size_;
    NullSlot onNull_;
};

// One contiguous run of entries, as action results arrive: bounded by the
// library's count alone. A null first entry holds no entries at all.
template <typename Entry>
class EntryRun {
public:
    explicit EntryRun(const Entry* first) noexcept : first_(first) {}

    std::size_t limit() const noexcept { return first_ != nullptr ? SIZE_MAX : 0; }
    const Entry* at(std::size_t i) const noexcept { return first_ + i; }
    bool endsAt(const Entry*) const noexcept { return false; }

private:
    const Entry* first_;
};

// The hook of a fill that has no per-entry trace point: the walk may stop
// at the host's capacity.
struct NoEntryHook {
    template <typename Entry>
    void operator()(const Entry&) const noexcept {}
};

// The host array fill: element i receives entry i while i is below the
// library's count, the source's limit and the host's capacity; entries
// beyond the capacity are dropped. `reached` sees every entry the walk
// reaches, before the capacity test: with a hook of its own the walk goes on
// past the capacity, writing nothing there. The list's count is returned,
// not the number written, so the host can tell that its array was too small.
// `convert` receives the entry, the element, the capacity and, when it takes
// a fourth argument, the guard to hand the element's texts to.
template <typename Element, typename Entries, typename Convert, typename Reached, typename Guard>
uint32_t FillHostArrayWith(Guard& guard, uint32_t entryCount, const Entries& entries, const HostArrayView& array,
                           Convert& convert, Reached& reached) {
    constexpr bool kSeesEveryEntry = !std::is_same_v<std::remove_cvref_t<Reached>, NoEntryHook>;
    constexpr bool kGuarded = std::is_same_v<Guard, HostGuard>;
    const HostCapacity capacity = CapacityOf<Element>(array, guard);
    const uint64_t listed = std::min<uint64_t>(entryCount, entries.limit());
    uint64_t end = listed;
    if constexpr (!kSeesEveryEntry) {
        end = std::min(end, capacity.usable);
    }
    uint64_t i = 0;
    for (; i < end; ++i) {
        const auto* entry = entries.at(static_cast<std::size_t>(i));
        if (entries.endsAt(entry)) {
            break;
        }
        reached(*entry);
        if (i < capacity.usable) {
            auto& element = array.element<Element>(static_cast<std::size_t>(i));
            if constexpr (std::is_invocable_v<Convert&, decltype(*entry), Element&, uint64_t, Guard&>) {
                if constexpr (kGuarded) {
                    guard.AtElement(i);
                }
                convert(*entry, element, capacity.usable, guard);
            } else {
                convert(*entry, element, capacity.usable);
            }
        }
    }
    if constexpr (kGuarded) {
        // The guard cut the fill when the host's count would have let it
        // write the entry at the block's end.
        bool cut = false;
        if constexpr (kSeesEveryEntry) {
            cut = std::min(i, capacity.claimed) > capacity.usable;
        } else if (i == capacity.usable && capacity.usable < std::min(listed, capacity.claimed)) {
            cut = !entries.endsAt(entries.at(static_cast<std::size_t>(capacity.usable)));
        }
        if (cut) {
            guard.CapacityCut(capacity.claimed, sizeof(Element), capacity.blockSize);
        }
    }
    return entryCount;
}

template <typename Element, typename Entries, typename Convert, typename Reached = NoEntryHook>
uint32_t FillHostArray(uint32_t entryCount, const Entries& entries, const HostArrayView& array, Convert&& convert,
                       Reached&& reached = {}) {
    if (HostGuard* guard = array.guard()) {
        return FillHostArrayWith<Element>(*guard, entryCount, entries, array, convert, reached);
    }
    Unguarded trust;
    return FillHostArrayWith<Element>(trust, entryCount, entries, array, convert, reached);
}

}  // namespace brisquel::host
