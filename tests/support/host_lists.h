// What the export tests build their lists from: host arrays with strings in
// their elements (host_sim's HostList), the stand-in's list replies, and
// texts set into the records' fixed fields.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host_sim/host_list.h"
#include "vantoro_sim/control.h"

namespace brqtest {

using hostsim::HostList;
using hostsim::ListFill;
using hostsim::PutHandle;

// Sets a fixed text field of a record: up to N characters, the rest zero, so
// a text of N characters or more fills the field without a terminator.
template <std::size_t N>
void SetText(char (&field)[N], const std::string& text) {
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

// `n` letters from `first` on, round the alphabet: a text of any length
// that shows where it was cut.
inline std::string Chars(std::size_t n, char first) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s.push_back(static_cast<char>(first + static_cast<int>(i % 26)));
    }
    return s;
}

// A list the stand-in hands back: its status, the count it reports and the
// slots it fills (a null entry ends the walk).
template <typename Entries>
vsim::Reply ListReply(uint32_t status, uint32_t count, const Entries& entries) {
    vsim::Reply reply;
    reply.status = status;
    reply.SetList(count, entries);
    return reply;
}
inline vsim::Reply ListReply(uint32_t status, uint32_t count, const std::vector<const void*>& entries) {
    return ListReply<std::vector<const void*>>(status, count, entries);
}
// The same with status 0.
inline vsim::Reply ListReply(uint32_t count, const std::vector<const void*>& entries) {
    return ListReply(0, count, entries);
}

}  // namespace brqtest
