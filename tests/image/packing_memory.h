// Memory for the image tests: buffers that fault the moment a conversion
// (or a scan for a path's end) strays, and (on Linux) runs of pixels too
// large to allocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "host_sim/host_memory.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <sys/mman.h>
#  include <unistd.h>
#endif

namespace brqtest {

// Guard bytes only show stray writes that land next to a buffer; a read
// outside it leaves no trace at all. This buffer sits between pages that
// may not be touched, so a read or write just before or after it faults.

class FencedBuffer {
public:
    // At least `bytes` usable bytes, rounded up to whole pages.
    explicit FencedBuffer(std::size_t bytes) {
        page_ = hostsim::PageSize();
        usable_bytes_ = (bytes + page_ - 1) / page_ * page_;
        total_bytes_ = usable_bytes_ + 2 * page_;
#if defined(_WIN32)
        void* base = VirtualAlloc(nullptr, total_bytes_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (base == nullptr) {
            return;
        }
        base_ = static_cast<std::uint8_t*>(base);
        DWORD old = 0;
        if (!VirtualProtect(base_, page_, PAGE_NOACCESS, &old) ||
            !VirtualProtect(base_ + page_ + usable_bytes_, page_, PAGE_NOACCESS, &old)) {
            Release();
        }
#else
        void* base = mmap(nullptr, total_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED) {
            return;
        }
        base_ = static_cast<std::uint8_t*>(base);
        if (mprotect(base_, page_, PROT_NONE) != 0 || mprotect(base_ + page_ + usable_bytes_, page_, PROT_NONE) != 0) {
            Release();
        }
#endif
    }

    ~FencedBuffer() { Release(); }
    FencedBuffer(const FencedBuffer&) = delete;
    FencedBuffer& operator=(const FencedBuffer&) = delete;

    bool ok() const { return base_ != nullptr; }
    // The first usable byte: the byte before it faults.
    std::uint8_t* Head() const { return base_ + page_; }
    // The start of the last `n` usable bytes: the byte after them faults.
    std::uint8_t* Tail(std::size_t n) const { return base_ + page_ + usable_bytes_ - n; }

private:
    void Release() {
        if (base_ == nullptr) {
            return;
        }
#if defined(_WIN32)
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, total_bytes_);
#endif
        base_ = nullptr;
    }

    std::uint8_t* base_ = nullptr;
    std::size_t page_ = 0;
    std::size_t usable_bytes_ = 0;
    std::size_t total_bytes_ = 0;
};

#if defined(__linux__)
// Address space in which one small shared tile repeats: a buffer of many
// gigabytes costs the tile's memory and page tables only. Writes through
// any copy land in the tile.
class RepeatedTile {
public:
    RepeatedTile(std::size_t tile_bytes, std::uint64_t total_bytes) {
        const std::uint64_t copies = (total_bytes + tile_bytes - 1) / tile_bytes;
        span_ = copies * tile_bytes;
        fd_ = memfd_create("brisquel-tile", MFD_CLOEXEC);
        if (fd_ < 0 || ftruncate(fd_, static_cast<off_t>(tile_bytes)) != 0) {
            return;
        }
        void* reserved = mmap(nullptr, span_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (reserved == MAP_FAILED) {
            return;
        }
        base_ = static_cast<std::uint8_t*>(reserved);
        for (std::uint64_t i = 0; i < copies; ++i) {
            void* copy = mmap(base_ + i * tile_bytes, tile_bytes, PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd_, 0);
            if (copy == MAP_FAILED) {
                munmap(base_, span_);
                base_ = nullptr;
                return;
            }
        }
    }
    ~RepeatedTile() {
        if (base_ != nullptr) {
            munmap(base_, span_);
        }
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    RepeatedTile(const RepeatedTile&) = delete;
    RepeatedTile& operator=(const RepeatedTile&) = delete;

    bool ok() const { return base_ != nullptr; }
    // The whole span; its first tile_bytes are also the tile itself.
    std::uint8_t* data() const { return base_; }

private:
    std::uint64_t span_ = 0;
    int fd_ = -1;
    std::uint8_t* base_ = nullptr;
};

// A run of `pixels` pixels whose source and destination each repeat one
// tile of P = 63 pages' worth of pixels: 3P bytes of source, 4P bytes of
// destination. Pixel i reads the bytes of pixel i mod P in the source tile
// and writes slot i mod P of the destination tile, so every write to a slot
// carries the same value and a correct kernel leaves slot k holding tile
// pixel k's value, in whatever order it writes.
//
// Neither tile divides 2^32 bytes, so a source or destination offset that
// wrapped at 2^32 reads another pixel's bytes or writes another slot, and
// the slots written last by the pixels past the wrap hold wrong values.
class HugeRun {
public:
    explicit HugeRun(std::uint64_t pixels)
        : tile_pixels_(63 * static_cast<std::size_t>(sysconf(_SC_PAGESIZE))),
          src_(3 * tile_pixels_, 3 * pixels),
          dst_(4 * tile_pixels_, 4 * pixels) {
        if (!ok()) {
            return;
        }
        std::mt19937 rng(3);
        for (std::size_t i = 0; i < 3 * tile_pixels_; ++i) {
            src_.data()[i] = static_cast<std::uint8_t>(rng());
        }
        ClearDestination();
    }

    bool ok() const { return src_.ok() && dst_.ok(); }
    const std::uint8_t* src() const { return src_.data(); }
    std::uint8_t* dst() const { return dst_.data(); }

    void ClearDestination() { std::memset(dst_.data(), 0xCC, 4 * tile_pixels_); }

    // Empty when every destination slot is right, else the first wrong one.
    std::string Check() const {
        for (std::size_t k = 0; k < tile_pixels_; ++k) {
            const std::uint8_t* b = src_.data() + 3 * k;
            const std::uint32_t expected = (std::uint32_t{b[0]} << 16) | (std::uint32_t{b[1]} << 8) | b[2];
            std::uint32_t value = 0;
            std::memcpy(&value, dst_.data() + 4 * k, sizeof value);
            if (value != expected) {
                return "slot " + std::to_string(k) + " holds " + std::to_string(value) + ", not " +
                       std::to_string(expected);
            }
        }
        return "";
    }

private:
    std::size_t tile_pixels_;
    RepeatedTile src_;
    RepeatedTile dst_;
};
#endif

}  // namespace brqtest
