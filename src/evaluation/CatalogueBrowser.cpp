// SPDX-License-Identifier: MIT
#include "CatalogueBrowser.h"

#include "AppError.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace browsing {

QString resultTitle(int result)
{
    const Total total = kResultLabels[size_t(result)].total;
    if (total >= Gold && total <= Gems)
        return kResourceColumns[size_t(total - Gold)];
    if (total >= Attack && total <= Luck)
        return kParameterColumns[size_t(total - Attack)];
    switch (total) {
    case AmmoPoints: return u"ОА"_s;
    case RequiredLevel: return u"Уровень"_s;
    case RepairPrice: return u"Цена починки"_s;
    default: return u"Цена за бой"_s;
    }
}

bool higherIsBetter(int result)
{
    const Total total = kResultLabels[size_t(result)].total;
    return total >= Attack && total <= Luck;
}

int resultOfLabel(const QString &control)
{
    for (int i = 0; i < kResultCount; ++i)
        if (kResultLabels[size_t(i)].control == control)
            return i;
    return -1;
}

namespace {

Results resultsOf(const Totals &totals)
{
    Results r{};
    for (int i = 0; i < kResultCount; ++i)
        r[size_t(i)] = totals[size_t(kResultLabels[size_t(i)].total)];
    return r;
}

// A column's index, or -1 when the table lacks it.
int columnOrNone(const Dataset &table, const QString &column)
{
    try {
        return table.columnOf(column);
    } catch (const AppError &) {
        return -1;
    }
}

std::optional<qint32> wholeNumberAt(const Dataset &table, int row, int column)
{
    if (column < 0)
        return std::nullopt;
    try {
        return conv::wholeNumber(table.valueAt(row, column));
    } catch (const AppError &) {
        return std::nullopt;
    }
}

QString textAt(const Dataset &table, int row, int column)
{
    if (column < 0)
        return {};
    try {
        return conv::textForm(table.valueAt(row, column));
    } catch (const AppError &) {
        return {};
    }
}

bool isTextColumn(const QString &column)
{
    const QString c = column.toCaseFolded();
    return c == column::Name.toCaseFolded() || c == column::Kind.toCaseFolded() || c == column::Extra.toCaseFolded();
}

} // namespace

CatalogueBrowser::CatalogueBrowser(OutfitSession &session)
    : m_session(session), m_evaluator(session.catalogue())
{
}

void CatalogueBrowser::invalidate()
{
    m_index = {};
    m_current.reset();
    m_effects.clear();
}

int CatalogueBrowser::rowCount()
{
    const Dataset &items = m_session.catalogue().ADOTable1;
    return items.isOpen() ? items.RecordCount() : 0;
}

void CatalogueBrowser::checkOutfit()
{
    if (m_index.built && int(m_index.names.size()) != rowCount())
        invalidate();
    if (m_session.SlotItem != m_outfit || !(m_session.base == m_base)) {
        m_outfit = m_session.SlotItem;
        m_base = m_session.base;
        m_current.reset();
        m_effects.clear();
    }
}

void CatalogueBrowser::buildIndex()
{
    if (m_index.built && int(m_index.names.size()) == rowCount())
        return;
    invalidate();
    Index &x = m_index;
    x.built = true;
    const Dataset &items = m_session.catalogue().ADOTable1;
    const int rows = rowCount();
    const int nameColumn = items.isOpen() ? columnOrNone(items, column::Name) : -1;
    const int kindColumn = items.isOpen() ? columnOrNone(items, column::Kind) : -1;
    const int levelColumn = items.isOpen() ? columnOrNone(items, column::Level) : -1;
    const int goldColumn = items.isOpen() ? columnOrNone(items, kResourceColumns[Gold]) : -1;
    const int setColumn = items.isOpen() ? columnOrNone(items, column::SetNumber) : -1;
    x.names.reserve(size_t(rows));
    x.foldedNames.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        x.names.push_back(textAt(items, row, nameColumn));
        x.foldedNames.push_back(x.names.back().toCaseFolded());
        const QString kind = textAt(items, row, kindColumn);
        const auto slot = std::find(kSlotKinds.begin(), kSlotKinds.end(), kind);
        x.kind.push_back(slot == kSlotKinds.end() ? qint8(-1) : qint8(slot - kSlotKinds.begin()));
        x.level.push_back(wholeNumberAt(items, row, levelColumn));
        x.gold.push_back(wholeNumberAt(items, row, goldColumn));
        const std::optional<qint32> set = wholeNumberAt(items, row, setColumn);
        x.setNumber.push_back(set && *set >= 0 && *set <= kMaxSetNumber ? qint8(*set) : qint8(-1));
    }
    const Dataset &sets = m_session.catalogue().ADOTable2;
    if (!sets.isOpen())
        return;
    const int setNameColumn = columnOrNone(sets, column::Name);
    const int numberColumn = columnOrNone(sets, column::SetNumber);
    for (int row = 0; row < sets.RecordCount(); ++row) {
        const std::optional<qint32> number = wholeNumberAt(sets, row, numberColumn);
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
    const qint8 kind = std::find(kSlotKinds.begin(), kSlotKinds.end(), kSlotKinds[size_t(slot)]) - kSlotKinds.begin();
    for (int row = 0; row < int(m_index.kind.size()); ++row)
        if (allKinds ? m_index.kind[size_t(row)] >= 0 : m_index.kind[size_t(row)] == kind)
            rows.push_back(row);
    return rows;
}

std::vector<int> CatalogueBrowser::filtered(const std::vector<int> &rows, const Filter &filter)
{
    buildIndex();
    const QString fragment = filter.nameFragment.toCaseFolded();
    std::vector<int> out;
    out.reserve(rows.size());
    for (int row : rows) {
        const auto r = size_t(row);
        if (!fragment.isEmpty() && !m_index.foldedNames[r].contains(fragment))
            continue;
        if (filter.maxLevel && !(m_index.level[r] && *m_index.level[r] <= *filter.maxLevel))
            continue;
        if (filter.maxGold && !(m_index.gold[r] && *m_index.gold[r] <= *filter.maxGold))
            continue;
        if (filter.onlySetItems && !(m_index.setNumber[r] >= 0 && m_index.setCarried[size_t(m_index.setNumber[r])]))
            continue;
        out.push_back(row);
    }
    return out;
}

void CatalogueBrowser::sortByNumber(std::vector<int> &rows, const std::function<std::optional<double>(int)> &key,
                                    bool descending)
{
    struct Keyed {
        double key;
        int row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    std::vector<int> missing;
    for (int row : rows) {
        const std::optional<double> k = key(row);
        if (k && !std::isnan(*k))
            keyed.push_back({descending ? -*k : *k, row});
        else
            missing.push_back(row);
    }
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed &a, const Keyed &b) { return a.key < b.key || (a.key == b.key && a.row < b.row); });
    auto out = rows.begin();
    for (const Keyed &k : keyed)
        *out++ = k.row;
    std::copy(missing.begin(), missing.end(), out);
}

void CatalogueBrowser::sortByText(std::vector<int> &rows, const std::function<QString(int)> &key, bool descending)
{
    struct Keyed {
        QString key;
        int row;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows.size());
    for (int row : rows)
        keyed.push_back({key(row).toCaseFolded(), row});
    std::sort(keyed.begin(), keyed.end(), [descending](const Keyed &a, const Keyed &b) {
        const int c = a.key.compare(b.key);
        return (descending ? c > 0 : c < 0) || (c == 0 && a.row < b.row);
    });
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = keyed[i].row;
}

void CatalogueBrowser::sortBy(std::vector<int> &rows, int slot, const QString &key, bool descending)
{
    const int result = resultOfLabel(key);
    if (result >= 0) {
        sortByNumber(rows, [&](int row) -> std::optional<double> {
            const std::optional<qint64> d = delta(slot, row, result);
            return d ? std::optional<double>(double(*d)) : std::nullopt;
        }, descending);
        return;
    }
    const Dataset &items = m_session.catalogue().ADOTable1;
    const int column = items.columnOf(key); // raises for a column the table lacks
    if (column == items.columnOf(column::Name)) {
        buildIndex();
        sortByText(rows, [&](int row) { return m_index.names[size_t(row)]; }, descending);
    } else if (isTextColumn(key)) {
        sortByText(rows, [&](int row) { return textAt(items, row, column); }, descending);
    } else {
        sortByNumber(rows, [&](int row) { return number(row, key); }, descending);
    }
}

QString CatalogueBrowser::text(int row, const QString &column)
{
    const Dataset &items = m_session.catalogue().ADOTable1;
    return items.isOpen() ? textAt(items, row, columnOrNone(items, column)) : QString();
}

std::optional<double> CatalogueBrowser::number(int row, const QString &column)
{
    const Dataset &items = m_session.catalogue().ADOTable1;
    if (!items.isOpen())
        return std::nullopt;
    const int c = columnOrNone(items, column);
    if (c < 0)
        return std::nullopt;
    const Value v = items.valueAt(row, c);
    switch (v.kind()) {
    case Value::Kind::Integer: return double(v.asInteger());
    case Value::Kind::Real: return v.asReal();
    case Value::Kind::Text: {
        bool ok = false;
        const double d = QLocale().toDouble(v.asText().trimmed(), &ok);
        return ok ? std::optional<double>(d) : std::nullopt;
    }
    default: return std::nullopt;
    }
}

std::optional<qint32> CatalogueBrowser::pricePerBattle(int row)
{
    const Dataset &items = m_session.catalogue().ADOTable1;
    if (!items.isOpen())
        return std::nullopt;
    const std::optional<qint32> gold = wholeNumberAt(items, row, columnOrNone(items, kResourceColumns[Gold]));
    const std::optional<qint32> durability = wholeNumberAt(items, row, columnOrNone(items, column::Durability));
    if (!gold || !durability)
        return std::nullopt;
    try {
        return addPricePerBattleStep(0, *gold, *durability);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

QString CatalogueBrowser::setName(int row)
{
    buildIndex();
    const qint8 set = m_index.setNumber[size_t(row)];
    return set >= 0 ? m_index.setNames[size_t(set)] : QString();
}

Evaluation CatalogueBrowser::evaluate(const SlotItems &slots)
{
    Dataset &items = m_session.catalogue().ADOTable1;
    Dataset &sets = m_session.catalogue().ADOTable2;
    const int itemRow = items.currentRow();
    const int setRow = sets.currentRow();
    Evaluation e = m_evaluator.evaluate(slots, m_base);
    items.restoreRow(itemRow);
    sets.restoreRow(setRow);
    return e;
}

const Evaluation &CatalogueBrowser::current()
{
    checkOutfit();
    if (!m_current)
        m_current = evaluate(m_outfit);
    return *m_current;
}

Results CatalogueBrowser::currentResults() { return resultsOf(current().totals); }

QString CatalogueBrowser::currentSetLabel() { return current().setLabel.value_or(m_session.setLabel); }

const CandidateEffect &CatalogueBrowser::effect(int slot, int row)
{
    checkOutfit();
    buildIndex();
    const qint64 key = qint64(slot) * qint64(m_index.names.size()) + row;
    const auto known = m_effects.find(key);
    if (known != m_effects.end())
        return known->second;
    SlotItems slots = m_outfit;
    slots[size_t(slot)] = m_index.names[size_t(row)];
    const Evaluation e = evaluate(slots);
    CandidateEffect effect;
    if (e.complete()) {
        effect.results = resultsOf(e.totals);
        // An evaluation that never reached set detection leaves the label as it was.
        effect.setLabel = e.setLabel.value_or(m_session.setLabel);
    } else {
        effect.error = e.error;
    }
    return m_effects.emplace(key, std::move(effect)).first->second;
}

std::optional<qint64> CatalogueBrowser::delta(int slot, int row, int result)
{
    const CandidateEffect &e = effect(slot, row);
    if (e.error || !current().complete())
        return std::nullopt;
    return qint64(e.results[size_t(result)]) - current().totals[size_t(kResultLabels[size_t(result)].total)];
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
        p.bonus = row == now.bonusRow;
        try {
            if (nameColumn < 0 || numberColumn < 0 || countColumn < 0)
                throw AppError(u"%1: Field not found"_s.arg(sets.name()));
            p.name = conv::textForm(sets.valueAt(row, nameColumn));
            p.number = conv::wholeNumber(sets.valueAt(row, numberColumn));
            if (*p.number < 0 || *p.number > kMaxSetNumber)
                throw AppError(u"set number %1 is outside 0..%2"_s.arg(*p.number).arg(kMaxSetNumber));
            p.worn = now.totals[size_t(setCounter(*p.number))];
            const Value count = sets.valueAt(row, countColumn);
            p.count = conv::wholeNumber(count);
            p.reached = conv::atLeast(p.worn, count);
            std::array<bool, kSlotCount> used{};
            for (int slot = 0; slot < kSlotCount; ++slot) {
                const QString piece = textAt(sets, row, pieceColumns[size_t(slot)]);
                if (piece.isEmpty() || piece == u"0"_s)
                    continue;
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
        outfit.slots[size_t(target)] = piece.name;
        taken[size_t(target)] = true;
    }
    return outfit;
}

} // namespace browsing
