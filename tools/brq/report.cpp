/*
 * Builds one report in two forms, rows printed at once in text mode or a JSON document printed at
 * the end. Section opens a part, and what follows is filed under the latest part, so it has to
 * come before the calls that belong to it. Call and Answer both pass through Record, which adds
 * the memory manager's counts and the trace lines. Failures and cut outputs gather along the way,
 * and exitCode and ClosingLine are worked out from those two alone. A run closes with Finish, or
 * with FinishWithError when an error stopped it.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "library.h"
#include "presized.h"

namespace brq {
namespace {

// The call's name, padded to the column of its result.
std::string RowStart(const std::string& call) {
    std::string line = "  " + call;
    // Results start at column 46, but a longer name still gets one blank: a line of 50 characters
    // grows to 51.
    line.resize(std::max<std::size_t>(line.size() + 1, 46), ' ');
    return line;
}

// What the memory manager was asked from `from` to `to`.
hostsim::Asked Since(const hostsim::Asked& from, const hostsim::Asked& to) {
    // The counters are running totals, so a difference is one stretch's share: grown 3 before and
    // 5 after gives grown 2.
    return {to.resized - from.resized, to.made - from.made, to.disposed - from.disposed};
}

Json AskedJson(const hostsim::Asked& a) { return {{"grown", a.resized}, {"made", a.made}, {"disposed", a.disposed}}; }

std::string AskedText(const hostsim::Asked& a) {
    return "grown " + std::to_string(a.resized) + ", made " + std::to_string(a.made) + ", disposed " +
           std::to_string(a.disposed);
}

}  // namespace

Json JsonText(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

std::string Cell(const std::optional<std::string>& text) {
    return text ? (text->empty() ? "\"\"" : *text) : "(did not fit)";
}

Json& Report::Section(const std::string& key, const std::string& title) {
    if (!json_) {
        std::printf("\n== %s ==\n", title.c_str());
    }
    return sections_.emplace_back(key, Json::object()).second;
}

void Report::Record(Json entry, std::string row) {
    if (kHostResizes) {
        const hostsim::Asked now = hostsim::AskedThroughExports();
        const hostsim::Asked asked = Since(asked_, now);
        // Moving the mark forward charges each request to one row only; without it, every row
        // would repeat the requests of the rows before.
        asked_ = now;
        entry["memory_manager"] = AskedJson(asked);
        row += "  (" + AskedText(asked) + ")";
    }
    const std::vector<std::string> lines = trace_ != nullptr ? trace_->Take() : std::vector<std::string>();
    // One line per export call, and each row is one call: a string, unless
    // something else in the process called the library in between.
    if (lines.size() == 1) {
        entry["trace"] = lines.front();
    } else if (!lines.empty()) {
        entry["trace"] = lines;
    }
    // The first push_back turns the missing "calls" value into an array, so a part without calls
    // has no such key.
    Current()["calls"].push_back(entry);
    if (!json_) {
        std::printf("%s\n", row.c_str());
        for (const std::string& line : lines) {
            std::printf("    %s\n", line.c_str());
        }
    }
}

bool Report::Call(const std::string& call, uint32_t status, const std::string& detail, StatusFrom from) {
    Json entry = {{"call", call}, {"status", Hex(status)}};
    // A status of 0 leaves both keys out, so a reader of the JSON must not count on them.
    if (status != 0) {
        entry["status_from"] = SourceName(from);
        entry["status_name"] = StatusName(status, from);
        ++failures_;
    }
    std::string row = RowStart(call) + DescribeStatus(status, from);
    if (!detail.empty()) {
        row += "  " + detail;
    }
    Record(std::move(entry), row);
    return status == 0;
}

void Report::Answer(const std::string& call, const std::string& answer) {
    // Leaves the failure count alone: an answer that should fail the run needs a separate Fail.
    Record({{"call", call}, {"result", answer}}, RowStart(call) + answer);
}

void Report::Line(const std::string& text) {
    if (!json_) {
        std::printf("  %s\n", text.c_str());
    }
}

void Report::Table(const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows) {
    if (json_) {
        return;
    }
    // The headers fix the number of columns: a shorter row is filled with empty cells, and cells
    // beyond the last header are not printed. Widths are counted in bytes.
    std::vector<std::size_t> widths(headers.size());
    for (std::size_t c = 0; c < headers.size(); ++c) {
        widths[c] = headers[c].size();
        for (const auto& row : rows) {
            widths[c] = std::max(widths[c], c < row.size() ? row[c].size() : 0);
        }
    }
    auto print = [&](const std::vector<std::string>& cells) {
        std::string line = "  ";
        for (std::size_t c = 0; c < headers.size(); ++c) {
            std::string cell = c < cells.size() ? cells[c] : std::string();
            // The last column is left unpadded, so lines do not end in filler blanks; the others
            // get their widest cell plus two.
            if (c + 1 < headers.size()) {
                cell.resize(widths[c] + 2, ' ');
            }
            line += cell;
        }
        std::printf("%s\n", line.c_str());
    };
    print(headers);
    std::vector<std::string> rule;
    for (std::size_t w : widths) {
        rule.push_back(std::string(w, '-'));
    }
    print(rule);
    for (const auto& row : rows) {
        print(row);
    }
}

void Report::Fail(const std::string& what) {
    // Shares its counter with Call, so a call with a non-zero status that is also reported here
    // counts twice.
    ++failures_;
    Current()["errors"].push_back(what);
    if (!json_) {
        std::printf("  FAILED: %s\n", what.c_str());
    }
}

void Report::Incomplete(const std::string& what) {
    // Entries match on their full text, so the same output cut to a different count becomes an
    // entry of its own.
    for (auto& [known, times] : incomplete_) {
        if (known == what) {
            ++times;
            return;
        }
    }
    incomplete_.emplace_back(what, 1);
}

std::vector<std::string> Report::incomplete() const {
    std::vector<std::string> items;
    for (const auto& [what, times] : incomplete_) {
        // Cut once, the text stays as it is; cut three times, it ends in " (3 calls)".
        items.push_back(times == 1 ? what : what + " (" + std::to_string(times) + " calls)");
    }
    return items;
}

// Failures win over cuts: one failed call and two cut outputs give kExitCallFailed, and the cuts
// alone kExitIncomplete.
int Report::exitCode() const { return failures_ != 0 ? kExitCallFailed : !incomplete_.empty() ? kExitIncomplete : 0; }

std::string Report::ClosingLine() const {
    std::string cut;
    for (const std::string& what : incomplete()) {
        cut += (cut.empty() ? "" : "; ") + what;
    }
    if (failures_ != 0) {
        // Cuts are named even when the run failed, so the more severe result does not hide them.
        const std::string line = "FAILED: " + std::to_string(failures_) + " call(s) or check(s) failed";
        return cut.empty() ? line : line + "; not whole either: " + cut;
    }
    return cut.empty() ? "OK: every call succeeded" : "INCOMPLETE: every call succeeded, but " + cut;
}

void Report::Finish(const Json& header) {
    if (json_) {
        Json out = header;
        for (const auto& [key, value] : sections_) {
            // Keys are assigned, not appended: a later part with the same key replaces the earlier
            // one, and a part named like a header key replaces that value.
            out[key] = value;
        }
        if (kHostResizes) {
            // Covers the time up to the last recorded row, since asked_ moves only in Record.
            out["memory_manager_asked"] = AskedJson(Since(askedAtStart_, asked_));
        }
        out["failures"] = failures_;
        out["incomplete"] = incomplete();
        out["ok"] = exitCode() == 0;
        out["summary"] = ClosingLine();
        out["exit"] = exitCode();
        std::printf("%s\n", out.dump(2).c_str());
        return;
    }
    if (kHostResizes) {
        std::printf("\nmemory manager, all calls: %s\n", AskedText(Since(askedAtStart_, asked_)).c_str());
    }
    std::printf("\n%s\n", ClosingLine().c_str());
}

void Report::FinishWithError(const Json& header, const std::string& error, int exit) {
    if (!json_) {
        return;
    }
    Json out = header;
    for (const auto& [key, value] : sections_) {
        out[key] = value;
    }
    out["failures"] = failures_;
    out["incomplete"] = incomplete();
    // Fixed to false, with the exit status taken from the caller, because the error that stopped
    // the run need not be in failures_ or incomplete_.
    out["ok"] = false;
    out["error"] = error;
    out["exit"] = exit;
    std::printf("%s\n", out.dump(2).c_str());
}

}  // namespace brq
