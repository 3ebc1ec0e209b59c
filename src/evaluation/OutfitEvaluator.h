// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/Catalogue.h"
#include "evaluation/Vocabulary.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

using Totals = std::array<qint32, vocab::TotalCount>;
using SlotItems = std::array<QString, vocab::kSlotCount>;

// The base parameters as the main window holds them: the four spinner
// positions and the two base labels.
struct BaseParameters {
    std::array<int, vocab::kSpinnerCount> spinners{0, 1, 0, 0};
    QString initiative = QStringLiteral("0%"); // Label20
    QString morale = QStringLiteral("1"); // Label24

    bool operator==(const BaseParameters &) const = default;
};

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
// detection with the set bonus. Moves the tables' current rows as it reads.
class OutfitEvaluator {
public:
    explicit OutfitEvaluator(Catalogue &catalogue) : m_catalogue(catalogue) {}

    // Never raises: an error ends the evaluation and is kept in it.
    Evaluation evaluate(const SlotItems &slots, const BaseParameters &base);

    // The purchase price of the named items in the seven resources, each
    // item's prices read and added as the recalculation adds them. Raises
    // AppError as the recalculation would.
    std::array<qint32, vocab::kResourceCount> purchasePrice(const QStringList &names);

private:
    // The columns an evaluation reads, numbered so that their indices can be
    // kept: the seven prices and the seven parameters in vocabulary order,
    // then the rest.
    enum class Field : int {
        FirstResource,
        FirstParameter = FirstResource + vocab::kResourceCount,
        AmmoPoints = FirstParameter + vocab::kParameterCount,
        RepairPrice,
        Extra,
        Durability,
        Level,
        SetNumber,
        Name,
        PieceCount,
        Count
    };
    static Field resourceField(int r) { return Field(int(Field::FirstResource) + r); }
    static Field parameterField(int p) { return Field(int(Field::FirstParameter) + p); }
    static const QString &columnName(Field field);
    // One table's column indices, found at the first read of each: looking a
    // column up by its name at every read was most of an evaluation.
    class Columns {
    public:
        explicit Columns(Dataset &table) : m_table(table) {}
        Dataset &table() const { return m_table; }
        // The field in the table's current row; raises as Dataset::GetFieldValue does.
        Value operator[](Field field);

    private:
        Dataset &m_table;
        quint64 m_layoutVersion = ~quint64(0);
        std::array<int, size_t(Field::Count)> m_index{};
    };

    // Makes the item of that name the current row of the items table.
    void locateItem(const QString &name);
    void addPrices(Totals &totals);
    void resetTotals(const BaseParameters &base);
    void itemPass(const SlotItems &slots);
    void addPricePerBattle();
    void setAndLevelPass(const SlotItems &slots);
    void setDetection();
    void applySetBonus(const QString &name, qint32 wornCount);
    qint32 setNumber(Columns &table, const QString &tableName);

    Catalogue &m_catalogue;
    Columns m_items{m_catalogue.ADOTable1};
    Columns m_sets{m_catalogue.ADOTable2};
    Evaluation m_result;
};

// The totals before the first item: the base parameters, the rest 0; raises
// AppError when a base label is no whole number.
Totals startTotals(const BaseParameters &base);

// One item's step of the price per battle, in extended precision; raises
// AppError for a durability of 0.
long double pricePerBattleIncrement(qint32 gold, qint32 durability);
// The running sum with one step added, truncated toward zero; nullopt when
// that leaves the 32-bit range.
std::optional<qint32> addToPricePerBattle(qint32 runningSum, long double increment);
// One item's step of the price per battle added to the running sum.
qint32 addPricePerBattleStep(qint32 runningSum, qint32 gold, qint32 durability);
