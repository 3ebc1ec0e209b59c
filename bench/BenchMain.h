// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What every benchmark program shares: running Google Benchmark, keeping the
// median of each measurement, and turning measurements into rows of the
// results table (figure, floor, ratio, goal, PASS/MISS).
namespace bench {

// The catalogue sizes measured.
inline constexpr int kSizes[] = {100, 1000, 10000, 100000};

// Median CPU time per iteration, in seconds, by benchmark name and argument.
class Results {
public:
    void add(const std::string &name, long long argument, double seconds);
    std::optional<double> seconds(const std::string &name, long long argument) const;

private:
    std::map<std::pair<std::string, long long>, std::vector<double>> m_samples;
};

enum class Unit { Time, Mebibytes, Kibibytes, Factor };

class Table {
public:
    // figure / floor against an upper bound; nothing when either is missing.
    void ratio(const std::string &benchmark, const std::string &size, std::optional<double> figure,
               std::optional<double> floor, double bound, const std::string &goal, Unit unit = Unit::Time);
    // figure against an absolute upper bound.
    void limit(const std::string &benchmark, const std::string &size, std::optional<double> figure, double bound,
               const std::string &goal, Unit unit = Unit::Time);

    // Prints the rows and appends them, tab-separated, to the file named by
    // FITTING_BENCH_TABLE when that is set. Returns the number of misses.
    int publish() const;

private:
    struct Row {
        std::string benchmark, size, figure, floor, ratio, goal;
        bool pass;
    };
    std::vector<Row> m_rows;
};

std::string formatted(double value, Unit unit);

// Runs the registered benchmarks with the command line's options, then lets
// `judge` fill the table from their medians. The exit code is 0 whether
// goals are met or not; only a failing benchmark makes it non-zero.
int runBenchmarks(int argc, char **argv, const std::function<void(const Results &, Table &)> &judge);

} // namespace bench
