// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/Catalogue.h"
#include "evaluation/OutfitRules.h"
#include "evaluation/Vocabulary.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

// What the recalculation after the slot pictures produced. An evaluation that
// raised an error keeps what it had done up to the error, as the session shows it.
struct Evaluation {
    Totals totals{};
    QStringList memo;
    // The set label as set detection left it; nullopt when set detection did not run.
    std::optional<QString> setLabel;
    // The set table row whose bonus was added (after the step to the next
    // tier), or -1.
    int bonusRow = -1;
    // The message of the error that ended the evaluation.
    std::optional<QString> error;

    bool complete() const { return !error; }
};

// The recalculation of the outfit's totals from the worn items, the base
// parameters and the catalogue: reset, item pass, set-and-level pass, set
// detection with the set bonus. It reads the tables by row number; what it
// does to their current rows depends on the catalogue it is given.
class OutfitEvaluator {
public:
    // Leaves the tables' current rows where the recalculation's record
    // operations (First, Locate, Next) would, an error too: the session's
    // recalculation.
    explicit OutfitEvaluator(Catalogue &catalogue) : m_catalogue(catalogue), m_movedCatalogue(&catalogue) {}
    // Leaves the tables' current rows alone: a view beside the session.
    explicit OutfitEvaluator(const Catalogue &catalogue) : m_catalogue(catalogue) {}

    // Never raises: an error ends the evaluation and is kept in it.
    Evaluation evaluate(const SlotItems &slots, const BaseParameters &base);

    // The purchase price of the named items in the seven resources, each
    // item's prices read and added as the recalculation adds them. Raises
    // AppError as the recalculation would.
    std::array<qint32, vocab::kResourceCount> purchasePrice(const QStringList &names);

private:
    // The row of the item of that name, made current in the items table.
    int locateItem(const QString &name);
    // The record of a row of the items table, read once for each opening of the table.
    const rules::ItemRecord &itemRecord(int row);
    const rules::SetRecord &setRecord(int row);
    void itemPass(const SlotItems &slots);
    void setAndLevelPass(const SlotItems &slots);
    void setDetection();
    void leaveCurrentRows();

    const Catalogue &m_catalogue;
    Catalogue *m_movedCatalogue = nullptr; // whose current rows follow the reading
    // Where the record operations of the evaluation under way have left each
    // table's current row; none before the first.
    struct CurrentRows {
        std::optional<int> items;
        std::optional<int> sets;
    };
    CurrentRows m_currentRows;
    rules::RecordReader m_items{m_catalogue.ADOTable1};
    rules::RecordReader m_sets{m_catalogue.ADOTable2};
    // Records already read, while their table's layout stays the same.
    quint64 m_itemsLayout = ~quint64(0);
    std::unordered_map<int, rules::ItemRecord> m_itemRecords;
    quint64 m_setsLayout = ~quint64(0);
    std::vector<std::optional<rules::SetRecord>> m_setRecords;
    // The totals a base starts from, read from its texts once while the base
    // stays the same (it changes far less often than the items worn).
    std::optional<BaseParameters> m_startBase;
    Totals m_startTotals{};
    Evaluation m_result;
};
