// What brq prints: in text mode a readable report written as the calls are
// made (so that a call that never returns still leaves the steps before it
// on screen), in JSON mode one document at the end, for scripts.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace brq {

using Json = nlohmann::ordered_json;

class Report {
public:
    explicit Report(bool json) : json_(json) {}

    bool json() const { return json_; }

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
    bool Call(const std::string& call, uint32_t status, const std::string& detail = std::string());
    // A call whose result is not a status (an access test's byte).
    void Answer(const std::string& call, const std::string& answer);

    void Line(const std::string& text);
    // Columns padded to their widest cell; text mode only.
    void Table(const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows);

    // Marks the run failed without a status, for a check brq makes itself.
    void Fail(const std::string& what);

    int failures() const { return failures_; }
    // Prints the JSON document (with `header` in front) or the text summary.
    void Finish(const Json& header);

private:
    bool json_;
    std::deque<std::pair<std::string, Json>> sections_;  // a deque keeps each part in place
    int failures_ = 0;
};

}  // namespace brq
