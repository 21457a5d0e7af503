// A console reporter that also keeps the median real time of every
// benchmark, in microseconds, for the ratios a benchmark prints after its
// runs: each ratio is of two medians measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace brqbench {

// Keeps the median real time of every benchmark while the console reporter
// prints as usual.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    // Plain text: the output is meant to be kept in logs and reports.
    MedianCollector() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && !run.error_occurred) {
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime() * ToMicroseconds(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Median in microseconds, or a negative value when the run is missing.
    double Median(const std::string& name) const {
        const auto it = medians_.find(name);
        return it == medians_.end() ? -1.0 : it->second;
    }

private:
    static double ToMicroseconds(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e-3;
        case benchmark::kMicrosecond:
            return 1.0;
        case benchmark::kMillisecond:
            return 1e3;
        case benchmark::kSecond:
            return 1e6;
        }
        return 1.0;
    }

    std::map<std::string, double> medians_;
};

}  // namespace brqbench
