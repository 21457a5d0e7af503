#include "host_memory.h"

#include <algorithm>
#include <cstring>

namespace brq {

HostString HostStrings::New() {
    Block& b = blocks_.emplace_back();
    b.storage.assign(1 + (static_cast<std::size_t>(granted_) + 4 + 7) / 8, 0);
    b.block = reinterpret_cast<HostStringBlock*>(b.storage.data());
    b.block->cnt = granted_;
    return &b.block;
}

std::optional<std::string> HostStrings::Read(HostString handle) const {
    const HostStringBlock* block = *handle;
    const auto* text = reinterpret_cast<const char*>(block->str);
    if (granted_ > 0 && block->cnt == granted_ && std::all_of(text, text + granted_, [](char c) { return c == 0; })) {
        return std::nullopt;
    }
    return std::string(text, block->cnt);
}

// The classic shapes keep their texts in the same eight slots, 56 to 112.
void GrantStrings(HostDeviceCluster& cluster, HostStrings& strings) {
    for (HostString& slot : cluster.stType4.chType4Text) {
        slot = strings.New();
    }
}

// The type-4 shape's slots, 48 to 104, cover the GigE shape's, 56 to 96.
void GrantStrings(HostDeviceClusterNew& cluster, HostStrings& strings) {
    for (HostString& slot : cluster.stType4.chType4Text) {
        slot = strings.New();
    }
}

}  // namespace brq
