// The library's debug output, caught. On Linux it is written to standard
// error's descriptor in one write() per line; the fuzzers take the calls of
// write() to that descriptor (this program's own write() comes before the C
// library's) into a stream that keeps what a call wrote, so that they can
// hold the guard's reports to the guard's rules. libFuzzer keeps the stream
// it took at start-up, and the sanitizers write to the descriptor with the
// system call itself, so their reports still reach the terminal.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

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

    // Exactly one line, the guard's report of `exportName`, when the guard
    // made `changes` changes in the call, counting the ones after the first
    // it names; none when it made none.
    bool OneReport(std::size_t changes, const char* exportName) const {
        if (changes == 0) {
            return text_.empty();
        }
        const std::string head = std::string("Brisquel host guard: ") + exportName + " ";
        if (count() != 1 || text_.back() != '\n' || text_.compare(0, head.size(), head) != 0) {
            return false;
        }
        const std::string tail = changes == 1
                                     ? std::string()
                                     : " (and " + std::to_string(changes - 1) +
                                           (changes > 2 ? " more changes in this call)" : " more change in this call)");
        if (tail.empty()) {
            return text_.find(" (and ") == std::string::npos;
        }
        return text_.size() > tail.size() + 1 && text_.compare(text_.size() - 1 - tail.size(), tail.size(), tail) == 0;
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

// Standard error's lines from the library go to the caught stream; every
// other write goes to the system. Defined once per fuzzer: each is one
// translation unit over the library's objects.
extern "C" ssize_t write(int fd, const void* buffer, std::size_t size) {
    if (fd == STDERR_FILENO) {
        brqfuzz::DebugLines::Caught();  // stderr is the caught stream from here on
        return static_cast<ssize_t>(std::fwrite(buffer, 1, size, stderr));
    }
    return static_cast<ssize_t>(syscall(SYS_write, fd, buffer, size));
}
