// Where each field of the device record sits in each host cluster layout,
// written out from the layout tables on their own (not from the structs
// under test): the fuzzers build their expected bytes from this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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

// The shape of the record's transport in the given layout.
inline const Shape& ShapeOfRecord(const uint8_t* record, bool newLayout) {
    uint32_t transport = 0;
    std::memcpy(&transport, record + 12, 4);
    return ShapeOf(newLayout, transport);
}

// Every slot of a device cluster that holds a string in either of its
// readings: the classic layout's 56 to 112, the New layout's 48 to 104.
inline const std::vector<std::size_t>& DeviceStringSlots(bool newLayout) {
    static const std::vector<std::size_t> classic{56, 64, 72, 80, 88, 96, 104, 112};
    static const std::vector<std::size_t> fresh{48, 56, 64, 72, 80, 88, 96, 104};
    return newLayout ? fresh : classic;
}

}  // namespace brqfuzz
