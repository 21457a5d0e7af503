// What the library sent to the debug output while a test ran a call.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace brqtest {

// Off Windows the debug output is standard error, captured here. Under
// Windows it goes to the debugger, which these tests are not; the result is
// then empty, so a test that reads the line's text runs it off Windows.
template <typename Call>
std::string DebugOutputOf(Call&& call) {
#if defined(_WIN32)
    call();
    return {};
#else
    testing::internal::CaptureStderr();
    call();
    return testing::internal::GetCapturedStderr();
#endif
}

}  // namespace brqtest
