// SPDX-License-Identifier: MIT
// The recalculation after every change of the outfit: whole (with its nine
// picture files) against reading and decoding those files alone, and the
// evaluation after the pictures (totals, set, results) at the smallest and
// the largest catalogue.
#include "BenchMain.h"
#include "BenchSession.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

void recalc(benchmark::State &state)
{
    OutfitSession &s = bench::sharedSession(int(state.range(0)));
    for (auto _ : state)
        s.RecalcOutfit();
    benchmark::DoNotOptimize(s.Totals.data());
}

void recalcFloor(benchmark::State &state)
{
    const bench::GeneratedCatalogue &c = bench::catalogue(int(state.range(0)));
    const QStringList files = bench::pictureFiles(c, QStringList(c.worn.begin(), c.worn.end()));
    for (auto _ : state)
        for (const QString &file : files)
            benchmark::DoNotOptimize(bench::readAndDecode(file));
}

void evaluation(benchmark::State &state)
{
    OutfitSession &s = bench::sharedSession(int(state.range(0)));
    for (auto _ : state)
        s.recalcTotals();
    benchmark::DoNotOptimize(s.Totals.data());
}

void judge(const bench::Results &r, bench::Table &t)
{
    for (int n : bench::kSizes)
        t.ratio("recalc", std::to_string(n), r.seconds("recalc", n), r.seconds("recalc_floor", n), 1.3,
                "<= 1.3 x decode 9 pictures");
    t.ratio("evaluation (no pictures)", "100000", r.seconds("evaluation", 100000), r.seconds("evaluation", 100), 2.0,
            "<= 2 x at 100 items");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int n : bench::kSizes) {
        benchmark::RegisterBenchmark("recalc", recalc)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("recalc_floor", recalcFloor)->Arg(n)->Unit(benchmark::kMicrosecond);
    }
    for (int n : {100, 100000})
        benchmark::RegisterBenchmark("evaluation", evaluation)->Arg(n)->Unit(benchmark::kMicrosecond);
    return bench::runBenchmarks(argc, argv, judge);
}
