// SPDX-License-Identifier: MIT
#include "evaluation/OutfitEvaluator.h"

#include "catalogue/AppError.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace {

// Rows of the items table whose records are kept: the worn items and the
// empty slot's row, with room for the outfits a session goes through.
constexpr size_t kKeptItemRecords = 1024;

} // namespace

Evaluation OutfitEvaluator::evaluate(const SlotItems &slots, const BaseParameters &base)
{
    m_result = {};
    try {
        rules::resetTotals(m_result.totals, base);
        itemPass(slots);
        setAndLevelPass(slots);
        setDetection();
    } catch (const AppError &e) {
        m_result.error = e.message();
    }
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
    Dataset &sets = m_catalogue.ADOTable2;
    if (m_setsLayout != sets.layoutVersion()) {
        m_setsLayout = sets.layoutVersion();
        m_setRecords.assign(size_t(sets.RecordCount()), std::nullopt);
    }
    std::optional<rules::SetRecord> &record = m_setRecords[size_t(row)];
    if (!record) {
        record = m_sets.set(row);
        // The lookup moves the current row; set detection puts it where its reading ended.
        if (record->name && sets.Locate(column::Name, *record->name))
            record->located = sets.currentRow();
    }
    return *record;
}

// Every worn item must be found: its own columns make the totals, so a name
// the catalogue lacks is an error here.
void OutfitEvaluator::itemPass(const SlotItems &slots)
{
    const Dataset &items = m_catalogue.ADOTable1;
    for (const QString &name : slots) {
        if (name == kEmptySlot)
            continue;
        locateItem(name);
        rules::addItem(m_result.totals, itemRecord(items.currentRow()), &m_result.memo);
    }
}

void OutfitEvaluator::locateItem(const QString &name)
{
    Dataset &items = m_catalogue.ADOTable1;
    if (!items.Locate(column::Name, name))
        throw AppError(u"%1: no item named \"%2\""_s.arg(items.name(), name));
}

std::array<qint32, kResourceCount> OutfitEvaluator::purchasePrice(const QStringList &names)
{
    Totals totals{};
    for (const QString &name : names) {
        locateItem(name);
        rules::addPrices(totals, itemRecord(m_catalogue.ADOTable1.currentRow()));
    }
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
    Dataset &items = m_catalogue.ADOTable1;
    for (const QString &name : slots) {
        items.First();
        items.Locate(column::Name, name);
        rules::countItem(m_result.totals, itemRecord(items.currentRow()));
    }
}

void OutfitEvaluator::setDetection()
{
    Dataset &sets = m_catalogue.ADOTable2;
    sets.First();
    const rules::SetRows rows{sets.RecordCount(),
                              [this](int row) -> const rules::SetRecord & { return setRecord(row); }};
    rules::SetDetection detection;
    const auto keep = [&] {
        sets.restoreRow(detection.row);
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
