// The trace's bounded line as a table: the parts a call puts on it (its
// arguments, numbers or quoted texts, then its result and the line's
// ending) and the line they make. A line that fits is whole; a longer one
// cuts the longest texts among its arguments first, each in its middle
// with its length in bytes, never a \xNN split; the result and the ending
// are never cut; only when no text is left to give room are the remaining
// arguments dropped, "..." in their place.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "trace/call_trace.h"

namespace {

struct Part {
    bool text;
    std::string value;  // a text's bytes, or a number's digits
};

std::string Line(const std::vector<Part>& parts) {
    brisquel::TraceLine line;
    line.Start();
    line.Text("Brisquel trace: #1 BRQ_Test(");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string name = "a" + std::to_string(i);
        line.Arg(name.c_str());
        if (parts[i].text) {
            line.Quoted(parts[i].value.data(), parts[i].value.size());
        } else {
            line.Dec(std::stoull(parts[i].value));
        }
    }
    line.Results();
    line.Text(") -> 0x80000007 failure; count 300, filled 2, did not fit 0");
    line.Ending();
    line.Text("; thread 7, 9 us");
    line.Close();
    return {line.data(), line.size()};
}

std::string Times(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

TEST(TraceLine, CutsTheLongestTextsFirstAndKeepsTheResult) {
    const std::string kStart = "Brisquel trace: #1 BRQ_Test(";
    const std::string kEnd = ") -> 0x80000007 failure; count 300, filled 2, did not fit 0; thread 7, 9 us\n";
    std::vector<Part> numbers;
    for (int i = 0; i < 60; ++i) {
        numbers.push_back({false, "1234567890"});
    }
    std::vector<Part> texts(30, Part{true, std::string(40, 't')});
    std::string numbersShown;
    for (int i = 0; i < 22; ++i) {
        numbersShown += "a" + std::to_string(i) + " 1234567890, ";
    }
    std::string textsShown;
    for (int i = 0; i < 15; ++i) {
        textsShown += "a" + std::to_string(i) + " \"tttt...tttt\" (40), ";
    }
    struct Row {
        const char* what;
        std::vector<Part> parts;
        std::string args;  // between the export's name and the result
    };
    const Row rows[] = {
        {"short: whole", {{true, "abc"}, {false, "5"}}, "a0 \"abc\", a1 5"},
        {"a 256-byte text that fits: whole", {{true, std::string(256, 'a')}}, "a0 \"" + std::string(256, 'a') + "\""},
        {"escapes: cut between two \\xNN",
         {{true, std::string(120, '"')}},
         "a0 \"" + Times("\\x22", 42) + "..." + Times("\\x22", 43) + "\" (120)"},
        {"the longest text gives the room, the short ones stay whole",
         {{true, std::string(250, 'L')}, {true, std::string(120, 'm')}, {true, std::string(10, 's')}},
         "a0 \"" + std::string(98, 'L') + "..." + std::string(98, 'L') + "\" (250), a1 \"" + std::string(120, 'm') +
             "\", a2 \"" + std::string(10, 's') + "\""},
        {"two long texts cut alike",
         {{true, std::string(255, 'x')}, {true, std::string(255, 'y')}},
         "a0 \"" + std::string(81, 'x') + "..." + std::string(81, 'x') + "\" (255), a1 \"" + std::string(81, 'y') +
             "..." + std::string(81, 'y') + "\" (255)"},
        {"numbers give no room: the rest dropped", numbers, numbersShown + "a22 12345678..."},
        {"texts cut as far as they go, then the rest dropped", texts, textsShown + "a15 ..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string line = Line(row.parts);
        EXPECT_LE(line.size(), brisquel::kTraceLineSize - 1);
        EXPECT_EQ(line, kStart + row.args + kEnd);
    }
}

}  // namespace
