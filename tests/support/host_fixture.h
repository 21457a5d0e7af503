// Host memory as a LabVIEW host lays it out, for tests: string and array
// blocks with guard bytes behind them, so that a write past what the host
// allocated is caught.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "brisquel.h"

namespace brqtest {

inline constexpr uint8_t kGuard = 0xEE;
inline constexpr std::size_t kGuardBytes = 32;

// A host string block of a given length; the bytes behind it are guards.
class TestString {
public:
    explicit TestString(std::string_view text) : TestString(static_cast<uint32_t>(text.size()), '\0') {
        std::memcpy(Text(), text.data(), text.size());
    }
    TestString(uint32_t length, char fill) : storage_((4 + length + kGuardBytes + 7) / 8 + 1) {
        block_ = reinterpret_cast<HostStringBlock*>(storage_.data());
        block_->cnt = length;
        std::memset(Text(), fill, length);
        std::memset(Text() + length, kGuard, kGuardBytes);
        allocated_ = length;
    }
    TestString(const TestString&) = delete;
    TestString& operator=(const TestString&) = delete;

    HostString handle() { return &block_; }
    uint32_t length() const { return block_->cnt; }
    // The text as the host now sees it: its current length of bytes.
    std::string text() const { return std::string(reinterpret_cast<const char*>(Text()), block_->cnt); }
    // All bytes the host allocated, whatever the current length says.
    std::string allocatedBytes() const { return std::string(reinterpret_cast<const char*>(Text()), allocated_); }
    bool guardIntact() const {
        for (std::size_t i = 0; i < kGuardBytes; ++i) {
            if (Text()[allocated_ + i] != kGuard) {
                return false;
            }
        }
        return true;
    }

private:
    uint8_t* Text() const { return reinterpret_cast<uint8_t*>(block_) + 4; }
    std::vector<uint64_t> storage_;
    HostStringBlock* block_ = nullptr;
    uint32_t allocated_ = 0;
};

// A host array block of `capacity` elements of `stride` bytes, every element
// byte set to `fill`, with guards behind the last element.
class TestArray {
public:
    TestArray(uint64_t capacity, std::size_t stride, uint8_t fill = 0xA5)
        : stride_(stride), bytes_(8 + capacity * stride), storage_((bytes_ + kGuardBytes) / 8 + 1) {
        block_ = reinterpret_cast<HostArrayBlock*>(storage_.data());
        block_->nCapacity = capacity;
        std::memset(Bytes() + 8, fill, bytes_ - 8);
        std::memset(Bytes() + bytes_, kGuard, kGuardBytes);
    }
    TestArray(const TestArray&) = delete;
    TestArray& operator=(const TestArray&) = delete;

    HostArray handle() { return &block_; }
    uint64_t capacity() const { return block_->nCapacity; }
    uint8_t* element(std::size_t i) { return Bytes() + 8 + i * stride_; }
    template <typename T>
    T& as(std::size_t i) { return *reinterpret_cast<T*>(element(i)); }
    // The whole block, capacity word and elements, for before/after comparisons.
    std::vector<uint8_t> snapshot() const { return std::vector<uint8_t>(Bytes(), Bytes() + bytes_); }
    bool guardIntact() const {
        for (std::size_t i = 0; i < kGuardBytes; ++i) {
            if (Bytes()[bytes_ + i] != kGuard) {
                return false;
            }
        }
        return true;
    }

private:
    uint8_t* Bytes() const { return reinterpret_cast<uint8_t*>(block_); }
    std::size_t stride_;
    std::size_t bytes_;
    std::vector<uint64_t> storage_;
    HostArrayBlock* block_ = nullptr;
};

}  // namespace brqtest
