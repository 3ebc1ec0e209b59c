// SPDX-License-Identifier: MIT
#include "optimizer/OutfitOptimizer.h"

#include "optimizer/OptimizerSnapshot.h"
#include "optimizer/SearchBounds.h"

#include <cmath>

using namespace Qt::StringLiterals;
using namespace vocab;
using namespace outfitsearch;

// --- public helpers

qint64 scaledWeight(double weight)
{
    if (!std::isfinite(weight) || std::fabs(weight) > kMaxWeight)
        throw AppError(u"A weight must lie between -%1 and %1"_s.arg(kMaxWeight));
    return std::llround(weight * double(kWeightScale));
}

qint64 scaledScore(const Totals &totals, const std::array<qint64, kParameterCount> &weights)
{
    qint64 score = 0;
    for (int p = 0; p < kParameterCount; ++p)
        score += weights[size_t(p)] * totals[size_t(kFirstParameter + p)];
    return score;
}

qint64 resultValue(int result, const Totals &totals, const Prices &cost)
{
    const Total total = results::kResults[size_t(result)].total;
    return total >= kFirstResource && total < kFirstResource + kResourceCount ? cost[size_t(total - kFirstResource)]
                                                                              : totals[size_t(total)];
}

namespace {

bool withinBounds(const Totals &totals, const Prices &cost, const ResultBounds &atLeast, const ResultBounds &atMost)
{
    for (int r = 0; r < results::kCount; ++r) {
        const qint64 v = resultValue(r, totals, cost);
        if ((atLeast[size_t(r)] && v < *atLeast[size_t(r)]) || (atMost[size_t(r)] && v > *atMost[size_t(r)]))
            return false;
    }
    return true;
}

} // namespace

bool meetsLimits(const Totals &totals, const Prices &cost, const OptimizerGoal &goal)
{
    const auto within = [](qint64 value, const std::optional<qint64> &limit) { return !limit || value <= *limit; };
    for (int r = 0; r < kResourceCount; ++r)
        if (!within(cost[size_t(r)], goal.price[size_t(r)]))
            return false;
    return within(totals[RequiredLevel], goal.level) && within(totals[PricePerBattle], goal.perBattle)
        && within(totals[AmmoPoints], goal.ammo) && withinBounds(totals, cost, goal.atLeast, goal.atMost);
}

OutfitOptimizer::OutfitOptimizer(Catalogue &catalogue, const SlotItems &worn, const BaseParameters &base,
                                 const OptimizerGoal &goal, Reading reading)
    : m_data(std::make_unique<Data>())
{
    m_data->read(catalogue, worn, base, goal);
    if (reading == Reading::Whole)
        readStep(std::numeric_limits<int>::max());
}

bool OutfitOptimizer::readStep(int rows)
{
    Data &d = *m_data;
    // Slices of a few thousand rows keep what a slice collects small.
    constexpr int kSlice = 4096;
    for (int done = 0; d.table && d.nextRow < d.table->RecordCount() && done < rows; done += kSlice)
        d.readRows(std::min(kSlice, rows - done));
    return readShare() >= 1;
}

double OutfitOptimizer::readShare() const
{
    const Data &d = *m_data;
    if (!d.table || d.table->RecordCount() == 0)
        return 1;
    return double(d.nextRow) / double(d.table->RecordCount());
}

OutfitOptimizer::~OutfitOptimizer() = default;

double OutfitOptimizer::outfitCount() const
{
    double count = 1;
    for (const auto &slotChoices : m_data->slotNames)
        count *= double(slotChoices.size());
    return count;
}

// --- the search

namespace {

// Depth-first search over the slots, the choices of each slot best first,
// pruned by upper bounds on the score and lower bounds on the limited
// quantities; every complete outfit that could enter the best found so far
// is evaluated exactly.
class Search : private SearchBounds {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    Search(const Snapshot &data, const SearchTask &task, OutfitOptimizer::Method method,
           const std::atomic<bool> *cancel, const OutfitOptimizer::Progress &progress, Deadline deadline = {})
        : SearchBounds(data, task, method == OutfitOptimizer::Method::BranchAndBound)
        , m_cancel(cancel)
        , m_progress(progress)
        , m_deadline(deadline)
    {}

    // Whether the search ran to its end, so that its outfits are the best there are.
    bool finished() const { return !m_cancelled; }
    bool cancelled() const { return m_cancelled && !m_timedOut; }

    // The best outfits, best first.
    std::vector<Optimum> run()
    {
        if (!d.possible || !d.start)
            return {};
        // The base parameters count in every score, and so do the totals the items add to.
        m_partialHigh = scaledScore(*d.start, t.weights);
        for (int dim = kResourceCount; dim < kDimCount; ++dim)
            m_partialHigh += t.dimWeights[size_t(dim)]
                * (*d.start)[size_t(results::kResults[size_t(resultOfDim(dim))].total)];
        m_partialLevel = (*d.start)[RequiredLevel];
        for (int p = 0; p < kParameterCount; ++p)
            m_partialParamLow[size_t(p)] = m_partialParamHigh[size_t(p)] = (*d.start)[size_t(kFirstParameter + p)];
        for (int dim = kResourceCount; dim < kDimCount; ++dim)
            m_partialTop[size_t(dim)] = (*d.start)[size_t(results::kResults[size_t(resultOfDim(dim))].total)];
        report();
        prepare();
        if (m_cancelled || std::any_of(m_lists.begin(), m_lists.end(), [](const auto &l) { return l.empty(); }))
            return {};
        descend(0);
        // Past the deadline the best outfits so far count; a cancelled search gives none.
        if (cancelled())
            return {};
        std::vector<Optimum> found;
        for (const Found &f : m_found) {
            Optimum o;
            for (int slot = 0; slot < kSlotCount; ++slot) {
                const int name = f.outfit[size_t(slot)]->name;
                o.slots[size_t(slot)] = name < 0 ? kEmptySlot : d.names[name];
            }
            o.scaledScore = f.score;
            o.totals = f.totals;
            o.cost = f.cost;
            found.push_back(o);
        }
        return found;
    }

private:
    struct Found {
        qint64 score = 0;
        qint64 tie = 0;
        Outfit outfit{};
        Totals totals{};
        Prices cost{};
    };

    void report()
    {
        if (m_progress)
            m_progress(share());
        if (m_cancel && m_cancel->load(std::memory_order_relaxed))
            m_cancelled = true;
        if (m_deadline && std::chrono::steady_clock::now() >= *m_deadline)
            m_cancelled = m_timedOut = true;
    }

    // The share of the search done: the choices passed at each depth, each
    // worth its share of the choice above it.
    double share() const
    {
        double share = 0, width = 1;
        for (int k = 0; k < m_depth; ++k) {
            const double n = double(m_lists[size_t(m_order[size_t(k)])].size());
            share += width * double(m_position[size_t(k)]) / n;
            width /= n;
        }
        return share;
    }

    // Whether the copies worn in the slots the search fills are owned, where only owned ones may be worn.
    bool ownedCopiesSuffice() const
    {
        if (!d.goal.onlyOwned)
            return true;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const int name = m_outfit[size_t(slot)]->name;
            if (name < 0 || d.goal.keep[size_t(slot)])
                continue;
            const auto worn = std::count_if(m_outfit.begin(), m_outfit.end(),
                                            [&](const Choice *c) { return c->name == name; });
            if (worn > d.ownedOfName[size_t(name)])
                return false;
        }
        return true;
    }

    // The same outfit whichever ring sits in which ring slot.
    bool sameOutfit(const Outfit &a, const Outfit &b) const
    {
        for (int slot = 2; slot < kSlotCount; ++slot)
            if (a[size_t(slot)]->name != b[size_t(slot)]->name)
                return false;
        return (a[0]->name == b[0]->name && a[1]->name == b[1]->name)
            || (a[0]->name == b[1]->name && a[1]->name == b[0]->name);
    }

    bool full() const { return int(m_found.size()) >= t.count; }

    // Whether an outfit scoring at most `cap`, whose tie-breaking quantity is
    // at least `tieLow`, cannot enter the best found.
    bool cannotEnter(qint64 cap, qint64 tieLow) const
    {
        if (!full() || cap > m_best)
            return false;
        return cap < m_best || t.tieDim < 0 || tieLow >= m_found.back().tie;
    }
    static qint64 capOf(long double pricedBound)
    {
        // Scores are whole: a bound within half a unit of a score cannot pass it.
        return qint64(std::ceil(pricedBound - 0.5L));
    }

    void leaf()
    {
        const std::optional<Totals> totals = d.evaluate(m_outfit);
        if (!totals || !ownedCopiesSuffice())
            return;
        Found f;
        f.cost = d.cost(m_outfit);
        if (!withinBounds(*totals, f.cost, t.atLeast, t.atMost))
            return;
        f.score = scaledScore(*totals, t.weights);
        for (int dim = 0; dim < kDimCount; ++dim)
            if (t.dimWeights[size_t(dim)] != 0)
                f.score += t.dimWeights[size_t(dim)] * resultValue(resultOfDim(dim), *totals, f.cost);
        f.tie = t.tieDim < 0 ? 0 : resultValue(resultOfDim(t.tieDim), *totals, f.cost);
        const auto better = [](const Found &a, const Found &b) {
            return a.score > b.score || (a.score == b.score && a.tie < b.tie);
        };
        const auto same = std::find_if(m_found.begin(), m_found.end(),
                                       [&](const Found &g) { return sameOutfit(g.outfit, m_outfit); });
        if (same != m_found.end()) {
            if (!better(f, *same))
                return;
            m_found.erase(same);
        } else if (full() && !better(f, m_found.back())) {
            return;
        }
        f.outfit = m_outfit;
        f.totals = *totals;
        m_found.insert(std::upper_bound(m_found.begin(), m_found.end(), f, better), f);
        if (int(m_found.size()) > t.count)
            m_found.pop_back();
        m_best = full() ? m_found.back().score : kNoScore;
    }

    void descend(int k)
    {
        if (k == kSlotCount) {
            leaf();
            return;
        }
        const int slot = m_order[size_t(k)];
        const auto &list = m_lists[size_t(slot)];
        const int otherRing = slot == 0 ? 1 : 0;
        const Choice *ring = isRingSlot(slot) ? m_outfit[size_t(otherRing)] : nullptr;
        m_depth = k + 1;
        // What the priced bound of every choice here shares.
        long double pricedRest = 0;
        if (m_priced) {
            pricedRest = m_partialHigh + m_restPriced[size_t(k) + 1]
                + setGain(m_counts, m_pricedLossPrefix, kNoPricedPiece, k + 1, kAnySet,
                          m_pricedRingShortfall[size_t(k) + 1]);
            for (int dim : m_pricedDims)
                pricedRest += m_price[size_t(dim)] * (*m_limits[size_t(dim)] - m_partialLow[size_t(dim)]);
        }
        constexpr qint64 kAnyTie = std::numeric_limits<qint64>::min();
        for (size_t i = 0; i < list.size() && !m_cancelled; ++i) {
            const Choice &c = list[i];
            m_position[size_t(k)] = int(i);
            if ((++m_nodes & 4095) == 0)
                report();
            // The choices come best first: by priced value when priced, else by score.
            if (m_prune
                && cannotEnter(m_priced ? capOf(pricedRest + pricedValue(c))
                                        : m_partialHigh + c.high + m_restMaxHigh[size_t(k) + 1] + m_bonusCap,
                               kAnyTie))
                break;
            if (ring && c.name >= 0 && c.name == ring->name && !ringTwice(c.name))
                continue;
            bool fits = true;
            for (int dim = 0; fits && dim < kDimCount; ++dim)
                fits = !m_prune || !limited(dim)
                    || m_partialLow[size_t(dim)] + c.low[size_t(dim)] + m_restMinLow[size_t(k) + 1][size_t(dim)]
                        <= *m_limits[size_t(dim)];
            if (!fits || (m_prune && !boundsReachable(k, c)))
                continue;
            if (m_prune && full()) {
                const qint64 tieLow = t.tieDim < 0 ? 0
                                                   : m_partialLow[size_t(t.tieDim)] + c.low[size_t(t.tieDim)]
                        + m_restMinLow[size_t(k) + 1][size_t(t.tieDim)];
                std::optional<qint64> rest = m_restMaxHigh[size_t(k) + 1]
                    + setGain(m_counts, m_lossPrefix, kNoPiece, k + 1, c.set, m_ringShortfall[size_t(k) + 1]);
                for (int dim = 0; dim < kDimCount; ++dim) {
                    if (!limited(dim))
                        continue;
                    const qint64 slack = *m_limits[size_t(dim)] - m_partialLow[size_t(dim)] - c.low[size_t(dim)]
                        - m_restMinLow[size_t(k) + 1][size_t(dim)];
                    const std::optional<qint64> within = budgetHigh(k + 1, dim, slack);
                    if (!within) {
                        rest = std::nullopt;
                        break;
                    }
                    rest = std::min(*rest, *within + m_bonusCap);
                }
                if (!rest || cannotEnter(m_partialHigh + c.high + *rest, tieLow))
                    continue;
                if (m_priced) {
                    long double priced = m_restPriced[size_t(k) + 1]
                        + setGain(m_counts, m_pricedLossPrefix, kNoPricedPiece, k + 1, c.set,
                                  m_pricedRingShortfall[size_t(k) + 1]);
                    for (int dim : m_pricedDims)
                        priced += m_price[size_t(dim)]
                            * (*m_limits[size_t(dim)] - m_partialLow[size_t(dim)] - c.low[size_t(dim)]);
                    if (cannotEnter(capOf(m_partialHigh + c.high + priced), tieLow))
                        continue;
                }
            }
            wear(slot, c, +1);
            descend(k + 1);
            wear(slot, c, -1);
            m_depth = k + 1;
        }
    }

    // Whether both ring slots may wear the same ring.
    bool ringTwice(int name) const
    {
        return !d.goal.distinctRings && (!d.goal.onlyOwned || d.ownedOfName[size_t(name)] >= 2);
    }

    // Puts a choice on (sign +1) or takes it off (-1), with what it adds.
    void wear(int slot, const Choice &c, int sign)
    {
        m_outfit[size_t(slot)] = sign > 0 ? &c : nullptr;
        m_partialHigh += sign * c.high;
        for (int dim = 0; dim < kDimCount; ++dim)
            m_partialLow[size_t(dim)] += sign * c.low[size_t(dim)];
        m_counts[size_t(c.set)] += sign;
        if (!m_prune)
            return;
        for (int dim : m_leastDims)
            m_partialTop[size_t(dim)] += sign * dimTop(c, dim);
        for (int p : m_boundedParameters) {
            const double v = value(c, kFirstParameterAddend + p);
            m_partialParamLow[size_t(p)] += sign * clampContribution(std::floor(v));
            m_partialParamHigh[size_t(p)] += sign * clampContribution(std::ceil(v));
        }
        if (m_levelMin) {
            // The level only grows: what was worn before is kept to take it back.
            if (sign > 0) {
                m_levelBefore[size_t(slot)] = m_partialLevel;
                m_partialLevel = std::max(m_partialLevel, levelHigh(c));
            } else {
                m_partialLevel = m_levelBefore[size_t(slot)];
            }
        }
    }

    const std::atomic<bool> *m_cancel;
    const OutfitOptimizer::Progress &m_progress;
    const Deadline m_deadline;
    bool m_timedOut = false;

    Outfit m_outfit{};
    qint64 m_partialHigh = 0;
    std::array<qint64, kDimCount> m_partialLow{};
    std::array<int, kMaxSetNumber + 1> m_counts{};
    std::array<qint64, kSlotCount> m_levelBefore{};
    std::array<int, kSlotCount> m_position{};
    int m_depth = 0;
    quint64 m_nodes = 0;
    bool m_cancelled = false;

    qint64 m_best = kNoScore; // the least score among the best found, once they are as many as asked
    std::vector<Found> m_found;
};

// The goal's own task, for `count` outfits.
SearchTask countTask(const Snapshot &d, int count)
{
    SearchTask task = d.task;
    task.count = count;
    return task;
}

} // namespace

std::optional<Optimum> OutfitOptimizer::solve(const std::atomic<bool> *cancel, const Progress &progress,
                                              Method method) const
{
    std::vector<Optimum> found = solveTop(1, cancel, progress, method);
    if (found.empty())
        return std::nullopt;
    return found.front();
}

std::vector<Optimum> OutfitOptimizer::solveTop(int count, const std::atomic<bool> *cancel, const Progress &progress,
                                               Method method) const
{
    const SearchTask task = countTask(*m_data, std::max(1, count));
    Search search(*m_data, task, method, cancel, progress);
    std::vector<Optimum> found = search.run();
    if (progress && !found.empty())
        progress(1.0);
    return found;
}

OutfitOptimizer::Outcome OutfitOptimizer::solveUntil(std::chrono::steady_clock::time_point deadline) const
{
    const Progress unheard;
    Search search(*m_data, m_data->task, Method::BranchAndBound, nullptr, unheard, deadline);
    Outcome outcome;
    std::vector<Optimum> found = search.run();
    if (!found.empty())
        outcome.best = found.front();
    outcome.proven = search.finished();
    return outcome;
}

std::optional<OutfitOptimizer::Range> OutfitOptimizer::range(int result, const std::atomic<bool> *cancel,
                                                             const Progress &progress, bool *cancelled) const
{
    const Snapshot &d = *m_data;
    bool stopped = false;
    // The best outfit of a task with nothing to score but feasibility or one result.
    const auto best = [&](const SearchTask &task, double from, double to) -> std::optional<Optimum> {
        const Progress part = [&](double share) {
            if (progress)
                progress(from + (to - from) * share);
        };
        Search search(d, task, Method::BranchAndBound, cancel, part);
        std::vector<Optimum> found = search.run();
        stopped = stopped || search.cancelled();
        return found.empty() ? std::nullopt : std::optional(found.front());
    };
    SearchTask plain = d.task;
    plain.weights.fill(0);
    plain.atLeast[size_t(result)].reset();
    plain.atMost[size_t(result)].reset();
    const auto finish = [&](std::optional<Range> r) {
        if (cancelled)
            *cancelled = stopped;
        return stopped ? std::nullopt : r;
    };
    if (!isLevelResult(result)) {
        const int p = parameterOfResult(result);
        std::optional<Optimum> most, least;
        for (const qint64 sign : {1, -1}) {
            SearchTask task = plain;
            if (p >= 0)
                task.weights[size_t(p)] = sign;
            else
                task.dimWeights[size_t(dimOfResult(result))] = sign;
            (sign > 0 ? most : least) = best(task, sign > 0 ? 0 : 0.5, sign > 0 ? 0.5 : 1);
            if (stopped || !(sign > 0 ? most : least))
                return finish(std::nullopt);
        }
        return finish(
            Range{resultValue(result, least->totals, least->cost), resultValue(result, most->totals, most->cost)});
    }
    // The required level is the highest of the levels worn: each level the
    // items require is tried in turn, the highest first for the most.
    QSet<qint64> candidates;
    if (d.start)
        candidates.insert((*d.start)[RequiredLevel]);
    for (const auto &names : d.slotNames)
        for (qint32 name : names)
            if (const auto whole = guarded([&] {
                    return qint64(conv::wholeNumber(
                        d.items[size_t(name < 0 ? d.emptyRecord : d.recordOfName[size_t(name)])].rules.level()));
                }))
                candidates.insert(*whole);
    std::vector<qint64> levels(candidates.begin(), candidates.end());
    std::sort(levels.begin(), levels.end());
    Range r;
    bool any = false;
    for (size_t i = 0; i < levels.size() && !any && !stopped; ++i) {
        SearchTask task = plain;
        auto &most = task.atMost[size_t(result)];
        most = most ? std::min(*most, levels[i]) : levels[i];
        const double share = double(i) / double(2 * levels.size());
        if (const auto found = best(task, share, share))
            r.least = resultValue(result, found->totals, found->cost), any = true;
    }
    if (!any)
        return finish(std::nullopt);
    for (size_t i = levels.size(); i-- > 0 && !stopped;) {
        SearchTask task = plain;
        auto &least = task.atLeast[size_t(result)];
        least = least ? std::max(*least, levels[i]) : levels[i];
        const double share = 0.5 + double(levels.size() - i) / double(2 * levels.size());
        if (const auto found = best(task, share, share)) {
            r.most = resultValue(result, found->totals, found->cost);
            break;
        }
    }
    return finish(r);
}

std::optional<std::vector<Optimum>> OutfitOptimizer::frontier(int resource, const std::atomic<bool> *cancel,
                                                              const Progress &progress, Method method) const
{
    const Snapshot &d = *m_data;
    SearchTask task = d.task;
    task.tieDim = resource;
    const int result = resultOfDim(resource);
    // From the best outfit down: each next point is the best that costs less
    // than the last, and of equal scores the cheapest.
    std::vector<Optimum> points;
    const Progress unheard;
    while (true) {
        Search search(d, task, method, cancel, unheard);
        std::vector<Optimum> found = search.run();
        if (search.cancelled())
            return std::nullopt;
        if (found.empty())
            break;
        const qint64 cost = found.front().cost[size_t(resource)];
        points.push_back(found.front());
        task.atMost[size_t(result)] = cost - 1;
        if (progress && points.front().cost[size_t(resource)] > 0)
            progress(1 - double(std::max<qint64>(0, cost)) / double(points.front().cost[size_t(resource)]));
    }
    std::reverse(points.begin(), points.end());
    if (progress)
        progress(1.0);
    return points;
}
