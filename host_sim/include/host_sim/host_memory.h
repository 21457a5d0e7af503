// Host memory as a LabVIEW host lays it out: string and array handles, the
// blocks behind them, and the size its memory manager keeps for each block.
// Tests, brq, the benchmarks and the fuzzers all build their host memory
// here, so that every one of them hands Brisquel the same shapes.
//
// A block either comes from the heap at its exact size (an address
// sanitizer sees a stray byte) or ends exactly at a page that may not be
// touched (a stray read or write faults at once, sanitizer or not; such a
// block starts wherever its size puts it, so a string block may start at
// any address). Either way a 16-byte header before the block holds what the
// memory manager reports for it, as LabVIEW's memory manager keeps a
// block's size beside it; a test may make that answer a lie, or negative.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "brisquel.h"

namespace hostsim {

enum class Placement {
    Heap,    // exact size on the heap
    Fenced,  // the block's last byte is followed directly by a no-access page
};

// One block of host memory. Move-only; freed with its owner.
class Block {
public:
    Block() = default;
    Block(std::size_t size, Placement placement);
    ~Block();
    Block(Block&& other) noexcept;
    Block& operator=(Block&& other) noexcept;
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

    uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    Placement placement() const { return placement_; }

    // What the memory manager answers for this block from now on: a size
    // in bytes, of which a caller that reads LabVIEW's declaration takes the
    // low 32 bits as a signed value.
    void ReportSize(std::size_t reported);
    std::size_t reportedSize() const;

    // The header before the block is as this library wrote it: a write that
    // ran backwards out of the block changes it.
    bool intact() const;

private:
    void Release() noexcept;

    uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    Placement placement_ = Placement::Heap;
    void* mapping_ = nullptr;  // whole allocation: heap block or mapped pages
    std::size_t mappingBytes_ = 0;
};

// The 16 bytes before every block: kBlockMark, then the size the memory
// manager reports for the block, each as 64 bits.
inline constexpr std::size_t kBlockHeaderBytes = 16;
inline constexpr uint64_t kBlockMark = 0x4B4C4248'4D53484Full;

// The system's page size: the unit of a fence.
std::size_t PageSize();

// What the memory manager answers for the block that `handle` (a string or
// array handle) refers to. The block must have come from this library: like
// LabVIEW's memory manager, it aborts the process on a null handle, a null
// block or a block it does not know.
std::size_t HandleSize(const void* handle);

// The same answer as LabVIEW's older header declares DSGetHandleSize: an
// int32, the low 32 bits of HandleSize.
int32_t HandleSize32(const void* handle);

// A LabVIEW string handle: a 32-bit length, then that many text bytes.
class String {
public:
    explicit String(std::string_view text, Placement placement = Placement::Fenced);
    String(uint32_t length, char fill, Placement placement = Placement::Fenced);
    String(const String&) = delete;
    String& operator=(const String&) = delete;

    HostString handle() { return &blockPointer_; }
    // The length field as it is now.
    uint32_t length() const;
    // Makes the length field say something other than what was allocated.
    void ClaimLength(uint32_t claimed);
    // The text as the host now sees it: its current length of bytes, never
    // more than were allocated.
    std::string text() const;
    // Every text byte allocated, whatever the length field says.
    std::string allocatedBytes() const;
    uint32_t allocatedLength() const { return allocated_; }
    Block& block() { return block_; }
    bool intact() const { return block_.intact(); }

private:
    Block block_;
    HostStringBlock* blockPointer_ = nullptr;
    uint32_t allocated_ = 0;
};

// LabVIEW leaves the four bytes between an array's count and its first
// 8-byte-aligned element unset; host_sim fills them with this, so that code
// that reads them sees something other than zero.
inline constexpr uint32_t kUnsetPadding = 0xABABABABu;

// A LabVIEW array handle: a 32-bit element count (dimSize), four bytes of
// padding that LabVIEW does not set, then the elements from byte 8.
class Array {
public:
    Array(uint64_t capacity, std::size_t stride, uint8_t fill = 0, Placement placement = Placement::Fenced);
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    HostArray handle() { return &blockPointer_; }
    // The count field as it is now.
    int32_t dimSize() const;
    // Makes the count field say something other than what was allocated.
    void ClaimDimSize(int32_t claimed);
    // The padding bytes after the count, as one 32-bit value.
    void SetPadding(uint32_t padding);
    uint64_t allocatedCapacity() const { return allocated_; }
    std::size_t stride() const { return stride_; }
    uint8_t* element(std::size_t i) { return block_.data() + 8 + i * stride_; }
    template <typename T>
    T& as(std::size_t i) {
        return *reinterpret_cast<T*>(element(i));
    }
    // The whole block, count bytes and elements, for before/after comparisons.
    std::vector<uint8_t> snapshot() const;
    Block& block() { return block_; }
    bool intact() const { return block_.intact(); }

private:
    Block block_;
    HostArrayBlock* blockPointer_ = nullptr;
    uint64_t allocated_ = 0;
    std::size_t stride_ = 0;
};

template <typename Element>
class ArrayOf : public Array {
public:
    explicit ArrayOf(uint64_t capacity, uint8_t fill = 0, Placement placement = Placement::Fenced)
        : Array(capacity, sizeof(Element), fill, placement) {}
    Element& operator[](std::size_t i) { return as<Element>(i); }
};

}  // namespace hostsim
