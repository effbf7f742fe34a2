/*
 * Shared by the benchmark programs: one view text read once from the fixtures, and a console
 * reporter that keeps each successful iteration run's adjusted real time and counters while the
 * table prints. After the table it hands them, with the baseline run's time, to a summary that
 * each program defines.
 */
#ifndef ORVIK_BENCH_BENCH_SUPPORT_H
#define ORVIK_BENCH_BENCH_SUPPORT_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace orvik_bench {

// The longest full-field view of the captured match (22 players, with kick flags), without NUL.
inline const std::string& longestCapturedView() {
    // Read on the first call only; a missing or unreadable file gives an empty string, reported on
    // stderr but not fatal.
    static const std::string text = [] {
        std::ifstream in(std::string(ORVIK_FIXTURES_DIR) +
                         "/protocol-13/see_global_22_players.txt");
        std::string line;
        std::string longest;
        while (std::getline(in, line)) {
            // Only a strictly longer line replaces the current one, so among equally long lines
            // the first is kept.
            if (line.size() > longest.size()) longest = line;
        }
        if (longest.empty()) {
            std::cerr << "bench: no view fixture found" << std::endl;
        }
        return longest;
    }();
    return text;
}

// The console table, then a summary of every run relative to the time of one baseline run.
class RelativeReporter : public benchmark::ConsoleReporter {
  public:
    explicit RelativeReporter(std::string baseline) : baseline_(std::move(baseline)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregate rows from repetitions and failed runs are not kept.
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                results_.push_back({run.benchmark_name(), run.GetAdjustedRealTime(), run.counters});
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        double baseline_time = 0.0;
        for (const Result& r : results_) {
            if (r.name == baseline_) baseline_time = r.time;
        }
        // A baseline that was filtered out or failed leaves 0 here, so nothing is printed and
        // there is no division by zero; with a repeated name the last match wins.
        if (baseline_time <= 0.0) return;
        printSummary(results_, baseline_time);
        std::fflush(stdout);
    }

  protected:
    struct Result {
        std::string name;
        double time;
        benchmark::UserCounters counters;
    };

    const std::string& baseline() const { return baseline_; }
    virtual void printSummary(const std::vector<Result>& results, double baseline_time) = 0;

  private:
    std::string baseline_;
    std::vector<Result> results_;
};

}  // namespace orvik_bench

#endif
