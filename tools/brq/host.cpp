#include "host.h"

#include <algorithm>
#include <utility>

namespace brq {

HostString HostStrings::New(uint32_t granted) {
    hostsim::String& s = strings_.emplace_back(granted, '\0', hostsim::Placement::Heap);
    byHandle_[s.handle()] = &s;
    return s.handle();
}

Text HostStrings::Read(HostString handle) const {
    if (handle == nullptr) {
        ++count_.notWritten;
        return std::nullopt;
    }
    const hostsim::String& s = *byHandle_.at(handle);
    if (s.allocatedLength() == 0) {
        ++count_.zeroBytes;
        return std::string();
    }
    const std::string bytes = s.allocatedBytes();
    if (s.length() == s.allocatedLength() && std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; })) {
        ++count_.notWritten;
        return std::nullopt;
    }
    return s.text();
}

TextCount HostStrings::Take() { return std::exchange(count_, TextCount{}); }

}  // namespace brq
