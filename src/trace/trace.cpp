#include "trace/trace.h"

#include <cstdio>

#if defined(_WIN32)
#  include <windows.h>
#endif

namespace brisquel {

void TraceLog(const char* /*format*/, ...) {}

void FormatDebugOutput(char (&buffer)[kDebugOutputSize], const char* format, std::va_list args) {
    // vsnprintf bounds the write and terminates within the buffer; the
    // runtime's checked vsprintf_s would instead abort the host process on
    // a long message.
    const int written = std::vsnprintf(buffer, kDebugOutputSize, format, args);
    if (written < 0) {
        buffer[0] = '\0';
    }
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
    std::fputs(buffer, stderr);
#endif
}

}  // namespace brisquel
