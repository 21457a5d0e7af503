/*
 * Lays out zeroed string blocks at their granted length and reads them back, using the length New
 * recorded to recognise an untouched one.
 */
#include "host_memory.h"

#include <algorithm>

namespace brq {

HostString HostStrings::New(uint32_t granted) {
    Block& b = blocks_.emplace_back();
    // Rounded up to 8-byte words, plus one: a grant of 16 takes 1 + 27 / 8 = 4 words.
    b.storage.assign(1 + (static_cast<std::size_t>(granted) + 4 + 7) / 8, 0);
    b.block = reinterpret_cast<HostStringBlock*>(b.storage.data());
    b.block->cnt = granted;
    b.granted = granted;
    byHandle_[&b.block] = &b;
    return &b.block;
}

Text HostStrings::Read(HostString handle) const {
    const Block& b = *byHandle_.at(handle);
    const auto* text = reinterpret_cast<const char*>(b.block->str);
    if (b.block->cnt == b.granted && std::all_of(text, text + b.granted, [](char c) { return c == 0; })) {
        return std::nullopt;
    }
    return std::string(text, b.block->cnt);
}

}  // namespace brq
