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
#include <string>
#include <thread>
#include <vector>

#include "support/export_checks.h"
#include "vantoro_sim/control.h"

#if defined(_WIN32)
#  include <windows.h>
#endif

namespace {

// What a whole line says: the call's number, the export, whether it is the
// entry line or the result line, and the thread; an empty export when the
// line is not whole (the prefix and number, the name, the arguments, and
// "entered; thread N" or the result and the thread and duration at its end).
struct Event {
    std::string exportName;
    uint64_t number = 0;
    bool entry = false;
    std::string thread;
};

bool Digits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

Event EventOfWholeLine(const std::string& line) {
    const std::string prefix = "Brisquel trace: #";
    const std::size_t space = line.find(' ', prefix.size());
    const std::size_t open = line.find('(');
    const std::size_t thread = line.rfind("; thread ");
    if (line.rfind(prefix, 0) != 0 || space == std::string::npos || open == std::string::npos || open < space ||
        thread == std::string::npos || line.find("Brisquel", 1) != std::string::npos ||
        !Digits(line.substr(prefix.size(), space - prefix.size())) || line.compare(space + 1, 4, "BRQ_") != 0) {
        return {};
    }
    Event event;
    event.number = std::stoull(line.substr(prefix.size(), space - prefix.size()));
    const std::string tail = line.substr(thread + 9);
    if (line.compare(thread - 9, 9, ") entered") == 0 && Digits(tail)) {
        event.entry = true;
        event.thread = tail;
    } else {
        const std::size_t comma = tail.find(", ");
        if (line.find(") -> ", open) == std::string::npos || comma == std::string::npos ||
            !Digits(tail.substr(0, comma)) || tail.size() < comma + 5 || tail.compare(tail.size() - 3, 3, " us") != 0 ||
            !Digits(tail.substr(comma + 2, tail.size() - comma - 5))) {
            return {};
        }
        event.thread = tail.substr(0, comma);
    }
    event.exportName = line.substr(space + 1, open - space - 1);
    return event;
}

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
    std::map<std::string, unsigned> perExport;
    std::map<uint64_t, Event> entries;
    std::string line;
    unsigned lines = 0;
    unsigned broken = 0;
    unsigned unpaired = 0;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const Event event = EventOfWholeLine(line);
        if (event.exportName.empty()) {
            ++broken;
            if (!UnderWine()) {
                ADD_FAILURE() << "line " << lines << " is not whole: " << line;
            }
        } else if (event.entry) {
            entries[event.number] = event;
        } else {
            // The result line pairs with its call's entry line: the same
            // number, export and thread.
            const auto it = entries.find(event.number);
            if (it == entries.end() || it->second.exportName != event.exportName || it->second.thread != event.thread) {
                ++unpaired;
            } else {
                ++perExport[event.exportName];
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
    EXPECT_EQ(unpaired, 0u);
    EXPECT_EQ(lines, 2 * kThreads * kRounds * checks.size()) << "an entry line and a result line per call";
    for (const brqtest::ExportCheck& check : checks) {
        EXPECT_EQ(perExport[check.name], kThreads * kRounds) << check.name;
    }
}

}  // namespace
