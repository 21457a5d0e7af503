// The debugger output's bounded formatting.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "support/debug_output.h"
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

// The debugger output gets the formatted line, with every conversion that
// messages about host memory use (names, 32-bit values in decimal and hex,
// 64-bit sizes), and a long one cut at 511 characters rather than lost.
TEST(DebugOutput, EmitsTheFormattedLine) {
    EXPECT_EQ(brqtest::DebugOutputOf([] {
                  brisquel::DebugOutputLog("%s: %s %u, block %llu, status %x\n", "BRQ_EnumDevices", "pstDevList",
                                           4294967295u, 18446744073709551615ull, 0x80000004u);
              }),
              "BRQ_EnumDevices: pstDevList 4294967295, block 18446744073709551615, status 80000004\n");
    const std::string longer(2000, 'x');
    EXPECT_EQ(brqtest::DebugOutputOf([&] { brisquel::DebugOutputLog("%s", longer.c_str()); }), std::string(511, 'x'));
}

}  // namespace
