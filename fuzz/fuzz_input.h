// Reading a fuzzer's bytes as the values a target needs; past the end of
// the input every value reads as zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace brqfuzz {

class Input {
public:
    Input(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    uint8_t u8() { return static_cast<uint8_t>(take(1)); }
    uint16_t u16() { return static_cast<uint16_t>(take(2)); }
    uint32_t u32() { return static_cast<uint32_t>(take(4)); }
    uint64_t u64() { return take(8); }

    // Up to n bytes, fewer when the input ends first.
    std::vector<uint8_t> bytes(std::size_t n) {
        const std::size_t k = n < size_ - pos_ ? n : size_ - pos_;
        std::vector<uint8_t> out(data_ + pos_, data_ + pos_ + k);
        pos_ += k;
        return out;
    }
    // Exactly n bytes, zero-padded.
    void fill(void* to, std::size_t n) {
        std::memset(to, 0, n);
        const std::vector<uint8_t> got = bytes(n);
        if (!got.empty()) {
            std::memcpy(to, got.data(), got.size());
        }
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

// A host string block of exactly 4 + length bytes on the heap, as a host
// allocates it: a read or write past its text is a heap overflow that the
// address sanitizer reports.
class ExactString {
public:
    explicit ExactString(const std::vector<uint8_t>& text) : ExactString(text.data(), text.size()) {}
    ExactString(const uint8_t* text, std::size_t length) : storage_(new uint8_t[4 + length]), length_(length) {
        const auto cnt = static_cast<uint32_t>(length);
        std::memcpy(storage_.get(), &cnt, 4);
        if (length != 0) {
            std::memcpy(storage_.get() + 4, text, length);
        }
        block_ = storage_.get();
    }
    // A block whose length field claims `claimed` bytes while only `length`
    // follow: for lengths the rules must refuse without reading any text.
    void Claim(uint32_t claimed) { std::memcpy(storage_.get(), &claimed, 4); }

    void* handle() { return &block_; }
    uint32_t length() const {
        uint32_t cnt = 0;
        std::memcpy(&cnt, storage_.get(), 4);
        return cnt;
    }
    const uint8_t* text() const { return storage_.get() + 4; }
    std::size_t allocated() const { return length_; }

private:
    std::unique_ptr<uint8_t[]> storage_;
    std::size_t length_;
    uint8_t* block_;
};

// After the outbound rule a host string holds either what it held before,
// or the field's text, zeros up to its old length, and the text's length.
inline bool OutboundResultIsSound(const ExactString& s, const std::vector<uint8_t>& before, uint32_t oldLength,
                                  const char* field, std::size_t fieldSize) {
    std::size_t textLength = 0;
    while (textLength < fieldSize && field[textLength] != '\0') {
        ++textLength;
    }
    if (oldLength < textLength) {
        return s.length() == oldLength && (before.empty() || std::memcmp(s.text(), before.data(), before.size()) == 0);
    }
    if (s.length() != textLength || std::memcmp(s.text(), field, textLength) != 0) {
        return false;
    }
    for (std::size_t i = textLength; i < oldLength; ++i) {
        if (s.text()[i] != 0) {
            return false;
        }
    }
    return true;
}

}  // namespace brqfuzz
