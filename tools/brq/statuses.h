// Names for the statuses brq sees, labelled with where they come from.
// Brisquel passes the camera library's statuses through and has one of its
// own, ERR_INVALID_PARAMETER (0x80000004), which a camera library may use
// as well: the code alone cannot tell the two apart. brq knows the
// arguments it passed, so it says which one a status is.
#pragma once

#include <cstdint>
#include <string>

namespace brq {

enum class StatusFrom {
    CameraLibrary,  // brq's arguments are none that Brisquel refuses
    Brisquel,       // Brisquel refuses these arguments itself, or computes the result
};

// "0x80000004".
std::string Hex(uint32_t status);
// "camera library" or "Brisquel".
const char* SourceName(StatusFrom from);
// The status's name with its source, or an empty string for 0.
std::string StatusName(uint32_t status, StatusFrom from);
// "0x80000004 ERR_INVALID_PARAMETER (...)", or the hex alone for 0.
std::string DescribeStatus(uint32_t status, StatusFrom from = StatusFrom::CameraLibrary);

}  // namespace brq
