// Many threads call every export at once, each with host memory and a
// library script of its own, and every result is verified. Nothing in the
// adapter may be shared between calls; under ThreadSanitizer (the tsan
// preset) any data race in the adapter fails the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/export_checks.h"
#include "vantoro_sim/control.h"

namespace {

using brqtest::ChecksAgainstTheTable;
using brqtest::ExportCheck;
using brqtest::ExportChecks;
using brqtest::Scene;

constexpr unsigned kThreads = 16;
#if defined(_WIN32)
constexpr unsigned kRounds = 6;  // Wine's heap serialises the threads' set-up
#else
constexpr unsigned kRounds = 40;
#endif

TEST(ThreadStress, EveryExportFromManyThreadsAtOnce) {
    const std::vector<ExportCheck>& checks = ExportChecks();
    ASSERT_EQ(ChecksAgainstTheTable(), "");
    std::latch start(kThreads);
    std::vector<std::string> failures(kThreads);
    std::vector<unsigned> calls(kThreads, 0);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Seeds differ per thread, so a result meant for another thread fails.
            Scene scene(0x100u + t);
            std::vector<std::size_t> order(checks.size());
            for (std::size_t i = 0; i < order.size(); ++i) {
                order[i] = i;
            }
            std::mt19937 rng(t);
            start.arrive_and_wait();
            for (unsigned round = 0; round < kRounds && failures[t].empty(); ++round) {
                std::shuffle(order.begin(), order.end(), rng);
                for (std::size_t i : order) {
                    const ExportCheck& check = checks[i];
                    vsim::ScriptScope script;
                    check.arrange(scene);
                    const uint64_t result = check.act(scene);
                    std::string failure = check.verify(scene, result);
                    const bool called =
                        vsim::CallCount() == 1 && std::string(vsim::CallAt(0).function) == check.libraryFunction;
                    if (failure.empty() && check.libraryFunction != nullptr && !called) {
                        failure = "the library was not called once";
                    }
                    if (!failure.empty()) {
                        failures[t] = std::string(check.name) + ": " + failure;
                        break;
                    }
                    ++calls[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (unsigned t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], "") << "thread " << t;
        EXPECT_EQ(calls[t], kRounds * checks.size()) << "thread " << t;
    }
}

}  // namespace
