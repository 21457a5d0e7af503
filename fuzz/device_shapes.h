// Where each field of the device record sits in each host cluster layout,
// written out from the layout tables on their own (not from the structs
// under test): the fuzzers build their expected bytes from this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_input.h"

namespace brqfuzz {

constexpr std::size_t kRecordSize = 572;
constexpr std::size_t kClusterSize = 136;

struct Move {
    std::size_t record;  // offset in the record
    std::size_t host;    // offset in the cluster
    std::size_t length;
};
struct Text {
    std::size_t record;  // the fixed field's offset in the record
    std::size_t size;    // its size
    std::size_t slot;    // the cluster offset of its string handle
};

struct Shape {
    std::vector<Move> moves;  // the header, numbers and reserved words
    std::vector<Text> texts;
};

inline Shape ShapeOf(bool newLayout, uint32_t transport) {
    Shape s;
    s.moves.push_back({0, 0, 32});
    if (transport == 1) {
        s.moves.push_back({32, 32, 20});
        s.moves.push_back({228, newLayout ? 104u : 120u, 4});
        if (newLayout) {
            s.moves.push_back({232, 108, 16});
        }
        const Text texts[] = {{52, 32, 56}, {84, 32, 64}, {116, 32, 72}, {148, 48, 80}, {196, 16, 88}, {212, 16, 96}};
        s.texts.assign(std::begin(texts), std::end(texts));
    } else if (transport == 4) {
        s.moves.push_back({32, 32, 12});
        s.moves.push_back({556, newLayout ? 112u : 120u, 4});
        if (newLayout) {
            s.moves.push_back({560, 116, 4});
            s.moves.push_back({564, 120, 8});
        }
        for (std::size_t k = 0; k < 8; ++k) {
            s.texts.push_back({44 + 64 * k, 64, (newLayout ? 48u : 56u) + 8 * k});
        }
    }
    return s;
}

// Every string slot any shape uses (48 to 112), each holding a host string
// of exactly its own length.
struct ClusterStrings {
    std::vector<std::unique_ptr<ExactString>> strings;  // by slot, 48 + 8 * i
    std::vector<std::vector<uint8_t>> before;

    // Lengths and texts from the input: up to 80 bytes, zero bytes allowed.
    void Fill(Input& in, uint8_t* cluster) {
        for (std::size_t slot = 48; slot <= 112; slot += 8) {
            std::vector<uint8_t> text = in.bytes(in.u8() % 81);
            strings.push_back(std::make_unique<ExactString>(text));
            before.push_back(text);
            void* h = strings.back()->handle();
            std::memcpy(cluster + slot, &h, sizeof h);
        }
    }
    ExactString& At(std::size_t slot) { return *strings[(slot - 48) / 8]; }
    const std::vector<uint8_t>& Before(std::size_t slot) { return before[(slot - 48) / 8]; }
};

// The element a record must leave behind, all but its strings; and whether
// the strings are each as the outbound rule leaves them.
inline bool ElementIsSound(const uint8_t* record, const uint8_t* element, const uint8_t* elementBefore,
                           bool newLayout, ClusterStrings& strings) {
    uint32_t transport = 0;
    std::memcpy(&transport, record + 12, 4);
    const Shape shape = ShapeOf(newLayout, transport);
    uint8_t expected[kClusterSize];
    std::memcpy(expected, elementBefore, kClusterSize);
    for (const Move& m : shape.moves) {
        std::memcpy(expected + m.host, record + m.record, m.length);
    }
    if (std::memcmp(expected, element, kClusterSize) != 0) {
        return false;
    }
    for (const Text& t : shape.texts) {
        const auto* field = reinterpret_cast<const char*>(record + t.record);
        const std::vector<uint8_t>& old = strings.Before(t.slot);
        if (!OutboundResultIsSound(strings.At(t.slot), old, static_cast<uint32_t>(old.size()), field, t.size)) {
            return false;
        }
    }
    return true;
}

}  // namespace brqfuzz
