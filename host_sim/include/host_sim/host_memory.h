// Host memory as a LabVIEW host lays it out: string and array handles, the
// blocks behind them, and the memory manager that keeps them. Tests, brq,
// the benchmarks and the fuzzers all build their host memory here, so that
// every one of them hands Brisquel the same shapes.
//
// A block either comes from the heap at its exact size (an address
// sanitizer sees a stray byte) or ends exactly at a page that may not be
// touched (a stray read or write faults at once, sanitizer or not; such a
// block starts wherever its size puts it, so a string block may start at
// any address). Either way a 16-byte header before the block holds what the
// memory manager reports for it, as LabVIEW's memory manager keeps a
// block's size beside it; a test may make that answer a lie, or negative.
//
// Every handle is a slot of one table of handles for the process: a handle
// is the slot's address, the slot holds the block pointer. The memory
// manager knows a handle by its address alone and, like LabVIEW's, aborts
// the process on one it did not make or has disposed. A disposed or
// resized-away block is filled with a pattern and kept a while, so that a
// write through a stale block pointer shows (QuarantineIntact).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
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

// The byte LabVIEW leaves in memory it did not set, as host_sim fills it:
// the bytes a resize adds and a new handle's block. Never zero.
inline constexpr uint8_t kUnsetByte = 0xAB;
// What a disposed or resized-away block is filled with.
inline constexpr uint8_t kPoisonByte = 0xDD;

// One handle of the table, owned by this object: disposed with it, unless
// someone disposed it first (the memory manager, or LabVIEW's release of an
// array and its strings), in which case the object leaves the slot alone,
// whoever holds it now. Move-only.
class Handle {
public:
    Handle() = default;
    // A handle to a new block of `size` bytes, each kUnsetByte.
    Handle(std::size_t size, Placement placement);
    // A live handle whose block is null: an empty string or array.
    static Handle WithoutBlock();
    ~Handle();
    Handle(Handle&& other) noexcept;
    Handle& operator=(Handle&& other) noexcept;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // The handle (the slot's address); null for none.
    void* get() const;
    // Still live, and still this object's.
    bool live() const;
    // The block behind the handle now (a resize moves it); null when it has
    // none or the handle is no longer this object's.
    Block* block() const;

private:
    static constexpr uint32_t kNoSlot = UINT32_MAX;
    void Drop() noexcept;

    uint32_t slot_ = kNoSlot;
    uint32_t generation_ = 0;  // the slot's state while it is this object's
};

// The memory manager, as LabVIEW's answers: plain functions for a program
// that hands them to the library itself; an executable that plays a host
// exports them under LabVIEW's names (host_sim_export_memory_manager,
// host_sim_export_resizing_memory_manager). Each aborts the process on a
// handle that is not live, as LabVIEW's does, unless said otherwise.
inline constexpr int32_t kNoErr = 0;    // mgNoErr
inline constexpr int32_t kFullErr = 2;  // mFullErr: refused, the handle untouched
inline constexpr int32_t kZoneErr = 3;  // mZoneErr: not a handle of the table

// 0 when `handle` is a live handle (its block may be null), else kZoneErr.
// Decided from the address alone: `handle` is never read.
int32_t CheckHandle(const void* handle);

// The size the memory manager reports for the handle's block. Aborts on a
// null block too.
std::size_t HandleSize(const void* handle);

// The same answer as LabVIEW's older header declares DSGetHandleSize: an
// int32, the low 32 bits of HandleSize.
int32_t HandleSize32(const void* handle);

// Gives the handle a block of exactly `size` bytes, always a new one (a null
// block gets one): in the placement of the old (Fenced for none), holding
// the old block's first bytes, the bytes beyond them kUnsetByte, reported at
// `size`. The old block is poisoned and quarantined. kNoErr, or kFullErr
// when refused (RefuseGrowth, or more than memory holds).
int32_t SetHandleSize(void* handle, std::size_t size);

// A new live handle to a Fenced block of `size` kUnsetByte bytes; null when
// refused. It belongs to nobody: DisposeHandle or ReleaseAsLabVIEW ends it.
void* NewHandle(std::size_t size);

// Ends the handle: its block poisoned and quarantined, its slot free for
// another. kNoErr.
int32_t DisposeHandle(void* handle);

// Refuses, on the calling thread, the nth SetHandleSize or NewHandle from
// now (1: the next one; 0: none), as a full memory would.
void RefuseGrowth(int nth);
// Refuses, on the calling thread, every SetHandleSize and NewHandle from the
// nth from now on, until RefuseGrowth is called again.
void RefuseGrowthFrom(int nth);

// What was asked of the memory manager through its exported names
// (DSSetHandleSize, DSNewHandle, DSDisposeHandle) on the calling thread
// since it started, refused calls included: what a library asked, never
// what the host itself did. For a host that reports what each call asked.
struct Asked {
    uint64_t resized = 0;
    uint64_t made = 0;
    uint64_t disposed = 0;
};
Asked& AskedThroughExports();

// Handles made on the calling thread less those ended on it, for tests that
// check what a call leaves behind.
std::size_t LiveHandleCount();
// The same, signed: on a thread that ends handles another thread made it
// goes below zero, which a 32-bit count would wrap.
int64_t LiveHandleBalance();

// Whether the calling thread is inside SetHandleSize, NewHandle or
// DisposeHandle (and so inside the exported functions that make, resize and
// dispose handles): what is allocated there is the host's memory manager's,
// for a test that counts the allocations of the code that calls it.
bool InMemoryManager();

// Whether every quarantined block still holds its poison (none was written
// after it was disposed or resized away), since the last flush.
bool QuarantineIntact();
// Frees every quarantined block and starts the check afresh.
void FlushQuarantine();

// What LabVIEW does when a VI is done with an array of elements that hold
// strings: disposes every non-null string handle in elements [0, dimSize)
// at the given byte offsets of each `stride`-byte element, then the array
// handle. Aborts on a slot that holds anything but a live handle (a wild
// value, or a handle that two slots share), and on a dimSize the block does
// not hold. A null handle or block has no elements. The String and Array
// objects whose handles it ends do nothing more.
void ReleaseAsLabVIEW(HostArray handle, std::size_t stride, std::span<const std::size_t> stringOffsets);
void ReleaseAsLabVIEW(HostArray handle, std::size_t stride, std::initializer_list<std::size_t> stringOffsets);
void ReleaseAsLabVIEW(HostString handle);

// A LabVIEW string handle: a 32-bit length, then that many text bytes.
class String {
public:
    explicit String(std::string_view text, Placement placement = Placement::Fenced);
    String(uint32_t length, char fill, Placement placement = Placement::Fenced);
    String(const String&) = delete;
    String& operator=(const String&) = delete;

    HostString handle() const { return static_cast<HostString>(handle_.get()); }
    // The length field as it is now.
    uint32_t length() const;
    // Makes the length field say something other than what was allocated.
    void ClaimLength(uint32_t claimed);
    // The text as the host now sees it: its current length of bytes, never
    // more than were allocated.
    std::string text() const;
    // Every text byte allocated, whatever the length field says.
    std::string allocatedBytes() const;
    // The text bytes the block holds: as allocated, unless a resize moved it.
    uint32_t allocatedLength() const { return static_cast<uint32_t>(block().size() - 4); }
    // The block behind the handle now.
    Block& block() const { return *handle_.block(); }
    bool intact() const { return block().intact(); }

private:
    Handle handle_;
};

// 64-bit LabVIEW leaves the four bytes between an array's count and its
// first 8-byte-aligned element unset; host_sim fills them with this, so that
// code that reads them sees something other than zero.
inline constexpr uint32_t kUnsetPadding = 0xABABABABu;

// Where an array block's elements start, as the host lays the block out:
// byte 8 on a 64-bit host, byte 4 in 32-bit LabVIEW (no padding).
inline constexpr std::size_t kElementsAt = offsetof(HostArrayBlock, elements);
// A handle's width in an element: 8 bytes, or 4 in 32-bit LabVIEW.
inline constexpr std::size_t kHandleBytes = sizeof(HostString);

// A LabVIEW array handle: a 32-bit element count (dimSize), on a 64-bit
// host four bytes of padding that LabVIEW does not set, then the elements
// from kElementsAt.
class Array {
public:
    Array(uint64_t capacity, std::size_t stride, uint8_t fill = 0, Placement placement = Placement::Fenced);
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;

    HostArray handle() const { return static_cast<HostArray>(handle_.get()); }
    // The count field as it is now.
    int32_t dimSize() const;
    // Makes the count field say something other than what was allocated.
    void ClaimDimSize(int32_t claimed);
    // The padding bytes after the count, as one 32-bit value (a 64-bit
    // host's; 32-bit LabVIEW has none, and this does nothing there).
    void SetPadding(uint32_t padding);
    uint64_t allocatedCapacity() const { return allocated_; }
    std::size_t stride() const { return stride_; }
    uint8_t* element(std::size_t i) { return block().data() + kElementsAt + i * stride_; }
    template <typename T>
    T& as(std::size_t i) {
        return *reinterpret_cast<T*>(element(i));
    }
    // The whole block, count bytes and elements, for before/after comparisons.
    std::vector<uint8_t> snapshot() const;
    // The block behind the handle now.
    Block& block() const { return *handle_.block(); }
    bool intact() const { return block().intact(); }

private:
    Handle handle_;
    uint64_t allocated_ = 0;
    std::size_t stride_ = 0;
};

template <typename Element>
class ArrayOf : public Array {
public:
    // `stride`: the element size of the host's type definition, when it is
    // smaller than Element (a union of shapes whose sizes differ).
    explicit ArrayOf(uint64_t capacity, uint8_t fill = 0, Placement placement = Placement::Fenced,
                     std::size_t stride = sizeof(Element))
        : Array(capacity, stride, fill, placement) {}
    Element& operator[](uint64_t i) { return as<Element>(static_cast<std::size_t>(i)); }
};

}  // namespace hostsim
