// A host array of clusters whose elements hold string handles, as a VI
// wires one into a list export: what the tests, the benchmarks and the
// fuzzers put into element slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "host_sim/host_memory.h"

namespace hostsim {

// Writes a handle (a string's, an array's, null, or any pointer-sized value
// a test wants there) into an element slot, which may sit at any address.
inline void PutHandle(uint8_t* slot, const void* handle) { std::memcpy(slot, &handle, sizeof handle); }

// How a HostList starts: every element byte `element`, and in each string
// slot a string of `text` bytes (or, without `strings`, a null handle).
struct ListFill {
    uint8_t element = 0xA5;
    char text = 'X';
    Placement placement = Placement::Fenced;
    bool strings = true;
};

// A host array of `capacity` elements of `stride` bytes, each with `slots`
// string handles from byte `firstSlot` on, every string `length` bytes.
struct HostList {
    Array array;
    std::vector<std::unique_ptr<String>> strings;  // element i, slot k at i * slots + k
    std::size_t firstSlot;
    std::size_t slots;
    uint32_t length;
    ListFill fill;

    HostList(uint64_t capacity, std::size_t stride, std::size_t firstSlotAt, std::size_t textSlots, uint32_t textLength,
             ListFill how = {})
        : array(capacity, stride, how.element, how.placement),
          firstSlot(firstSlotAt),
          slots(textSlots),
          length(textLength),
          fill(how) {
        for (uint64_t i = 0; i < capacity; ++i) {
            for (std::size_t k = 0; k < textSlots; ++k) {
                if (how.strings) {
                    strings.push_back(std::make_unique<String>(textLength, how.text, how.placement));
                    PutHandle(slot(static_cast<std::size_t>(i), k), strings.back()->handle());
                } else {
                    PutHandle(slot(static_cast<std::size_t>(i), k), nullptr);
                }
            }
        }
    }
    HostArray handle() const { return array.handle(); }
    uint8_t* slot(std::size_t i, std::size_t k) { return array.element(i) + firstSlot + kHandleBytes * k; }
    String& text(std::size_t i, std::size_t k) { return *strings[i * slots + k]; }
    // Gives one slot a fresh string of another length.
    void replace(std::size_t i, std::size_t k, uint32_t textLength) {
        strings[i * slots + k] = std::make_unique<String>(textLength, fill.text, fill.placement);
        PutHandle(slot(i, k), text(i, k).handle());
    }
    // The host sizes its strings before each call, as LabVIEW does.
    void Resize() {
        for (const auto& s : strings) {
            s->ClaimLength(length);
        }
    }
    // No write ran backwards out of a block, over the header before it.
    bool intact() const {
        for (const auto& s : strings) {
            if (!s->intact()) {
                return false;
            }
        }
        return array.intact();
    }
};

}  // namespace hostsim
