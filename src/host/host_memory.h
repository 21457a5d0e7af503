// The host's memory shapes and the rules by which text and lists cross
// between them and the camera library's fixed records. This is the only
// place that knows what a host string or array handle looks like.
//
// The host owns and sizes every block. Nothing here allocates, grows or
// frees host memory: text that does not fit where the host made room is not
// transferred, and nothing reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "brisquel.h"

namespace brisquel::host {

// Inbound rule: fills a zero-filled field of N bytes from a host string.
// A text of N bytes or more is not cut to fit: the field stays empty. The
// text ends early at an embedded zero byte. A null handle or block reads as
// an empty text.
void CopyFromHostString(HostString hString, char* field, std::size_t fieldSize);

// Outbound rule: moves the text of a field (the bytes before its first zero,
// or all N) into a host string the host sized beforehand. When the host's
// length is at least the text's, the text and zero padding overwrite the old
// bytes and the length becomes the text's; otherwise the host string stays
// exactly as it was. No byte at or beyond the host's length is written. A
// null handle or block is skipped.
void CopyToHostString(const char* field, std::size_t fieldSize, HostString hString);

template <std::size_t N>
void CopyFromHostString(HostString hString, char (&field)[N]) {
    static_assert(N == 16 || N == 32 || N == 48 || N == 64 || N == 256);
    CopyFromHostString(hString, field, N);
}

template <std::size_t N>
void CopyToHostString(const char (&field)[N], HostString hString) {
    static_assert(N == 16 || N == 32 || N == 48 || N == 64 || N == 256);
    CopyToHostString(field, N, hString);
}

// Length of a fixed field's text: up to the first zero byte, never past N.
std::size_t FieldTextLength(const char* field, std::size_t fieldSize);

// Reserved blocks move as raw bytes; both sides must be the same width.
template <typename Dst, typename Src>
void CopyRaw(Dst& dst, const Src& src) {
    static_assert(sizeof(Dst) == sizeof(Src), "raw blocks differ in width");
    std::memcpy(&dst, &src, sizeof(Dst));
}

// A host array as a list converter sees it: its element capacity and the
// address of element i. The capacity is read once and never written.
class HostArrayView {
public:
    // A null handle or block pointer gives no view: see valid().
    explicit HostArrayView(HostArray hArray) noexcept
        : block_(hArray != nullptr ? *hArray : nullptr) {}

    bool valid() const noexcept { return block_ != nullptr; }
    uint64_t capacity() const noexcept { return block_->nCapacity; }

    template <typename Element>
    Element& element(std::size_t index) const noexcept {
        auto* first = reinterpret_cast<unsigned char*>(block_) + offsetof(HostArrayBlock, elements);
        return *reinterpret_cast<Element*>(first + index * sizeof(Element));
    }

private:
    HostArrayBlock* block_;
};

// The host array fill: element i receives entry i while i is below the
// library's count, the list's size and the host's capacity; entries beyond
// the capacity are dropped. The list's count is returned, not the number
// written, so the host can tell that its array was too small.
template <typename Element, typename Entry, typename Convert>
uint32_t FillHostArray(uint32_t entryCount, Entry* const* entries, std::size_t listSize,
                       const HostArrayView& array, Convert&& convert) {
    const uint64_t capacity = array.capacity();
    for (std::size_t i = 0; i < entryCount && i < listSize && i < capacity; ++i) {
        convert(*entries[i], array.element<Element>(i), capacity);
    }
    return entryCount;
}

}  // namespace brisquel::host
