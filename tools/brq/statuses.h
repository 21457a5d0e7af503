// Names for the statuses brq may see: Brisquel's own, from the public
// header, and those the stand-in camera library is known to answer with.
#pragma once

#include <cstdint>
#include <string>

namespace brq {

// "0x80000004".
std::string Hex(uint32_t status);
// The status's name, or an empty string when none is known.
std::string StatusName(uint32_t status);
// "0x80000004 ERR_INVALID_PARAMETER", or the hex alone.
std::string DescribeStatus(uint32_t status);

}  // namespace brq
