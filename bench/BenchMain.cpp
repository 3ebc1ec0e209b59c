// SPDX-License-Identifier: MIT
#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include <unistd.h>

namespace bench {
namespace {

// Keeps every repetition's time besides printing as usual. The time kept is
// the measuring thread's CPU time (user and system): the work measured is
// single-threaded and never waits (the files are in the page cache), and
// CPU time does not count the time the thread spends descheduled, so the
// figures hold on a busy machine.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    // Colour only when stdout is a terminal; redirected output gets plain tabular text.
    explicit CollectingReporter(Results &results)
        : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular)
        , m_results(results)
    {}

    // Prints as usual, then keeps only per-iteration runs: aggregate rows are skipped, since
    // Results takes its own median of the repetitions.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            // An errored run is left out and makes runBenchmarks return 1.
            if (run.error_occurred) {
                m_failed = true;
                continue;
            }
            // The argument is the number registered with Arg, e.g. "100000"; runs without one
            // count as 0.
            const long long argument = run.run_name.args.empty() ? 0 : std::atoll(run.run_name.args.c_str());
            // Benchmarks of work done in other processes ask for wall time.
            const double seconds = run.run_name.time_type.empty() ? run.GetAdjustedCPUTime()
                                                                  : run.GetAdjustedRealTime();
            // Adjusted times are per iteration in the run's time unit; dividing by the unit's
            // multiplier gives seconds, e.g. 250 microseconds / 1e6 = 0.00025 s.
            m_results.add(run.run_name.function_name, argument,
                          seconds / benchmark::GetTimeUnitMultiplier(run.time_unit));
        }
    }

    bool failed() const { return m_failed; }

private:
    Results &m_results;
    bool m_failed = false;
};

// snprintf truncates anything longer than 63 characters.
std::string format(const char *pattern, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

} // namespace

void Results::add(const std::string &name, long long argument, double seconds)
{
    // Every repetition is appended so the median can be taken later.
    m_samples[{name, argument}].push_back(seconds);
}

std::optional<double> Results::seconds(const std::string &name, long long argument) const
{
    const auto it = m_samples.find({name, argument});
    if (it == m_samples.end() || it->second.empty())
        return std::nullopt;
    // A sorted copy keeps the method const; four samples 1, 2, 3, 4 give (2 + 3) / 2 = 2.5.
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string formatted(double value, Unit unit)
{
    switch (unit) {
    case Unit::Mebibytes:
        return format("%.1f MiB", value / (1024.0 * 1024.0));
    case Unit::Kibibytes:
        return format("%.0f KiB", value / 1024.0);
    case Unit::Factor:
        return format("%.2f x", value);
    case Unit::Time:
        break;
    }
    // Time falls through to here: below 1 ms in microseconds, below 1 s in milliseconds; 0.00025
    // gives "250.0 us".
    if (value < 1e-3)
        return format("%.1f us", value * 1e6);
    if (value < 1.0)
        return format("%.3f ms", value * 1e3);
    return format("%.3f s", value);
}

void Table::ratio(const std::string &benchmark, const std::string &size, std::optional<double> figure,
                  std::optional<double> floor, double bound, const std::string &goal, Unit unit)
{
    // A missing figure or a floor of zero or less gives no row, which also avoids dividing by
    // zero.
    if (!figure || !floor || *floor <= 0)
        return;
    const double r = *figure / *floor;
    m_rows.push_back(
        {benchmark, size, formatted(*figure, unit), formatted(*floor, unit), format("%.2f", r), goal, r <= bound});
}

void Table::limit(const std::string &benchmark, const std::string &size, std::optional<double> figure, double bound,
                  const std::string &goal, Unit unit)
{
    if (!figure)
        return;
    // The floor column shows the bound and the ratio is figure / bound, so PASS means a ratio of
    // at most 1.
    m_rows.push_back({benchmark, size, formatted(*figure, unit), formatted(bound, unit),
                      format("%.2f", *figure / bound), goal, *figure <= bound});
}

int Table::publish() const
{
    int misses = 0;
    std::cout << '\n';
    for (const Row &row : m_rows) {
        std::printf("%-28s %-9s %12s %12s %7s  %-26s %s\n", row.benchmark.c_str(), row.size.c_str(), row.figure.c_str(),
                    row.floor.c_str(), row.ratio.c_str(), row.goal.c_str(), row.pass ? "PASS" : "MISS");
        misses += row.pass ? 0 : 1;
    }
    std::fflush(stdout);
    if (const char *file = std::getenv("FITTING_BENCH_TABLE"); file && *file) {
        // Appended, so several benchmark programs can collect their rows in one file.
        std::ofstream out(file, std::ios::app);
        for (const Row &row : m_rows)
            out << row.benchmark << '\t' << row.size << '\t' << row.figure << '\t' << row.floor << '\t' << row.ratio
                << '\t' << row.goal << '\t' << (row.pass ? "PASS" : "MISS") << '\n';
    }
    return misses;
}

int runBenchmarks(int argc, char **argv, const std::function<void(const Results &, Table &)> &judge)
{
    benchmark::Initialize(&argc, argv);
    // Options left over after Initialize end the run with exit code 2.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    Results results;
    CollectingReporter reporter(results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    Table table;
    judge(results, table);
    // The miss count is dropped; only errored runs change the exit code.
    table.publish();
    return reporter.failed() ? 1 : 0;
}

} // namespace bench
