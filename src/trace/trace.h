// The debug output: what the host memory guard reports, and where the call
// trace (call_trace.h) writes when no file is named.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace brisquel {

// Formats into a 512-byte buffer and hands it to the debugger output
// (OutputDebugStringA on Windows, standard error elsewhere). A message that
// needs more room is cut at 511 characters, never written past the buffer.
// On Windows the system C runtime formats, so use only the conversions it
// shares with C99 (%s, %c, %d, %u, %x, %llu and the like): it knows no %zu,
// %hh, %j or %t; pass a size as unsigned long long with %llu.
void DebugOutputLog(const char* format, ...);

inline constexpr std::size_t kDebugOutputSize = 512;

// The bounded formatting step of DebugOutputLog, kept apart so that its
// truncation can be tested. Always zero-terminates the buffer.
void FormatDebugOutput(char (&buffer)[kDebugOutputSize], const char* format, std::va_list args);

}  // namespace brisquel
