// The debugger output's bounded formatting.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "trace/trace.h"

namespace {

using brisquel::FormatDebugOutput;
using brisquel::kDebugOutputSize;

std::string Format(const char* format, ...) {
    // Guard bytes around the buffer show any write outside it.
    struct {
        char before[16];
        char buffer[kDebugOutputSize];
        char after[16];
    } frame;
    std::memset(&frame, 0x5A, sizeof frame);
    std::va_list args;
    va_start(args, format);
    FormatDebugOutput(frame.buffer, format, args);
    va_end(args);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(frame.before[i], 0x5A);
        EXPECT_EQ(frame.after[i], 0x5A);
    }
    return std::string(frame.buffer);
}

TEST(DebugOutput, FormatsShortMessages) {
    EXPECT_EQ(Format("status[%x] count[%d]", 0x80000004u, 7), "status[80000004] count[7]");
}

TEST(DebugOutput, CutsLongMessagesAt511Characters) {
    const std::string exact(511, 'e');
    EXPECT_EQ(Format("%s", exact.c_str()), exact);
    const std::string longer(2000, 'x');
    EXPECT_EQ(Format("%s-%s", longer.c_str(), longer.c_str()), std::string(511, 'x'));
}

TEST(DebugOutput, EmitsWithoutFault) {
    brisquel::DebugOutputLog("brisquel debug output %d\n", 1);
    brisquel::TraceLog("ignored %d %s", 1, "x");
    SUCCEED();
}

}  // namespace
