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
    // NaN, infinities and magnitudes above kMaxWeight are rejected before scaling, so the product
    // with kWeightScale stays well inside qint64. Example: 1.5 × 10000 gives 15000, and 0.00004
    // rounds to 0.
    if (!std::isfinite(weight) || std::fabs(weight) > kMaxWeight)
        throw AppError(u"A weight must lie between -%1 and %1"_s.arg(kMaxWeight));
    return std::llround(weight * double(kWeightScale));
}

// Each weight pairs with the total offset by kFirstParameter. Example: weights {20000, 10000} on
// totals {3, 4} give 100000, which is a score of 10 once divided by kWeightScale.
qint64 scaledScore(const Totals &totals, const std::array<qint64, kParameterCount> &weights)
{
    qint64 score = 0;
    for (int p = 0; p < kParameterCount; ++p)
        score += weights[size_t(p)] * totals[size_t(kFirstParameter + p)];
    return score;
}

bool meetsLimits(const Totals &totals, const OptimizerGoal &goal)
{
    // An absent limit accepts any value. A present limit is inclusive, so a total equal to it
    // passes.
    const auto within = [](qint64 value, const std::optional<qint64> &limit) { return !limit || value <= *limit; };
    for (int r = 0; r < kResourceCount; ++r)
        if (!within(totals[size_t(kFirstResource + r)], goal.price[size_t(r)]))
            return false;
    return within(totals[RequiredLevel], goal.level) && within(totals[PricePerBattle], goal.perBattle)
        && within(totals[AmmoPoints], goal.ammo);
}

// Data is allocated before read() fills it from the catalogue. With Reading::InSteps, the item
// rows stay unread until the caller drives readStep().
OutfitOptimizer::OutfitOptimizer(Catalogue &catalogue, const SlotItems &worn, const BaseParameters &base,
                                 const OptimizerGoal &goal, Reading reading)
    : m_data(std::make_unique<Data>())
{
    m_data->read(catalogue, worn, base, goal);
    if (reading == Reading::Whole)
        readStep(std::numeric_limits<int>::max());
}

// Reads in slices of at most kSlice rows. It stops once `rows` are read, the table is exhausted or
// there is no table. Example: rows = 10000 reads 4096, 4096, then 1808.
bool OutfitOptimizer::readStep(int rows)
{
    Data &d = *m_data;
    // Slices of a few thousand rows keep what a slice collects small.
    constexpr int kSlice = 4096;
    for (int done = 0; d.table && d.nextRow < d.table->RecordCount() && done < rows; done += kSlice)
        d.readRows(std::min(kSlice, rows - done));
    // This is also true when there is no table, since readShare() then reports 1.
    return readShare() >= 1;
}

double OutfitOptimizer::readShare() const
{
    const Data &d = *m_data;
    // A missing or empty table counts as fully read, which also avoids dividing by zero.
    if (!d.table || d.table->RecordCount() == 0)
        return 1;
    return double(d.nextRow) / double(d.table->RecordCount());
}

OutfitOptimizer::~OutfitOptimizer() = default;

double OutfitOptimizer::outfitCount() const
{
    // The product of each slot's number of choices, kept as a double so large catalogues cannot
    // overflow. A slot with no choices makes it 0. Example: 10, 20 and 5 choices give 1000.
    double count = 1;
    for (const auto &slotChoices : m_data->slotNames)
        count *= double(slotChoices.size());
    return count;
}

// --- the search

namespace {

// Depth-first search over the slots, the choices of each slot best first,
// pruned by upper bounds on the score and lower bounds on the limited
// quantities; every complete outfit that could beat the best so far is
// evaluated exactly.
class Search : private SearchBounds {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    // Pruning is on only for BranchAndBound; Exhaustive walks every outfit. The progress callback
    // is held by reference, so it must outlive the Search.
    Search(const Snapshot &data, OutfitOptimizer::Method method, const std::atomic<bool> *cancel,
           const OutfitOptimizer::Progress &progress, Deadline deadline = {})
        : SearchBounds(data, method == OutfitOptimizer::Method::BranchAndBound)
        , m_cancel(cancel)
        , m_progress(progress)
        , m_deadline(deadline)
    {}

    // Whether the search ran to its end, so that its outfit is the best there is.
    bool finished() const { return !m_cancelled; }

    // Without a possible outfit or start totals there is nothing to search. prepare() builds the
    // per-slot choice lists, and an empty list means no outfit can be formed.
    std::optional<Optimum> run()
    {
        if (!d.possible || !d.start)
            return std::nullopt;
        m_partialHigh = scaledScore(*d.start, d.weights); // the base parameters count in every score
        // This first report gives share 0 and notices a cancel or deadline that has already
        // passed. prepare() still runs, and the check below then returns nothing.
        report();
        prepare();
        if (m_cancelled || std::any_of(m_lists.begin(), m_lists.end(), [](const auto &l) { return l.empty(); }))
            return std::nullopt;
        // If the search timed out, the best outfit found so far is still returned. A plain cancel
        // discards it.
        descend(0);
        // Past the deadline the best outfit so far counts; a cancelled search gives none.
        if ((m_cancelled && !m_timedOut) || m_best == kNoScore)
            return std::nullopt;
        Optimum o;
        // Every entry of m_bestOutfit was set by a completed leaf. A negative name index means the
        // slot stays empty.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const int name = m_bestOutfit[size_t(slot)]->name;
            o.slots[size_t(slot)] = name < 0 ? kEmptySlot : d.names[name];
        }
        o.scaledScore = m_best;
        o.totals = m_bestTotals;
        return o;
    }

private:
    // The deadline sets both flags, so run() can tell a timeout from a cancel.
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
        // Example: at depth 2 with lists of 4 and 5 choices and positions 1 and 2, share = 1/4 +
        // (1/4)(2/5) = 0.35.
        double share = 0, width = 1;
        for (int k = 0; k < m_depth; ++k) {
            const double n = double(m_lists[size_t(m_order[size_t(k)])].size());
            share += width * double(m_position[size_t(k)]) / n;
            width /= n;
        }
        return share;
    }

    void leaf()
    {
        // An outfit whose evaluation fails yields no totals and is skipped, as is any outfit
        // breaking the goal's limits.
        const std::optional<Totals> totals = d.evaluate(m_outfit);
        if (!totals || !meetsLimits(*totals, d.goal))
            return;
        const qint64 score = scaledScore(*totals, d.weights);
        // The strict comparison keeps the first of equally scored outfits in search order, so the
        // same input gives the same answer.
        if (m_best == kNoScore || score > m_best) {
            m_best = score;
            m_bestOutfit = m_outfit;
            m_bestTotals = *totals;
        }
    }

    // For each choice at depth k, the partial sums are updated, the search recurses, and the
    // updates are undone in reverse. This leaves the state unchanged for the next choice.
    void descend(int k)
    {
        if (k == kSlotCount) {
            leaf();
            return;
        }
        const int slot = m_order[size_t(k)];
        const auto &list = m_lists[size_t(slot)];
        // The partner of slot 0 is 1, and of any other slot is 0. The value is used only when the
        // slot is a ring slot and the partner is already filled.
        const int otherRing = slot == 0 ? 1 : 0;
        const bool checkRings = d.goal.distinctRings && isRingSlot(slot) && m_outfit[size_t(otherRing)];
        // Recursion deepens m_depth, so it is restored after each child returns.
        m_depth = k + 1;
        // What the priced bound of every choice here shares.
        long double pricedRest = 0;
        // This is the part of the priced bound common to all choices here: the partial score, the
        // best priced rest, the set gain, and each priced quantity's price times the budget still
        // unused.
        if (m_priced) {
            pricedRest = m_partialHigh + m_restPriced[size_t(k) + 1]
                + setGain(m_counts, m_pricedLossPrefix, kNoPricedPiece, k + 1, kAnySet,
                          m_pricedRingShortfall[size_t(k) + 1]);
            for (int dim : m_pricedDims)
                pricedRest += m_price[size_t(dim)] * (*d.limits[size_t(dim)] - m_partialLow[size_t(dim)]);
        }
        for (size_t i = 0; i < list.size() && !m_cancelled; ++i) {
            const Choice &c = list[i];
            m_position[size_t(k)] = int(i);
            // The mask makes report() run once every 4096 nodes.
            if ((++m_nodes & 4095) == 0)
                report();
            // A bound that fails here fails for every later choice as well, so the loop stops
            // instead of skipping.
            if (m_prune && m_best != kNoScore) {
                // The choices come best first: by priced value when priced, else by score.
                if (m_priced ? pricedRest + pricedValue(c) <= m_best + 0.5L
                             : m_partialHigh + c.high + m_restMaxHigh[size_t(k) + 1] + m_bonusCap <= m_best)
                    break;
            }
            // An empty choice has a negative name and never clashes with the other ring.
            if (checkRings && c.name >= 0 && c.name == m_outfit[size_t(otherRing)]->name)
                continue;
            // The partial lows, plus this choice, plus the least the remaining slots add, must
            // stay within each limit. Without pruning, every choice passes here and leaf() checks
            // the limits.
            bool fits = true;
            for (int dim = 0; fits && dim < kDimCount; ++dim)
                fits = !m_prune || !d.dimLimited(dim)
                    || m_partialLow[size_t(dim)] + c.low[size_t(dim)] + m_restMinLow[size_t(k) + 1][size_t(dim)]
                        <= *d.limits[size_t(dim)];
            if (!fits)
                continue;
            // This tightens the bound for this choice's set. For each limited quantity, it takes
            // the best score the rest can reach within the slack left, plus the bonus cap, and
            // keeps the smallest result.
            if (m_prune && m_best != kNoScore) {
                std::optional<qint64> rest = m_restMaxHigh[size_t(k) + 1]
                    + setGain(m_counts, m_lossPrefix, kNoPiece, k + 1, c.set, m_ringShortfall[size_t(k) + 1]);
                for (int dim = 0; dim < kDimCount; ++dim) {
                    if (!d.dimLimited(dim))
                        continue;
                    const qint64 slack = *d.limits[size_t(dim)] - m_partialLow[size_t(dim)] - c.low[size_t(dim)]
                        - m_restMinLow[size_t(k) + 1][size_t(dim)];
                    const std::optional<qint64> within = budgetHigh(k + 1, dim, slack);
                    // No result means the remaining slots cannot stay within this slack at all.
                    if (!within) {
                        rest = std::nullopt;
                        break;
                    }
                    rest = std::min(*rest, *within + m_bonusCap);
                }
                if (!rest || m_partialHigh + c.high + *rest <= m_best)
                    continue;
                if (m_priced) {
                    long double priced = m_restPriced[size_t(k) + 1]
                        + setGain(m_counts, m_pricedLossPrefix, kNoPricedPiece, k + 1, c.set,
                                  m_pricedRingShortfall[size_t(k) + 1]);
                    for (int dim : m_pricedDims)
                        priced += m_price[size_t(dim)]
                            * (*d.limits[size_t(dim)] - m_partialLow[size_t(dim)] - c.low[size_t(dim)]);
                    // Scores are whole: a bound within half a unit of the best cannot beat it.
                    if (m_partialHigh + c.high + priced <= m_best + 0.5L)
                        continue;
                }
            }
            m_outfit[size_t(slot)] = &c;
            m_partialHigh += c.high;
            for (int dim = 0; dim < kDimCount; ++dim)
                m_partialLow[size_t(dim)] += c.low[size_t(dim)];
            // The per-set piece counts feed setGain() for deeper bounds.
            ++m_counts[size_t(c.set)];
            descend(k + 1);
            --m_counts[size_t(c.set)];
            for (int dim = 0; dim < kDimCount; ++dim)
                m_partialLow[size_t(dim)] -= c.low[size_t(dim)];
            m_partialHigh -= c.high;
            m_outfit[size_t(slot)] = nullptr;
            m_depth = k + 1;
        }
    }

    const std::atomic<bool> *m_cancel;
    const OutfitOptimizer::Progress &m_progress;
    const Deadline m_deadline;
    bool m_timedOut = false;

    // Pointers into m_lists, one per slot, null while the slot is unfilled.
    Outfit m_outfit{};
    qint64 m_partialHigh = 0;
    std::array<qint64, kDimCount> m_partialLow{};
    std::array<int, kMaxSetNumber + 1> m_counts{};
    // The index of the current choice at each depth, read by share().
    std::array<int, kSlotCount> m_position{};
    int m_depth = 0;
    quint64 m_nodes = 0;
    bool m_cancelled = false;

    qint64 m_best = kNoScore;
    Outfit m_bestOutfit{};
    Totals m_bestTotals{};
};

} // namespace

// A fresh Search per call lets this const method run repeatedly. Progress reaches 1.0 only when an
// outfit is found.
std::optional<Optimum> OutfitOptimizer::solve(const std::atomic<bool> *cancel, const Progress &progress,
                                              Method method) const
{
    Search search(*m_data, method, cancel, progress);
    std::optional<Optimum> found = search.run();
    if (progress && found)
        progress(1.0);
    return found;
}

OutfitOptimizer::Outcome OutfitOptimizer::solveUntil(std::chrono::steady_clock::time_point deadline) const
{
    // A local empty Progress outlives the Search that holds it by reference.
    const Progress unheard;
    Search search(*m_data, Method::BranchAndBound, nullptr, unheard, deadline);
    Outcome outcome;
    outcome.best = search.run();
    // This is false after a timeout, when a better outfit may still exist.
    outcome.proven = search.finished();
    return outcome;
}
