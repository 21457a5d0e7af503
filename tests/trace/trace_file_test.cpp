// BRISQUEL_TRACE_FILE names a file (the test's environment sets it): 16
// threads call every export at once, and the file then holds exactly one
// whole line per call, none cut into another.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <latch>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/export_checks.h"
#include "vantoro_sim/control.h"

#if defined(_WIN32)
#  include <windows.h>
#endif

namespace {

#if defined(_WIN32)
// Wine emulates append access by finding the file's end and then writing
// there: two threads can find the same end, and the second line lands on the
// first. Windows itself appends each write as one piece.
bool UnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }
#else
bool UnderWine() { return false; }
#endif

#if defined(_WIN32)
// Lines that went to the debug output instead of the file.
std::atomic<unsigned> gDebugLines{0};
LONG CALLBACK CountDebugLine(EXCEPTION_POINTERS* info) {
    if (info->ExceptionRecord->ExceptionCode != DBG_PRINTEXCEPTION_C) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    ++gDebugLines;
    return EXCEPTION_CONTINUE_EXECUTION;
}
#endif

constexpr unsigned kThreads = 16;
constexpr unsigned kRounds = 4;

TEST(TraceFile, OneWholeLinePerCallFromManyThreads) {
    const char* path = std::getenv("BRISQUEL_TRACE_FILE");  // NOLINT(concurrency-mt-unsafe): before any thread
    ASSERT_NE(path, nullptr);
    std::remove(path);  // before the first call: the library opens it for each line
#if defined(_WIN32)
    void* handler = AddVectoredExceptionHandler(1, CountDebugLine);
#endif
    const std::vector<brqtest::ExportCheck>& checks = brqtest::ExportChecks();
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    std::vector<unsigned> calls(kThreads, 0);
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            brqtest::Scene scene(0x200u + t);
            start.arrive_and_wait();
            for (unsigned round = 0; round < kRounds; ++round) {
                for (const brqtest::ExportCheck& check : checks) {
                    vsim::ScriptScope script;
                    check.arrange(scene);
                    if (check.verify(scene, check.act(scene)).empty()) {
                        ++calls[t];
                    }
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
#if defined(_WIN32)
    RemoveVectoredExceptionHandler(handler);
    EXPECT_EQ(gDebugLines.load(), 0u) << "lines sent to the debug output";
#endif
    for (unsigned t = 0; t < kThreads; ++t) {
        EXPECT_EQ(calls[t], kRounds * checks.size()) << "thread " << t;
    }

    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::regex whole(R"(^Brisquel trace: (BRQ_[A-Za-z0-9_]+)\(.*\) -> [^\n]*; thread [0-9]+, [0-9]+ us$)");
    std::map<std::string, unsigned> perExport;
    std::string line;
    unsigned lines = 0;
    unsigned broken = 0;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::smatch m;
        if (std::regex_match(line, m, whole)) {
            ++perExport[m[1].str()];
        } else {
            ++broken;
            if (!UnderWine()) {
                ADD_FAILURE() << "line " << lines << " is not whole: " << line;
            }
        }
        ++lines;
    }
    if (UnderWine()) {
        // What Wine can show: the calls' lines went to the file, nearly all of
        // each export's, and none to the debug output.
        for (const brqtest::ExportCheck& check : checks) {
            EXPECT_GE(perExport[check.name], kThreads * kRounds * 3 / 4) << check.name;
        }
        return;
    }
    EXPECT_EQ(broken, 0u);
    EXPECT_EQ(lines, kThreads * kRounds * checks.size());
    for (const brqtest::ExportCheck& check : checks) {
        EXPECT_EQ(perExport[check.name], kThreads * kRounds) << check.name;
    }
}

}  // namespace
