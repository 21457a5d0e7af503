// The file path of an image save: the one text that reaches Brisquel as a
// plain zero-terminated string rather than a host string, bound for the
// camera library's 256-byte field.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>

#include "camera_api/vantoro.h"

namespace brisquel::exports {

// The length of `path` when it fits the field with its terminating zero.
// The path is never read beyond the field's 256 bytes: its end is searched
// for only there. A null path, or one of 256 characters or more, gives
// nothing: a cut path would name another file.
inline std::optional<std::size_t> FilePathLength(const char* path) {
    if (path == nullptr) {
        return std::nullopt;
    }
    const void* end = std::memchr(path, '\0', vantoro::kFilePathSize);
    if (end == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(static_cast<const char*>(end) - path);
}

// Copies a path that FilePathLength accepted into the zero-filled field; the
// field's zero after the text is the terminator.
inline void CopyFilePath(const char* path, std::size_t length, char (&field)[vantoro::kFilePathSize]) {
    std::memcpy(field, path, length);
}

}  // namespace brisquel::exports
