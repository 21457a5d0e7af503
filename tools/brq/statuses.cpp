#include "statuses.h"

#include <cstdio>

#include "brisquel.h"

namespace brq {
namespace {

struct Known {
    uint32_t status;
    const char* name;
};

// The camera library's own codes are its business; these are the ones the
// stand-in answers with, named as it documents them.
constexpr Known kKnown[] = {
    {ERR_INVALID_PARAMETER, "ERR_INVALID_PARAMETER"},
    {0x80000000u, "bad device handle (stand-in camera library)"},
    {0x80000007u, "no such device or entry (stand-in camera library)"},
    {0x80000008u, "file error (stand-in camera library)"},
};

}  // namespace

std::string Hex(uint32_t status) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", status);
    return text;
}

std::string StatusName(uint32_t status) {
    for (const Known& known : kKnown) {
        if (known.status == status) {
            return known.name;
        }
    }
    return std::string();
}

std::string DescribeStatus(uint32_t status) {
    const std::string name = StatusName(status);
    return name.empty() ? Hex(status) : Hex(status) + " " + name;
}

}  // namespace brq
