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

// A word of an element that tells its type definition from another of the
// same size: where it keeps a String and another a number (a value there
// that is no handle shows the other), or a number where another keeps a
// String (a live handle there shows the other).
struct Telling {
    std::size_t slot;
    bool string;
};

// An element type: its size and every slot that holds a string in any
// reading of it (what lowering gives back and LabVIEW releases); for one
// that shares its size with another type definition, the String slots of
// the export's own (each still null in an element the library adds gets an
// empty string on a host that resizes) and the words that tell them apart.
struct ElementKind {
    std::size_t size;
    std::vector<std::size_t> strings;
    std::vector<std::size_t> typedefStrings = {};
    std::vector<Telling> telling = {};
};

inline bool IsTypedefString(const ElementKind& kind, std::size_t slot) {
    return std::find(kind.typedefStrings.begin(), kind.typedefStrings.end(), slot) != kind.typedefStrings.end();
}

// Whether an element, as the host put it, shows another type definition
// than `kind`'s (only where the host offers the check).
inline bool ShowsAnother(const uint8_t* element, const ElementKind& kind) {
    for (const Telling& w : kind.telling) {
        void* value = GetHandle(element + w.slot);
        if (value == nullptr) {
            continue;
        }
        const bool live = hostsim::CheckHandle(value) == hostsim::kNoErr;
        if (live != w.string) {
            return true;
        }
    }
    return false;
}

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
        } else if ((Resizes(d.host) || (Checks(d.host) && !kind.telling.empty())) && !UnderMove(shape, slot)) {
            const uint8_t pick = in.draw() % 3;
            p = pick == 0 ? Planted{} : pick == 1 ? p : DrawString(in, d);
        }
        es[slot] = p;
        PutHandle(element + slot, p.value);
    }
}

// An element a resizing host's array no longer holds after the call: any
// string in every slot of its type definition, which the call gives back;
// in a slot where the type definition keeps a number, mostly none (a
// string there shows another type definition).
inline void PlantLowered(Input& in, const HostDraw& d, uint8_t* element, const ElementKind& kind, ElementStrings& es) {
    in.fill(element, kind.size);
    for (const std::size_t slot : kind.strings) {
        const uint8_t pick = kind.typedefStrings.empty() || IsTypedefString(kind, slot) ? 3 : in.draw() % 4;
        es[slot] = pick == 3   ? DrawString(in, d)
                   : pick == 1 ? Planted{Reach::NotAHandle, Untouchable(), nullptr, 0}
                               : Planted{};
        PutHandle(element + slot, es[slot].value);
    }
}

// An element nothing of which is read but, where the host offers the check,
// its telling words: null or a value that is no handle in a String slot of
// the type definition.
inline void PlantUntouched(Input& in, const HostDraw& d, uint8_t* element, const ElementKind& kind,
                           ElementStrings& es) {
    std::memset(element, 0xEE, kind.size);
    for (const std::size_t slot : kind.strings) {
        es[slot] = Planted{Reach::NotAHandle, Untouchable(), nullptr, 0};
        if (Checks(d.host) && IsTypedefString(kind, slot) && in.draw() % 3 != 0) {
            es[slot] = Planted{};
        }
        PutHandle(element + slot, es[slot].value);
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
// An empty string the library made in a String slot of an element it
// added, after the element's texts: a live handle of a 4-byte block whose
// length is 0.
inline bool IsMadeEmpty(void* handle) {
    return handle != nullptr && hostsim::CheckHandle(handle) == hostsim::kNoErr && BlockOf(handle) != nullptr &&
           hostsim::HandleSize(handle) == 4 && LengthField(BlockOf(handle)) == 0;
}

// One String slot of an added element after the empty strings are made: an
// empty string was asked for where the slot was still null, and the slot
// holds it or, refused, stays null (reported). `now` becomes the slot as
// the texts left it.
inline bool CountMadeEmpty(void*& now, Requests& requests, std::size_t& changes) {
    if (now != nullptr && !IsMadeEmpty(now)) {
        return true;  // a text went in: nothing asked after it
    }
    ++requests.asked;
    if (now == nullptr) {
        ++requests.refused;
        ++changes;
    }
    now = nullptr;
    return true;
}

inline bool ElementIsSound(Host host, const uint8_t* record, const uint8_t* element, const uint8_t* base,
                           const ElementKind& kind, const Shape& shape, const ElementStrings* es, Requests& requests,
                           std::size_t& changes) {
    // An element the library added on a host that resizes holds a string in
    // every String slot of its type definition.
    const bool madeEmpties = es == nullptr && Resizes(host) && !kind.typedefStrings.empty();
    uint8_t expected[256];
    std::memcpy(expected, base, kind.size);
    for (const Move& m : shape.moves) {
        std::memcpy(expected + m.host, record + m.record, m.length);
    }
    for (const Text& t : shape.texts) {
        std::memcpy(expected + t.slot, element + t.slot, 8);
        const Planted p = es != nullptr ? (*es)[t.slot] : Planted{};
        void* now = GetHandle(element + t.slot);
        if (madeEmpties && IsTypedefString(kind, t.slot)) {
            CountMadeEmpty(now, requests, changes);
        }
        if (!requests.Count(host, p, now, reinterpret_cast<const char*>(record + t.record), t.size, changes)) {
            return false;
        }
    }
    if (madeEmpties) {
        for (const std::size_t slot : kind.typedefStrings) {
            if (IsText(shape, slot)) {
                continue;
            }
            void* now = GetHandle(element + slot);
            if (now != nullptr && !IsMadeEmpty(now)) {
                return false;
            }
            std::memcpy(expected + slot, element + slot, 8);
            CountMadeEmpty(now, requests, changes);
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
        // In an element the library added, its type definition's slots hold
        // what the library made there.
        const bool made = es == nullptr && IsTypedefString(kind, slot);
        const bool keeps = text || made ? p.reach != Reach::NotAHandle : p.isHandle();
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
                PlantUntouched(in, d_, element, kind_, strings_[i]);
            }
            handed_ += HandlesIn(kind_, strings_[i]);
        }
        // An array whose elements show another type definition of the same
        // size is left whole, as the host made it.
        if (!kind_.telling.empty() && out_.examined != 0) {
            for (std::size_t i = 0; i < out_.examined && i < drawn.room; ++i) {
                if (ShowsAnother(array_.block->data() + 8 + i * kind_.size, kind_)) {
                    out_ = ArrayOutcome{};
                    out_.reported = true;
                    another_ = std::min<uint64_t>(present, drawn.room);
                    break;
                }
            }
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
        if (another_ != 0) {
            // Left as the host made it: LabVIEW releases its own elements.
            for (std::size_t i = 0; i < another_; ++i) {
                ClearNonHandles(now + 8 + i * kind_.size, kind_, nullptr, &strings_[i]);
            }
            hostsim::ReleaseAsLabVIEW(handle(), kind_.size, std::span<const std::size_t>(kind_.strings));
            return;
        }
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
    uint64_t another_ = 0;  // elements of an array left whole as another type definition's
    std::vector<ElementStrings> strings_;
    std::size_t handed_ = 0;
};

}  // namespace brqfuzz
