// SPDX-License-Identifier: MIT
#include "optimizer/SearchBounds.h"

#include <cmath>

namespace outfitsearch {

using rules::SetRecord;

namespace {

// prefix[n]: the least the slots from depth k on give up to wear n pieces of
// the set, the sum of their n smallest own losses; `none` where they cannot.
template<typename Score, typename OwnLoss, typename Prefix>
void sumLeastLosses(const OwnLoss &ownLoss, int k, int set, Score none, Prefix &prefix)
{
    std::vector<Score> losses;
    for (int j = k; j < kSlotCount; ++j)
        losses.push_back(ownLoss[size_t(j)][size_t(set)]);
    std::sort(losses.begin(), losses.end());
    prefix[0] = 0;
    for (size_t i = 0; i < losses.size(); ++i)
        prefix[i + 1] = prefix[i] >= none || losses[i] >= none ? none : prefix[i] + losses[i];
}

} // namespace

// Whether the overflow of a total is out of the question for every outfit.
bool SearchBounds::overflowImpossible() const
{
    std::array<double, kAddendCount> reach{};
    long double perBattleReach = 0;
    for (const auto &names : d.slotNames) {
        std::array<double, kAddendCount> most{};
        long double mostPerBattle = 0;
        for (qint32 name : names) {
            const Choice c = bare(name);
            for (int a = 0; a < kAddendCount; ++a)
                most[size_t(a)] = std::max(most[size_t(a)], std::fabs(value(c, a)));
            mostPerBattle = std::max(mostPerBattle, std::fabs(raw(c, kPerBattleDim)));
        }
        for (int a = 0; a < kAddendCount; ++a)
            reach[size_t(a)] += most[size_t(a)] + 1;
        perBattleReach += mostPerBattle + 1;
    }
    double bonusReach = 0;
    for (const SetRecord &s : d.sets)
        if (const auto *bonus = bonusOf(s))
            for (double b : *bonus)
                bonusReach = std::max(bonusReach, std::fabs(b) + 1);
    const double safe = std::numeric_limits<qint32>::max() / 2.0;
    for (int p = 0; p < kSpinnerCount; ++p)
        reach[size_t(kFirstParameterAddend + p)] += std::abs(d.base.spinners[size_t(p)]);
    for (int a = 0; a < kAddendCount; ++a)
        if (reach[size_t(a)] + (a >= kFirstParameterAddend && a < kAmmoAddend ? bonusReach + 200 : 0) >= safe)
            return false;
    return perBattleReach < safe;
}

// Drops the choices of a slot that another choice of the same set beats
// or equals in the score and in every limited quantity: totals only grow
// with what is added, so swapping it in never loses. With "different
// rings", a ring stays unless two others beat it.
void SearchBounds::dropDominated(int slot)
{
    std::vector<Choice> &list = m_lists[size_t(slot)];
    const int needed = isRingSlot(slot) && d.goal.distinctRings ? 2 : 1;
    constexpr size_t kCompared = 256; // comparing with fewer kept choices only keeps more
    std::array<std::vector<size_t>, kMaxSetNumber + 1> keptOfSet;
    std::vector<Choice> kept;
    for (const Choice &b : list) {
        std::vector<size_t> &same = keptOfSet[size_t(b.set)];
        int dominators = 0;
        for (size_t i = 0; i < same.size() && i < kCompared && dominators < needed; ++i) {
            const Choice &a = kept[same[i]];
            bool dominates = betterParameters(a, b);
            for (int dim = 0; dominates && dim < kDimCount; ++dim)
                dominates = !d.dimLimited(dim) || raw(a, dim) <= raw(b, dim);
            dominators += dominates;
        }
        if (dominators >= needed)
            continue;
        same.push_back(kept.size());
        kept.push_back(b);
    }
    list = std::move(kept);
}

void SearchBounds::prepare()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        m_order[size_t(slot)] = slot;
    bool dominance = false;
    if (m_prune) {
        m_wholeParameters = true;
        for (const auto &names : d.slotNames)
            for (qint32 name : names)
                for (int p = 0; p < kParameterCount; ++p) {
                    const double v = value(bare(name), kFirstParameterAddend + p);
                    m_wholeParameters = m_wholeParameters && v == std::trunc(v);
                }
        for (const SetRecord &s : d.sets)
            if (const auto *bonus = bonusOf(s))
                for (double b : *bonus)
                    m_wholeParameters = m_wholeParameters && b == std::trunc(b);
        dominance = overflowImpossible();
    }
    // Slot by slot, so that only one slot's choices are held whole.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        auto &list = m_lists[size_t(slot)];
        for (qint32 name : d.slotNames[size_t(slot)]) {
            const Choice c = d.choice(name);
            if (!m_prune || admissible(c))
                list.push_back(c);
        }
        if (!m_prune)
            continue;
        std::stable_sort(list.begin(), list.end(), [](const Choice &a, const Choice &b) { return a.high > b.high; });
        if (dominance)
            dropDominated(slot);
        list.shrink_to_fit();
    }
    if (!m_prune)
        return;

    std::stable_sort(m_order.begin(), m_order.end(),
                     [&](int a, int b) { return m_lists[size_t(a)].size() < m_lists[size_t(b)].size(); });
    for (int k = kSlotCount - 1; k >= 0; --k) {
        const auto &list = m_lists[size_t(m_order[size_t(k)])];
        qint64 most = std::numeric_limits<qint64>::min();
        std::array<qint64, kDimCount> least;
        least.fill(std::numeric_limits<qint64>::max());
        for (const Choice &c : list) {
            most = std::max(most, c.high);
            for (int dim = 0; dim < kDimCount; ++dim)
                least[size_t(dim)] = std::min(least[size_t(dim)], c.low[size_t(dim)]);
        }
        m_maxHigh[size_t(k)] = list.empty() ? 0 : most;
        m_minLow[size_t(k)] = least;
        m_restMaxHigh[size_t(k)] = m_restMaxHigh[size_t(k) + 1] + m_maxHigh[size_t(k)];
        for (int dim = 0; dim < kDimCount; ++dim)
            m_restMinLow[size_t(k)][size_t(dim)] = m_restMinLow[size_t(k) + 1][size_t(dim)]
                + (list.empty() ? 0 : least[size_t(dim)]);
        // Per limited quantity: the choices by that quantity, with the best score up to each.
        for (int dim = 0; dim < kDimCount; ++dim) {
            if (!d.dimLimited(dim))
                continue;
            auto &steps = m_budget[size_t(k)][size_t(dim)];
            for (const Choice &c : list)
                steps.push_back({c.low[size_t(dim)], c.high});
            std::sort(steps.begin(), steps.end());
            for (size_t i = 1; i < steps.size(); ++i)
                steps[i].second = std::max(steps[i].second, steps[i - 1].second);
        }
        std::array<qint64, kMaxSetNumber + 1> loss;
        loss.fill(kNoPiece);
        for (const Choice &c : list) // best first: the first piece of a set is its best
            if (loss[size_t(c.set)] == kNoPiece)
                loss[size_t(c.set)] = m_maxHigh[size_t(k)] - c.high;
        // The least the slots from depth k on give up to wear n pieces of a set.
        for (int s = 0; s <= kMaxSetNumber; ++s) {
            m_ownLoss[size_t(k)][size_t(s)] = loss[size_t(s)];
            sumLeastLosses(m_ownLoss, k, s, kNoPiece, m_lossPrefix[size_t(k)][size_t(s)]);
        }
    }
    // The set rows that can add to the score: each holds once enough pieces are worn.
    m_bonusCap = 0;
    for (int row = 0; row < int(d.sets.size()); ++row) {
        const SetRecord &s = d.sets[size_t(row)];
        const std::optional<double> pieces = pieceNumber(s);
        if (!s.setNumber || !pieces || *pieces > kSlotCount)
            continue;
        // The row applied is the one its name finds or the one after it.
        const int located = s.located;
        qint64 high = bonusHigh(d.sets[size_t(located)]).value_or(0);
        if (located + 1 < int(d.sets.size()))
            high = std::max(high, bonusHigh(d.sets[size_t(located) + 1]).value_or(0));
        if (high <= 0)
            continue;
        const int need = int(std::clamp<double>(std::ceil(*pieces), 0, kSlotCount));
        m_bonusRows.push_back({*s.setNumber, need, high});
        m_bonusCap = std::max(m_bonusCap, high);
    }
    spreadRingShortfall(ringShortfall([](const Choice &c) { return c.high; }), m_ringShortfall);
    chooseMultipliers();
}

// The limits priced in: for prices λ >= 0 of the limited quantities,
// the slots from depth k on score at most
//     Σ over slots of max (high - λ·low) + λ·(what the limits leave),
// whatever they wear within the limits. The prices are chosen once, for
// the whole outfit, by a subgradient descent on that bound.
void SearchBounds::chooseMultipliers()
{
    std::vector<int> dims;
    for (int dim = 0; dim < kDimCount; ++dim)
        if (d.dimLimited(dim))
            dims.push_back(dim);
    m_priced = false;
    if (dims.empty() || std::any_of(m_lists.begin(), m_lists.end(), [](const auto &l) { return l.empty(); }))
        return;
    // Far from the 64-bit significand's reach, so the bound's rounding stays far below one.
    constexpr long double kReach = 1e15L;
    for (const auto &list : m_lists)
        for (const Choice &c : list) {
            if (std::fabs(double(c.high)) > kReach)
                return;
            for (int dim : dims)
                if (std::fabs(double(c.low[size_t(dim)])) > kReach)
                    return;
        }
    using Prices = std::array<long double, kDimCount>;
    const auto bound = [&](const Prices &price, std::array<long double, kDimCount> *used) {
        long double sum = 0;
        if (used)
            used->fill(0);
        for (const auto &list : m_lists) {
            const Choice *best = nullptr;
            long double bestValue = 0;
            for (const Choice &c : list) {
                long double v = c.high;
                for (int dim : dims)
                    v -= price[size_t(dim)] * c.low[size_t(dim)];
                if (!best || v > bestValue) {
                    best = &c;
                    bestValue = v;
                }
            }
            sum += bestValue;
            if (used)
                for (int dim : dims)
                    (*used)[size_t(dim)] += best->low[size_t(dim)];
        }
        for (int dim : dims)
            sum += price[size_t(dim)] * *d.limits[size_t(dim)];
        return sum;
    };
    // Scales: a typical score per typical quantity.
    long double typicalHigh = 1;
    std::array<long double, kDimCount> typicalLow;
    typicalLow.fill(1);
    for (const auto &list : m_lists)
        for (const Choice &c : list) {
            typicalHigh = std::max<long double>(typicalHigh, std::fabs(double(c.high)));
            for (int dim : dims)
                typicalLow[size_t(dim)] = std::max<long double>(typicalLow[size_t(dim)],
                                                                std::fabs(double(c.low[size_t(dim)])));
        }
    Prices price{}, best{};
    long double bestBound = bound(price, nullptr);
    std::array<long double, kDimCount> used{};
    for (int step = 0; step < 80; ++step) {
        const long double value = bound(price, &used);
        if (value < bestBound) {
            bestBound = value;
            best = price;
        }
        for (int dim : dims) {
            // Overspent quantities get dearer, unspent ones cheaper.
            const long double excess = (used[size_t(dim)] - *d.limits[size_t(dim)]) / typicalLow[size_t(dim)];
            const long double rate = typicalHigh / typicalLow[size_t(dim)] / (4 + step);
            price[size_t(dim)] = std::max<long double>(0,
                                                       price[size_t(dim)]
                                                           + rate * std::clamp<long double>(excess, -2, 2));
        }
    }
    m_price = best;
    m_pricedDims = dims;
    // As for the unpriced bound: per depth, the best priced score, and
    // what wearing pieces of a set gives up of it.
    std::array<std::array<long double, kMaxSetNumber + 1>, kSlotCount> ownLoss;
    for (int k = kSlotCount - 1; k >= 0; --k) {
        long double most = 0;
        bool any = false;
        std::array<std::optional<long double>, kMaxSetNumber + 1> bestOfSet;
        for (const Choice &c : m_lists[size_t(m_order[size_t(k)])]) {
            long double v = c.high;
            for (int dim : dims)
                v -= m_price[size_t(dim)] * c.low[size_t(dim)];
            most = any ? std::max(most, v) : v;
            any = true;
            auto &ofSet = bestOfSet[size_t(c.set)];
            ofSet = ofSet ? std::max(*ofSet, v) : v;
        }
        m_restPriced[size_t(k)] = m_restPriced[size_t(k) + 1] + most;
        for (int set = 0; set <= kMaxSetNumber; ++set) {
            ownLoss[size_t(k)][size_t(set)] = bestOfSet[size_t(set)] ? most - *bestOfSet[size_t(set)] : kNoPricedPiece;
            sumLeastLosses(ownLoss, k, set, kNoPricedPiece, m_pricedLossPrefix[size_t(k)][size_t(set)]);
        }
    }
    spreadRingShortfall(ringShortfall([this](const Choice &c) { return pricedValue(c); }), m_pricedRingShortfall);
    // Best priced first, so that a search stops at the first choice whose priced bound fails.
    for (auto &list : m_lists)
        std::stable_sort(list.begin(), list.end(),
                         [&](const Choice &a, const Choice &b) { return pricedValue(a) > pricedValue(b); });
    m_priced = true;
}

} // namespace outfitsearch
