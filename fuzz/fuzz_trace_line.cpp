// The trace's bounded line against what it promises, from its parts: up to
// 24 arguments, each a number or a quoted text of up to 256 bytes (zero
// bytes and bytes shown as \xNN anywhere), then a result of up to 56
// characters and the line's ending. The line is whole (at most 510
// characters and its newline); the result and the ending stand whole at
// its end; every argument is in its place, a text whole or cut in its
// middle, its head a start and its tail an end of what it shows, never a
// \xNN split, followed by its length in bytes; and only when every text
// before has been cut as far as it goes are the remaining arguments
// dropped, "..." in their place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "trace/call_trace.h"

namespace brqfuzz_trace {

struct Argument {
    bool text;
    uint64_t number;
    std::string bytes;  // up to its first zero
    std::size_t size;   // the field it is read from
};

// What a text shows whole: its bytes, each plain one itself, the others
// \xNN.
std::string Shown(const std::string& bytes) {
    std::string out;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

bool SplitsEscape(const std::string& shown, std::size_t at) {
    // A cut at `at` splits \xNN when a backslash stands 1 to 3 before it.
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        if (shown[at - back] == '\\') {
            return true;
        }
    }
    return false;
}

[[gnu::noinline]] std::string Build(const std::vector<Argument>& args, const std::string& result) {
    brisquel::TraceLine line;
    line.Start();
    line.Text("Brisquel trace: #1 BRQ_Fuzz(");
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string name = "a" + std::to_string(i);
        line.Arg(name.c_str());
        if (args[i].text) {
            std::string field = args[i].bytes;
            field.resize(args[i].size, '\0');
            line.Quoted(field.data(), args[i].size);
        } else {
            line.Dec(args[i].number);
        }
    }
    line.Results();
    line.Text(") -> ").Text(result.c_str());
    line.Ending();
    line.Text("; thread 7, 9 us");
    line.Close();
    return std::string(line.data(), line.size());
}

std::size_t Digits(std::size_t n) { return std::to_string(n).size(); }

// What argument i and those after it show whole, from its separator on.
std::string Whole(const std::vector<Argument>& args, std::size_t i) {
    std::string out;
    for (; i < args.size(); ++i) {
        out += (i == 0 ? "" : ", ") + ("a" + std::to_string(i)) + " ";
        out += args[i].text ? "\"" + Shown(args[i].bytes) + "\"" : std::to_string(args[i].number);
    }
    return out;
}

// Whether `line` keeps the promises for these parts.
bool Sound(const std::string& line, const std::vector<Argument>& args, const std::string& result) {
    const std::string start = "Brisquel trace: #1 BRQ_Fuzz(";
    const std::string end = ") -> " + result + "; thread 7, 9 us\n";
    if (line.size() > brisquel::kTraceLineSize - 1 || line.rfind(start, 0) != 0 ||
        line.size() < start.size() + end.size() || line.compare(line.size() - end.size(), end.size(), end) != 0) {
        return false;
    }
    const std::string body = line.substr(start.size(), line.size() - start.size() - end.size());
    std::size_t at = 0;
    // Whether every text so far was cut as far as it goes (or was too short
    // to give anything): only then may the rest be dropped.
    bool nothingLeftToCut = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string rest = body.substr(at);
        if (rest.size() >= 3 && rest.compare(rest.size() - 3, 3, "...") == 0 &&
            Whole(args, i).rfind(rest.substr(0, rest.size() - 3), 0) == 0) {
            return nothingLeftToCut;  // the rest dropped, "..." in its place
        }
        const std::string name = (i == 0 ? "" : ", ") + ("a" + std::to_string(i)) + " ";
        if (body.compare(at, name.size(), name) != 0) {
            return false;
        }
        at += name.size();
        if (!args[i].text) {
            const std::string digits = std::to_string(args[i].number);
            if (body.compare(at, digits.size(), digits) != 0) {
                return false;
            }
            at += digits.size();
            continue;
        }
        const std::string shown = Shown(args[i].bytes);
        const std::string whole = "\"" + shown + "\"";
        const std::string length = "\" (" + std::to_string(args[i].bytes.size()) + ")";
        if (body.compare(at, whole.size(), whole) == 0 &&
            (at + whole.size() == body.size() || body.compare(at + whole.size(), 2, ", ") == 0 ||
             body.compare(at + whole.size(), 3, "...") == 0)) {
            at += whole.size();
            // Cut, it would be its head and tail of eight characters or
            // fewer and the cut's own quotes, dots and length.
            if (whole.size() > 16 + Digits(args[i].bytes.size())) {
                nothingLeftToCut = false;
            }
            continue;
        }
        // Cut: "head...tail" (bytes).
        if (body.compare(at, 1, "\"") != 0) {
            return false;
        }
        const std::size_t close = body.find(length, at + 1);
        if (close == std::string::npos) {
            return false;
        }
        // The text itself may hold dots: the cut is where a start of it and
        // an end of it meet.
        const std::string cut = body.substr(at + 1, close - at - 1);
        std::string head;
        std::string tail;
        bool found = false;
        for (std::size_t dots = cut.find("..."); dots != std::string::npos && !found;
             dots = cut.find("...", dots + 1)) {
            head = cut.substr(0, dots);
            tail = cut.substr(dots + 3);
            found = !head.empty() && !tail.empty() && head.size() + tail.size() < shown.size() &&
                    shown.compare(0, head.size(), head) == 0 &&
                    shown.compare(shown.size() - tail.size(), tail.size(), tail) == 0 &&
                    !SplitsEscape(shown, head.size()) && !SplitsEscape(shown, shown.size() - tail.size());
        }
        if (!found) {
            return false;
        }
        if (head.size() + tail.size() > 8) {
            nothingLeftToCut = false;
        }
        at = close + length.size();
    }
    return at == body.size() || (body.substr(at) == "..." && nothingLeftToCut);
}

}  // namespace brqfuzz_trace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace brqfuzz_trace;
    brqfuzz::Input in(data, size);
    std::vector<Argument> args(in.u8() % 25);
    for (Argument& a : args) {
        const uint8_t kind = in.u8();
        a.text = (kind & 3) != 0;
        if (!a.text) {
            a.number = in.u64() >> (kind >> 2);
            continue;
        }
        static constexpr std::size_t kSizes[] = {16, 32, 48, 64, 256};
        a.size = kSizes[(kind >> 2) % 5];
        const uint16_t n = in.u16() % (a.size + 1);
        const std::span<const uint8_t> bytes = in.bytes(n);
        a.bytes.assign(bytes.begin(), bytes.end());
        if ((kind & 0x80) != 0) {
            for (char& c : a.bytes) {
                c = static_cast<char>(0x20 + static_cast<unsigned char>(c) % 0x5F);  // plain, or " and \ now and then
            }
        }
        a.bytes = a.bytes.substr(0, a.bytes.find('\0'));
    }
    std::string result = "0x" + std::to_string(in.u32()) + " failure; count " + std::to_string(in.u32());
    result.resize(std::min<std::size_t>(result.size(), 56));
    const std::string line = Build(args, result);
    if (!Sound(line, args, result)) {
        std::abort();
    }
    return 0;
}
