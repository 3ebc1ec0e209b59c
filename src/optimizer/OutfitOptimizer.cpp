// SPDX-License-Identifier: MIT
#include "optimizer/OutfitOptimizer.h"

#include "catalogue/AppError.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace {

using rules::kAddendCount;
using rules::kAmmoAddend;
using rules::kFirstParameterAddend;

// The limited quantities besides the level: the seven prices, the price per
// battle and the ammunition points.
constexpr int kDimCount = kResourceCount + 2;
constexpr int kPerBattleDim = kResourceCount;
constexpr int kAmmoDim = kResourceCount + 1;

constexpr qint64 kNoScore = std::numeric_limits<qint64>::min();
// The score a slot gives up to wear a piece of a set it has none of.
constexpr qint64 kNoPiece = std::numeric_limits<qint64>::max();
// Totals are 32-bit: a limit beyond this reach is as good as none (or unmeetable).
constexpr qint64 kLimitReach = qint64(1) << 40;
// A value added to a 32-bit total this far from 0 always overflows.
constexpr double kAlwaysOverflows = 4294967296.0;

// A 32-bit total's bounds, whatever is added: contributions beyond them overflow.
qint64 clampContribution(double v)
{
    return qint64(std::clamp(v, -kAlwaysOverflows, kAlwaysOverflows));
}

template<typename Read> auto guarded(Read &&read) -> std::optional<decltype(read())>
{
    try {
        return read();
    } catch (const AppError &) {
        return std::nullopt;
    }
}

} // namespace

// What the search keeps of the catalogue.
namespace outfitsearch {

// One row of the item table: what the recalculation reads, and whether each
// of its passes reads the row without error.
struct ItemRecord {
    rules::ItemRecord rules;
    bool itemOk = false; // the item pass adds it without error, whatever the totals
    bool countOk = false; // the set-and-level pass counts it without error
};

// The bonus of a set row, when its seven parameters read.
const std::array<double, kParameterCount> *bonusOf(const rules::SetRecord &s)
{
    return s.bonusFailure.step >= kParameterCount ? &s.bonus : nullptr;
}

// The piece count of a set row as a number, when it compares with worn counts.
std::optional<double> pieceNumber(const rules::SetRecord &s)
{
    if (!s.pieceCount || s.pieceCount->kind() == Value::Kind::Null)
        return std::nullopt;
    return guarded([&] { return conv::numberForArithmetic(*s.pieceCount); });
}

// A choice for one slot: an item (by name) or the empty slot.
struct Choice {
    int name = -1; // into names; -1 for the empty slot
    int record = -1; // into items; the empty slot's record for the empty slot
    int set = 0;
    qint64 high = 0; // upper bound of its share of the score
    std::array<qint64, kDimCount> low{}; // lower bounds of its share of each limited quantity
};

} // namespace outfitsearch

using namespace outfitsearch;
using rules::SetRecord;

struct OutfitOptimizer::Data {
    BaseParameters base;
    std::optional<Totals> start; // the totals before the first item, nullopt when the base cannot be read
    std::array<qint64, kParameterCount> weights{};
    OptimizerGoal goal;
    std::array<std::optional<qint64>, kDimCount> limits{};
    bool possible = true; // false when every outfit's evaluation fails

    QStringList names;
    std::vector<qint32> recordOfName;
    // One index a name: rows of the same name and a kept slot's item are one
    // item, so that "different rings" can tell them apart by index.
    QHash<QString, qint32> indexOfName;
    std::vector<ItemRecord> items;
    int emptyRecord = -1;
    std::vector<SetRecord> sets;
    rules::SetRows setRows{0, [this](int row) -> const SetRecord & { return sets[size_t(row)]; }};
    // Each slot's choices in catalogue order: names, -1 for the empty slot.
    std::array<std::vector<qint32>, kSlotCount> slotNames;

    // Reading the item table, a slice at a time.
    Dataset *table = nullptr;
    std::optional<rules::RecordReader> reader;
    QSet<QString> excluded;
    std::vector<qint32> recordOfRow; // -1 for a row not read yet
    int nextRow = 0;

    std::optional<Totals> evaluate(const std::array<const Choice *, kSlotCount> &outfit) const;
    qint64 choiceHigh(const ItemRecord &r) const;
    double add(const ItemRecord &r, int addend) const { return r.rules.addend(addend); }
    long double perBattle(const ItemRecord &r) const
    {
        return r.itemOk ? rules::pricePerBattleIncrement(r.rules.gold(), r.rules.durability()) : 0;
    }
    long double raw(const ItemRecord &r, int dim) const
    {
        return dim == kPerBattleDim ? perBattle(r) : add(r, dim == kAmmoDim ? kAmmoAddend : dim);
    }
    Choice choice(int name) const;
    // The index of a name whose lookup landed on `row`; `isNew` tells whether it was made now.
    qint32 nameIndex(const QString &name, int row, bool &isNew);
    int recordAt(int row);
    void readItem(ItemRecord &r, int row);
    void readRows(int count);
    bool dimLimited(int dim) const { return limits[size_t(dim)].has_value(); }
};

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

bool meetsLimits(const Totals &totals, const OptimizerGoal &goal)
{
    const auto within = [](qint64 value, const std::optional<qint64> &limit) { return !limit || value <= *limit; };
    for (int r = 0; r < kResourceCount; ++r)
        if (!within(totals[size_t(kFirstResource + r)], goal.price[size_t(r)]))
            return false;
    return within(totals[RequiredLevel], goal.level) && within(totals[PricePerBattle], goal.perBattle)
        && within(totals[AmmoPoints], goal.ammo);
}

// --- reading the catalogue

namespace {

std::vector<SetRecord> readSets(Dataset &sets)
{
    std::vector<SetRecord> out;
    rules::RecordReader reader(sets);
    const int count = sets.RecordCount();
    // The walk through the rows leaves the table where it always has.
    sets.First();
    for (int row = 0; row < count; ++row, sets.Next())
        out.push_back(reader.set(row));
    for (SetRecord &s : out)
        if (s.name && guarded([&] { return sets.Locate(column::Name, *s.name); }).value_or(false))
            s.located = sets.currentRow();
    return out;
}

} // namespace

void OutfitOptimizer::Data::readItem(ItemRecord &r, int row)
{
    r.rules = reader->item(row);
    const rules::ItemRecord &item = r.rules;
    r.itemOk = item.itemPassReadable() == rules::Failure::kNone
        && guarded([&] { return rules::pricePerBattleIncrement(item.gold(), item.durability()); }).has_value();
    r.countOk = item.countPassReadable() == rules::Failure::kNone
        && guarded([&] { return conv::lessThan(0, item.level()); }).has_value();
}

// Each row is read once, at the row a name's lookup lands on.
int OutfitOptimizer::Data::recordAt(int row)
{
    if (recordOfRow.empty())
        recordOfRow.assign(size_t(std::max(1, table->RecordCount())), -1);
    qint32 &record = recordOfRow[size_t(row)];
    if (record < 0) {
        items.emplace_back();
        readItem(items.back(), row);
        record = qint32(items.size()) - 1;
    }
    return record;
}

// The chooser's list of each kind holds the rows whose kind is that text
// exactly; a name found there is looked up once, for both ring slots alike.
void OutfitOptimizer::Data::readRows(int count)
{
    Dataset &rows = *table;
    const int end = int(std::min(qint64(rows.RecordCount()), qint64(nextRow) + count));
    // Lookups move the current row, so the slice is walked to first.
    rows.First();
    for (int row = 0; row < nextRow; ++row)
        rows.Next();
    std::vector<std::pair<QString, int>> found;
    for (int row = nextRow; row < end; ++row, rows.Next()) {
        const auto kind = guarded([&] { return conv::textForm(rows.GetFieldValue(column::Kind)); });
        const auto name = guarded([&] { return conv::textForm(rows.GetFieldValue(column::Name)); });
        const auto slotOfKind = kind ? std::find(kSlotKinds.begin(), kSlotKinds.end(), *kind) : kSlotKinds.end();
        if (slotOfKind != kSlotKinds.end() && name && *name != kEmptySlot && !excluded.contains(*name))
            found.emplace_back(*name, int(slotOfKind - kSlotKinds.begin()));
    }
    nextRow = end;
    for (const auto &entry : found) {
        // Named apart: a lambda may not capture a structured binding in every compiler we build with.
        const QString &name = entry.first;
        const int kindSlot = entry.second;
        if (!guarded([&] { return rows.Locate(column::Name, name); }).value_or(false))
            continue;
        bool isNew = false;
        const qint32 index = nameIndex(name, rows.currentRow(), isNew);
        for (int slot = 0; slot < kSlotCount; ++slot) {
            std::vector<qint32> &list = slotNames[size_t(slot)];
            if (!goal.keep[size_t(slot)] && kSlotKinds[size_t(slot)] == kSlotKinds[size_t(kindSlot)]
                && (isNew || std::find(list.begin(), list.end(), index) == list.end()))
                list.push_back(index);
        }
    }
}

qint32 OutfitOptimizer::Data::nameIndex(const QString &name, int row, bool &isNew)
{
    const auto known = indexOfName.constFind(name);
    isNew = known == indexOfName.cend();
    if (!isNew)
        return *known;
    const auto index = qint32(names.size());
    names << name;
    recordOfName.push_back(recordAt(row));
    indexOfName.insert(name, index);
    return index;
}

OutfitOptimizer::OutfitOptimizer(Catalogue &catalogue, const SlotItems &worn, const BaseParameters &base,
                                 const OptimizerGoal &goal, Reading reading)
    : m_data(std::make_unique<Data>())
{
    Data &d = *m_data;
    d.base = base;
    d.goal = goal;
    for (int p = 0; p < kParameterCount; ++p)
        d.weights[size_t(p)] = scaledWeight(goal.weights[size_t(p)]);
    for (int r = 0; r < kResourceCount; ++r)
        d.limits[size_t(r)] = goal.price[size_t(r)];
    d.limits[kPerBattleDim] = goal.perBattle;
    d.limits[kAmmoDim] = goal.ammo;
    for (auto &limit : d.limits)
        if (limit)
            limit = std::clamp(*limit, -kLimitReach, kLimitReach);

    d.start = guarded([&] { return rules::startTotals(base); });

    Dataset &items = catalogue.ADOTable1;
    if (!items.isOpen() || !catalogue.ADOTable2.isOpen()) {
        d.possible = false;
        return;
    }
    d.sets = readSets(catalogue.ADOTable2);
    d.setRows.count = int(d.sets.size());
    d.table = &items;
    d.reader.emplace(items);
    d.excluded = QSet<QString>(goal.exclude.begin(), goal.exclude.end());
    items.First();
    if (!items.Locate(column::Name, kEmptySlot))
        items.First();
    d.emptyRecord = d.recordAt(items.currentRow());
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const QString &name = goal.keep[size_t(slot)] ? worn[size_t(slot)] : kEmptySlot;
        if (name == kEmptySlot) {
            d.slotNames[size_t(slot)].push_back(-1);
        } else if (guarded([&] { return items.Locate(column::Name, name); }).value_or(false)) {
            bool isNew = false;
            d.slotNames[size_t(slot)].push_back(d.nameIndex(name, items.currentRow(), isNew));
        } else {
            d.possible = false; // a kept item the catalogue lacks: every evaluation fails
        }
    }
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

Choice OutfitOptimizer::Data::choice(int name) const
{
    Choice c;
    c.name = name;
    c.record = name < 0 ? emptyRecord : recordOfName[size_t(name)];
    const ItemRecord &r = items[size_t(c.record)];
    c.set = r.rules.setNumber();
    if (name >= 0) {
        c.high = choiceHigh(r);
        for (int dim = 0; dim < kDimCount; ++dim)
            c.low[size_t(dim)] = clampContribution(std::floor(double(raw(r, dim))));
    }
    return c;
}

OutfitOptimizer::~OutfitOptimizer() = default;

qint64 OutfitOptimizer::Data::choiceHigh(const ItemRecord &r) const
{
    qint64 high = 0;
    for (int p = 0; p < kParameterCount; ++p) {
        const double v = add(r, kFirstParameterAddend + p);
        const qint64 w = weights[size_t(p)];
        high += std::max(w * clampContribution(std::floor(v)), w * clampContribution(std::ceil(v)));
    }
    return high;
}

double OutfitOptimizer::outfitCount() const
{
    double count = 1;
    for (const auto &slotChoices : m_data->slotNames)
        count *= double(slotChoices.size());
    return count;
}

// --- the exact evaluation

// The recalculation after the pictures on the copied rows: the totals, or
// nullopt where it would raise an error.
std::optional<Totals> OutfitOptimizer::Data::evaluate(const std::array<const Choice *, kSlotCount> &outfit) const
{
    if (!start)
        return std::nullopt;
    Totals t = *start;
    try {
        for (const Choice *c : outfit)
            if (c->name >= 0)
                rules::addItem(t, items[size_t(c->record)].rules, nullptr);
        for (const Choice *c : outfit)
            rules::countItem(t, items[size_t(c->record)].rules);
        rules::SetDetection detection;
        rules::detectSet(t, setRows, nullptr, detection);
    } catch (const AppError &) {
        return std::nullopt;
    }
    return t;
}

// --- the search

namespace {

using Outfit = std::array<const Choice *, kSlotCount>;

bool isRingSlot(int slot)
{
    return slot == 0 || slot == 1;
}

// Depth-first search over the slots, the choices of each slot best first,
// pruned by upper bounds on the score and lower bounds on the limited
// quantities; every complete outfit that could beat the best so far is
// evaluated exactly.
class Search {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;
    Search(const OutfitOptimizer::Data &data, OutfitOptimizer::Method method, const std::atomic<bool> *cancel,
           const OutfitOptimizer::Progress &progress, Deadline deadline = {})
        : d(data)
        , m_prune(method == OutfitOptimizer::Method::BranchAndBound)
        , m_cancel(cancel)
        , m_progress(progress)
        , m_deadline(deadline)
    {}

    // Whether the search ran to its end, so that its outfit is the best there is.
    bool finished() const { return !m_cancelled; }

    std::optional<Optimum> run()
    {
        if (!d.possible || !d.start)
            return std::nullopt;
        m_partialHigh = scaledScore(*d.start, d.weights); // the base parameters count in every score
        report();
        prepare();
        if (m_cancelled || std::any_of(m_lists.begin(), m_lists.end(), [](const auto &l) { return l.empty(); }))
            return std::nullopt;
        descend(0);
        // Past the deadline the best outfit so far counts; a cancelled search gives none.
        if ((m_cancelled && !m_timedOut) || m_best == kNoScore)
            return std::nullopt;
        Optimum o;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const int name = m_bestOutfit[size_t(slot)]->name;
            o.slots[size_t(slot)] = name < 0 ? kEmptySlot : d.names[name];
        }
        o.scaledScore = m_best;
        o.totals = m_bestTotals;
        return o;
    }

private:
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
        // The required level only grows, to the rounded level of each row it falls short of.
        if (!d.goal.level)
            return true;
        const Value &level = r.rules.level();
        if (const auto whole = guarded([&] { return conv::wholeNumber(level); }))
            return *whole <= *d.goal.level;
        return !conv::lessThan(0, level);
    }

    std::optional<qint64> bonusHigh(const SetRecord &s) const
    {
        const auto *bonus = bonusOf(s);
        if (!bonus)
            return std::nullopt;
        qint64 high = 0;
        for (int p = 0; p < kParameterCount; ++p) {
            const double b = (*bonus)[size_t(p)];
            const qint64 w = d.weights[size_t(p)];
            high += std::max(w * clampContribution(std::floor(b)), w * clampContribution(std::ceil(b)));
        }
        return high;
    }

    // Whether the overflow of a total is out of the question for every outfit.
    bool overflowImpossible() const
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

    // Whether the parameters alone make `a` at least as good as `b` in every outfit.
    bool betterParameters(const Choice &a, const Choice &b) const
    {
        if (m_wholeParameters)
            return a.high >= b.high;
        for (int p = 0; p < kParameterCount; ++p) {
            const qint64 w = d.weights[size_t(p)];
            const double va = value(a, kFirstParameterAddend + p), vb = value(b, kFirstParameterAddend + p);
            if ((w > 0 && va < vb) || (w < 0 && va > vb))
                return false;
        }
        return true;
    }

    // Drops the choices of a slot that another choice of the same set beats
    // or equals in the score and in every limited quantity: totals only grow
    // with what is added, so swapping it in never loses. With "different
    // rings", a ring stays unless two others beat it.
    void dropDominated(int slot)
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

    // A choice with only what names it, for reading its values.
    Choice bare(qint32 name) const
    {
        Choice c;
        c.name = name;
        c.record = name < 0 ? d.emptyRecord : d.recordOfName[size_t(name)];
        return c;
    }

    void prepare()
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
            std::stable_sort(list.begin(), list.end(),
                             [](const Choice &a, const Choice &b) { return a.high > b.high; });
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
                std::vector<qint64> losses;
                for (int j = k; j < kSlotCount; ++j)
                    losses.push_back(m_ownLoss[size_t(j)][size_t(s)]);
                std::sort(losses.begin(), losses.end());
                auto &prefix = m_lossPrefix[size_t(k)][size_t(s)];
                prefix[0] = 0;
                for (size_t i = 0; i < losses.size(); ++i)
                    prefix[i + 1] = prefix[i] == kNoPiece || losses[i] == kNoPiece ? kNoPiece : prefix[i] + losses[i];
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
        chooseMultipliers();
    }

    // The limits priced in: for prices λ >= 0 of the limited quantities,
    // the slots from depth k on score at most
    //     Σ over slots of max (high - λ·low) + λ·(what the limits leave),
    // whatever they wear within the limits. The prices are chosen once, for
    // the whole outfit, by a subgradient descent on that bound.
    void chooseMultipliers()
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
                ownLoss[size_t(k)][size_t(set)] = bestOfSet[size_t(set)] ? most - *bestOfSet[size_t(set)]
                                                                         : kNoPricedPiece;
                std::vector<long double> losses;
                for (int j = k; j < kSlotCount; ++j)
                    losses.push_back(ownLoss[size_t(j)][size_t(set)]);
                std::sort(losses.begin(), losses.end());
                auto &prefix = m_pricedLossPrefix[size_t(k)][size_t(set)];
                prefix[0] = 0;
                for (size_t i = 0; i < losses.size(); ++i)
                    prefix[i + 1] = prefix[i] >= kNoPricedPiece || losses[i] >= kNoPricedPiece ? kNoPricedPiece
                                                                                               : prefix[i] + losses[i];
            }
        }
        // Best priced first, so that a search stops at the first choice whose priced bound fails.
        for (auto &list : m_lists)
            std::stable_sort(list.begin(), list.end(),
                             [&](const Choice &a, const Choice &b) { return pricedValue(a) > pricedValue(b); });
        m_priced = true;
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
    // n pieces of a set (`none` where they cannot).
    static constexpr int kAnySet = -1;
    template<typename Score, typename LossPrefix>
    Score setGain(const LossPrefix &lossPrefix, Score none, int k, int extraSet) const
    {
        Score gain = 0;
        const int remaining = kSlotCount - k;
        for (const BonusRow &row : m_bonusRows) {
            const int have = m_counts[size_t(row.set)] + (extraSet == kAnySet || row.set == extraSet);
            const int need = std::max(0, row.need - have);
            if (need > remaining)
                continue;
            const Score loss = k < kSlotCount ? lossPrefix[size_t(k)][size_t(row.set)][size_t(need)] : 0;
            if (loss < none)
                gain = std::max(gain, Score(row.high) - loss);
        }
        return gain;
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

    void leaf()
    {
        const std::optional<Totals> totals = d.evaluate(m_outfit);
        if (!totals || !meetsLimits(*totals, d.goal))
            return;
        const qint64 score = scaledScore(*totals, d.weights);
        if (m_best == kNoScore || score > m_best) {
            m_best = score;
            m_bestOutfit = m_outfit;
            m_bestTotals = *totals;
        }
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
        const bool checkRings = d.goal.distinctRings && isRingSlot(slot) && m_outfit[size_t(otherRing)];
        m_depth = k + 1;
        // What the priced bound of every choice here shares.
        long double pricedRest = 0;
        if (m_priced) {
            pricedRest = m_partialHigh + m_restPriced[size_t(k) + 1]
                + setGain(m_pricedLossPrefix, kNoPricedPiece, k + 1, kAnySet);
            for (int dim : m_pricedDims)
                pricedRest += m_price[size_t(dim)] * (*d.limits[size_t(dim)] - m_partialLow[size_t(dim)]);
        }
        for (size_t i = 0; i < list.size() && !m_cancelled; ++i) {
            const Choice &c = list[i];
            m_position[size_t(k)] = int(i);
            if ((++m_nodes & 4095) == 0)
                report();
            if (m_prune && m_best != kNoScore) {
                // The choices come best first: by priced value when priced, else by score.
                if (m_priced ? pricedRest + pricedValue(c) <= m_best + 0.5L
                             : m_partialHigh + c.high + m_restMaxHigh[size_t(k) + 1] + m_bonusCap <= m_best)
                    break;
            }
            if (checkRings && c.name >= 0 && c.name == m_outfit[size_t(otherRing)]->name)
                continue;
            bool fits = true;
            for (int dim = 0; fits && dim < kDimCount; ++dim)
                fits = !m_prune || !d.dimLimited(dim)
                    || m_partialLow[size_t(dim)] + c.low[size_t(dim)] + m_restMinLow[size_t(k) + 1][size_t(dim)]
                        <= *d.limits[size_t(dim)];
            if (!fits)
                continue;
            if (m_prune && m_best != kNoScore) {
                std::optional<qint64> rest = m_restMaxHigh[size_t(k) + 1]
                    + setGain(m_lossPrefix, kNoPiece, k + 1, c.set);
                for (int dim = 0; dim < kDimCount; ++dim) {
                    if (!d.dimLimited(dim))
                        continue;
                    const qint64 slack = *d.limits[size_t(dim)] - m_partialLow[size_t(dim)] - c.low[size_t(dim)]
                        - m_restMinLow[size_t(k) + 1][size_t(dim)];
                    const std::optional<qint64> within = budgetHigh(k + 1, dim, slack);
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
                        + setGain(m_pricedLossPrefix, kNoPricedPiece, k + 1, c.set);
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

    struct BonusRow {
        int set;
        int need;
        qint64 high;
    };

    const OutfitOptimizer::Data &d;
    const bool m_prune;
    const std::atomic<bool> *m_cancel;
    const OutfitOptimizer::Progress &m_progress;
    const Deadline m_deadline;
    bool m_timedOut = false;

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

    Outfit m_outfit{};
    qint64 m_partialHigh = 0;
    std::array<qint64, kDimCount> m_partialLow{};
    std::array<int, kMaxSetNumber + 1> m_counts{};
    std::array<int, kSlotCount> m_position{};
    int m_depth = 0;
    quint64 m_nodes = 0;
    bool m_cancelled = false;

    qint64 m_best = kNoScore;
    Outfit m_bestOutfit{};
    Totals m_bestTotals{};
};

} // namespace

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
    const Progress unheard;
    Search search(*m_data, Method::BranchAndBound, nullptr, unheard, deadline);
    Outcome outcome;
    outcome.best = search.run();
    outcome.proven = search.finished();
    return outcome;
}
