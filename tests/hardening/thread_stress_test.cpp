// Many threads call every export at once, each with host memory and a
// library script of its own, and every result is verified. Nothing in the
// adapter may be shared between calls; under ThreadSanitizer (the tsan
// preset) any data race in the adapter fails the run. In a host whose memory
// manager resizes, the threads make, resize and dispose handles through it
// at once, and each ends what its calls made.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <latch>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host_sim/host_memory.h"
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
    std::vector<int64_t> liveChange(kThreads, 0);  // handles made less handles ended, per thread
    std::vector<std::thread> threads;
    hostsim::FlushQuarantine();
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const auto live = hostsim::LiveHandleBalance();
            {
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
                        scene.Release();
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
            }
            liveChange[t] = hostsim::LiveHandleBalance() - live;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (unsigned t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[t], "") << "thread " << t;
        EXPECT_EQ(calls[t], kRounds * checks.size()) << "thread " << t;
        EXPECT_EQ(liveChange[t], 0) << "thread " << t << ": a handle leaked, or one was disposed twice";
    }
    EXPECT_TRUE(hostsim::QuarantineIntact()) << "a block was written after it was disposed or moved";
}

}  // namespace
