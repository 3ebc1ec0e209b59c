// SPDX-License-Identifier: MIT
// The catalogue browser: the changes of one screen of rows after the outfit
// changed, against one recalculation without pictures; sorting every item by
// a change (computed before) and by a catalogue column, against std::sort of
// the same numbers; and one keystroke in the name filter.
#include "BenchMain.h"
#include "BenchSession.h"
#include "evaluation/CatalogueBrowser.h"
#include "ui/ItemTableModel.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <span>

using namespace Qt::StringLiterals;

namespace {

constexpr int kScreenRows = 20;
constexpr int kAttackChange = 7; // the attack label among the result labels

struct Browsing {
    std::unique_ptr<OutfitSession> session;
    std::unique_ptr<browsing::CatalogueBrowser> browser;
    std::vector<int> everyItem; // every kind, table order
    // The recalculation without pictures, apart from the session's.
    std::unique_ptr<OutfitEvaluator> evaluator;
};

// The outfit worn with another first ring, recalculated without pictures as
// the main window would recalculate it, result captions included.
void evaluateWithRing(Browsing &b, SlotItems &outfit, int ring)
{
    outfit[0] = b.browser->name(ring);
    const Evaluation e = b.evaluator->evaluate(outfit, b.session->base());
    benchmark::DoNotOptimize(presentation::resultCaptions(e.totals));
}

// The base attack steps between 0 and 1, the way a player changes the
// outfit, outside the timing.
void changeOutfit(OutfitSession &session, benchmark::State &state)
{
    state.PauseTiming();
    session.stepSpinner(0, session.base().spinners[0] == 0 ? +1 : -1);
    state.ResumeTiming();
}

Browsing &browsingAt(int items)
{
    static std::map<int, Browsing> open;
    Browsing &b = open[items];
    if (!b.session) {
        b.session = bench::openSession(bench::catalogue(items));
        b.browser = std::make_unique<browsing::CatalogueBrowser>(*b.session);
        b.everyItem = b.browser->candidates(0, true);
        // Every ring worn once before anything is measured: the first lookup
        // orders the names and the first read of a row decodes its texts,
        // once for the table's life. Left in, they would fall on whichever
        // benchmark ran first, and its first timing would set its iterations.
        b.evaluator = std::make_unique<OutfitEvaluator>(b.session->catalogue());
        SlotItems outfit = b.session->wornItems();
        for (int ring : b.browser->candidates(0, false))
            evaluateWithRing(b, outfit, ring);
    }
    return b;
}

std::vector<int> firstScreen(browsing::CatalogueBrowser &browser)
{
    std::vector<int> screen = browser.candidates(0, false);
    screen.resize(std::min<size_t>(screen.size(), kScreenRows));
    return screen;
}

// Every change of every row, as the change columns show them.
void computeScreen(browsing::CatalogueBrowser &browser, std::span<const int> screen)
{
    for (int row : screen) {
        const browsing::CandidateEffect &effect = browser.effect(0, row);
        for (int result = 0; result < results::kCount; ++result)
            benchmark::DoNotOptimize(effect.change(result));
    }
}

// Scrolling the rings: every time a screen of rows not seen before. After
// the last screen the outfit changes (the base attack flips), so the
// outfit's own evaluation, made once per outfit, counts once per pass.
void screenChanges(benchmark::State &state)
{
    Browsing &b = browsingAt(int(state.range(0)));
    const std::vector<int> rings = b.browser->candidates(0, false);
    const size_t rows = std::min<size_t>(rings.size(), kScreenRows);
    const size_t screens = rings.size() / rows;
    size_t next = screens; // nothing known at the start, whatever ran before
    for (auto _ : state) {
        if (next == screens) {
            next = 0;
            changeOutfit(*b.session, state);
        }
        computeScreen(*b.browser, std::span<const int>(rings).subspan(next++ * rows, rows));
    }
}

// The first screen of a ring slot after every change of the outfit: what a
// repaint after putting an item on costs.
void screenAfterOutfitChange(benchmark::State &state)
{
    Browsing &b = browsingAt(int(state.range(0)));
    const std::vector<int> screen = firstScreen(*b.browser);
    for (auto _ : state) {
        changeOutfit(*b.session, state);
        computeScreen(*b.browser, screen);
    }
}

// The floor: each ring worn in turn, one after another, and the outfit
// recalculated without pictures, as the main window would for it. Like the
// screens above, every ring is an item not looked at just before.
void recalcWithoutPictures(benchmark::State &state)
{
    Browsing &b = browsingAt(int(state.range(0)));
    const std::vector<int> rings = b.browser->candidates(0, false);
    SlotItems outfit = b.session->wornItems();
    size_t next = 0;
    for (auto _ : state) {
        evaluateWithRing(b, outfit, rings[next]);
        next = (next + 1) % rings.size();
    }
}

void sortByChange(benchmark::State &state)
{
    Browsing &b = browsingAt(int(state.range(0)));
    b.browser->changes(0, b.everyItem, kAttackChange); // computed once, before
    for (auto _ : state) {
        std::vector<int> rows = b.everyItem;
        b.browser->sortByNumber(rows, b.browser->changes(0, rows, kAttackChange), true);
        benchmark::DoNotOptimize(rows.data());
    }
}

void sortByColumn(benchmark::State &state)
{
    Browsing &b = browsingAt(int(state.range(0)));
    const QString &gold = vocab::kResourceColumns[vocab::Gold];
    for (auto _ : state) {
        std::vector<int> rows = b.everyItem;
        b.browser->sortByNumber(rows, b.browser->numbers(rows, gold), false);
        benchmark::DoNotOptimize(rows.data());
    }
}

// std::sort of the numbers a sort orders, copied out before.
void sortFloor(benchmark::State &state, const std::function<std::vector<double>(Browsing &)> &keys)
{
    Browsing &b = browsingAt(int(state.range(0)));
    const std::vector<double> numbers = keys(b);
    for (auto _ : state) {
        std::vector<double> sorted = numbers;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
}

void sortByChangeFloor(benchmark::State &state)
{
    sortFloor(state, [](Browsing &b) { return b.browser->changes(0, b.everyItem, kAttackChange); });
}

void sortByColumnFloor(benchmark::State &state)
{
    sortFloor(state, [](Browsing &b) { return b.browser->numbers(b.everyItem, vocab::kResourceColumns[vocab::Gold]); });
}

// One letter more or less in the name filter of the browser listing every item.
void filterKeystroke(benchmark::State &state)
{
    Browsing &b = browsingAt(int(state.range(0)));
    ItemTableModel model(*b.browser, b.session->pictures());
    model.setTarget(0, true);
    const QString name = bench::catalogue(int(state.range(0))).worn[0];
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        model.setFilter({name.left(longer ? 3 : 2), std::nullopt, std::nullopt, false});
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void judge(const bench::Results &r, bench::Table &t)
{
    const int largest = bench::kSizes[std::size(bench::kSizes) - 1];
    const std::string n = std::to_string(largest);
    t.ratio("browser: 20 rows' changes", n, r.seconds("screen_changes", largest),
            r.seconds("recalc_without_pictures", largest), 20.0, "<= 20 x recalc (no pictures)");
    t.limit("browser: 20 rows' changes", n, r.seconds("screen_changes", largest), 1.0 / 60, "<= one 60 Hz frame");
    t.limit("browser: same, outfit changed", n, r.seconds("screen_after_outfit_change", largest), 1.0 / 60,
            "<= one 60 Hz frame");
    t.ratio("browser: sort by a change", n, r.seconds("sort_by_change", largest),
            r.seconds("sort_by_change_floor", largest), 3.0, "<= 3 x std::sort");
    t.ratio("browser: sort by a column", n, r.seconds("sort_by_column", largest),
            r.seconds("sort_by_column_floor", largest), 3.0, "<= 3 x std::sort");
    t.limit("browser: filter keystroke", n, r.seconds("filter_keystroke", largest), 1.0 / 60, "<= one 60 Hz frame");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The goals are set at the largest catalogue; the smallest runs as a smoke test.
    const int largest = bench::kSizes[std::size(bench::kSizes) - 1];
    for (int n : {bench::kSizes[0], largest}) {
        benchmark::RegisterBenchmark("screen_changes", screenChanges)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("screen_after_outfit_change", screenAfterOutfitChange)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("recalc_without_pictures", recalcWithoutPictures)
            ->Arg(n)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("sort_by_change", sortByChange)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("sort_by_change_floor", sortByChangeFloor)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("sort_by_column", sortByColumn)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("sort_by_column_floor", sortByColumnFloor)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("filter_keystroke", filterKeystroke)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    return bench::runBenchmarks(argc, argv, judge);
}
