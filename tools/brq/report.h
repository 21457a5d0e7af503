// What brq prints: in text mode a readable report written as the calls are
// made (so that a call that never returns still leaves the steps before it
// on screen), in JSON mode one document at the end, for scripts.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host_sim/host_memory.h"
#include "statuses.h"
#include "trace_capture.h"

namespace brq {

using Json = nlohmann::ordered_json;

// A text read back from a host string: its value in JSON, null when it did
// not fit; in a table as it is, `""` when empty, "(did not fit)".
Json JsonText(const std::optional<std::string>& text);
std::string Cell(const std::optional<std::string>& text);

class Report {
public:
    explicit Report(bool json) : json_(json) {}

    bool json() const { return json_; }

    // With --trace: each call's lines of the library's trace go with the
    // call's row, in text below it, in JSON as the call's "trace".
    void CaptureTrace(TraceCapture* capture) { trace_ = capture; }

    // Starts the part of the document under `key`; its `title` heads the
    // text report. Returns the part for the caller to fill; it stays valid
    // while later parts are added.
    Json& Section(const std::string& key, const std::string& title);
    Json& Current() {
        if (sections_.empty()) {
            sections_.emplace_back("run", Json::object());
        }
        return sections_.back().second;
    }

    // Records one call and its status in the current part ("calls") and
    // prints it; a non-zero status counts as a failure. Returns status == 0.
    bool Call(const std::string& call, uint32_t status, const std::string& detail = std::string(),
              StatusFrom from = StatusFrom::CameraLibrary);
    // A call whose result is not a status (an access test's byte).
    void Answer(const std::string& call, const std::string& answer);

    void Line(const std::string& text);
    // Columns padded to their widest cell; text mode only.
    void Table(const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows);

    // Marks the run failed without a status, for a check brq makes itself.
    void Fail(const std::string& what);
    // Records an output that came back cut or was left out ("BRQ_EnumDevicesNew
    // (mask 0x1): 2 of 3 devices written"), for the closing line: a run
    // with one is not OK, even when every call succeeded. The same output
    // cut again (the enumeration before a device is opened) is one entry.
    void Incomplete(const std::string& what);

    int failures() const { return failures_; }
    // What Incomplete recorded, in order.
    std::vector<std::string> incomplete() const;
    // The exit status the calls and checks so far give: a failure before
    // an output cut.
    int exitCode() const;
    // Prints the JSON document (with `header` in front) or the closing line.
    void Finish(const Json& header);
    // Ends a run that stopped on an error with exit status `exit`: in JSON
    // the document so far, with "error" and "exit"; in text nothing more
    // (the error goes to stderr).
    void FinishWithError(const Json& header, const std::string& error, int exit);

private:
    // Records `entry` in the current part and prints `row` (text mode),
    // each with the trace lines the call left and, on a host that resizes,
    // what the call asked of the memory manager.
    void Record(Json entry, std::string row);
    // "OK: ...", "INCOMPLETE: ..." or "FAILED: ...", saying what was cut.
    std::string ClosingLine() const;

    bool json_;
    TraceCapture* trace_ = nullptr;
    std::deque<std::pair<std::string, Json>> sections_;  // a deque keeps each part in place
    int failures_ = 0;
    std::vector<std::pair<std::string, int>> incomplete_;  // each output once, with how many calls cut it
    // What the memory manager had been asked at the last call's row; brq
    // itself never asks through the exported names, so what was asked
    // since is the next call's.
    hostsim::Asked asked_ = hostsim::AskedThroughExports();
    hostsim::Asked askedAtStart_ = asked_;
};

}  // namespace brq
