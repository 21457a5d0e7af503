#include "trace/trace.h"

#include <cstdio>

#if defined(_WIN32)
#  include <windows.h>
#endif

namespace brisquel {

void FormatDebugOutput(char (&buffer)[kDebugOutputSize], const char* format, std::va_list args) {
#if defined(_WIN32)
    // The system C runtime's own bounded formatter: the C99 vsnprintf of
    // MinGW's headers is a formatter of the toolchain's, linked into the
    // library with the locale and heap code it needs. This one writes at
    // most 511 characters and, when the message is longer, stops there
    // without a terminator and reports -1, so the terminator is set here.
    // The runtime's checked vsprintf_s would instead abort the host process
    // on a long message.
    buffer[0] = '\0';
    (void)_vsnprintf(buffer, kDebugOutputSize - 1, format, args);
#else
    // vsnprintf bounds the write and terminates within the buffer.
    const int written = std::vsnprintf(buffer, kDebugOutputSize, format, args);
    if (written < 0) {
        buffer[0] = '\0';
    }
#endif
    buffer[kDebugOutputSize - 1] = '\0';
}

void DebugOutputLog(const char* format, ...) {
    char buffer[kDebugOutputSize];
    std::va_list args;
    va_start(args, format);
    FormatDebugOutput(buffer, format, args);
    va_end(args);
#if defined(_WIN32)
    OutputDebugStringA(buffer);
#else
    (void)std::fputs(buffer, stderr);  // nothing to do if a debugging aid cannot print
#endif
}

}  // namespace brisquel
