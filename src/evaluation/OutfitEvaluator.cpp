// SPDX-License-Identifier: MIT
#include "evaluation/OutfitEvaluator.h"

#include "catalogue/AppError.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace {

// Rows of the items table whose records are kept: the worn items and the
// empty slot's row, with room for the outfits a session goes through (a
// server's session goes through many; at most some 15 MB of records).
constexpr size_t kKeptItemRecords = 65536;

} // namespace

Evaluation OutfitEvaluator::evaluate(const SlotItems &slots, const BaseParameters &base)
{
    m_result = {};
    m_currentRows = {};
    try {
        if (m_startBase != base) {
            m_startTotals = rules::startTotals(base); // raises on a base it cannot read, every time
            m_startBase = base;
        }
        m_result.totals = m_startTotals;
        itemPass(slots);
        setAndLevelPass(slots);
        setDetection();
    } catch (const AppError &e) {
        m_result.error = e.message();
    }
    leaveCurrentRows();
    return std::move(m_result);
}

const rules::ItemRecord &OutfitEvaluator::itemRecord(int row)
{
    const Dataset &items = m_items.table();
    if (m_itemsLayout != items.layoutVersion() || m_itemRecords.size() >= kKeptItemRecords) {
        m_itemsLayout = items.layoutVersion();
        m_itemRecords.clear();
    }
    auto found = m_itemRecords.find(row);
    if (found == m_itemRecords.end())
        found = m_itemRecords.emplace(row, m_items.item(row)).first;
    return found->second;
}

const rules::SetRecord &OutfitEvaluator::setRecord(int row)
{
    const Dataset &sets = m_catalogue.ADOTable2;
    if (m_setsLayout != sets.layoutVersion()) {
        m_setsLayout = sets.layoutVersion();
        m_setRecords.assign(size_t(sets.RecordCount()), std::nullopt);
    }
    std::optional<rules::SetRecord> &record = m_setRecords[size_t(row)];
    if (!record) {
        record = m_sets.set(row);
        if (const std::optional<int> located = record->name ? sets.rowOf(column::Name, *record->name) : std::nullopt)
            record->located = *located;
    }
    return *record;
}

// Every worn item must be found: its own columns make the totals, so a name
// the catalogue lacks is an error here.
void OutfitEvaluator::itemPass(const SlotItems &slots)
{
    for (const QString &name : slots) {
        if (name == kEmptySlot)
            continue;
        rules::addItem(m_result.totals, itemRecord(locateItem(name)), &m_result.memo);
    }
}

int OutfitEvaluator::locateItem(const QString &name)
{
    const Dataset &items = m_catalogue.ADOTable1;
    const std::optional<int> row = items.rowOf(column::Name, name);
    if (!row)
        throw AppError(u"%1: no item named \"%2\""_s.arg(items.name(), name));
    m_currentRows.items = row;
    return *row;
}

std::array<qint32, kResourceCount> OutfitEvaluator::purchasePrice(const QStringList &names)
{
    m_currentRows = {};
    Totals totals{};
    try {
        for (const QString &name : names)
            rules::addPrices(totals, itemRecord(locateItem(name)));
    } catch (const AppError &) {
        leaveCurrentRows();
        throw;
    }
    leaveCurrentRows();
    std::array<qint32, kResourceCount> price{};
    std::copy_n(totals.begin() + kFirstResource, kResourceCount, price.begin());
    return price;
}

// Every slot is counted, the empty ones too: "NONE" is itself a row (set
// number 0, level 0). The pass tolerates a failed lookup because the only
// name that can fail here is "NONE" in a catalogue without that row (the
// item pass has already refused any worn name the catalogue lacks), and a
// catalogue without it still has to show its outfits: the first row stays
// current and is counted in its place.
void OutfitEvaluator::setAndLevelPass(const SlotItems &slots)
{
    const Dataset &items = m_catalogue.ADOTable1;
    for (const QString &name : slots) {
        items.requireOpen();
        m_currentRows.items = 0; // First: a lookup that finds nothing, or raises, leaves it there
        if (const std::optional<int> row = items.rowOf(column::Name, name))
            m_currentRows.items = row;
        rules::countItem(m_result.totals, itemRecord(*m_currentRows.items));
    }
}

void OutfitEvaluator::setDetection()
{
    const Dataset &sets = m_catalogue.ADOTable2;
    sets.requireOpen();
    m_currentRows.sets = 0; // First
    const rules::SetRows rows{sets.RecordCount(),
                              [this](int row) -> const rules::SetRecord & { return setRecord(row); }};
    rules::SetDetection detection;
    const auto keep = [&] {
        m_currentRows.sets = detection.row;
        m_result.setLabel = detection.label;
        m_result.bonusRow = detection.bonusRow;
    };
    try {
        rules::detectSet(m_result.totals, rows, &m_result.memo, detection);
    } catch (const AppError &) {
        keep();
        throw;
    }
    keep();
}

void OutfitEvaluator::leaveCurrentRows()
{
    if (!m_movedCatalogue)
        return;
    if (m_currentRows.items)
        m_movedCatalogue->ADOTable1.setCurrentRow(*m_currentRows.items);
    if (m_currentRows.sets)
        m_movedCatalogue->ADOTable2.setCurrentRow(*m_currentRows.sets);
}
