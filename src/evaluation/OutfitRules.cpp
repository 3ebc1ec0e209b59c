// SPDX-License-Identifier: MIT
#include "evaluation/OutfitRules.h"

#include "catalogue/AppError.h"
#include "catalogue/Dataset.h"
#include "evaluation/Presentation.h"

#include <algorithm>
#include <cmath>

// The price per battle is computed in long double; the build stops where that type lacks a 64-bit
// significand.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the price per battle needs the x87 extended format with a 64-bit significand");

using namespace Qt::StringLiterals;
using namespace vocab;

namespace rules {
namespace {

// Addends below kFirstParameterAddend name a resource column, those below kAmmoAddend a parameter
// column with the offset removed (addend 9 is the third), and the last two the ammunition points
// and the repair price.
const QString &addendColumn(int addend)
{
    if (addend < kFirstParameterAddend)
        return kResourceColumns[size_t(addend)];
    if (addend < kAmmoAddend)
        return kParameterColumns[size_t(addend - kFirstParameterAddend)];
    return addend == kAmmoAddend ? column::AmmoPoints : column::RepairPrice;
}

// A cell as the number the recalculation adds; raises where adding it fails
// whatever the total: no number, or a whole number beyond 32 bits.
double addendNumber(const Value &v)
{
    // An integer that qint32 cannot hold goes to conv::addToTotal only for the error it raises;
    // the sum is discarded.
    if (v.kind() == Value::Kind::Integer && v.asInteger() != qint32(v.asInteger()))
        (void)conv::addToTotal(0, v);
    return conv::numberForArithmetic(v);
}

[[noreturn]] void raise(const QString &message)
{
    throw AppError(message);
}

} // namespace

vocab::Total addendTotal(int addend)
{
    static constexpr std::array<Total, kAddendCount> kTotals = {Gold,    Wood,       Ore,        Mercury,
                                                                Sulfur,  Crystals,   Gems,       Attack,
                                                                Defence, SpellPower, Knowledge,  Initiative,
                                                                Morale,  Luck,       AmmoPoints, RepairPrice};
    return kTotals[size_t(addend)];
}

// --- reading rows

void ItemRecord::raise(const Failure &failure)
{
    throw AppError(failure.message);
}

Value RecordReader::cell(int row, Field field)
{
    // m_index starts as zeros, but the all-ones starting layout version forces a reset on the
    // first call, marking every column -1, not yet looked up.
    if (m_layoutVersion != m_table.layoutVersion()) {
        m_layoutVersion = m_table.layoutVersion();
        m_index.fill(-1);
    }
    int &index = m_index[size_t(field)];
    if (index < 0) {
        const int f = int(field);
        static const std::array<const QString *, size_t(Field::Count) - size_t(Field::Extra)> kOthers
            = {&column::Extra,     &column::Durability, &column::Level,
               &column::SetNumber, &column::Name,       &column::PieceCount};
        // Addend fields go through addendColumn; the rest index kOthers from Extra, so
        // Field::Level reads column::Level.
        const QString &name = f < int(Field::Extra) ? addendColumn(f) : *kOthers[size_t(f - int(Field::Extra))];
        index = m_table.columnOf(name); // raises, and keeps raising, for a column the table lacks
    }
    return m_table.valueAt(row, index);
}

qint16 RecordReader::setNumber(int row, const QString &tableName)
{
    const qint32 s = conv::wholeNumber(cell(row, Field::SetNumber));
    if (s >= 0 && s <= kMaxSetNumber)
        return qint16(s);
    QString rowName = u"?"_s;
    // The name only decorates the message: if it cannot be read, "?" stays and the range error is
    // raised anyway.
    try {
        rowName = conv::textForm(cell(row, Field::Name));
    } catch (const AppError &) {
    }
    raise(u"%1: set number %2 of \"%3\" is outside 0..%4"_s.arg(tableName).arg(s).arg(rowName).arg(kMaxSetNumber));
}

ItemRecord RecordReader::item(int row)
{
    ItemRecord r;
    ItemRecord::Failures failures;
    std::array<double, kAddendCount> numbers{};
    // `step` names the step under way, so the catch records where the item pass will meet the
    // failure; after the addend loop it already equals ExtraStep. Addends after a failing one stay
    // 0 but are never added.
    int step = ItemRecord::AddendStep;
    try {
        for (; step < kAddendCount; ++step)
            numbers[size_t(step)] = addendNumber(cell(row, Field(int(Field::FirstAddend) + step)));
        r.m_extra = conv::textForm(cell(row, Field::Extra));
        step = ItemRecord::DurabilityStep;
        r.m_durability = conv::wholeNumber(cell(row, Field::Durability));
        step = ItemRecord::GoldStep;
        r.m_gold = conv::wholeNumber(cell(row, Field(int(Field::FirstAddend) + Gold)));
    } catch (const AppError &e) {
        failures.item = {step, e.message()};
    }
    bool whole = true;
    // Each number is clamped into qint32 and compared back: 2.5 stores 2 and is not whole. Only
    // then are all sixteen doubles shared, so a record of whole numbers carries just the qint32
    // array.
    for (int a = 0; a < kAddendCount; ++a) {
        const double n = numbers[size_t(a)];
        r.m_whole[size_t(a)] = qint32(
            std::clamp(n, double(std::numeric_limits<qint32>::min()), double(std::numeric_limits<qint32>::max())));
        whole = whole && double(r.m_whole[size_t(a)]) == n;
    }
    if (!whole)
        r.m_fractions = std::make_shared<const std::array<double, kAddendCount>>(numbers);

    // A separate try: an item-pass failure does not stop the set-and-level pass from reading its
    // cells.
    step = ItemRecord::SetNumberStep;
    try {
        r.m_setNumber = setNumber(row, kItemTable);
        step = ItemRecord::LevelStep;
        r.m_level = cell(row, Field::Level);
    } catch (const AppError &e) {
        failures.count = {step, e.message()};
    }
    if (failures.item.step != Failure::kNone || failures.count.step != Failure::kNone)
        r.m_failures = std::make_shared<const ItemRecord::Failures>(std::move(failures));
    return r;
}

SetRecord RecordReader::set(int row)
{
    SetRecord s;
    s.located = row;
    try {
        s.setNumber = setNumber(row, kSetTable);
    } catch (const AppError &e) {
        s.setNumberFailure = e.message();
    }
    try {
        s.pieceCount = cell(row, Field::PieceCount);
    } catch (const AppError &e) {
        s.pieceCountFailure = e.message();
    }
    try {
        s.name = conv::textForm(cell(row, Field::Name));
    } catch (const AppError &e) {
        s.nameFailure = e.message();
    }
    int p = 0;
    try {
        for (; p < kParameterCount; ++p)
            s.bonus[size_t(p)] = addendNumber(cell(row, Field(int(Field::FirstAddend) + kFirstParameterAddend + p)));
        s.extra = conv::textForm(cell(row, Field::Extra));
    } catch (const AppError &e) {
        s.bonusFailure = {p, e.message()};
    }
    return s;
}

// --- the rules

void resetTotals(Totals &totals, const BaseParameters &base)
{
    totals = {};
    for (int i = 0; i < kSpinnerCount; ++i)
        totals[size_t(kFirstParameter + i)] = base.spinners[size_t(i)];
    QString initiativeText = base.initiative;
    // Only the first '%' is removed: "25%" reads as 25.
    const qsizetype percent = initiativeText.indexOf(u'%');
    if (percent >= 0)
        initiativeText.remove(percent, 1);
    // Both labels are parsed before either total is written, so a morale that raises leaves both
    // unwritten.
    const qint32 initiative = conv::wholeNumber(Value::text(initiativeText));
    const qint32 morale = conv::wholeNumber(Value::text(base.morale));
    totals[Initiative] = initiative;
    totals[Morale] = morale;
}

Totals startTotals(const BaseParameters &base)
{
    Totals totals;
    resetTotals(totals, base);
    return totals;
}

// Fast path: an integral number within qint32 whose sum fits is added exactly. A fraction, or an
// overflow such as 2147483647 + 1.0, goes to conv::addToTotal as a real value.
qint32 addToTotal(qint32 total, double number)
{
    // Whole numbers add exactly; anything else rounds as a cell's number does.
    if (number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max()
        && number == std::trunc(number)) {
        const qint64 sum = qint64(total) + qint64(number);
        if (sum == qint32(sum))
            return qint32(sum);
    }
    return conv::addToTotal(total, Value::real(number));
}

// Computes (gold - gold * 0.65 / durability) / durability, with 0.65 at float precision: gold 100
// and durability 10 give about (100 - 6.5) / 10 = 9.35. Durability 0 raises first, its message
// telling 0/0 from a nonzero gold over 0.
long double pricePerBattleIncrement(qint32 gold, qint32 durability)
{
    if (durability == 0)
        raise(gold == 0 ? u"Invalid floating point operation"_s : u"Floating point division by zero"_s);
    const long double g = gold;
    const long double d = durability;
    const long double a = g * static_cast<long double>(0.65f);
    const long double b = a / d;
    const long double e = g - b;
    return e / d;
}

std::optional<qint32> addToPricePerBattle(qint32 runningSum, long double increment)
{
    // Truncated toward zero and range-checked before the cast: 5 + 9.35 gives 14, -0.5 gives 0.
    const long double h = static_cast<long double>(runningSum) + increment;
    const long double t = std::trunc(h);
    if (t < std::numeric_limits<qint32>::min() || t > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(t);
}

qint32 addPricePerBattleStep(qint32 runningSum, qint32 gold, qint32 durability)
{
    const std::optional<qint32> sum = addToPricePerBattle(runningSum, pricePerBattleIncrement(gold, durability));
    if (!sum)
        raise(u"Overflow while converting variant of type (Double) into type (Integer)"_s);
    return *sum;
}

void addPrices(Totals &totals, const ItemRecord &item)
{
    // Each resource checks its own step first, so a failure at resource r raises with resources
    // 0..r-1 already added.
    for (int r = 0; r < kResourceCount; ++r) {
        item.raiseItemPassFailure(r);
        qint32 &total = totals[size_t(addendTotal(r))];
        total = addToTotal(total, item.addend(r));
    }
}

void addItem(Totals &totals, const ItemRecord &item, QStringList *memo)
{
    addPrices(totals, item);
    // The remaining addends follow the same way; the extra, durability and gold steps are checked
    // in reading order before the price per battle is added last.
    for (int a = kResourceCount; a < kAddendCount; ++a) {
        item.raiseItemPassFailure(a);
        qint32 &total = totals[size_t(addendTotal(a))];
        total = addToTotal(total, item.addend(a));
    }
    item.raiseItemPassFailure(ItemRecord::ExtraStep);
    if (memo && !item.extra().isEmpty())
        memo->append(item.extra());
    item.raiseItemPassFailure(ItemRecord::DurabilityStep);
    item.raiseItemPassFailure(ItemRecord::GoldStep);
    totals[PricePerBattle] = addPricePerBattleStep(totals[PricePerBattle], item.gold(), item.durability());
}

void countItem(Totals &totals, const ItemRecord &item)
{
    // The set counter goes up before the level is checked, so a level failure leaves the slot
    // counted.
    item.raiseCountPassFailure(ItemRecord::SetNumberStep);
    ++totals[size_t(setCounter(item.setNumber()))];
    item.raiseCountPassFailure(ItemRecord::LevelStep);
    // The required level only rises, taking the item's level in whole-number form when it is
    // higher.
    if (conv::lessThan(totals[RequiredLevel], item.level()))
        totals[RequiredLevel] = conv::wholeNumber(item.level());
}

namespace {

// These accessors raise a cell's stored failure when its value is absent, at the moment detection
// first needs it.
qint16 setNumberOf(const SetRecord &s)
{
    if (!s.setNumber)
        raise(s.setNumberFailure);
    return *s.setNumber;
}

const Value &pieceCountOf(const SetRecord &s)
{
    if (!s.pieceCount)
        raise(s.pieceCountFailure);
    return *s.pieceCount;
}

const QString &nameOf(const SetRecord &s)
{
    if (!s.name)
        raise(s.nameFailure);
    return *s.name;
}

void addBonus(Totals &totals, const SetRecord &s, QStringList *memo)
{
    // The loop runs one step past the parameters so that a failure at kParameterCount, the extra
    // properties, raises before the memo; earlier parameters are already added.
    for (int p = 0; p <= kParameterCount; ++p) {
        if (s.bonusFailure.step == p)
            raise(s.bonusFailure.message);
        if (p == kParameterCount)
            break;
        qint32 &total = totals[size_t(kFirstParameter + p)];
        total = addToTotal(total, s.bonus[size_t(p)]);
    }
    if (memo && !s.extra.isEmpty())
        memo->append(s.extra);
}

} // namespace

int bonusRow(const SetRows &sets, int located, qint32 worn, int &row)
{
    row = located;
    const SetRecord &found = sets.at(located);
    // Steps on only when the worn count differs and a next row exists: located 4 with 3 pieces, 5
    // worn, and row 5 of the same set number gives 5; another set number keeps 4.
    if (conv::differs(worn, pieceCountOf(found)) && located + 1 < sets.count) {
        const qint16 set = setNumberOf(found);
        row = located + 1;
        if (setNumberOf(sets.at(row)) != set)
            row = located;
    }
    return row;
}

void detectSet(Totals &totals, const SetRows &sets, QStringList *memo, SetDetection &detection)
{
    for (int r = 0; r < sets.count; ++r) {
        // The row is recorded before its cells are read, so an error leaves detection at the row
        // it reached.
        detection.row = r;
        const SetRecord &s = sets.at(r);
        const qint32 worn = totals[size_t(setCounter(setNumberOf(s)))];
        // Its name is read next, only so that a name failure raises before the bonus is added.
        if (conv::atLeast(worn, pieceCountOf(s))) {
            (void)nameOf(s);
            const int applied = bonusRow(sets, s.located, worn, detection.row);
            addBonus(totals, sets.at(applied), memo);
            // Only a bonus added whole counts as received: a failure above leaves none.
            detection.bonusRow = applied;
            // Named after the row whose bonus was added: the next tier, when the bonus stepped to it.
            if (memo)
                detection.label = presentation::completedSetText(QString());
            const QString &name = nameOf(sets.at(applied));
            if (memo)
                *detection.label += name;
            return;
        }
        // A row whose count is not reached clears the label, so with memo the label is empty when
        // no set is complete and nullopt only when the table has no rows.
        if (memo)
            detection.label = QString();
    }
}

} // namespace rules
