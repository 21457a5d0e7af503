/*
 * Grants the strings a call writes into and turns the handles back into text afterwards. New files
 * each granted string under its handle; Read looks there to tell it from one the library made, and
 * adds up the texts that did not arrive until Take hands over the counts and clears them.
 */
#include "host.h"

#include <algorithm>
#include <utility>

namespace brq {

HostString HostStrings::New(uint32_t granted) {
    if (kHostResizes) {
        return nullptr;
    }
    hostsim::String& s = strings_.emplace_back(granted, '\0', hostsim::Placement::Heap);
    byHandle_[s.handle()] = &s;
    return s.handle();
}

Text HostStrings::Read(HostString handle) const {
    if (handle == nullptr) {
        if (kHostResizes) {
            return std::string();
        }
        ++count_.notWritten;
        return std::nullopt;
    }
    const auto granted = byHandle_.find(handle);
    if (granted == byHandle_.end()) {
        // One the library made or grew: its block holds the length and the text.
        const auto* block = *reinterpret_cast<const unsigned char* const*>(handle);
        if (block == nullptr) {
            return std::string();
        }
        // Raised to 4 before the length field is taken off, so the unsigned subtraction cannot
        // wrap. A block of 10 bytes has room for 6, whatever length it states.
        const std::size_t room = std::max<std::size_t>(hostsim::HandleSize(handle), 4) - 4;
        uint32_t length = 0;
        std::memcpy(&length, block, sizeof length);
        return std::string(reinterpret_cast<const char*>(block + 4), std::min<std::size_t>(length, room));
    }
    const hostsim::String& s = *granted->second;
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
