// What the benchmarks share: host memory laid out as LabVIEW sizes it, and
// the stand-in library scripted with a standing reply and no call log, so
// that an export and the bare call it wraps do the same library work.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brisquel.h"
#include "vantoro_sim/control.h"

namespace brqbench {

template <std::size_t N>
void Text(char (&field)[N], const std::string& s) {
    std::memcpy(field, s.data(), std::min(s.size(), N - 1));
}

// A host array of `count` elements of `stride` bytes, each with `slots`
// string handles from byte `firstSlot` on, every string `textLength` bytes.
struct HostList {
    std::vector<uint64_t> block;
    std::vector<std::vector<uint64_t>> strings;
    std::vector<HostStringBlock*> blocks;
    HostArrayBlock* array = nullptr;
    uint32_t length;

    HostList(std::size_t count, std::size_t stride, std::size_t firstSlot, std::size_t slots, uint32_t textLength)
        : block((8 + count * stride + 7) / 8), length(textLength) {
        array = reinterpret_cast<HostArrayBlock*>(block.data());
        array->nCapacity = count;
        strings.resize(count * slots, std::vector<uint64_t>((4 + textLength + 7) / 8));
        blocks.resize(strings.size());
        for (std::size_t i = 0; i < strings.size(); ++i) {
            blocks[i] = reinterpret_cast<HostStringBlock*>(strings[i].data());
            HostString h = &blocks[i];
            const std::size_t at = 8 + (i / slots) * stride + firstSlot + 8 * (i % slots);
            std::memcpy(reinterpret_cast<uint8_t*>(block.data()) + at, &h, sizeof h);
        }
        Resize();
    }
    HostArray handle() { return &array; }
    // The host sizes its strings before each call, as LabVIEW does.
    void Resize() {
        for (HostStringBlock* b : blocks) {
            b->cnt = length;
        }
    }
};

class Scripted {
public:
    explicit Scripted(const vsim::Reply& reply = vsim::Reply{}) {
        vsim::BeginScript();
        vsim::SetLogging(false);
        vsim::SetStandingReply(reply);
    }
    ~Scripted() { vsim::EndScript(); }
    Scripted(const Scripted&) = delete;
    Scripted& operator=(const Scripted&) = delete;
};

// A reply whose list holds every entry of `entries`.
template <typename Entry>
std::unique_ptr<vsim::Reply> ListOf(const std::vector<Entry>& entries) {
    auto reply = std::make_unique<vsim::Reply>();
    reply->fillList = true;
    reply->listCount = static_cast<uint32_t>(entries.size());
    for (std::size_t i = 0; i < entries.size() && i < vsim::kListSlots; ++i) {
        reply->listEntries[i] = &entries[i];
    }
    return reply;
}

}  // namespace brqbench
