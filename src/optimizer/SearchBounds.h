// SPDX-License-Identifier: MIT
#pragma once

#include "optimizer/OptimizerSnapshot.h"

namespace outfitsearch {

// The bounds the search prunes by: each slot's choices, ordered best first
// and without those another choice beats, and by depth the most the slots
// from there on can score and the least they add to each limited quantity,
// with the set bonus and the limits priced in. Exact: a bound never cuts an
// outfit that could beat the best found.
class SearchBounds {
protected:
    using SetCounts = std::array<int, vocab::kMaxSetNumber + 1>;

    SearchBounds(const Snapshot &data, const SearchTask &task, bool prune);

    bool limited(int dim) const { return m_limits[size_t(dim)].has_value(); }
    // A choice with its share of the score bounded for this task.
    Choice make(qint32 name) const;
    // Bounds on what a choice adds to a quantity: for a price, of the items to buy.
    qint64 dimTop(const Choice &c, int dim) const;
    long double rawLow(const Choice &c, int dim) const;
    long double rawHigh(const Choice &c, int dim) const;
    // The level a choice raises the required level to at most.
    qint64 levelHigh(const Choice &c) const;
    // Whether the quantities bounded from below may still reach their bounds,
    // with `c` added to what is worn and the best of the slots from depth k on.
    bool boundsReachable(int k, const Choice &c) const;

    // Whether the overflow of a total is out of the question for every outfit.
    bool overflowImpossible() const;
    // Drops the choices of a slot that another choice of the same set beats
    // or equals in the score and in every limited quantity: totals only grow
    // with what is added, so swapping it in never loses. With "different
    // rings", a ring stays unless two others beat it.
    void dropDominated(int slot);
    // Each slot's admissible choices, ordered and thinned, and the bounds by depth.
    void prepare();
    void restBounds(int k, const std::vector<Choice> &list);
    // The limits priced in: for prices λ >= 0 of the limited quantities,
    // the slots from depth k on score at most
    //     Σ over slots of max (high - λ·low) + λ·(what the limits leave),
    // whatever they wear within the limits. The prices are chosen once, for
    // the whole outfit, by a subgradient descent on that bound.
    void chooseMultipliers();

    // The value a choice adds in the item pass (the empty slot adds nothing).
    double value(const Choice &c, int addend) const
    {
        return c.name < 0 ? 0 : d.add(d.items[size_t(c.record)], addend);
    }
    long double raw(const Choice &c, int dim) const { return c.name < 0 ? 0 : d.raw(d.items[size_t(c.record)], dim); }

    bool admissible(const Choice &c) const
    {
        const ItemRecord &r = d.items[size_t(c.record)];
        if (!r.countOk || (c.name >= 0 && !r.itemOk))
            return false;
        if (d.goal.onlyOwned && c.name >= 0 && !d.goal.keep[size_t(m_slot)] && d.ownedOfName[size_t(c.name)] == 0)
            return false;
        // The required level only grows, to the rounded level of each row it falls short of.
        if (!m_levelMax)
            return true;
        const Value &level = r.rules.level();
        if (const auto whole = guarded([&] { return conv::wholeNumber(level); }))
            return *whole <= *m_levelMax;
        return !conv::lessThan(0, level);
    }

    std::optional<qint64> bonusHigh(const rules::SetRecord &s) const
    {
        const auto *bonus = bonusOf(s);
        if (!bonus)
            return std::nullopt;
        qint64 high = 0;
        for (int p = 0; p < kParameterCount; ++p) {
            const double b = (*bonus)[size_t(p)];
            const qint64 w = t.weights[size_t(p)];
            high += std::max(w * clampContribution(std::floor(b)), w * clampContribution(std::ceil(b)));
        }
        return high;
    }

    // Where a choice stands in everything the score and the bounds watch,
    // each larger for better: at worst, when it replaces another, and at
    // best, when another replaces it. `a` in place of `b` never loses when it
    // stands at worst no lower than `b` at best in every respect.
    struct Standing {
        std::vector<long double> atWorst;
        std::vector<long double> atBest;
    };
    void appendStanding(const Choice &c, Standing &standing) const;

    // A choice with only what names it, for reading its values.
    Choice bare(qint32 name) const
    {
        Choice c;
        c.name = name;
        c.record = name < 0 ? d.emptyRecord : d.recordOfName[size_t(name)];
        return c;
    }

    long double pricedValue(const Choice &c) const
    {
        long double v = c.high;
        for (int dim : m_pricedDims)
            v -= m_price[size_t(dim)] * c.low[size_t(dim)];
        return v;
    }

    // The most the set bonus can add beyond the best of the slots from depth
    // k on, for the pieces counted so far with one more piece of `extraSet`
    // (kAnySet: of each set at once), given what those slots give up to wear
    // n pieces of a set (`none` where they cannot) and what they give up in
    // any case (`shortfall`, then negative without a bonus).
    static constexpr int kAnySet = -1;
    template<typename Score, typename LossPrefix>
    Score setGain(const SetCounts &counts, const LossPrefix &lossPrefix, Score none, int k, int extraSet,
                  Score shortfall) const
    {
        Score gain = -shortfall;
        const int remaining = kSlotCount - k;
        for (const BonusRow &row : m_bonusRows) {
            const int have = counts[size_t(row.set)] + (extraSet == kAnySet || row.set == extraSet);
            const int need = std::max(0, row.need - have);
            if (need > remaining)
                continue;
            const Score loss = k < kSlotCount ? lossPrefix[size_t(k)][size_t(row.set)][size_t(need)] : 0;
            if (loss < none)
                gain = std::max(gain, Score(row.high) - std::max(loss, shortfall));
        }
        return gain;
    }

    // With "разные кольца" only one ring slot can wear the best ring: both
    // together rate at most the best pair of different rings, this much below
    // the sum of their bests.
    template<typename Rate> auto ringShortfall(const Rate &rate) const
    {
        using Score = decltype(rate(Choice()));
        if (!d.goal.distinctRings)
            return Score(0);
        std::array<std::array<const Choice *, 2>, 2> best{}; // the two best of each ring slot
        for (int slot : {0, 1})
            for (const Choice &c : m_lists[size_t(slot)]) {
                auto &top = best[size_t(slot)];
                if (!top[0] || rate(c) > rate(*top[0]))
                    top = {&c, top[0]};
                else if (!top[1] || rate(c) > rate(*top[1]))
                    top[1] = &c;
            }
        std::optional<Score> pair;
        for (const Choice *a : best[0])
            for (const Choice *b : best[1])
                if (a && b && (a->name < 0 || a->name != b->name))
                    pair = std::max(pair.value_or(rate(*a) + rate(*b)), rate(*a) + rate(*b));
        return pair ? rate(*best[0][0]) + rate(*best[1][0]) - *pair : Score(0);
    }
    // Sets a shortfall of the ring slots for each depth from which both lie ahead.
    template<typename Score> void spreadRingShortfall(Score shortfall, std::array<Score, kSlotCount + 1> &byDepth) const
    {
        byDepth.fill(0);
        for (int k = 0; k <= kSlotCount; ++k) {
            byDepth[size_t(k)] = shortfall;
            if (k == kSlotCount || isRingSlot(m_order[size_t(k)]))
                break;
        }
    }

    // The best the slots after depth k can score when each limited quantity
    // leaves `slack` beyond their least.
    std::optional<qint64> budgetHigh(int k, int dim, qint64 slack) const
    {
        qint64 sum = 0;
        for (int j = k; j < kSlotCount; ++j) {
            const auto &steps = m_budget[size_t(j)][size_t(dim)];
            const qint64 allowed = m_minLow[size_t(j)][size_t(dim)] + slack;
            const auto end = std::upper_bound(steps.begin(), steps.end(),
                                              std::pair(allowed, std::numeric_limits<qint64>::max()));
            if (end == steps.begin())
                return std::nullopt;
            sum += std::prev(end)->second;
        }
        return sum;
    }

    struct BonusRow {
        int set;
        int need;
        qint64 high;
    };

    const Snapshot &d;
    const SearchTask &t;
    const bool m_prune;
    std::array<std::optional<qint64>, kDimCount> m_limits{};
    std::optional<qint64> m_levelMax;
    std::optional<qint64> m_levelMin;
    int m_slot = 0; // the slot whose choices are being made
    std::vector<int> m_occurrences; // by name: how many slots may wear it
    // The bounds from below the search checks on the way, and from depth k
    // on the most the slots add to each quantity and parameter, and the
    // highest level they require.
    std::vector<int> m_leastDims;
    std::vector<int> m_boundedParameters;
    std::array<std::array<qint64, kDimCount>, kSlotCount + 1> m_restMaxTop{};
    std::array<std::array<qint64, kParameterCount>, kSlotCount + 1> m_restParamLow{};
    std::array<std::array<qint64, kParameterCount>, kSlotCount + 1> m_restParamHigh{};
    std::array<qint64, kSlotCount + 1> m_restLevelHigh{};
    std::array<qint64, kParameterCount> m_bonusLow{};
    std::array<qint64, kParameterCount> m_bonusHigh{};
    // What is worn so far adds at least/most; the level it requires at most.
    std::array<qint64, kDimCount> m_partialTop{};
    std::array<qint64, kParameterCount> m_partialParamLow{};
    std::array<qint64, kParameterCount> m_partialParamHigh{};
    qint64 m_partialLevel = 0;

    std::array<std::vector<Choice>, kSlotCount> m_lists;
    std::array<int, kSlotCount> m_order{};
    bool m_wholeParameters = false;
    // By depth: the best score and least quantities of that depth's slot, and from that depth on.
    std::array<qint64, kSlotCount> m_maxHigh{};
    std::array<std::array<qint64, kDimCount>, kSlotCount> m_minLow{};
    std::array<qint64, kSlotCount + 1> m_restMaxHigh{};
    std::array<std::array<qint64, kDimCount>, kSlotCount + 1> m_restMinLow{};
    std::array<std::array<std::vector<std::pair<qint64, qint64>>, kDimCount>, kSlotCount> m_budget;
    // By depth and set: the score the slot gives up to wear a piece of the
    // set, and the least the slots from that depth on give up to wear n pieces.
    std::array<std::array<qint64, kMaxSetNumber + 1>, kSlotCount> m_ownLoss{};
    std::array<std::array<std::array<qint64, kSlotCount + 1>, kMaxSetNumber + 1>, kSlotCount> m_lossPrefix{};
    std::vector<BonusRow> m_bonusRows;
    bool m_priced = false;
    std::vector<int> m_pricedDims;
    std::array<long double, kDimCount> m_price{};
    std::array<long double, kSlotCount + 1> m_restPriced{};
    static constexpr long double kNoPricedPiece = 1e30L;
    std::array<std::array<std::array<long double, kSlotCount + 1>, kMaxSetNumber + 1>, kSlotCount> m_pricedLossPrefix{};
    qint64 m_bonusCap = 0;
    // By depth: what the slots from there on give up because the rings differ.
    std::array<qint64, kSlotCount + 1> m_ringShortfall{};
    std::array<long double, kSlotCount + 1> m_pricedRingShortfall{};
};

} // namespace outfitsearch
