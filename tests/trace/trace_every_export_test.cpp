// Every export's entry and result lines, byte for byte, held to a file of
// lines kept beside this test: one checked call of each export (the checks
// every constraint test runs), in a process that plays one kind of host (no
// memory manager, one whose numbers lie, one that resizes: the test's
// executable says which). What varies from run to run is taken out first:
// the call's number, the thread and the duration.
//
// The lines kept are the trace's contract with the VI developers who read
// it: a change to them is a change of the trace, made on purpose. To take
// the lines of a trace that changed on purpose, run the test with
// BRQTEST_KEEP_LINES naming the file to write, and read the difference.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/export_checks.h"
#include "vantoro_sim/control.h"

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): one thread
    return value != nullptr ? value : "";
}

std::string Contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool AllDigits(const std::string& s, std::size_t from, std::size_t to) {
    if (from >= to) {
        return false;
    }
    for (std::size_t i = from; i < to; ++i) {
        if (s[i] < '0' || s[i] > '9') {
            return false;
        }
    }
    return true;
}

// The trace's lines without the call's number, the thread and the duration.
std::vector<std::string> Steady(const std::string& text) {
    const std::string start = "Brisquel trace: #";
    const std::string thread = "; thread ";
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // "Brisquel trace: #N " -> "Brisquel trace: "
        if (line.rfind(start, 0) == 0) {
            const std::size_t space = line.find(' ', start.size());
            if (space != std::string::npos && AllDigits(line, start.size(), space)) {
                line = "Brisquel trace: " + line.substr(space + 1);
            }
        }
        // "; thread N" or "; thread N, M us" at the end -> ""
        const std::size_t at = line.rfind(thread);
        if (at != std::string::npos) {
            const std::size_t digits = at + thread.size();
            const std::size_t comma = line.find(", ", digits);
            const bool bare = AllDigits(line, digits, line.size());
            const bool timed = comma != std::string::npos && AllDigits(line, digits, comma) &&
                               line.size() > comma + 5 && line.compare(line.size() - 3, 3, " us") == 0 &&
                               AllDigits(line, comma + 2, line.size() - 3);
            if (bare || timed) {
                line.erase(at);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(TraceEveryExport, LinesAsKept) {
    const std::string trace = Environment("BRISQUEL_TRACE_FILE");
    const std::string kept = Environment("BRQTEST_KEPT_LINES");
    ASSERT_NE(trace, "") << "BRISQUEL_TRACE_FILE is not set";
    ASSERT_NE(kept, "") << "BRQTEST_KEPT_LINES is not set";
    ASSERT_EQ(brqtest::ChecksAgainstTheTable(), "");
    std::remove(trace.c_str());  // left by an earlier run in this folder
    for (const brqtest::ExportCheck& check : brqtest::ExportChecks()) {
        SCOPED_TRACE(check.name);
        brqtest::Scene scene(0x2345);
        vsim::ScriptScope script;
        check.arrange(scene);
        const uint64_t result = check.act(scene);
        EXPECT_EQ(check.verify(scene, result), "");
        scene.Release();
    }
    const std::vector<std::string> lines = Steady(Contents(trace));
    EXPECT_GE(lines.size(), 2 * brqtest::ExportChecks().size()) << "an entry and a result line for each export";

    if (const std::string keep = Environment("BRQTEST_KEEP_LINES"); !keep.empty()) {
        std::ofstream out(keep, std::ios::binary);
        for (const std::string& line : lines) {
            out << line << '\n';
        }
    }
    const std::vector<std::string> expected = Steady(Contents(kept));
    ASSERT_FALSE(expected.empty()) << "no lines in " << kept;
    for (std::size_t k = 0; k < lines.size() || k < expected.size(); ++k) {
        EXPECT_EQ(k < lines.size() ? lines[k] : "(none)", k < expected.size() ? expected[k] : "(none)")
            << "line " << k + 1;
    }
}

}  // namespace
