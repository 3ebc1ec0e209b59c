// SPDX-License-Identifier: MIT
// Building the item chooser's list for a ring slot against one pass over the
// same kinds and names held as plain strings; and the same list built by the
// dataset's one-call pass (Dataset::appendTextsWhere), which the chooser can
// use instead of reading the table cell by cell.
#include "BenchMain.h"
#include "BenchSession.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

OutfitSession &session(int items)
{
    static std::map<int, std::unique_ptr<OutfitSession>> sessions;
    auto &s = sessions[items];
    if (!s)
        s = bench::openSession(bench::catalogue(items));
    return *s;
}

void chooser(benchmark::State &state)
{
    OutfitSession &s = session(int(state.range(0)));
    QStringList entries;
    for (auto _ : state)
        s.openItemChooser(0, entries);
    state.counters["entries"] = double(entries.size());
}

void chooserScan(benchmark::State &state)
{
    OutfitSession &s = session(int(state.range(0)));
    Dataset &items = s.catalogue().ADOTable1;
    const QString &ring = vocab::kSlotKinds[0];
    QStringList list;
    auto build = [&] {
        items.First();
        list.clear();
        items.appendTextsWhere(vocab::column::Kind, ring, vocab::column::Name, list);
    };
    build();
    QStringList entries;
    s.openItemChooser(0, entries);
    if (list != entries)
        state.SkipWithError("the one-call pass lists other items than the chooser");
    for (auto _ : state)
        build();
    state.counters["entries"] = double(list.size());
}

void chooserFloor(benchmark::State &state)
{
    // The same rows, read once into plain strings.
    Dataset &items = session(int(state.range(0))).catalogue().ADOTable1;
    std::vector<QString> kinds, names;
    items.First();
    for (int row = 0; row < items.RecordCount(); ++row, items.Next()) {
        kinds.push_back(conv::textForm(items.GetFieldValue(vocab::column::Kind)));
        names.push_back(conv::textForm(items.GetFieldValue(vocab::column::Name)));
    }
    const QString &ring = vocab::kSlotKinds[0];
    QStringList list;
    for (auto _ : state) {
        list.clear();
        for (size_t row = 0; row < kinds.size(); ++row)
            if (kinds[row] == ring)
                list.append(names[row]);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["entries"] = double(list.size());
}

void judge(const bench::Results &r, bench::Table &t)
{
    const auto verdicts = [&](const std::string &benchmark, const std::string &name) {
        for (int n : bench::kSizes)
            t.ratio(benchmark, std::to_string(n), r.seconds(name, n), r.seconds("chooser_floor", n), 2.0,
                    "<= 2 x plain pass");
        // Linear: the pass over plain strings is linear by construction, so the
        // factor over it must not grow with the catalogue (as it would for
        // n log n or worse); memory effects of a large catalogue cancel out.
        const auto factor = [&](int n) -> std::optional<double> {
            const auto figure = r.seconds(name, n), floor = r.seconds("chooser_floor", n);
            return figure && floor ? std::optional<double>(*figure / *floor) : std::nullopt;
        };
        t.ratio(benchmark + ", linear", "1000-100000", factor(100000), factor(1000), 1.5,
                "factor <= 1.5 x that at 1000", bench::Unit::Factor);
    };
    verdicts("item chooser list", "chooser");
    verdicts("one-call pass", "chooser_scan");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int n : bench::kSizes) {
        benchmark::RegisterBenchmark("chooser", chooser)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("chooser_scan", chooserScan)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("chooser_floor", chooserFloor)->Arg(n)->Unit(benchmark::kMicrosecond);
    }
    return bench::runBenchmarks(argc, argv, judge);
}
