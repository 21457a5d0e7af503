// Reading a fuzzer's bytes as the values a target needs. Values and texts
// come from the front; the draws that shape the host's memory come from the
// back, so that a change to one does not shift every byte of the other.
// Where the two meet the input ends, and every value reads as zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace brqfuzz {

class Input {
public:
    Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    uint8_t u8() { return static_cast<uint8_t>(take(1)); }
    uint16_t u16() { return static_cast<uint16_t>(take(2)); }
    uint32_t u32() { return static_cast<uint32_t>(take(4)); }
    uint64_t u64() { return take(8); }

    // Up to n bytes, fewer when the input ends first.
    std::span<const uint8_t> bytes(std::size_t n) {
        const std::size_t k = n < size_ - pos_ ? n : size_ - pos_;
        const std::span<const uint8_t> out(data_ + pos_, k);
        pos_ += k;
        return out;
    }
    // Exactly n bytes, zero-padded.
    void fill(void* to, std::size_t n) {
        const std::span<const uint8_t> got = bytes(n);
        if (!got.empty()) {
            std::memcpy(to, got.data(), got.size());
        }
        std::memset(static_cast<uint8_t*>(to) + got.size(), 0, n - got.size());
    }

    // A draw from the back of the input.
    uint8_t draw() { return size_ > pos_ ? data_[--size_] : 0; }
    uint32_t draw32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= uint32_t{draw()} << (8 * i);
        }
        return v;
    }

private:
    uint64_t take(std::size_t n) {
        uint64_t v = 0;
        for (std::size_t i = 0; i < n && pos_ < size_; ++i) {
            v |= uint64_t{data_[pos_++]} << (8 * i);
        }
        return v;
    }
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace brqfuzz
