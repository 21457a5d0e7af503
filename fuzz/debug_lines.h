// The library's debug output, caught. On Linux it goes to stderr through
// stdio; the fuzzers point stderr at a stream that keeps what a call wrote,
// so that they can hold the guard's reports to the guard's rules. libFuzzer
// keeps the stream it took at start-up, and the sanitizers write to the
// descriptor, so their reports still reach the terminal.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/types.h>

namespace brqfuzz {

class DebugLines {
public:
    // The lines written since the last Clear.
    static DebugLines& Caught() {
        static DebugLines* const lines = new DebugLines;
        return *lines;
    }
    void Clear() { text_.clear(); }
    std::size_t count() const {
        std::size_t n = 0;
        for (char c : text_) {
            n += c == '\n' ? 1 : 0;
        }
        return n;
    }
    const std::string& text() const { return text_; }

    // Exactly one line, the guard's report of `exportName`, when `changed`;
    // none otherwise.
    bool OneReportIff(bool changed, const char* exportName) const {
        if (!changed) {
            return text_.empty();
        }
        const std::string head = std::string("Brisquel host guard: ") + exportName + " ";
        return count() == 1 && text_.back() == '\n' && text_.compare(0, head.size(), head) == 0;
    }

private:
    DebugLines() {
        cookie_io_functions_t io{};
        io.write = [](void* self, const char* buffer, std::size_t size) -> ssize_t {
            static_cast<DebugLines*>(self)->text_.append(buffer, size);
            return static_cast<ssize_t>(size);
        };
        FILE* caught = fopencookie(this, "w", io);
        if (caught != nullptr) {
            std::setvbuf(caught, nullptr, _IONBF, 0);
            stderr = caught;
        }
        text_.reserve(4096);
    }
    std::string text_;
};

}  // namespace brqfuzz
