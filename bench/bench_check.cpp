// SPDX-License-Identifier: MIT
// `fitting-catalogue check` (opening the catalogue, every check, the picture
// folder and the findings written out as text) against opening the catalogue
// alone.
#include "BenchMain.h"
#include "BenchCatalogue.h"

#include "catalogue/Catalogue.h"
#include "check/CatalogueCheck.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Runs the full check command over the generated catalogue of state.range(0) items on every
// iteration. Only a return code of 2 stops the benchmark, and the text gathered in err becomes the
// exception message; any other code, such as one reporting findings, counts as a normal run.
void check(benchmark::State &state)
{
    const bench::GeneratedCatalogue &c = bench::catalogue(int(state.range(0)));
    const QStringList args{c.dir.path()};
    QFile sink(u"/dev/null"_s); // where the lines go, as to a redirected standard output
    // The sink is opened once, before the loop, so opening /dev/null is not part of the timed
    // work.
    if (!sink.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot open /dev/null");
    for (auto _ : state) {
        // Fresh streams on each pass, so err holds only the messages of the run that failed.
        QTextStream out(&sink);
        QString err;
        QTextStream errStream(&err);
        if (cataloguecheck::runCheckCommand(args, out, errStream) == 2)
            throw std::runtime_error(err.toStdString());
    }
}

// The floor is the catalogue open alone. The callback throws, so a failed open aborts the run
// instead of timing a partial one.
void openFloor(benchmark::State &state)
{
    const bench::GeneratedCatalogue &c = bench::catalogue(int(state.range(0)));
    for (auto _ : state) {
        Catalogue catalogue;
        catalogue.open(c.dir, [](const QString &message) { throw std::runtime_error(message.toStdString()); });
        benchmark::DoNotOptimize(catalogue.ADOTable1.RecordCount());
    }
}

// For each size, the check's time divided by the time of the open alone must not exceed 4.
void judge(const bench::Results &r, bench::Table &t)
{
    for (int n : bench::kSizes)
        t.ratio("check catalogue", std::to_string(n), r.seconds("check", n), r.seconds("check_floor", n), 4.0,
                "<= 4 x open catalogue");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int n : bench::kSizes) {
        // Both are registered with the same size argument, so judge can pair "check" with
        // "check_floor" by n.
        benchmark::RegisterBenchmark("check", check)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("check_floor", openFloor)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    return bench::runBenchmarks(argc, argv, judge);
}
