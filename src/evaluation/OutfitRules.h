// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/Value.h"
#include "evaluation/Vocabulary.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <functional>
#include <limits>

class Dataset;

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

// The rules of the recalculation after the slot pictures, over the values it
// reads from the catalogue's rows. The window's evaluation, the optimizer and
// the catalogue check all rate outfits with these functions; each raises
// AppError where the recalculation stops, leaving what it changed so far.
namespace rules {

// The cells the item pass adds, in its order: the seven prices, the seven
// parameters, the ammunition points and the repair price.
inline constexpr int kAddendCount = 16;
inline constexpr int kFirstParameterAddend = vocab::kResourceCount;
inline constexpr int kAmmoAddend = kFirstParameterAddend + vocab::kParameterCount;
inline constexpr int kRepairAddend = kAmmoAddend + 1;
// The total each addend goes to.
vocab::Total addendTotal(int addend);

// A reading of a row that raises an error whatever the totals: the step of
// the pass that meets it and the message.
struct Failure {
    static constexpr int kNone = std::numeric_limits<int>::max();
    int step = kNone; // kNone: every step reads
    QString message;
};

// One row of the item table as the recalculation reads it, compactly: the
// optimizer keeps one for nearly every row of a large catalogue.
class ItemRecord {
public:
    // The steps of the item pass, in its order.
    enum Step : int { AddendStep, ExtraStep = kAddendCount, DurabilityStep, GoldStep };
    // The steps of the set-and-level pass.
    enum CountStep : int { SetNumberStep, LevelStep };

    // The number the item pass adds as `addend`.
    double addend(int addend) const
    {
        return m_fractions ? (*m_fractions)[size_t(addend)] : double(m_whole[size_t(addend)]);
    }
    const QString &extra() const { return m_extra; }
    qint32 durability() const { return m_durability; }
    qint32 gold() const { return m_gold; }
    int setNumber() const { return m_setNumber; }
    const Value &level() const { return m_level; }
    // The step of each pass up to which the row reads without error.
    int itemPassReadable() const { return m_failures ? m_failures->item.step : Failure::kNone; }
    int countPassReadable() const { return m_failures ? m_failures->count.step : Failure::kNone; }
    // Raises the failure of a pass's step, when the reading fails there.
    void raiseItemPassFailure(int step) const
    {
        if (step == itemPassReadable())
            raise(m_failures->item);
    }
    void raiseCountPassFailure(int step) const
    {
        if (step == countPassReadable())
            raise(m_failures->count);
    }

private:
    friend class RecordReader;
    [[noreturn]] static void raise(const Failure &failure);
    struct Failures {
        Failure item;
        Failure count;
    };
    std::array<qint32, kAddendCount> m_whole{};
    std::shared_ptr<const std::array<double, kAddendCount>> m_fractions; // when some addend is no whole number
    QString m_extra;
    qint32 m_durability = 1;
    qint32 m_gold = 0;
    std::shared_ptr<const Failures> m_failures;
    qint16 m_setNumber = 0; // within 0..kMaxSetNumber, else a failure
    Value m_level;
};

// One row of the set table as set detection reads it. Each cell is read on
// its own, when detection reaches it, so each has its own failure.
struct SetRecord {
    std::optional<qint16> setNumber; // within 0..kMaxSetNumber; nullopt with its failure
    QString setNumberFailure;
    std::optional<Value> pieceCount; // nullopt with its failure
    QString pieceCountFailure;
    std::optional<QString> name; // text form; nullopt with its failure
    QString nameFailure;
    std::array<double, vocab::kParameterCount> bonus{};
    Failure bonusFailure; // its step: a parameter, or kParameterCount for the extra properties
    QString extra;
    int located = 0; // the row the lookup of its name lands on: the reader of the records fills it in
};

// Reading the records from a table's rows without moving its current row.
// Column indices are found once for each opening of the table.
class RecordReader {
public:
    explicit RecordReader(const Dataset &table) : m_table(table) {}
    ItemRecord item(int row);
    SetRecord set(int row);
    const Dataset &table() const { return m_table; }

private:
    enum class Field : int {
        FirstAddend,
        Extra = FirstAddend + kAddendCount,
        Durability,
        Level,
        SetNumber,
        Name,
        PieceCount,
        Count
    };
    // A cell of the row; raises for a column the table lacks.
    Value cell(int row, Field field);
    // A set number, raising outside 0..kMaxSetNumber with the row named.
    qint16 setNumber(int row, const QString &tableName);

    const Dataset &m_table;
    quint64 m_layoutVersion = ~quint64(0);
    std::array<int, size_t(Field::Count)> m_index{};
};

// The totals before the first item: the base parameters, the rest 0; raises
// when a base label is no whole number. The spinner positions are in place
// in `totals` even then.
void resetTotals(Totals &totals, const BaseParameters &base);
Totals startTotals(const BaseParameters &base);

// total := the whole-number form of (total + number), halves to even.
qint32 addToTotal(qint32 total, double number);

// One item's step of the price per battle, in extended precision; raises
// for a durability of 0.
long double pricePerBattleIncrement(qint32 gold, qint32 durability);
// The running sum with one step added, truncated toward zero; nullopt when
// that leaves the 32-bit range.
std::optional<qint32> addToPricePerBattle(qint32 runningSum, long double increment);
// One item's step of the price per battle added to the running sum.
qint32 addPricePerBattleStep(qint32 runningSum, qint32 gold, qint32 durability);

// The item pass for one worn item: its prices, parameters, ammunition and
// repair price, its extra properties into `memo` (when given), its step of
// the price per battle.
void addItem(Totals &totals, const ItemRecord &item, QStringList *memo);
// The purchase price alone: the item's seven prices.
void addPrices(Totals &totals, const ItemRecord &item);
// The set-and-level pass for one slot: its set's counter and the required level.
void countItem(Totals &totals, const ItemRecord &item);

// The set table as set detection reads it: its row count and its rows.
struct SetRows {
    int count = 0;
    std::function<const SetRecord &(int row)> at;
};

// The row whose bonus is added when the lookup of the holding row's name
// lands on `located` with `worn` pieces: the next row when the count differs
// and that row carries the same set number. `row` follows the reading.
int bonusRow(const SetRows &sets, int located, qint32 worn, int &row);

// What set detection leaves besides the totals: the set label as it left it
// (nullopt when it read no row), the row whose bonus was added, and the set
// table's row it was reading when it ended.
struct SetDetection {
    std::optional<QString> label;
    int bonusRow = -1;
    int row = 0;
};
// Set detection: the first row whose piece count the worn pieces reach adds
// its bonus (after the step to the next tier). `memo` and the label only
// when `memo` is given.
void detectSet(Totals &totals, const SetRows &sets, QStringList *memo, SetDetection &detection);

} // namespace rules
