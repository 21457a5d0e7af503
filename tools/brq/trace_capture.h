// brq --trace: the library's call trace, caught for brq's own report. The
// library appends one line per export call to the file that
// BRISQUEL_TRACE_FILE names; brq names a fresh temporary file of its own
// before the first call, and after each call takes the lines appended since
// the one before, so that each line is shown with the call it belongs to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brq {

class TraceCapture {
public:
    // Makes the file and names it in the environment; throws Failure when
    // it cannot, since a trace asked for and silently missing would mislead.
    TraceCapture();
    // Removes the file.
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    // The whole lines appended since the last take, each without its line
    // ending. A line still being written stays for the next take.
    std::vector<std::string> Take();

private:
    std::string path_;
    uint64_t read_ = 0;  // bytes of the file already taken
};

}  // namespace brq
