// What the library sent to the debug output while a test ran a call.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#if defined(_WIN32)
#  include <windows.h>
#endif

namespace brqtest {

#if defined(_WIN32)
// OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the text's length and
// address for a debugger to see; a vectored handler sees it first and takes
// the text as a debugger would.
inline std::string* gCapturedDebugOutput = nullptr;

inline LONG CALLBACK TakeDebugString(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode != DBG_PRINTEXCEPTION_C || record->NumberParameters < 2 ||
        gCapturedDebugOutput == nullptr) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    // The length counts the terminating zero.
    gCapturedDebugOutput->append(reinterpret_cast<const char*>(record->ExceptionInformation[1]),
                                 static_cast<std::size_t>(record->ExceptionInformation[0]) - 1);
    return EXCEPTION_CONTINUE_EXECUTION;
}

template <typename Call>
std::string DebugOutputOf(Call&& call) {
    std::string text;
    gCapturedDebugOutput = &text;
    void* handler = AddVectoredExceptionHandler(1, TakeDebugString);
    call();
    RemoveVectoredExceptionHandler(handler);
    gCapturedDebugOutput = nullptr;
    return text;
}
#else
// Off Windows the debug output is standard error.
template <typename Call>
std::string DebugOutputOf(Call&& call) {
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
}
#endif

}  // namespace brqtest
