// BRISQUEL_TRACE_FILE names a file (the test's environment sets it): 16
// threads call every export at once, and the file then holds exactly one
// whole line per call, none cut into another.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <latch>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/export_checks.h"
#include "vantoro_sim/control.h"

namespace {

constexpr unsigned kThreads = 16;
constexpr unsigned kRounds = 4;

TEST(TraceFile, OneWholeLinePerCallFromManyThreads) {
    const char* path = std::getenv("BRISQUEL_TRACE_FILE");  // NOLINT(concurrency-mt-unsafe): before any thread
    ASSERT_NE(path, nullptr);
    std::remove(path);  // before the first call: the library opens it for each line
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
    for (unsigned t = 0; t < kThreads; ++t) {
        EXPECT_EQ(calls[t], kRounds * checks.size()) << "thread " << t;
    }

    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file.good());
    const std::regex whole(R"(^Brisquel trace: (BRQ_[A-Za-z0-9_]+)\(.*\) -> [^\n]*; thread [0-9]+, [0-9]+ us$)");
    std::map<std::string, unsigned> perExport;
    std::string line;
    unsigned lines = 0;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, whole)) << "line " << lines << ": " << line;
        ++perExport[m[1].str()];
        ++lines;
    }
    EXPECT_EQ(lines, kThreads * kRounds * checks.size());
    for (const brqtest::ExportCheck& check : checks) {
        EXPECT_EQ(perExport[check.name], kThreads * kRounds) << check.name;
    }
}

}  // namespace
