// SPDX-License-Identifier: MIT
#include "optimizer/OptimizerSnapshot.h"

namespace outfitsearch {

using rules::SetRecord;

// Builds the optimizer's snapshot of the catalogue and evaluates outfits against it. read turns
// the goal into the search task, reads the whole set table, and gives each slot its kept item or
// the empty slot; readRows then walks the item table a slice at a time and offers each fitting
// name to every free slot of its kind. nameIndex gives each name one index, recordAt reads each
// row at most once into items, and readChoice prepares the name's Choice. evaluate reruns the
// recalculation over the copied records, turning AppError into nullopt, and cost prices only the
// copies beyond those owned. Here the bonus is given only when the bonus failure step passed all
// parameters.
const std::array<double, kParameterCount> *bonusOf(const SetRecord &s)
{
    return s.bonusFailure.step >= kParameterCount ? &s.bonus : nullptr;
}

// An absent or Null piece count gives nullopt, as does a count whose conversion raises AppError.
std::optional<double> pieceNumber(const SetRecord &s)
{
    if (!s.pieceCount || s.pieceCount->kind() == Value::Kind::Null)
        return std::nullopt;
    return guarded([&] { return conv::numberForArithmetic(*s.pieceCount); });
}

namespace {

// The tighter of two upper bounds.
void tighten(std::optional<qint64> &bound, const std::optional<qint64> &limit)
{
    // Bound 50 and limit 30 give 30; no bound and limit 30 give 30; no limit leaves the bound as
    // it was.
    if (limit)
        bound = bound ? std::min(*bound, *limit) : *limit;
}

// The set table whole, with the row each name's lookup lands on.
std::vector<SetRecord> readSets(Dataset &sets)
{
    std::vector<SetRecord> out;
    rules::RecordReader reader(sets);
    const int count = sets.RecordCount();
    // The walk through the rows leaves the table where it always has.
    sets.First();
    for (int row = 0; row < count; ++row, sets.Next())
        out.push_back(reader.set(row));
    // Runs after every row is read, because Locate moves the current row; a duplicated name lands
    // on the row the lookup finds, which may not be the record's own row.
    for (SetRecord &s : out)
        if (s.name && guarded([&] { return sets.Locate(column::Name, *s.name); }).value_or(false))
            s.located = sets.currentRow();
    return out;
}

} // namespace

void Snapshot::readItem(ItemRecord &r, int row)
{
    r.rules = reader->item(row);
    const rules::ItemRecord &item = r.rules;
    // itemOk also needs the price-per-battle increment to compute, and countOk needs the level to
    // compare with 0 without raising.
    r.itemOk = item.itemPassReadable() == rules::Failure::kNone
        && guarded([&] { return rules::pricePerBattleIncrement(item.gold(), item.durability()); }).has_value();
    r.countOk = item.countPassReadable() == rules::Failure::kNone
        && guarded([&] { return conv::lessThan(0, item.level()); }).has_value();
}

// Copies what the search needs: the goal, the start totals, the set table
// and the kept slots; the item table is read later, a slice at a time.
void Snapshot::read(Catalogue &catalogue, const SlotItems &worn, const BaseParameters &wornBase,
                    const OptimizerGoal &wanted)
{
    base = wornBase;
    goal = wanted;
    for (int p = 0; p < kParameterCount; ++p)
        task.weights[size_t(p)] = scaledWeight(goal.weights[size_t(p)]);
    task.atLeast = goal.atLeast;
    task.atMost = goal.atMost;
    // The goal's price, per-battle, ammunition and level limits only tighten the matching atMost
    // bounds: atMost gold 1000 with price 800 gives 800.
    for (int r = 0; r < kResourceCount; ++r)
        tighten(task.atMost[size_t(resultOfDim(r))], goal.price[size_t(r)]);
    tighten(task.atMost[size_t(resultOfDim(kPerBattleDim))], goal.perBattle);
    tighten(task.atMost[size_t(resultOfDim(kAmmoDim))], goal.ammo);
    for (int r = 0; r < results::kCount; ++r)
        if (isLevelResult(r))
            tighten(task.atMost[size_t(r)], goal.level);
    // Totals are 32-bit, so bounds past ±2^40 change nothing and are clamped before the search
    // works with them.
    for (auto *bounds : {&task.atLeast, &task.atMost})
        for (auto &bound : *bounds)
            if (bound)
                bound = std::clamp(*bound, -kLimitReach, kLimitReach);
    // A name listed twice among owned counts as two copies.
    for (const QString &name : goal.owned)
        ++ownedCopies[name];

    start = guarded([&] { return rules::startTotals(base); });

    Dataset &items = catalogue.ADOTable1;
    // With either table closed, no sets are read and no slot gets choices.
    if (!items.isOpen() || !catalogue.ADOTable2.isOpen()) {
        possible = false;
        return;
    }
    sets = readSets(catalogue.ADOTable2);
    setRows.count = int(sets.size());
    table = &items;
    reader.emplace(items);
    excluded = QSet<QString>(goal.exclude.begin(), goal.exclude.end());
    // The empty record is the row of the empty-slot name, or the first row when the catalogue
    // lacks it.
    items.First();
    if (!items.Locate(column::Name, kEmptySlot))
        items.First();
    emptyRecord = recordAt(items.currentRow());
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // A slot not kept starts with only the empty choice; readRows adds the rest later.
        const QString &name = goal.keep[size_t(slot)] ? worn[size_t(slot)] : kEmptySlot;
        if (name == kEmptySlot) {
            offer(slot, -1);
        } else if (guarded([&] { return items.Locate(column::Name, name); }).value_or(false)) {
            bool isNew = false;
            offer(slot, nameIndex(name, items.currentRow(), isNew));
        } else {
            possible = false; // a kept item the catalogue lacks: every evaluation fails
        }
    }
}

// Each row is read once, at the row a name's lookup lands on.
int Snapshot::recordAt(int row)
{
    // Sized on first use, with at least one entry so an empty table still gives a valid row 0.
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
void Snapshot::readRows(int count)
{
    Dataset &rows = *table;
    // Counted in qint64 so nextRow + count cannot overflow; with 100 rows, nextRow 90 and count
    // 25, end is 100.
    const int end = int(std::min(qint64(rows.RecordCount()), qint64(nextRow) + count));
    // Lookups move the current row, so the slice is walked to first.
    rows.First();
    for (int row = 0; row < nextRow; ++row)
        rows.Next();
    std::vector<std::pair<QString, int>> found;
    for (int row = nextRow; row < end; ++row, rows.Next()) {
        const auto kind = guarded([&] { return conv::textForm(rows.GetFieldValue(column::Kind)); });
        const auto name = guarded([&] { return conv::textForm(rows.GetFieldValue(column::Name)); });
        // The first slot of a matching kind stands for the kind, so a ring names slot 0;
        // unreadable, empty-slot and excluded names are dropped.
        const auto slotOfKind = kind ? std::find(kSlotKinds.begin(), kSlotKinds.end(), *kind) : kSlotKinds.end();
        if (slotOfKind != kSlotKinds.end() && name && *name != kEmptySlot && !excluded.contains(*name))
            found.emplace_back(*name, int(slotOfKind - kSlotKinds.begin()));
    }
    // Advanced before the lookups, which move the current row away from the slice.
    nextRow = end;
    for (const auto &entry : found) {
        // Named apart: a lambda may not capture a structured binding in every compiler we build with.
        const QString &name = entry.first;
        const int kindSlot = entry.second;
        if (!guarded([&] { return rows.Locate(column::Name, name); }).value_or(false))
            continue;
        bool isNew = false;
        const qint32 index = nameIndex(name, rows.currentRow(), isNew);
        // A ring is offered to both ring slots; a new name needs no search, while a known one is
        // offered only where the slot lacks it.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            std::vector<qint32> &list = slotNames[size_t(slot)];
            if (!goal.keep[size_t(slot)] && kSlotKinds[size_t(slot)] == kSlotKinds[size_t(kindSlot)]
                && (isNew || std::find(list.begin(), list.end(), index) == list.end()))
                offer(slot, index);
        }
    }
}

qint32 Snapshot::nameIndex(const QString &name, int row, bool &isNew)
{
    // The first row a name lands on fixes its record; later rows of the same name reuse that
    // index.
    const auto known = indexOfName.constFind(name);
    isNew = known == indexOfName.cend();
    if (!isNew)
        return *known;
    const auto index = qint32(names.size());
    names << name;
    recordOfName.push_back(recordAt(row));
    ownedOfName.push_back(ownedCopies.value(name));
    indexOfName.insert(name, index);
    // readChoice reads recordOfName and ownedOfName, so both must be pushed first.
    choiceOfName.push_back(readChoice(index));
    return index;
}

void Snapshot::offer(int slot, qint32 name)
{
    slotNames[size_t(slot)].push_back(name);
    if (name < 0)
        return;
    const ItemRecord &r = items[size_t(recordOfName[size_t(name)])];
    auto &reach = slotReach[size_t(slot)];
    // Reach only grows: it keeps the largest absolute value any offered choice adds.
    for (int a = 0; a < kAddendCount; ++a)
        reach[size_t(a)] = std::max(reach[size_t(a)], std::fabs(add(r, a)));
    slotPerBattleReach[size_t(slot)] = std::max(slotPerBattleReach[size_t(slot)], std::fabs(perBattle(r)));
}

Choice Snapshot::emptyChoice() const
{
    Choice c;
    c.record = emptyRecord;
    c.set = items[size_t(emptyRecord)].rules.setNumber();
    return c;
}

Choice Snapshot::readChoice(int name) const
{
    Choice c;
    c.name = name;
    c.record = recordOfName[size_t(name)];
    const ItemRecord &r = items[size_t(c.record)];
    c.set = r.rules.setNumber();
    for (int dim = 0; dim < kDimCount; ++dim)
        c.low[size_t(dim)] = clampContribution(std::floor(double(raw(r, dim))));
    // An owned copy may cost nothing.
    if (ownedOfName[size_t(name)] > 0)
        for (int dim = 0; dim < kResourceCount; ++dim)
            c.low[size_t(dim)] = std::min<qint64>(0, c.low[size_t(dim)]);
    return c;
}

// The recalculation after the pictures on the copied rows: the totals, or
// nullopt where it would raise an error.
std::optional<Totals> Snapshot::evaluate(const Outfit &outfit) const
{
    if (!start)
        return std::nullopt;
    Totals t = *start;
    try {
        // Only real items are added, but the count pass sees every choice, the empty slot's record
        // included, before set detection.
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

qint64 Snapshot::choiceHigh(const ItemRecord &r, const std::array<qint64, kParameterCount> &weights) const
{
    qint64 high = 0;
    for (int p = 0; p < kParameterCount; ++p) {
        const double v = add(r, kFirstParameterAddend + p);
        const qint64 w = weights[size_t(p)];
        // Taking the larger of floor and ceil keeps a bound for either sign of weight: v 2.5 and w
        // -3 give -6 and -9, so -6.
        high += std::max(w * clampContribution(std::floor(v)), w * clampContribution(std::ceil(v)));
    }
    return high;
}

Prices Snapshot::cost(const Outfit &outfit) const
{
    Totals t{};
    for (size_t slot = 0; slot < outfit.size(); ++slot) {
        const int name = outfit[slot]->name;
        if (name < 0)
            continue;
        // Counts this name in the slots up to this one: with one owned ring worn in slots 0 and 1,
        // slot 0 is free and slot 1 is priced.
        const auto copy = std::count_if(outfit.begin(), outfit.begin() + qsizetype(slot) + 1,
                                        [&](const Choice *c) { return c->name == name; });
        if (copy > ownedOfName[size_t(name)])
            rules::addPrices(t, items[size_t(outfit[slot]->record)].rules);
    }
    Prices prices{};
    for (int r = 0; r < kResourceCount; ++r)
        prices[size_t(r)] = t[size_t(kFirstResource + r)];
    return prices;
}

} // namespace outfitsearch
