// SPDX-License-Identifier: MIT
#include "evaluation/CatalogueBrowser.h"

#include "catalogue/AppError.h"
#include "evaluation/OutfitComparison.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace browsing {

namespace {

// A column's index, or -1 when the table lacks it.
int columnOrNone(const Dataset &table, const QString &column)
{
    // columnOf raises AppError for a column the table lacks. Here that becomes -1, so callers
    // treat a missing column like an empty one.
    try {
        return table.columnOf(column);
    } catch (const AppError &) {
        return -1;
    }
}

std::optional<qint32> wholeNumberAt(const Dataset &table, int row, int column)
{
    // A missing column gives none without touching the table. A cell that conv::wholeNumber
    // rejects gives none as well.
    if (column < 0)
        return std::nullopt;
    try {
        return conv::wholeNumber(table.valueAt(row, column));
    } catch (const AppError &) {
        return std::nullopt;
    }
}

// A cell's text form; none for a cell without one or a column the table lacks.
std::optional<QString> readableTextAt(const Dataset &table, int row, int column)
{
    if (column < 0)
        return std::nullopt;
    try {
        return conv::textForm(table.valueAt(row, column));
    } catch (const AppError &) {
        return std::nullopt;
    }
}

QString textAt(const Dataset &table, int row, int column)
{
    return readableTextAt(table, row, column).value_or(QString());
}

// Compared after case folding, so a key in any letter case counts. These columns sort as text, and
// every other column sorts by number.
bool isTextColumn(const QString &column)
{
    const QString c = column.toCaseFolded();
    return c == column::Name.toCaseFolded() || c == column::Kind.toCaseFolded() || c == column::Extra.toCaseFolded();
}

} // namespace

CatalogueBrowser::CatalogueBrowser(OutfitSession &session)
    : m_session(session)
    , m_evaluator(std::as_const(session.catalogue()))
{}

void CatalogueBrowser::invalidate()
{
    // Clears the index, including its built flag. The per-slot effect positions are emptied too,
    // so effectOfChecked sizes them again for the new row count.
    m_index = {};
    m_current.reset();
    forgetEffects();
    for (std::vector<int> &slot : m_effectOf)
        slot.clear();
}

void CatalogueBrowser::setOwned(const QStringList &owned)
{
    // A new owned list changes the purchase prices inside every evaluation, so the current
    // evaluation and the candidate effects are dropped. The index does not depend on ownership and
    // is kept.
    if (owned == m_owned)
        return;
    m_owned = owned;
    m_current.reset();
    forgetEffects();
}

Evaluation CatalogueBrowser::evaluateToBuy(const SlotItems &outfit)
{
    Evaluation e = m_evaluator.evaluate(outfit, m_base);
    // With nothing owned, or an evaluation that failed, the totals stand as evaluated.
    if (m_owned.isEmpty() || !e.complete())
        return e;
    try {
        const std::array<qint32, kResourceCount> price = m_evaluator.purchasePrice(
            comparison::itemsNotOwned(m_owned, outfit));
        // The resource totals from kFirstResource on are replaced by what the items not yet owned
        // cost. A price that cannot be worked out becomes the evaluation's error.
        std::copy(price.begin(), price.end(), e.totals.begin() + kFirstResource);
    } catch (const AppError &error) {
        e.error = error.message();
    }
    return e;
}

void CatalogueBrowser::forgetEffects()
{
    // Only the cells that stored effects point to are reset, so the cost follows the number of
    // effects computed, not the row count. The per-slot vectors keep their size.
    for (const StoredEffect &e : m_effects)
        m_effectOf[size_t(e.slot)][size_t(e.row)] = -1;
    m_effects.clear();
}

int CatalogueBrowser::rowCount()
{
    const Dataset &items = m_session.catalogue().ADOTable1;
    // A closed table counts as having no rows.
    return items.isOpen() ? items.RecordCount() : 0;
}

namespace {

// Equal texts, decided at once for a text copied from the other (as the
// remembered outfit is): every row painted asks.
bool sameText(const QString &a, const QString &b)
{
    // Qt strings share their data when copied, so a copy is recognised by its pointer without
    // comparing characters. Any other pair falls back to a full comparison.
    return a.constData() == b.constData() || a == b;
}

} // namespace

bool CatalogueBrowser::sameOutfit() const
{
    for (size_t slot = 0; slot < m_outfit.size(); ++slot)
        if (!sameText(m_session.wornItems()[slot], m_outfit[slot]))
            return false;
    const BaseParameters &now = m_session.base();
    return now.spinners == m_base.spinners && sameText(now.initiative, m_base.initiative)
        && sameText(now.morale, m_base.morale);
}

bool CatalogueBrowser::indexCurrent() const
{
    // The index belongs to one generation of the catalogue. A reloaded catalogue makes it stale.
    return m_index.catalogueGeneration == catalogueGeneration();
}

void CatalogueBrowser::checkOutfit()
{
    // A stale index also drops every effect through invalidate.
    if (m_index.built && !indexCurrent())
        invalidate();
    if (!sameOutfit()) {
        // The outfit and base are kept as copies of the session's values, so that later sameText
        // calls can match them by pointer. A changed outfit drops the evaluation and effects but
        // keeps the index.
        m_outfit = m_session.wornItems();
        m_base = m_session.base();
        m_current.reset();
        forgetEffects();
    }
}

void CatalogueBrowser::buildIndex()
{
    if (m_index.built && indexCurrent())
        return;
    invalidate();
    Index &x = m_index;
    x.built = true;
    x.catalogueGeneration = catalogueGeneration();
    const Dataset &items = m_session.catalogue().ADOTable1;
    const int rows = rowCount();
    // With the table closed every column is -1. rowCount is 0 in that case, so no row is read.
    const int nameColumn = items.isOpen() ? columnOrNone(items, column::Name) : -1;
    const int kindColumn = items.isOpen() ? columnOrNone(items, column::Kind) : -1;
    const int levelColumn = items.isOpen() ? columnOrNone(items, column::Level) : -1;
    const int goldColumn = items.isOpen() ? columnOrNone(items, kResourceColumns[Gold]) : -1;
    const int setColumn = items.isOpen() ? columnOrNone(items, column::SetNumber) : -1;
    x.names.reserve(size_t(rows));
    x.foldedNames.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        const std::optional<QString> name = readableTextAt(items, row, nameColumn);
        // nameReadable keeps a row without a name apart from a row whose name is empty. The folded
        // names serve the filter by name fragment.
        x.nameReadable.push_back(name.has_value());
        x.names.push_back(name.value_or(QString()));
        x.foldedNames.push_back(x.names.back().toCaseFolded());
        const QString kind = textAt(items, row, kindColumn);
        const auto slot = std::find(kSlotKinds.begin(), kSlotKinds.end(), kind);
        // The kind is stored as the position of the first slot with that kind, or -1 for a kind no
        // slot takes. Two slots of one kind share the first one's index.
        x.kind.push_back(slot == kSlotKinds.end() ? qint8(-1) : qint8(slot - kSlotKinds.begin()));
        x.level.push_back(wholeNumberAt(items, row, levelColumn));
        x.gold.push_back(wholeNumberAt(items, row, goldColumn));
        const std::optional<qint32> set = wholeNumberAt(items, row, setColumn);
        // A set number outside 0..kMaxSetNumber becomes -1, so a stored number can always index
        // setCarried and setNames.
        x.setNumber.push_back(set && *set >= 0 && *set <= kMaxSetNumber ? qint16(*set) : qint16(-1));
    }
    const Dataset &sets = m_session.catalogue().ADOTable2;
    if (!sets.isOpen())
        return;
    const int setNameColumn = columnOrNone(sets, column::Name);
    const int numberColumn = columnOrNone(sets, column::SetNumber);
    for (int row = 0; row < sets.RecordCount(); ++row) {
        const std::optional<qint32> number = wholeNumberAt(sets, row, numberColumn);
        // Only the first TABLE2 row of each set number gives the set its name. Later rows with the
        // same number, and rows with out-of-range numbers, are skipped.
        if (!number || *number < 0 || *number > kMaxSetNumber || x.setCarried[size_t(*number)])
            continue;
        x.setCarried[size_t(*number)] = true;
        x.setNames[size_t(*number)] = textAt(sets, row, setNameColumn);
    }
}

std::vector<int> CatalogueBrowser::candidates(int slot, bool allKinds)
{
    buildIndex();
    std::vector<int> rows;
    // The index of the first slot with this slot's kind, matching how buildIndex stores kinds. For
    // the second of two same-kind slots, it is the first's index.
    const qint8 kind = std::find(kSlotKinds.begin(), kSlotKinds.end(), kSlotKinds[size_t(slot)]) - kSlotKinds.begin();
    for (int row = 0; row < int(m_index.kind.size()); ++row)
        if (allKinds ? m_index.kind[size_t(row)] >= 0 : m_index.kind[size_t(row)] == kind)
            rows.push_back(row);
    return rows;
}

bool CatalogueBrowser::worn(int row)
{
    checkOutfit();
    buildIndex();
    const QString &name = m_index.names[size_t(row)];
    // A row without a readable name is never worn, even though its stored name is the empty text.
    return m_index.nameReadable[size_t(row)] && std::find(m_outfit.begin(), m_outfit.end(), name) != m_outfit.end();
}

std::optional<int> CatalogueBrowser::slotFor(int slot, int row)
{
    checkOutfit();
    return slotForChecked(slot, row);
}

std::optional<int> CatalogueBrowser::slotForChecked(int slot, int row)
{
    buildIndex();
    const qint8 kind = m_index.kind[size_t(row)];
    if (kind < 0)
        return std::nullopt;
    const int firstSlot = quint8(kind);
    const QString &kindName = kSlotKinds[size_t(firstSlot)];
    // The slot asked for takes the item's kind, so the item goes there.
    if (kSlotKinds[size_t(slot)] == kindName)
        return slot;
    // Otherwise the first empty slot of the item's kind is chosen, searching from the kind's first
    // slot. When none is empty, the first slot of the kind is used and its item is replaced.
    for (int other = firstSlot; other < kSlotCount; ++other)
        if (kSlotKinds[size_t(other)] == kindName && m_outfit[size_t(other)] == kEmptySlot)
            return other;
    return firstSlot;
}

std::vector<int> CatalogueBrowser::filtered(const std::vector<int> &rows, const Filter &filter)
{
    buildIndex();
    const QString fragment = filter.nameFragment.toCaseFolded();
    std::vector<int> out;
    out.reserve(rows.size());
    for (int row : rows) {
        const auto r = size_t(row);
        // The name filter is a case-folded substring match. An empty fragment lets every row
        // through.
        if (!fragment.isEmpty() && !m_index.foldedNames[r].contains(fragment))
            continue;
        // Under a level limit, a row without a readable level is dropped.
        if (filter.maxLevel && !(m_index.level[r] && *m_index.level[r] <= *filter.maxLevel))
            continue;
        // Under a gold limit, a row whose price is unreadable or too high is dropped unless the
        // item is already owned.
        if (filter.maxGold && !(m_index.gold[r] && *m_index.gold[r] <= *filter.maxGold)
            && !(m_index.nameReadable[r] && m_owned.contains(m_index.names[r])))
            continue;
        // Keeps only rows whose set number is carried by some TABLE2 row.
        if (filter.onlySetItems && !(m_index.setNumber[r] >= 0 && m_index.setCarried[size_t(m_index.setNumber[r])]))
            continue;
        out.push_back(row);
    }
    return out;
}

namespace {

// The rows in the order of their keys, then the rows without a key.
template<typename Keyed>
void placeInOrder(std::vector<int> &rows, const std::vector<Keyed> &keyed, const std::vector<int> &missing)
{
    // Overwrites rows in place. The keyed and missing rows together make up exactly the rows that
    // came in, so the counts match.
    auto out = rows.begin();
    for (const Keyed &k : keyed)
        *out++ = k.row;
    std::copy(missing.begin(), missing.end(), out);
}

struct WholeKeyed {
    // Example: 0 becomes 0x80000000 and -1 becomes 0x7FFFFFFF, so -1 still sorts below 0.
    std::uint32_t key; // the key with its sign bit flipped: unsigned order is signed order
    int row;
};

// A stable LSD radix sort, 11 bits a pass; a pass whose digit is the same
// for every row is skipped (small numbers need one or two).
void radixSort(std::vector<WholeKeyed> &keyed)
{
    constexpr int kBits = 11;
    constexpr size_t kBuckets = size_t(1) << kBits;
    // One read of the keys counts the digits of all three passes. Three passes of 11 bits cover
    // the 32 bits of a key.
    std::array<std::array<size_t, kBuckets>, 3> counts{};
    for (const WholeKeyed &k : keyed)
        for (int pass = 0; pass < 3; ++pass)
            ++counts[size_t(pass)][(k.key >> (pass * kBits)) & (kBuckets - 1)];
    std::vector<WholeKeyed> other(keyed.size());
    for (int pass = 0; pass < 3; ++pass) {
        std::array<size_t, kBuckets> &count = counts[size_t(pass)];
        // When one bucket holds every row, the pass cannot change the order. Example: keys 0..2047
        // become 0x80000000..0x800007FF. Passes 1 and 2 each see one digit for every row, so only
        // pass 0 runs.
        if (std::find(count.begin(), count.end(), keyed.size()) != count.end())
            continue;
        size_t start = 0;
        // Turns the counts into bucket starts. Example: counts {2, 0, 3} become {0, 2, 2}.
        for (size_t &c : count)
            start += std::exchange(c, start);
        for (const WholeKeyed &k : keyed)
            other[count[(k.key >> (pass * kBits)) & (kBuckets - 1)]++] = k;
        // After the swap, keyed holds this pass's order, and the old buffer becomes the next
        // pass's output.
        keyed.swap(other);
    }
}

// Whole numbers within 32 bits (prices, levels, changes of totals) sort by
// radix; any other number sends the caller to a comparison sort.
bool sortWholeKeys(std::vector<int> &rows, const std::vector<double> &keys, bool descending, std::vector<int> &missing)
{
    std::vector<WholeKeyed> keyed;
    keyed.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        // NaN marks a row without a key. Such rows go after all keyed rows in either direction.
        if (std::isnan(keys[i])) {
            missing.push_back(rows[i]);
            continue;
        }
        // Descending order negates the key, so rows with equal keys keep their incoming order. The
        // lowest 32-bit value, -2147483648, negates past the upper limit and sends the rows to the
        // comparison sort.
        const double k = descending ? -keys[i] : keys[i];
        // A fraction, or a value outside 32 bits, stops the radix path. The caller then sorts all
        // rows again.
        if (!(k >= std::numeric_limits<qint32>::min() && k <= std::numeric_limits<qint32>::max()) || k != std::trunc(k))
            return false;
        keyed.push_back({std::uint32_t(qint32(k)) ^ 0x80000000u, rows[i]});
    }
    radixSort(keyed);
    placeInOrder(rows, keyed, missing);
    return true;
}

} // namespace

void CatalogueBrowser::sortByNumber(std::vector<int> &rows, const std::vector<double> &keys, bool descending)
{
    std::vector<int> missing;
    if (sortWholeKeys(rows, keys, descending, missing))
        return;
    struct Keyed {
        double key;
        int row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    // sortWholeKeys may already have collected some keyless rows before giving up, so the list is
    // refilled from the start.
    missing.clear();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (std::isnan(keys[i]))
            missing.push_back(rows[i]);
        else
            keyed.push_back({descending ? -keys[i] : keys[i], rows[i]});
    }
    // A stable sort on negated keys keeps equal keys in their incoming order in both directions.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) { return a.key < b.key; });
    placeInOrder(rows, keyed, missing);
}

void CatalogueBrowser::sortByText(std::vector<int> &rows, const std::function<std::optional<QString>(int)> &key,
                                  bool descending)
{
    struct Keyed {
        QString key;
        int row;
    };
    std::vector<Keyed> keyed;
    std::vector<int> missing;
    keyed.reserve(rows.size());
    for (int row : rows) {
        // Texts are compared case-folded. Rows without a text go last.
        if (const std::optional<QString> k = key(row))
            keyed.push_back({k->toCaseFolded(), row});
        else
            missing.push_back(row);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const Keyed &a, const Keyed &b) {
        // For descending order the operands are swapped rather than the result reversed, so equal
        // keys stay in their incoming order.
        return descending ? b.key < a.key : a.key < b.key;
    });
    placeInOrder(rows, keyed, missing);
}

void CatalogueBrowser::sortBy(std::vector<int> &rows, int slot, const QString &key, bool descending)
{
    // A result name sorts rows by the change the item would make in this slot. Any other key is
    // taken as a column of TABLE1.
    const int result = results::indexOf(key);
    if (result >= 0) {
        sortByNumber(rows, changes(slot, rows, result), descending);
        return;
    }
    const Dataset &items = m_session.catalogue().ADOTable1;
    const int column = items.columnOf(key); // raises for a column the table lacks
    // The name column sorts by the names the index already read.
    if (column == items.columnOf(column::Name)) {
        buildIndex();
        sortByText(
            rows,
            [&](int row) {
                return m_index.nameReadable[size_t(row)] ? std::optional(m_index.names[size_t(row)]) : std::nullopt;
            },
            descending);
    } else if (isTextColumn(key)) {
        sortByText(
            rows, [&](int row) { return readableTextAt(items, row, column); }, descending);
    } else {
        sortByNumber(rows, numbers(rows, key), descending);
    }
}

QString CatalogueBrowser::text(int row, const QString &column)
{
    return readableText(row, column).value_or(QString());
}

std::optional<QString> CatalogueBrowser::readableText(int row, const QString &column)
{
    const Dataset &items = m_session.catalogue().ADOTable1;
    return items.isOpen() ? readableTextAt(items, row, columnOrNone(items, column)) : std::nullopt;
}

std::optional<double> CatalogueBrowser::number(int row, const QString &column)
{
    // Reads one row through numbers. NaN there means no number.
    const double n = numbers({row}, column)[0];
    return std::isnan(n) ? std::nullopt : std::optional<double>(n);
}

std::vector<double> CatalogueBrowser::numbers(const std::vector<int> &rows, const QString &column)
{
    // NaN stands for no value. A missing column or a closed table leaves every entry NaN.
    std::vector<double> out(rows.size(), std::nan(""));
    const Dataset &items = m_session.catalogue().ADOTable1;
    const int c = items.isOpen() ? columnOrNone(items, column) : -1;
    if (c < 0)
        return out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const Value v = items.valueAt(rows[i], c);
        switch (v.kind()) {
        case Value::Kind::Integer:
            out[i] = double(v.asInteger());
            break;
        case Value::Kind::Real:
            out[i] = v.asReal();
            break;
        case Value::Kind::Text:
            // A text is the number the recalculation would add, or no key.
            try {
                // A text that conv::numberForArithmetic rejects keeps NaN. Cells of any other kind
                // keep NaN as well.
                out[i] = conv::numberForArithmetic(v);
            } catch (const AppError &) {
            }
            break;
        default:
            break;
        }
    }
    return out;
}

std::vector<double> CatalogueBrowser::changes(int slot, const std::vector<int> &rows, int result)
{
    std::vector<double> out(rows.size(), std::nan(""));
    // The outfit is checked once for all rows, then each effect is taken from the cache or
    // computed.
    checkOutfit();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (const std::optional<qint64> change = effectOfChecked(slot, rows[i]).change(result))
            out[i] = double(*change);
    }
    return out;
}

std::optional<qint32> CatalogueBrowser::pricePerBattle(int row)
{
    const Dataset &items = m_session.catalogue().ADOTable1;
    if (!items.isOpen())
        return std::nullopt;
    // The price per battle is built from gold and durability by the rule's step, starting from 0.
    // A missing value or a rule error gives none.
    const std::optional<qint32> gold = wholeNumberAt(items, row, columnOrNone(items, kResourceColumns[Gold]));
    const std::optional<qint32> durability = wholeNumberAt(items, row, columnOrNone(items, column::Durability));
    if (!gold || !durability)
        return std::nullopt;
    try {
        return rules::addPricePerBattleStep(0, *gold, *durability);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

QString CatalogueBrowser::setName(int row)
{
    buildIndex();
    // The name of the set's first TABLE2 row. A row without a valid set number gives an empty
    // text.
    const qint16 set = m_index.setNumber[size_t(row)];
    return set >= 0 ? m_index.setNames[size_t(set)] : QString();
}

const Evaluation &CatalogueBrowser::current()
{
    checkOutfit();
    return currentOfChecked();
}

const Evaluation &CatalogueBrowser::currentOfChecked()
{
    // Computed once, then kept until the outfit, base, owned items or catalogue change.
    if (!m_current)
        m_current = evaluateToBuy(m_outfit);
    return *m_current;
}

Results CatalogueBrowser::currentResults()
{
    return results::valuesOf(current().totals);
}

QString CatalogueBrowser::currentSetLabel()
{
    // An evaluation that did not set a label falls back to the session's label.
    return current().setLabel.value_or(m_session.setLabel());
}

const CandidateEffect &CatalogueBrowser::effect(int slot, int row)
{
    checkOutfit();
    return effectOfChecked(slot, row);
}

const CandidateEffect &CatalogueBrowser::effectOfChecked(int slot, int row)
{
    buildIndex();
    // For each slot, the position of each row's effect in m_effects, or -1 when not yet computed.
    // The vector is sized on first use to the index's row count.
    std::vector<int> &known = m_effectOf[size_t(slot)];
    if (known.empty())
        known.assign(m_index.names.size(), -1);
    if (known[size_t(row)] >= 0)
        return m_effects[size_t(known[size_t(row)])].effect;
    const Evaluation &now = currentOfChecked();
    // The candidate goes into the remembered outfit and out again: no copy of the outfit per candidate.
    const int into = slotForChecked(slot, row).value_or(slot);
    QString worn = std::exchange(m_outfit[size_t(into)], m_index.names[size_t(row)]);
    const Evaluation e = evaluateToBuy(m_outfit);
    // The remembered outfit gets its own item back before the effect is stored, so later
    // candidates start from the same outfit.
    m_outfit[size_t(into)] = std::move(worn);
    CandidateEffect effect;
    if (e.complete()) {
        effect.results = results::valuesOf(e.totals);
        if (now.complete()) {
            effect.changes.emplace();
            for (size_t r = 0; r < effect.results.size(); ++r)
                (*effect.changes)[r] = qint64(effect.results[r]) - now.totals[size_t(results::kResults[r].total)];
        }
        // An evaluation that never reached set detection leaves the label as it was.
        effect.setLabel = e.setLabel.value_or(m_session.setLabel());
    } else {
        effect.error = e.error;
    }
    known[size_t(row)] = int(m_effects.size());
    m_effects.push_back({slot, row, std::move(effect)});
    return m_effects.back().effect;
}

std::optional<qint64> CatalogueBrowser::delta(int slot, int row, int result)
{
    return effect(slot, row).change(result);
}

std::vector<SetRowProgress> CatalogueBrowser::setProgress()
{
    const Evaluation &now = current();
    const Dataset &sets = m_session.catalogue().ADOTable2;
    std::vector<SetRowProgress> out;
    if (!sets.isOpen())
        return out;
    const int nameColumn = columnOrNone(sets, column::Name);
    const int numberColumn = columnOrNone(sets, column::SetNumber);
    const int countColumn = columnOrNone(sets, column::PieceCount);
    std::array<int, kSlotCount> pieceColumns{};
    for (int slot = 0; slot < kSlotCount; ++slot)
        pieceColumns[size_t(slot)] = columnOrNone(sets, kSetPieceColumns[size_t(slot)]);
    for (int row = 0; row < sets.RecordCount(); ++row) {
        SetRowProgress p;
        p.row = row;
        // Marks the row whose bonus the current evaluation added.
        p.bonus = row == now.bonusRow;
        try {
            // A missing column does not drop a row: each row is still listed, carrying the error.
            if (nameColumn < 0 || numberColumn < 0 || countColumn < 0)
                throw AppError(u"%1: Field not found"_s.arg(sets.name()));
            p.name = conv::textForm(sets.valueAt(row, nameColumn));
            p.number = conv::wholeNumber(sets.valueAt(row, numberColumn));
            if (*p.number < 0 || *p.number > kMaxSetNumber)
                throw AppError(u"set number %1 is outside 0..%2"_s.arg(*p.number).arg(kMaxSetNumber));
            // The worn count is read from the set's counter in the current totals.
            p.worn = now.totals[size_t(setCounter(*p.number))];
            const Value count = sets.valueAt(row, countColumn);
            p.count = conv::wholeNumber(count);
            p.reached = conv::atLeast(p.worn, count);
            std::array<bool, kSlotCount> used{};
            for (int slot = 0; slot < kSlotCount; ++slot) {
                const QString piece = textAt(sets, row, pieceColumns[size_t(slot)]);
                // Empty cells and "0" name no piece.
                if (piece.isEmpty() || piece == u"0"_s)
                    continue;
                // The first pass marks pieces worn in their own slot and reserves those slots. The
                // second pass lets the remaining pieces claim a free slot that wears the same
                // name.
                const bool inOwnSlot = m_outfit[size_t(slot)] == piece;
                used[size_t(slot)] = used[size_t(slot)] || inOwnSlot;
                p.pieces.push_back({slot, piece, inOwnSlot});
            }
            // A piece worn in another slot (a ring on the other hand) counts once.
            for (SetPiece &piece : p.pieces)
                for (int slot = 0; slot < kSlotCount && !piece.worn; ++slot)
                    if (!used[size_t(slot)] && m_outfit[size_t(slot)] == piece.name)
                        used[size_t(slot)] = piece.worn = true;
        } catch (const AppError &e) {
            p.error = e.message();
        }
        out.push_back(std::move(p));
    }
    return out;
}

Outfit CatalogueBrowser::withMissingPieces(const SetRowProgress &set)
{
    Outfit outfit = m_session.outfit();
    std::array<bool, kSlotCount> taken{};
    // Reserves one slot for each worn piece, so that a missing piece is not put where a worn one
    // stands.
    for (const SetPiece &piece : set.pieces)
        if (piece.worn)
            for (int slot = 0; slot < kSlotCount; ++slot)
                if (!taken[size_t(slot)] && outfit.slots[size_t(slot)] == piece.name) {
                    taken[size_t(slot)] = true;
                    break;
                }
    for (const SetPiece &piece : set.pieces) {
        if (piece.worn)
            continue;
        int target = piece.slot;
        // Its own slot holds another piece of the set: the other slot of the same kind.
        for (int slot = 0; taken[size_t(target)] && slot < kSlotCount; ++slot)
            if (!taken[size_t(slot)] && kSlotKinds[size_t(slot)] == kSlotKinds[size_t(piece.slot)])
                target = slot;
        // When no free slot of the kind is left, the piece takes its own slot and replaces what
        // was there.
        outfit.slots[size_t(target)] = piece.name;
        taken[size_t(target)] = true;
    }
    return outfit;
}

} // namespace browsing
