/*
 * Builds type descriptors bottom-up as byte vectors. Each public builder gathers what its type
 * carries into a data buffer, and Finish wraps that in the length and code words and the label. A
 * nested type goes in as a finished descriptor with its own length, so inner types are built
 * before outer ones. Words turns the result into 16-bit values. Nothing is shared between calls,
 * and text or a descriptor too long for its length field throws std::invalid_argument.
 */
#include "host_sim/type_descriptor.h"

#include <stdexcept>

namespace hostsim::td {
namespace {

constexpr uint8_t kLabelled = 0x40;

void Put16(Bytes& b, uint32_t value) {
    b.push_back(static_cast<uint8_t>(value >> 8));
    b.push_back(static_cast<uint8_t>(value));
}

void Put32(Bytes& b, uint32_t value) {
    Put16(b, value >> 16);
    Put16(b, value & 0xFFFF);
}

void PutPascal(Bytes& b, std::string_view text) {
    if (text.size() > 255) {
        throw std::invalid_argument("a Pascal string holds at most 255 bytes");
    }
    b.push_back(static_cast<uint8_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
}

void PadToEven(Bytes& b) {
    if (b.size() % 2 != 0) {
        b.push_back(0);
    }
}

// A type from its code and data: the length word first, the label last.
Bytes Finish(uint8_t code, const Bytes& data, std::string_view label) {
    // The length word starts as zero and is set last, since padding and label count towards it.
    // Code 0x03 with label "ab" gives 00 08 40 03 02 61 62 00.
    Bytes b;
    b.reserve(4 + data.size() + 2 + label.size());
    Put16(b, 0);
    Put16(b, (label.empty() ? 0u : uint32_t{kLabelled} << 8) | code);
    for (const uint8_t byte : data) {  // one at a time: GCC 12 misreads a range insert after push_back as an overread
        b.push_back(byte);
    }
    PadToEven(b);
    if (!label.empty()) {
        PutPascal(b, label);
        PadToEven(b);
    }
    if (b.size() > 0xFFFF) {
        throw std::invalid_argument("a type descriptor holds at most 65535 bytes");
    }
    b[0] = static_cast<uint8_t>(b.size() >> 8);
    b[1] = static_cast<uint8_t>(b.size());
    return b;
}

}  // namespace

Bytes Scalar(uint8_t code, std::string_view label) { return Finish(code, {}, label); }

Bytes String(std::string_view label) {
    Bytes data;
    Put32(data, 0xFFFFFFFFu);
    return Finish(kString, data, label);
}

Bytes Enum(uint8_t code, const std::vector<std::string>& items, std::string_view label) {
    Bytes data;
    // Beyond 65535 items the count would lose its high bits, but each item takes at least one
    // byte, so Finish throws.
    Put16(data, static_cast<uint32_t>(items.size()));
    for (const std::string& item : items) {
        PutPascal(data, item);
    }
    return Finish(code, data, label);
}

Bytes Cluster(const std::vector<Bytes>& elements, std::string_view label) {
    Bytes data;
    Put16(data, static_cast<uint32_t>(elements.size()));
    for (const Bytes& e : elements) {
        data.insert(data.end(), e.begin(), e.end());
    }
    return Finish(kCluster, data, label);
}

Bytes Array(const Bytes& element, uint16_t rank, std::string_view label) {
    Bytes data;
    Put16(data, rank);
    for (uint16_t i = 0; i < rank; ++i) {
        Put32(data, 0xFFFFFFFFu);
    }
    data.insert(data.end(), element.begin(), element.end());
    return Finish(kArray, data, label);
}

Bytes TypeDef(const std::vector<std::string>& names, const Bytes& inner) {
    Bytes data;
    Put32(data, 0);
    Put32(data, static_cast<uint32_t>(names.size()));
    for (const std::string& name : names) {
        PutPascal(data, name);
    }
    // The names are padded as one list, so that the wrapped type starts on a word boundary.
    PadToEven(data);
    data.insert(data.end(), inner.begin(), inner.end());
    return Finish(kTypeDef, data, {});
}

std::vector<int16_t> Words(const Bytes& bytes) {
    // Rounds up, so 12 34 56 becomes 0x1234 and 0x5600.
    std::vector<int16_t> words((bytes.size() + 1) / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto shift = i % 2 == 0 ? 8 : 0;
        words[i / 2] = static_cast<int16_t>(static_cast<uint16_t>(words[i / 2]) | (bytes[i] << shift));
    }
    return words;
}

}  // namespace hostsim::td
