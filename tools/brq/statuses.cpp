/*
 * Turns a status number into text that also says whose status it is. The number alone does not
 * decide the wording: the caller passes a StatusFrom, and StatusName chooses by it first.
 * DescribeStatus puts the hex form in front of that name.
 */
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
constexpr Known kStandIn[] = {
    {0x80000000u, "bad device handle"},
    {0x80000007u, "no such device or entry"},
    {0x80000008u, "file error"},
};

}  // namespace

std::string Hex(uint32_t status) {
    // "0x", eight digits and the terminating null take 11 of the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", status);
    return text;
}

const char* SourceName(StatusFrom from) { return from == StatusFrom::Brisquel ? "Brisquel" : "camera library"; }

std::string StatusName(uint32_t status, StatusFrom from) {
    if (status == 0) {
        return std::string();
    }
    if (from == StatusFrom::Brisquel) {
        return status == ERR_INVALID_PARAMETER
                   ? "ERR_INVALID_PARAMETER, Brisquel's own: the camera library was not called"
                   : "Brisquel's own";
    }
    // Reached only for the camera library's statuses, and tested before the table so that the
    // shared code gets its longer explanation.
    if (status == ERR_INVALID_PARAMETER) {
        return "the camera library's (the code of Brisquel's ERR_INVALID_PARAMETER too, but brq passed nothing "
               "Brisquel refuses)";
    }
    for (const Known& known : kStandIn) {
        if (known.status == status) {
            return std::string("the camera library's: ") + known.name + " (as the stand-in names it)";
        }
    }
    return "the camera library's";
}

std::string DescribeStatus(uint32_t status, StatusFrom from) {
    // 0 has no name and gives "0x00000000" alone, without a trailing blank.
    const std::string name = StatusName(status, from);
    return name.empty() ? Hex(status) : Hex(status) + " " + name;
}

}  // namespace brq
