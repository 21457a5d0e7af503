// Where each field of the device record sits in each host cluster layout,
// written out from the layout tables on their own (not from the structs
// under test): the fuzzers build their expected bytes from this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_host.h"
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

inline Shape MakeShape(bool newLayout, uint32_t transport) {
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

// Made once: every listed entry is checked against one.
inline const Shape& ShapeOf(bool newLayout, uint32_t transport) {
    static const Shape shapes[2][3] = {{MakeShape(false, 1), MakeShape(false, 4), MakeShape(false, 0)},
                                       {MakeShape(true, 1), MakeShape(true, 4), MakeShape(true, 0)}};
    return shapes[newLayout ? 1 : 0][transport == 1 ? 0 : (transport == 4 ? 1 : 2)];
}

// The string slots of a cluster (48 to 112): each slot the shape has a text
// for holds a host string drawn from the input (an empty one too); the others hold handles
// that fault when touched, since no conversion may look at them.
struct ClusterStrings {
    static constexpr std::size_t kFirstSlot = 48;
    static constexpr std::size_t kSlots = 9;
    HostBlock* strings[kSlots] = {};

    void Fill(Input& in, uint8_t* cluster, const Shape& shape, Manager manager) {
        FillUntouchable(cluster);
        for (const Text& t : shape.texts) {
            HostBlock*& s = strings[(t.slot - kFirstSlot) / 8];
            s = &DrawString(in, manager);
            PutHandle(cluster + t.slot, s->handle());
        }
    }
    // A cluster whose strings the call must leave alone.
    static void FillUntouchable(uint8_t* cluster) {
        for (std::size_t i = 0; i < kSlots; ++i) {
            PutHandle(cluster + kFirstSlot + 8 * i, Untouchable());
        }
    }
    HostBlock& At(std::size_t slot) { return *strings[(slot - kFirstSlot) / 8]; }
};

// Whether an element holds what a record must leave behind: its numbers
// and reserved words moved, and each text as the outbound rule leaves it.
// Adds the texts the guard changed to `changes`.
inline bool ElementIsSound(const uint8_t* record, const uint8_t* element, const uint8_t* elementBefore,
                           const Shape& shape, ClusterStrings& strings, Manager manager, std::size_t& changes) {
    uint8_t expected[kClusterSize];
    std::memcpy(expected, elementBefore, kClusterSize);
    for (const Move& m : shape.moves) {
        std::memcpy(expected + m.host, record + m.record, m.length);
    }
    if (std::memcmp(expected, element, kClusterSize) != 0) {
        return false;
    }
    for (const Text& t : shape.texts) {
        const HostBlock& s = strings.At(t.slot);
        bool changed = false;
        if (!HoldsOutbound(s, ReportedFor(manager, s), reinterpret_cast<const char*>(record + t.record), t.size,
                           changed)) {
            return false;
        }
        changes += changed ? 1 : 0;
    }
    return true;
}

// The shape of the record's transport in the given layout.
inline const Shape& ShapeOfRecord(const uint8_t* record, bool newLayout) {
    uint32_t transport = 0;
    std::memcpy(&transport, record + 12, 4);
    return ShapeOf(newLayout, transport);
}

}  // namespace brqfuzz
