// The debugger output's bounded formatting.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "trace/trace.h"

#if defined(_WIN32)
#  include <windows.h>
#endif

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

// What DebugOutputLog hands to the debugger output while emit runs.
#if defined(_WIN32)
// OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the text's length and
// address for a debugger to see; a vectored handler sees it first and takes
// the text as a debugger would.
std::string* gCaptured = nullptr;

LONG CALLBACK TakeDebugString(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != DBG_PRINTEXCEPTION_C || record->NumberParameters < 2 || gCaptured == nullptr) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    // The length counts the terminating zero.
    gCaptured->append(reinterpret_cast<const char*>(record->ExceptionInformation[1]),
                      static_cast<std::size_t>(record->ExceptionInformation[0]) - 1);
    return EXCEPTION_CONTINUE_EXECUTION;
}

template <typename Emit>
std::string CaptureDebugOutput(Emit emit) {
    std::string text;
    gCaptured = &text;
    void* handler = AddVectoredExceptionHandler(1, TakeDebugString);
    emit();
    RemoveVectoredExceptionHandler(handler);
    gCaptured = nullptr;
    return text;
}
#else
template <typename Emit>
std::string CaptureDebugOutput(Emit emit) {
    testing::internal::CaptureStderr();
    emit();
    return testing::internal::GetCapturedStderr();
}
#endif

// The debugger output gets the formatted line, with every conversion that
// messages about host memory use (names, 32-bit values in decimal and hex,
// 64-bit sizes), and a long one cut at 511 characters rather than lost.
TEST(DebugOutput, EmitsTheFormattedLine) {
    EXPECT_EQ(CaptureDebugOutput([] {
                  brisquel::DebugOutputLog("%s: %s %u, block %llu, status %x\n", "BRQ_EnumDevices", "pstDevList",
                                           4294967295u, 18446744073709551615ull, 0x80000004u);
              }),
              "BRQ_EnumDevices: pstDevList 4294967295, block 18446744073709551615, status 80000004\n");
    const std::string longer(2000, 'x');
    EXPECT_EQ(CaptureDebugOutput([&] { brisquel::DebugOutputLog("%s", longer.c_str()); }), std::string(511, 'x'));
}

}  // namespace
