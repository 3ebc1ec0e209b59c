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

// The whole number a level reads as, when it reads as one.
std::optional<qint64> wholeLevel(const Value &level)
{
    return guarded([&] { return qint64(conv::wholeNumber(level)); });
}

} // namespace

SearchBounds::SearchBounds(const Snapshot &data, const SearchTask &task, bool prune) : d(data), t(task), m_prune(prune)
{
    for (int r = 0; r < results::kCount; ++r) {
        const int dim = dimOfResult(r);
        if (dim >= 0)
            m_limits[size_t(dim)] = t.atMost[size_t(r)];
        if (dim >= 0 && t.atLeast[size_t(r)])
            m_leastDims.push_back(dim);
        const int p = parameterOfResult(r);
        if (p >= 0 && (t.atLeast[size_t(r)] || t.atMost[size_t(r)]))
            m_boundedParameters.push_back(p);
        if (isLevelResult(r)) {
            m_levelMax = t.atMost[size_t(r)];
            m_levelMin = t.atLeast[size_t(r)];
        }
    }
    // The quantity that breaks ties is bounded, however loosely, so that its least is tracked.
    if (t.tieDim >= 0 && !limited(t.tieDim))
        m_limits[size_t(t.tieDim)] = kLimitReach;
}

Choice SearchBounds::make(qint32 name) const
{
    Choice c = d.choice(name);
    if (name < 0)
        return c;
    c.high = d.choiceHigh(d.items[size_t(c.record)], t.weights);
    for (int dim = 0; dim < kDimCount; ++dim) {
        const qint64 w = t.dimWeights[size_t(dim)];
        if (w != 0)
            c.high += std::max(w * c.low[size_t(dim)], w * dimTop(c, dim));
    }
    return c;
}

qint64 SearchBounds::dimTop(const Choice &c, int dim) const
{
    if (c.name < 0)
        return 0;
    const qint64 top = clampContribution(std::ceil(double(raw(c, dim))));
    if (dim >= kResourceCount)
        return top;
    const int owned = d.ownedOfName[size_t(c.name)];
    if (owned >= m_occurrences[size_t(c.name)])
        return 0;
    return owned > 0 ? std::max<qint64>(0, top) : top;
}

long double SearchBounds::rawLow(const Choice &c, int dim) const
{
    const long double v = raw(c, dim);
    return dim < kResourceCount && c.name >= 0 && d.ownedOfName[size_t(c.name)] > 0 ? std::min<long double>(0, v) : v;
}

long double SearchBounds::rawHigh(const Choice &c, int dim) const
{
    const long double v = raw(c, dim);
    if (dim >= kResourceCount || c.name < 0)
        return v;
    const int owned = d.ownedOfName[size_t(c.name)];
    if (owned >= m_occurrences[size_t(c.name)])
        return 0;
    return owned > 0 ? std::max<long double>(0, v) : v;
}

qint64 SearchBounds::levelHigh(const Choice &c) const
{
    return wholeLevel(d.items[size_t(c.record)].rules.level()).value_or(kLimitReach);
}

bool SearchBounds::boundsReachable(int k, const Choice &c) const
{
    for (int dim : m_leastDims)
        if (m_partialTop[size_t(dim)] + dimTop(c, dim) + m_restMaxTop[size_t(k) + 1][size_t(dim)]
            < *t.atLeast[size_t(resultOfDim(dim))])
            return false;
    for (int p : m_boundedParameters) {
        const int result = resultOfParameter(p);
        const double v = value(c, kFirstParameterAddend + p);
        const auto &least = t.atLeast[size_t(result)];
        const auto &most = t.atMost[size_t(result)];
        if (least
            && m_partialParamHigh[size_t(p)] + clampContribution(std::ceil(v))
                    + m_restParamHigh[size_t(k) + 1][size_t(p)] + m_bonusHigh[size_t(p)]
                < *least)
            return false;
        if (most
            && m_partialParamLow[size_t(p)] + clampContribution(std::floor(v))
                    + m_restParamLow[size_t(k) + 1][size_t(p)] + m_bonusLow[size_t(p)]
                > *most)
            return false;
    }
    return !m_levelMin || std::max({m_partialLevel, levelHigh(c), m_restLevelHigh[size_t(k) + 1]}) >= *m_levelMin;
}

void SearchBounds::appendStanding(const Choice &c, Standing &standing) const
{
    const auto both = [&](long double atWorst, long double atBest) {
        standing.atWorst.push_back(atWorst);
        standing.atBest.push_back(atBest);
    };
    if (m_wholeParameters)
        both(c.high, c.high);
    for (int p = 0; p < kParameterCount; ++p) {
        const qint64 w = m_wholeParameters ? 0 : t.weights[size_t(p)];
        const int result = resultOfParameter(p);
        const long double v = value(c, kFirstParameterAddend + p);
        if (w > 0 || t.atLeast[size_t(result)])
            both(v, v);
        if (w < 0 || t.atMost[size_t(result)])
            both(-v, -v);
    }
    for (int dim = 0; dim < kDimCount; ++dim) {
        const qint64 w = t.dimWeights[size_t(dim)];
        if (limited(dim) || w < 0)
            both(-rawHigh(c, dim), -rawLow(c, dim));
        if (w > 0 || t.atLeast[size_t(resultOfDim(dim))])
            both(rawLow(c, dim), rawHigh(c, dim));
    }
    if (m_levelMin) {
        // A level that reads as no whole number neither replaces nor gives way.
        constexpr long double kFar = std::numeric_limits<long double>::infinity();
        const auto level = wholeLevel(d.items[size_t(c.record)].rules.level());
        both(level ? (long double)(*level) : -kFar, level ? (long double)(*level) : kFar);
    }
}

// Whether the overflow of a total is out of the question for every outfit.
bool SearchBounds::overflowImpossible() const
{
    std::array<double, kAddendCount> reach{};
    long double perBattleReach = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        for (int a = 0; a < kAddendCount; ++a)
            reach[size_t(a)] += d.slotReach[size_t(slot)][size_t(a)] + 1;
        perBattleReach += d.slotPerBattleReach[size_t(slot)] + 1;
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
// with what is added, so swapping it in never loses. For the best n
// outfits a choice stays unless n others beat it, one more for a ring when
// the other ring slot may not wear the same ring.
void SearchBounds::dropDominated(int slot)
{
    std::vector<Choice> &list = m_lists[size_t(slot)];
    const int needed = t.count + (isRingSlot(slot) && (d.goal.distinctRings || d.goal.onlyOwned) ? 1 : 0);
    constexpr size_t kCompared = 256; // comparing with fewer kept choices only keeps more
    // Read once a choice, as one row of a table: comparisons then only read numbers.
    Standing standing;
    for (const Choice &c : list)
        appendStanding(c, standing);
    const size_t width = list.empty() ? 0 : standing.atWorst.size() / list.size();
    const auto dominates = [&](size_t a, size_t b) {
        const long double *worst = standing.atWorst.data() + a * width;
        const long double *best = standing.atBest.data() + b * width;
        for (size_t i = 0; i < width; ++i)
            if (!(worst[i] >= best[i]))
                return false;
        return true;
    };
    std::array<std::vector<size_t>, kMaxSetNumber + 1> keptOfSet;
    std::vector<Choice> kept;
    for (size_t b = 0; b < list.size(); ++b) {
        std::vector<size_t> &same = keptOfSet[size_t(list[b].set)];
        int dominators = 0;
        for (size_t i = 0; i < same.size() && i < kCompared && dominators < needed; ++i)
            dominators += dominates(same[i], b);
        if (dominators >= needed)
            continue;
        same.push_back(b);
        kept.push_back(list[b]);
    }
    list = std::move(kept);
}

void SearchBounds::prepare()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        m_order[size_t(slot)] = slot;
    m_occurrences.assign(size_t(d.names.size()), 0);
    for (const auto &names : d.slotNames)
        for (qint32 name : names)
            if (name >= 0)
                ++m_occurrences[size_t(name)];
    bool dominance = false;
    if (m_prune) {
        m_wholeParameters = std::all_of(t.dimWeights.begin(), t.dimWeights.end(), [](qint64 w) { return w == 0; });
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
        m_slot = slot;
        for (qint32 name : d.slotNames[size_t(slot)]) {
            const Choice c = make(name);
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
        restBounds(k, list);
        for (int dim = 0; dim < kDimCount; ++dim)
            m_restMinLow[size_t(k)][size_t(dim)] = m_restMinLow[size_t(k) + 1][size_t(dim)]
                + (list.empty() ? 0 : least[size_t(dim)]);
        // Per limited quantity: the choices by that quantity, with the best score up to each.
        for (int dim = 0; dim < kDimCount; ++dim) {
            if (!limited(dim))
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
    for (const SetRecord &s : d.sets)
        if (const auto *bonus = bonusOf(s))
            for (int p = 0; p < kParameterCount; ++p) {
                const double b = (*bonus)[size_t(p)];
                m_bonusLow[size_t(p)] = std::min(m_bonusLow[size_t(p)], clampContribution(std::floor(b)));
                m_bonusHigh[size_t(p)] = std::max(m_bonusHigh[size_t(p)], clampContribution(std::ceil(b)));
            }
    // The set rows that can add to the score: each holds once enough pieces are worn.
    m_bonusCap = 0;
    for (int row = 0; row < int(d.sets.size()); ++row) {
        const SetRecord &s = d.sets[size_t(row)];
        const std::optional<double> pieces = pieceNumber(s);
        if (!s.setNumber || !pieces || *pieces > kSlotCount)
            continue;
        // The row applied is the one its name finds or the next tier, by the
        // number of pieces worn: one bound row for each number of pieces that
        // raises the bonus above what fewer pieces give.
        const int need = int(std::clamp<double>(std::ceil(*pieces), 0, kSlotCount));
        qint64 fewer = 0;
        for (int worn = need; worn <= kSlotCount; ++worn) {
            const auto high = guarded([&] {
                int row = 0;
                return bonusHigh(d.sets[size_t(rules::bonusRow(d.setRows, s.located, worn, row))]);
            });
            if (!high || !*high || **high <= fewer)
                continue;
            fewer = **high;
            m_bonusRows.push_back({*s.setNumber, worn, fewer});
            m_bonusCap = std::max(m_bonusCap, fewer);
        }
    }
    spreadRingShortfall(ringShortfall([](const Choice &c) { return c.high; }), m_ringShortfall);
    chooseMultipliers();
}

// From depth k on: the most the slots add to each quantity, the least and
// the most to each parameter, the highest level they require.
void SearchBounds::restBounds(int k, const std::vector<Choice> &list)
{
    std::array<qint64, kDimCount> top;
    top.fill(std::numeric_limits<qint64>::min());
    std::array<qint64, kParameterCount> low, high;
    low.fill(std::numeric_limits<qint64>::max());
    high.fill(std::numeric_limits<qint64>::min());
    qint64 level = std::numeric_limits<qint64>::min();
    for (const Choice &c : list) {
        for (int dim : m_leastDims)
            top[size_t(dim)] = std::max(top[size_t(dim)], dimTop(c, dim));
        for (int p : m_boundedParameters) {
            const double v = value(c, kFirstParameterAddend + p);
            low[size_t(p)] = std::min(low[size_t(p)], clampContribution(std::floor(v)));
            high[size_t(p)] = std::max(high[size_t(p)], clampContribution(std::ceil(v)));
        }
        if (m_levelMin)
            level = std::max(level, levelHigh(c));
    }
    if (list.empty())
        return; // no outfit at all: the search does not start
    for (int dim : m_leastDims)
        m_restMaxTop[size_t(k)][size_t(dim)] = m_restMaxTop[size_t(k) + 1][size_t(dim)] + top[size_t(dim)];
    for (int p : m_boundedParameters) {
        m_restParamLow[size_t(k)][size_t(p)] = m_restParamLow[size_t(k) + 1][size_t(p)] + low[size_t(p)];
        m_restParamHigh[size_t(k)][size_t(p)] = m_restParamHigh[size_t(k) + 1][size_t(p)] + high[size_t(p)];
    }
    m_restLevelHigh[size_t(k)] = std::max(m_restLevelHigh[size_t(k) + 1], level);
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
        if (limited(dim))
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
            sum += price[size_t(dim)] * *m_limits[size_t(dim)];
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
            const long double excess = (used[size_t(dim)] - *m_limits[size_t(dim)]) / typicalLow[size_t(dim)];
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
