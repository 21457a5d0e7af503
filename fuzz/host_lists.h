// Host clusters and arrays of them for the fuzzers: what the host plants in
// an element's string slots, and every element and the array held after a
// call to the rules of host_rules.h and the layout tables (device_shapes.h
// and the GenTL target's), then LabVIEW's release on a host that resizes.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "device_shapes.h"
#include "fuzz_host.h"
#include "fuzz_input.h"
#include "host_rules.h"

namespace brqfuzz {

// An element type: its size and every slot that holds a string in any
// reading of it (what lowering gives back and LabVIEW releases).
struct ElementKind {
    std::size_t size;
    std::vector<std::size_t> strings;
};

inline bool IsText(const Shape& shape, std::size_t slot) {
    return std::any_of(shape.texts.begin(), shape.texts.end(), [&](const Text& t) { return t.slot == slot; });
}
inline bool UnderMove(const Shape& shape, std::size_t slot) {
    return std::any_of(shape.moves.begin(), shape.moves.end(),
                       [&](const Move& m) { return m.host < slot + 8 && slot < m.host + m.length; });
}

// What the host planted in an element's string slots, by slot offset / 8.
struct ElementStrings {
    std::array<Planted, 16> at{};
    Planted& operator[](std::size_t slot) { return at[slot / 8]; }
    const Planted& operator[](std::size_t slot) const { return at[slot / 8]; }
};

// An element the call converts: any bytes, a string drawn for each text of
// the shape; the other string slots hold values the call must leave alone
// (faulting ones; on a host that resizes also live handles, null or no
// handles, where no number of the shape lands).
inline void PlantConverted(Input& in, const HostDraw& d, uint8_t* element, const ElementKind& kind, const Shape& shape,
                           ElementStrings& es) {
    in.fill(element, kind.size);
    for (const std::size_t slot : kind.strings) {
        Planted p{Reach::NotAHandle, Untouchable(), nullptr, 0};
        if (IsText(shape, slot)) {
            p = DrawString(in, d);
        } else if (Resizes(d.host) && !UnderMove(shape, slot)) {
            const uint8_t pick = in.draw() % 3;
            p = pick == 0 ? Planted{} : pick == 1 ? p : DrawString(in, d);
        }
        es[slot] = p;
        PutHandle(element + slot, p.value);
    }
}

// An element a resizing host's array no longer holds after the call: any
// string in every slot, which the call gives back.
inline void PlantLowered(Input& in, const HostDraw& d, uint8_t* element, const ElementKind& kind, ElementStrings& es) {
    in.fill(element, kind.size);
    for (const std::size_t slot : kind.strings) {
        es[slot] = DrawString(in, d);
        PutHandle(element + slot, es[slot].value);
    }
}

// An element nothing of which is read.
inline void PlantUntouched(uint8_t* element, const ElementKind& kind, ElementStrings& es) {
    std::memset(element, 0xEE, kind.size);
    for (const std::size_t slot : kind.strings) {
        es[slot] = Planted{Reach::NotAHandle, Untouchable(), nullptr, 0};
        PutHandle(element + slot, Untouchable());
    }
}

inline std::size_t HandlesIn(const ElementKind& kind, const ElementStrings& es) {
    std::size_t n = 0;
    for (const std::size_t slot : kind.strings) {
        n += es[slot].isHandle() ? 1 : 0;
    }
    return n;
}

// Whether an element holds what its record leaves: its numbers and reserved
// words moved over `base` (the element as the host had it, or zero bytes
// for a new one), each text as the outbound rule leaves it, and the other
// string slots' handles as they were. Counts the guard's changes and the
// memory manager's requests.
inline bool ElementIsSound(Host host, const uint8_t* record, const uint8_t* element, const uint8_t* base,
                           const ElementKind& kind, const Shape& shape, const ElementStrings* es, Requests& requests,
                           std::size_t& changes) {
    uint8_t expected[256];
    std::memcpy(expected, base, kind.size);
    for (const Move& m : shape.moves) {
        std::memcpy(expected + m.host, record + m.record, m.length);
    }
    for (const Text& t : shape.texts) {
        std::memcpy(expected + t.slot, element + t.slot, 8);
        const Planted p = es != nullptr ? (*es)[t.slot] : Planted{};
        if (!requests.Count(host, p, GetHandle(element + t.slot), reinterpret_cast<const char*>(record + t.record),
                            t.size, changes)) {
            return false;
        }
    }
    if (std::memcmp(expected, element, kind.size) != 0) {
        return false;
    }
    for (const std::size_t slot : kind.strings) {
        if (es != nullptr && !IsText(shape, slot) && (*es)[slot].isHandle() && !(*es)[slot].block->Unchanged()) {
            return false;
        }
    }
    return true;
}

// Before LabVIEW's release: every string slot that holds no handle of
// LabVIEW's (a value the host put there that is none, or the bytes of a
// number) set null, as LabVIEW's own type definition would have none there.
inline void ClearNonHandles(uint8_t* element, const ElementKind& kind, const Shape* shape, const ElementStrings* es) {
    for (const std::size_t slot : kind.strings) {
        const bool text = shape != nullptr && IsText(*shape, slot);
        const Planted p = es != nullptr ? (*es)[slot] : Planted{};
        const bool keeps = text ? p.reach != Reach::NotAHandle : p.isHandle();
        if (!keeps) {
            PutHandle(element + slot, nullptr);
        }
    }
}

// One host array for one call: drawn, planted, held to the array rule and,
// on a host that resizes, released as LabVIEW releases it.
class HostList {
public:
    HostList(const HostDraw& d, const ElementKind& kind) : d_(d), kind_(kind) {}

    // Draws the array and its elements. `reached` is the entries the list
    // reaches; `shapeOf(i)` the shape of entry i; `noCall` when the export
    // refuses before filling anything.
    template <typename ShapeOf>
    void Plant(Input& in, uint64_t capacity, uint64_t reached, bool noCall, ShapeOf shapeOf) {
        const HostArrayDraw drawn = DrawArray(in, d_, capacity, kind_.size);
        array_ = drawn.array;
        Slot now = array_.slot();
        if (array_.reach == Reach::Block) {
            now.block = array_.block->data();
        }
        firstRefused_ = d_.refusals.Among(1, 1) == 1;
        out_ = noCall ? ArrayOutcome{} : ExpectArray(d_.host, now, kind_.size, reached, firstRefused_);
        uint64_t present = 0;
        if (array_.reach == Reach::Block && array_.block->size() >= 8) {
            const int32_t dimSize = DimSize(array_.block->data());
            present = std::min<uint64_t>(drawn.room, dimSize > 0 ? static_cast<uint64_t>(dimSize) : 0);
        }
        strings_.resize(drawn.room);
        handed_ = array_.isHandle() ? 1 : 0;
        for (std::size_t i = 0; i < drawn.room; ++i) {
            uint8_t* element = array_.block->data() + 8 + i * kind_.size;
            strings_[i] = ElementStrings{};
            if (i < present && i < out_.written) {
                PlantConverted(in, d_, element, kind_, shapeOf(i), strings_[i]);
            } else if (i < present && i < out_.lowerTo) {
                PlantLowered(in, d_, element, kind_, strings_[i]);
            } else {
                PlantUntouched(element, kind_, strings_[i]);
            }
            handed_ += HandlesIn(kind_, strings_[i]);
        }
        if (array_.reach == Reach::Block) {
            array_.block->Keep();
        }
    }

    HostArray handle() const { return static_cast<HostArray>(array_.value); }
    const ArrayOutcome& outcome() const { return out_; }
    // The live handles the host handed over in the array.
    std::size_t handed() const { return handed_; }

    // The array after the call, held to the rule; counts the guard's
    // changes and the memory manager's requests.
    template <typename RecordOf, typename ShapeOf>
    bool Check(RecordOf recordOf, ShapeOf shapeOf, Requests& requests, std::size_t& changes) {
        changes += out_.reported ? 1 : 0;
        if (!array_.isHandle()) {
            return true;
        }
        HostBlock& b = *array_.block;
        if (!b.live()) {
            return false;  // the host's array handle was ended
        }
        const bool grown = out_.asks && !firstRefused_;
        requests.first = out_.asks ? 2 : 1;
        if (!grown) {
            if (array_.reach == Reach::NullBlock) {
                return b.Unchanged();
            }
            if (b.moved()) {
                return false;
            }
            if (b.size() < 8) {  // no element: at most its dimSize set to 0
                const std::size_t from = out_.setsDimSize ? 4 : 0;
                return (from == 0 || DimSize(b.data()) == 0) &&
                       SameBytes(b.data() + from, b.host() + from, b.size() - from);
            }
        } else if (BlockOf(array_.value) == nullptr || hostsim::HandleSize(array_.value) != out_.growTo) {
            return false;
        }
        const uint8_t* now = BlockOf(array_.value);
        const uint8_t* before = b.host();
        const bool hadCount = array_.reach == Reach::Block && b.size() >= 4;
        if (out_.setsDimSize ? DimSize(now) != static_cast<int32_t>(out_.written)
                             : (!hadCount || DimSize(now) != DimSize(before))) {
            return false;
        }
        if (array_.reach == Reach::Block && b.size() >= 8 && !SameBytes(now + 4, before + 4, 4)) {
            return false;  // the padding is never written
        }
        static const uint8_t zeros[256] = {};
        for (std::size_t i = 0; i < out_.written; ++i) {
            const std::size_t at = 8 + i * kind_.size;
            const bool kept = i < out_.kept;
            if (!ElementIsSound(d_.host, recordOf(i), now + at, kept ? before + at : zeros, kind_, shapeOf(i),
                                kept ? &strings_[i] : nullptr, requests, changes)) {
                return false;
            }
        }
        for (std::size_t i = out_.written; i < out_.lowerTo; ++i) {
            const std::size_t at = 8 + i * kind_.size;
            uint8_t expected[256];
            std::memcpy(expected, before + at, kind_.size);
            for (const std::size_t slot : kind_.strings) {
                PutHandle(expected + slot, nullptr);
                if (strings_[i][slot].isHandle() && strings_[i][slot].block->live()) {
                    return false;  // a string the array no longer holds was not given back
                }
            }
            if (std::memcmp(expected, now + at, kind_.size) != 0) {
                return false;
            }
        }
        if (!grown) {
            const std::size_t from = 8 + std::max(out_.written, out_.lowerTo) * kind_.size;
            if (!SameBytes(now + from, before + from, b.size() - from)) {
                return false;  // nothing past the elements the rule touches is written
            }
        }
        return true;
    }

    // LabVIEW's release of the array and every string in it, after the
    // call was checked: the strings its type definition would not have
    // set null first. On a host that resizes only.
    template <typename ShapeOf>
    void Release(ShapeOf shapeOf) {
        if (!array_.isHandle()) {
            return;
        }
        uint8_t* now = BlockOf(array_.value);
        const std::size_t bytes = out_.asks && !firstRefused_ ? out_.growTo : array_.block->size();
        if (now != nullptr && out_.written == 0 && bytes >= 4) {
            const int32_t none = 0;  // nothing of the host's was kept: no element left to release
            std::memcpy(now, &none, 4);
        }
        for (std::size_t i = 0; i < out_.written; ++i) {
            ClearNonHandles(now + 8 + i * kind_.size, kind_, &shapeOf(i), i < out_.kept ? &strings_[i] : nullptr);
        }
        hostsim::ReleaseAsLabVIEW(handle(), kind_.size, std::span<const std::size_t>(kind_.strings));
    }

private:
    HostDraw d_;
    const ElementKind& kind_;
    Planted array_;
    ArrayOutcome out_;
    bool firstRefused_ = false;
    std::vector<ElementStrings> strings_;
    std::size_t handed_ = 0;
};

}  // namespace brqfuzz
