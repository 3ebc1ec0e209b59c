// SPDX-License-Identifier: MIT
// The search for the best outfit, from the catalogue as opened to the proven
// optimum: against trying every outfit on small catalogues (two or three
// items a kind), against fixed time goals on large ones, and the memory it
// takes against the catalogue's own.
#include "BenchMain.h"
#include "BenchSession.h"

#include "optimizer/OutfitOptimizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Catalogues with two or three items of each kind.
constexpr int kSmall[] = {20, 24};

// What a player asks for: the default weights, within a purse and a level;
// or every parameter weighed, with limits on four quantities.
OptimizerGoal goal(bool tight = false)
{
    OptimizerGoal g;
    g.price[vocab::Gold] = 40000;
    g.level = 15;
    // The tight goal replaces the default weights with seven explicit values and adds wood,
    // per-battle and ammo limits on top of the gold purse and level.
    if (tight) {
        g.weights = {1, 1, 1, 1, 0.5, 2, 2};
        g.price[vocab::Wood] = 20;
        g.perBattle = 300;
        g.ammo = 40;
    }
    return g;
}

// Weights of both signs and a limit on every limited quantity, where
// "разные кольца" once cost minutes: the catalogue size it is measured at.
constexpr int kMixedItems = 2000;

// Some weights are negative. The price array gets seven entries: 40000 first and 20 for each of
// the rest. The two mixed benchmarks differ only in distinctRings.
OptimizerGoal mixedGoal(bool distinctRings)
{
    OptimizerGoal g;
    g.weights = {2, -1, 1.5, -0.5, 1, 2, -1};
    g.level = 15;
    g.price = {40000, 20, 20, 20, 20, 20, 20};
    g.perBattle = 300;
    g.ammo = 40;
    g.distinctRings = distinctRings;
    return g;
}

// A new OutfitOptimizer is built on every call from the session's catalogue, worn items and base,
// so construction counts in each timed iteration along with solve.
std::optional<Optimum> optimizeIn(OutfitSession &s, const OptimizerGoal &goal,
                                  OutfitOptimizer::Method method = OutfitOptimizer::Method::BranchAndBound)
{
    const OutfitOptimizer optimizer(s.catalogue(), s.wornItems(), s.base(), goal);
    return optimizer.solve(nullptr, {}, method);
}

// The session comes from bench::sharedSession for that size, so every benchmark of one size
// searches the same opened catalogue.
std::optional<Optimum> optimizeFor(int items, const OptimizerGoal &goal,
                                   OutfitOptimizer::Method method = OutfitOptimizer::Method::BranchAndBound)
{
    return optimizeIn(bench::sharedSession(items), goal, method);
}

// The catalogue of that size with one ring far above every other, which
// both ring slots want: with "разные кольца" only one of them can have it.
OutfitSession &standoutRingSession()
{
    // Both statics persist across calls. The folder must outlive the session that reads from it,
    // and once the session exists, later calls return it at once.
    static QTemporaryDir folder;
    static std::unique_ptr<OutfitSession> session;
    if (session)
        return *session;
    // The GeneratedCatalogue is copied by value, so pointing dir at the new folder further down
    // leaves the shared catalogue of kMixedItems untouched.
    bench::GeneratedCatalogue copy = bench::catalogue(kMixedItems);
    const QString file = folder.filePath(u"BASE.dat"_s);
    if (!QFile::copy(copy.dir.filePath(u"BASE.dat"_s), file))
        throw std::runtime_error("cannot copy the catalogue");
    // The worn items' pictures too: putting them on reads them.
    const QDir images(copy.dir.filePath(u"images"_s));
    if (!QDir(folder.path()).mkdir(u"images"_s))
        throw std::runtime_error("cannot make the pictures' folder");
    for (const QString &picture : images.entryList(QDir::Files))
        if (!QFile::copy(images.filePath(picture), folder.filePath(u"images/"_s + picture)))
            throw std::runtime_error("cannot copy the pictures");
    // The values are positional, so they must match TABLE1's column count and order.
    const char *ring = "INSERT INTO TABLE1 VALUES ('Кольцо всевластья', 'Кольцо', 1000, 0, 0, 0, 0, 0, 0,"
                       " 15, 0, 10, 0, 0, 6, 0, 1, 100, '', 50, 0, 1)";
    sqlite3 *db = nullptr;
    // The && means the insert runs only if the open succeeded. The close runs in both cases,
    // releasing any handle sqlite3_open gave back.
    const bool added = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK
        && sqlite3_exec(db, ring, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!added)
        throw std::runtime_error("cannot add the standout ring");
    // The copy now points at the folder holding the extra ring and the pictures, and the session
    // is opened from there.
    copy.dir = QDir(folder.path());
    session = bench::openSession(copy);
    return *session;
}

std::optional<Optimum> optimize(int items, OutfitOptimizer::Method method, bool tight = false)
{
    return optimizeFor(items, goal(tight), method);
}

void search(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(optimize(int(state.range(0)), OutfitOptimizer::Method::BranchAndBound));
}

void tightSearch(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(optimize(int(state.range(0)), OutfitOptimizer::Method::BranchAndBound, true));
}

void mixedSearch(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(optimizeFor(int(state.range(0)), mixedGoal(false)));
}

void mixedDistinctRings(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(optimizeFor(int(state.range(0)), mixedGoal(true)));
}

// Argument 0 searches without distinct rings and argument 1 with them. Judge divides the second
// time by the first.
void standoutSearch(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(optimizeIn(standoutRingSession(), mixedGoal(state.range(0) != 0)));
}

// Planning at the sizes with a time goal: the budget curve in gold and the
// best twenty outfits, beside one optimization of the same goal.
constexpr int kPlanningSizes[] = {10000, 100000};
// Passed to solveTop; it matches the "best 20 outfits" row in judge.
constexpr int kTopCount = 20;

// The result the planned goal bounds: "Защита >= 10".
int boundedResult()
{
    // The index is looked up by name on every call. plannedOptimizer's bound and planningRange's
    // range both use it, so they refer to the same result.
    return results::indexOf(u"Label3");
}

const OutfitOptimizer &plannedOptimizer(int items)
{
    // One optimizer per size, built on first use outside any timed loop and shared by the four
    // planning benchmarks. They then time only solve, solveTop, range or frontier. The reference
    // stays valid because the map owns the optimizer through a unique_ptr.
    static std::map<int, std::unique_ptr<OutfitOptimizer>> made;
    auto &optimizer = made[items];
    if (!optimizer) {
        OutfitSession &s = bench::sharedSession(items);
        OptimizerGoal g = goal();
        // atLeast is indexed by result index; this sets the lower bound of 10 on the bounded
        // result.
        g.atLeast[size_t(boundedResult())] = 10;
        optimizer = std::make_unique<OutfitOptimizer>(s.catalogue(), s.wornItems(), s.base(), g);
    }
    return *optimizer;
}

void planningOne(benchmark::State &state)
{
    const OutfitOptimizer &optimizer = plannedOptimizer(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(optimizer.solve());
}

void planningTop(benchmark::State &state)
{
    const OutfitOptimizer &optimizer = plannedOptimizer(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(optimizer.solveTop(kTopCount));
}

void planningRange(benchmark::State &state)
{
    const OutfitOptimizer &optimizer = plannedOptimizer(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(optimizer.range(boundedResult()));
}

void planningFrontier(benchmark::State &state)
{
    const OutfitOptimizer &optimizer = plannedOptimizer(int(state.range(0)));
    std::size_t points = 0;
    for (auto _ : state) {
        // The frontier takes gold's position counted from kFirstResource, not the vocab value
        // itself. An empty optional gives 0 points.
        const auto frontier = optimizer.frontier(vocab::Gold - vocab::kFirstResource);
        points = frontier ? frontier->size() : 0;
    }
    state.counters["points"] = double(points);
}

// Registered only for the kSmall sizes (20 and 24), where trying every outfit with the Exhaustive
// method stays feasible.
void everyOutfit(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(optimize(int(state.range(0)), OutfitOptimizer::Method::Exhaustive));
}

// Returns the first number after the first line starting with field, in kB times 1024. "VmRSS:
// 12345 kB" gives 12641280. It returns 0 when no line matches.
qint64 statusBytes(const QByteArray &field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read /proc/self/status");
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// In a fresh process (argument --probe N): the resident memory the open
// catalogue takes (with one recalculation done), and what the search adds
// at its peak above that; the peak is reset first (clear_refs 5).
int probe(int items)
{
    // The catalogue is loaded before the baseline reading, so its own footprint is not counted in
    // the open catalogue's figure.
    bench::catalogue(items);
    const qint64 empty = statusBytes("VmRSS:");
    bench::sharedSession(items);
    const qint64 opened = statusBytes("VmRSS:");
    // Writing 5 to clear_refs resets VmHWM to the current resident size. VmHWM after the search
    // minus before is then the peak the search alone added.
    QFile reset(u"/proc/self/clear_refs"_s);
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1)
        throw std::runtime_error("cannot reset the peak resident memory");
    reset.close();
    const qint64 before = statusBytes("VmRSS:");
    benchmark::DoNotOptimize(optimize(items, OutfitOptimizer::Method::BranchAndBound));
    // Exactly two numbers: the open catalogue's resident size and the search's added peak.
    // memory() expects both.
    std::printf("%lld %lld\n", opened - empty, statusBytes("VmHWM:") - before);
    return 0;
}

struct Memory {
    qint64 catalogue = 0;
    qint64 added = 0;
};

// Runs this same binary with --probe N, so the parent's benchmark allocations do not distort the
// figures. FITTING_BENCH_DATA points the child at the catalogue made here. Stderr is forwarded. A
// crash, a non-zero exit or anything other than two fields throws.
Memory memory(int items)
{
    bench::catalogue(items); // made here, so the child only reads it
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"FITTING_BENCH_DATA"_s, bench::dataFolder().path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {u"--probe"_s, QString::number(items)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("the measuring process failed");
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 2)
        throw std::runtime_error("the measuring process gave no figures");
    return {fields[0].toLongLong(), fields[1].toLongLong()};
}

} // namespace

int main(int argc, char **argv)
{
    // The try also covers the application's construction and the probe mode, so every failure ends
    // in a message and exit code 1.
    try {
        QCoreApplication app(argc, argv);
        // Probe mode is checked before any registration, so the child only measures memory and
        // runs no benchmarks.
        if (argc == 3 && std::string(argv[1]) == "--probe")
            return probe(std::atoi(argv[2]));
        // Optimize is registered at the kSmall sizes as well, so judge can pair it with
        // every_outfit at 20 and 24.
        for (int n : kSmall) {
            benchmark::RegisterBenchmark("optimize", search)->Arg(n)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("every_outfit", everyOutfit)->Arg(n)->Unit(benchmark::kMillisecond);
        }
        for (int n : bench::kSizes) {
            benchmark::RegisterBenchmark("optimize", search)->Arg(n)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("optimize_tight", tightSearch)->Arg(n)->Unit(benchmark::kMillisecond);
        }
        for (int n : kPlanningSizes) {
            benchmark::RegisterBenchmark("planning_one", planningOne)->Arg(n)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("planning_top", planningTop)->Arg(n)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("planning_range", planningRange)->Arg(n)->Unit(benchmark::kMillisecond);
            // A single iteration: the frontier is judged against a fixed time limit, not averaged.
            benchmark::RegisterBenchmark("planning_frontier", planningFrontier)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
        benchmark::RegisterBenchmark("optimize_mixed", mixedSearch)->Arg(kMixedItems)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("optimize_mixed_rings", mixedDistinctRings)
            ->Arg(kMixedItems)
            ->Unit(benchmark::kMillisecond);
        // Argument 1: with different rings.
        benchmark::RegisterBenchmark("optimize_standout", standoutSearch)->Arg(0)->Unit(benchmark::kMillisecond);
        // The same name twice with arguments 0 and 1. Judge tells them apart by argument.
        benchmark::RegisterBenchmark("optimize_standout", standoutSearch)->Arg(1)->Unit(benchmark::kMillisecond);
        const auto judge = [](const bench::Results &r, bench::Table &t) {
            for (int n : kSmall)
                t.ratio("optimize, small catalogue", std::to_string(n), r.seconds("optimize", n),
                        r.seconds("every_outfit", n), 1.0, "<= trying every outfit");
            t.ratio("optimize, distinct rings", std::to_string(kMixedItems),
                    r.seconds("optimize_mixed_rings", kMixedItems), r.seconds("optimize_mixed", kMixedItems), 3.0,
                    "<= 3 x without them");
            t.ratio("optimize, distinct rings, one ring far ahead", std::to_string(kMixedItems),
                    r.seconds("optimize_standout", 1), r.seconds("optimize_standout", 0), 3.0, "<= 3 x without them");
            // Seconds allowed for the budget curve at each planning size. The top-20 and range
            // figures are judged against one solve of the same optimizer instead.
            const std::map<int, double> frontierGoals = {{10000, 3}, {100000, 30}};
            for (const auto &[n, seconds] : frontierGoals) {
                const std::string size = std::to_string(n);
                t.limit("budget curve in gold", size, r.seconds("planning_frontier", n), seconds,
                        "< " + bench::formatted(seconds, bench::Unit::Time));
                t.ratio("best 20 outfits", size, r.seconds("planning_top", n), r.seconds("planning_one", n), 5.0,
                        "<= 5 x one optimization");
                t.ratio("range of a bounded result", size, r.seconds("planning_range", n), r.seconds("planning_one", n),
                        2.0, "<= 2 x one optimization");
            }
            // Time limits per size. std::map iterates in ascending order, so largest ends at the
            // biggest size that has an optimize figure.
            const std::map<int, double> goals = {{1000, 0.5}, {10000, 3}, {100000, 30}};
            int largest = 0;
            for (const auto &[n, seconds] : goals) {
                t.limit("optimize", std::to_string(n), r.seconds("optimize", n), seconds,
                        "< " + bench::formatted(seconds, bench::Unit::Time));
                t.limit("optimize, 5 limits", std::to_string(n), r.seconds("optimize_tight", n), seconds,
                        "< " + bench::formatted(seconds, bench::Unit::Time));
                // A size with no optimize figure is skipped, as in a run that measured only some
                // sizes.
                if (r.seconds("optimize", n))
                    largest = n;
            }
            // Memory at the largest catalogue measured (the smallest in a smoke run).
            for (int n : bench::kSizes)
                if (!largest && r.seconds("optimize", n))
                    largest = n;
            // largest is still 0 only when no optimize figure exists at any size; then no memory
            // probe runs.
            if (largest) {
                // The child process is started here, at judging time, after all benchmarks have
                // run.
                const Memory m = memory(largest);
                // The peak the search adds must be at most twice the open catalogue's resident
                // memory.
                t.ratio("optimize, peak RSS added", std::to_string(largest), double(m.added), double(m.catalogue), 2.0,
                        "<= 2 x open catalogue's RSS", bench::Unit::Mebibytes);
            }
        };
        return bench::runBenchmarks(argc, argv, judge);
    } catch (const std::exception &e) {
        // In the probe child this message reaches the parent through the forwarded error channel,
        // and exit code 1 makes memory() throw.
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
