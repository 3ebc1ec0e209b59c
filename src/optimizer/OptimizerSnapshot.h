// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/AppError.h"
#include "evaluation/OutfitRules.h"
#include "optimizer/OutfitOptimizer.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <vector>

// What the search keeps of the catalogue: a snapshot of the rows each name's
// lookup lands on, as the recalculation's records, read on the catalogue's
// thread and then searched on any one thread.
namespace outfitsearch {

// The optimizer's own namespace speaks the vocabulary throughout.
using namespace vocab;
using rules::kAddendCount;
using rules::kAmmoAddend;
using rules::kFirstParameterAddend;

// The quantities the items add besides the parameters: the seven prices
// (of the items to buy), the price per battle, the ammunition points and the
// repair price.
constexpr int kDimCount = vocab::kResourceCount + 3;
constexpr int kPerBattleDim = vocab::kResourceCount;
constexpr int kAmmoDim = vocab::kResourceCount + 1;
constexpr int kRepairDim = vocab::kResourceCount + 2;

// Where each result lives in the search: one of those quantities, a
// parameter, or the required level (-1 where it is not that). Tables made
// once, since the search asks for every item it compares.
struct ResultPlaces {
    std::array<int, results::kCount> dimOfResult{};
    std::array<int, results::kCount> parameterOfResult{};
    std::array<int, kDimCount> resultOfDim{};
    std::array<int, vocab::kParameterCount> resultOfParameter{};
    int levelResult = -1;
};

constexpr int dimOfTotal(vocab::Total total)
{
    if (total >= vocab::kFirstResource && total < vocab::kFirstResource + vocab::kResourceCount)
        return total - vocab::kFirstResource;
    switch (total) {
    case vocab::PricePerBattle:
        return kPerBattleDim;
    case vocab::AmmoPoints:
        return kAmmoDim;
    case vocab::RepairPrice:
        return kRepairDim;
    default:
        return -1;
    }
}

inline constexpr ResultPlaces kResultPlaces = [] {
    ResultPlaces places;
    for (int r = 0; r < results::kCount; ++r) {
        const vocab::Total total = results::kResults[size_t(r)].total;
        const int dim = dimOfTotal(total);
        const int p = total >= vocab::kFirstParameter && total < vocab::kFirstParameter + vocab::kParameterCount
            ? total - vocab::kFirstParameter
            : -1;
        places.dimOfResult[size_t(r)] = dim;
        places.parameterOfResult[size_t(r)] = p;
        if (dim >= 0)
            places.resultOfDim[size_t(dim)] = r;
        if (p >= 0)
            places.resultOfParameter[size_t(p)] = r;
        if (total == vocab::RequiredLevel)
            places.levelResult = r;
    }
    return places;
}();

constexpr int dimOfResult(int result)
{
    return kResultPlaces.dimOfResult[size_t(result)];
}
constexpr int parameterOfResult(int result)
{
    return kResultPlaces.parameterOfResult[size_t(result)];
}
constexpr bool isLevelResult(int result)
{
    return result == kResultPlaces.levelResult;
}
constexpr int resultOfDim(int dim)
{
    return kResultPlaces.resultOfDim[size_t(dim)];
}
constexpr int resultOfParameter(int parameter)
{
    return kResultPlaces.resultOfParameter[size_t(parameter)];
}

constexpr qint64 kNoScore = std::numeric_limits<qint64>::min();
// The score a slot gives up to wear a piece of a set it has none of.
constexpr qint64 kNoPiece = std::numeric_limits<qint64>::max();
// Totals are 32-bit: a limit beyond this reach is as good as none (or unmeetable).
constexpr qint64 kLimitReach = qint64(1) << 40;
// A value added to a 32-bit total this far from 0 always overflows.
constexpr double kAlwaysOverflows = 4294967296.0;

// A 32-bit total's bounds, whatever is added: contributions beyond them overflow.
inline qint64 clampContribution(double v)
{
    return qint64(std::clamp(v, -kAlwaysOverflows, kAlwaysOverflows));
}

// What a reading gives, or nullopt where it raises.
template<typename Read> auto guarded(Read &&read) -> std::optional<decltype(read())>
{
    try {
        return read();
    } catch (const AppError &) {
        return std::nullopt;
    }
}

// One row of the item table: what the recalculation reads, and whether each
// of its passes reads the row without error.
struct ItemRecord {
    rules::ItemRecord rules;
    bool itemOk = false; // the item pass adds it without error, whatever the totals
    bool countOk = false; // the set-and-level pass counts it without error
};

// The bonus of a set row, when its seven parameters read.
const std::array<double, vocab::kParameterCount> *bonusOf(const rules::SetRecord &s);
// The piece count of a set row as a number, when it compares with worn counts.
std::optional<double> pieceNumber(const rules::SetRecord &s);

// A choice for one slot: an item (by name) or the empty slot.
struct Choice {
    int name = -1; // into names; -1 for the empty slot
    int record = -1; // into items; the empty slot's record for the empty slot
    int set = 0;
    qint64 high = 0; // upper bound of its share of the score
    std::array<qint64, kDimCount> low{}; // lower bounds of its share of each limited quantity
};

using Outfit = std::array<const Choice *, vocab::kSlotCount>;

inline bool isRingSlot(int slot)
{
    return slot == 0 || slot == 1;
}

// What one search maximizes, and the bounds its outfits must meet.
struct SearchTask {
    std::array<qint64, vocab::kParameterCount> weights{};
    std::array<qint64, kDimCount> dimWeights{};
    ResultBounds atLeast{};
    ResultBounds atMost{};
    int tieDim = -1; // of equally scoring outfits, the one with the least of this quantity wins
    int count = 1; // how many distinct outfits
};

struct Snapshot {
    BaseParameters base;
    std::optional<Totals> start; // the totals before the first item, nullopt when the base cannot be read
    OptimizerGoal goal;
    SearchTask task; // the goal's own search: its weights, its limits and bounds
    bool possible = true; // false when every outfit's evaluation fails
    QHash<QString, int> ownedCopies;

    QStringList names;
    std::vector<qint32> recordOfName;
    std::vector<int> ownedOfName; // the owned copies of each name
    std::vector<Choice> choiceOfName; // what every search starts from, read once a name
    // One index a name: rows of the same name and a kept slot's item are one
    // item, so that "different rings" can tell them apart by index.
    QHash<QString, qint32> indexOfName;
    std::vector<ItemRecord> items;
    int emptyRecord = -1;
    std::vector<rules::SetRecord> sets;
    rules::SetRows setRows{0, [this](int row) -> const rules::SetRecord & { return sets[size_t(row)]; }};
    // Each slot's choices in catalogue order: names, -1 for the empty slot.
    std::array<std::vector<qint32>, vocab::kSlotCount> slotNames;
    // By slot: the most any choice adds to each addend and to the price per battle, in size.
    std::array<std::array<double, kAddendCount>, vocab::kSlotCount> slotReach{};
    std::array<long double, vocab::kSlotCount> slotPerBattleReach{};

    // Reading the item table, a slice at a time.
    Dataset *table = nullptr;
    std::optional<rules::RecordReader> reader;
    QSet<QString> excluded;
    std::vector<qint32> recordOfRow; // -1 for a row not read yet
    int nextRow = 0;

    void read(Catalogue &catalogue, const SlotItems &worn, const BaseParameters &wornBase, const OptimizerGoal &wanted);
    // The recalculation after the pictures on the copied rows: the totals, or
    // nullopt where it would raise an error.
    std::optional<Totals> evaluate(const Outfit &outfit) const;
    // What the items to buy cost: the copies beyond the owned ones, in slot order.
    Prices cost(const Outfit &outfit) const;
    // The most an item's parameters add to a score under `weights`.
    qint64 choiceHigh(const ItemRecord &r, const std::array<qint64, vocab::kParameterCount> &weights) const;
    double add(const ItemRecord &r, int addend) const { return r.rules.addend(addend); }
    long double perBattle(const ItemRecord &r) const
    {
        return r.itemOk ? rules::pricePerBattleIncrement(r.rules.gold(), r.rules.durability()) : 0;
    }
    long double raw(const ItemRecord &r, int dim) const
    {
        if (dim == kPerBattleDim)
            return perBattle(r);
        return add(r, dim == kAmmoDim ? kAmmoAddend : dim == kRepairDim ? rules::kRepairAddend : dim);
    }
    Choice choice(int name) const { return name < 0 ? emptyChoice() : choiceOfName[size_t(name)]; }
    Choice emptyChoice() const;
    Choice readChoice(int name) const;
    // Adds a name to a slot's choices.
    void offer(int slot, qint32 name);
    // The index of a name whose lookup landed on `row`; `isNew` tells whether it was made now.
    qint32 nameIndex(const QString &name, int row, bool &isNew);
    int recordAt(int row);
    void readItem(ItemRecord &r, int row);
    void readRows(int count);
};

} // namespace outfitsearch

struct OutfitOptimizer::Data : outfitsearch::Snapshot {};
