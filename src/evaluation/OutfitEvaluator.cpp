// SPDX-License-Identifier: MIT
#include "evaluation/OutfitEvaluator.h"

#include "catalogue/AppError.h"
#include "evaluation/Presentation.h"

#include <algorithm>
#include <cmath>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the price per battle needs the x87 extended format with a 64-bit significand");

using namespace Qt::StringLiterals;
using namespace vocab;

const QString &OutfitEvaluator::columnName(Field field)
{
    const int f = int(field);
    if (f < int(Field::FirstParameter))
        return kResourceColumns[size_t(f - int(Field::FirstResource))];
    if (f < int(Field::AmmoPoints))
        return kParameterColumns[size_t(f - int(Field::FirstParameter))];
    static const std::array<const QString *, size_t(Field::Count) - size_t(Field::AmmoPoints)> kOthers
        = {&column::AmmoPoints, &column::RepairPrice, &column::Extra, &column::Durability,
           &column::Level,      &column::SetNumber,   &column::Name,  &column::PieceCount};
    return *kOthers[size_t(f - int(Field::AmmoPoints))];
}

namespace {

// A row's name for an error message, even when it has no text form.
QString rowName(const Dataset &table)
{
    try {
        return conv::textForm(table.GetFieldValue(column::Name));
    } catch (const AppError &) {
        return u"?"_s;
    }
}

} // namespace

Value OutfitEvaluator::Columns::operator[](Field field)
{
    if (m_layoutVersion != m_table.layoutVersion()) {
        m_layoutVersion = m_table.layoutVersion();
        m_index.fill(-1);
    }
    int &index = m_index[size_t(field)];
    if (index < 0)
        index = m_table.columnOf(columnName(field)); // raises, and keeps raising, for a column the table lacks
    return m_table.currentValue(index);
}

long double pricePerBattleIncrement(qint32 gold, qint32 durability)
{
    if (durability == 0)
        throw AppError(gold == 0 ? u"Invalid floating point operation"_s : u"Floating point division by zero"_s);
    const long double g = gold;
    const long double d = durability;
    const long double a = g * static_cast<long double>(0.65f);
    const long double b = a / d;
    const long double e = g - b;
    return e / d;
}

std::optional<qint32> addToPricePerBattle(qint32 runningSum, long double increment)
{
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
        throw AppError(u"Overflow while converting variant of type (Double) into type (Integer)"_s);
    return *sum;
}

Evaluation OutfitEvaluator::evaluate(const SlotItems &slots, const BaseParameters &base)
{
    m_result = {};
    try {
        resetTotals(base);
        itemPass(slots);
        setAndLevelPass(slots);
        setDetection();
    } catch (const AppError &e) {
        m_result.error = e.message();
    }
    return std::move(m_result);
}

Totals startTotals(const BaseParameters &base)
{
    Totals totals{};
    for (int i = 0; i < kSpinnerCount; ++i)
        totals[size_t(kFirstParameter + i)] = base.spinners[size_t(i)];
    QString initiative = base.initiative;
    const qsizetype percent = initiative.indexOf(u'%');
    if (percent >= 0)
        initiative.remove(percent, 1);
    totals[Initiative] = conv::wholeNumber(Value::text(initiative));
    totals[Morale] = conv::wholeNumber(Value::text(base.morale));
    return totals;
}

void OutfitEvaluator::resetTotals(const BaseParameters &base)
{
    // The spinner positions are in place even when a base label fails to read.
    for (int i = 0; i < kSpinnerCount; ++i)
        m_result.totals[size_t(kFirstParameter + i)] = base.spinners[size_t(i)];
    m_result.totals = startTotals(base);
}

// Every worn item must be found: its own columns make the totals, so a name
// the catalogue lacks is an error here.
void OutfitEvaluator::itemPass(const SlotItems &slots)
{
    Totals &totals = m_result.totals;
    for (const QString &name : slots) {
        if (name == kEmptySlot)
            continue;
        locateItem(name);
        addPrices(totals);
        for (int p = 0; p < kParameterCount; ++p)
            totals[size_t(kFirstParameter + p)] = conv::addToTotal(totals[size_t(kFirstParameter + p)],
                                                                   m_items[parameterField(p)]);
        totals[AmmoPoints] = conv::addToTotal(totals[AmmoPoints], m_items[Field::AmmoPoints]);
        totals[RepairPrice] = conv::addToTotal(totals[RepairPrice], m_items[Field::RepairPrice]);
        const QString extra = conv::textForm(m_items[Field::Extra]);
        if (!extra.isEmpty())
            m_result.memo.append(extra);
        addPricePerBattle();
    }
}

void OutfitEvaluator::locateItem(const QString &name)
{
    Dataset &items = m_items.table();
    if (!items.Locate(column::Name, name))
        throw AppError(u"%1: no item named \"%2\""_s.arg(items.name(), name));
}

void OutfitEvaluator::addPrices(Totals &totals)
{
    for (int r = 0; r < kResourceCount; ++r)
        totals[size_t(kFirstResource + r)] = conv::addToTotal(totals[size_t(kFirstResource + r)],
                                                              m_items[resourceField(r)]);
}

std::array<qint32, kResourceCount> OutfitEvaluator::purchasePrice(const QStringList &names)
{
    Totals totals{};
    for (const QString &name : names) {
        locateItem(name);
        addPrices(totals);
    }
    std::array<qint32, kResourceCount> price{};
    std::copy_n(totals.begin() + kFirstResource, kResourceCount, price.begin());
    return price;
}

void OutfitEvaluator::addPricePerBattle()
{
    const qint32 durability = conv::wholeNumber(m_items[Field::Durability]);
    const qint32 gold = conv::wholeNumber(m_items[resourceField(Gold)]);
    m_result.totals[PricePerBattle] = addPricePerBattleStep(m_result.totals[PricePerBattle], gold, durability);
}

qint32 OutfitEvaluator::setNumber(Columns &table, const QString &tableName)
{
    const qint32 s = conv::wholeNumber(table[Field::SetNumber]);
    if (s < 0 || s > kMaxSetNumber)
        throw AppError(u"%1: set number %2 of \"%3\" is outside 0..%4"_s.arg(tableName)
                           .arg(s)
                           .arg(rowName(table.table()))
                           .arg(kMaxSetNumber));
    return s;
}

// Every slot is counted, the empty ones too: "NONE" is itself a row (set
// number 0, level 0). The pass tolerates a failed lookup because the only
// name that can fail here is "NONE" in a catalogue without that row (the
// item pass has already refused any worn name the catalogue lacks), and a
// catalogue without it still has to show its outfits: the first row stays
// current and is counted in its place.
void OutfitEvaluator::setAndLevelPass(const SlotItems &slots)
{
    Totals &totals = m_result.totals;
    Dataset &items = m_items.table();
    for (const QString &name : slots) {
        items.First();
        items.Locate(column::Name, name);
        const qint32 s = setNumber(m_items, u"TABLE1"_s);
        ++totals[size_t(setCounter(s))];
        const Value level = m_items[Field::Level];
        if (conv::lessThan(totals[RequiredLevel], level))
            totals[RequiredLevel] = conv::wholeNumber(level);
    }
}

void OutfitEvaluator::setDetection()
{
    Dataset &sets = m_sets.table();
    sets.First();
    for (int counter = 0; counter < sets.RecordCount(); ++counter) {
        const qint32 s = setNumber(m_sets, u"TABLE2"_s);
        const qint32 worn = m_result.totals[size_t(setCounter(s))];
        if (conv::atLeast(worn, m_sets[Field::PieceCount])) {
            applySetBonus(conv::textForm(m_sets[Field::Name]), worn);
            // Named after the row whose bonus was added: the next tier, when the bonus stepped to it.
            m_result.setLabel = presentation::completedSetText(QString());
            *m_result.setLabel += conv::textForm(m_sets[Field::Name]);
            return;
        }
        m_result.setLabel = QString();
        sets.Next();
    }
}

void OutfitEvaluator::applySetBonus(const QString &name, qint32 wornCount)
{
    Totals &totals = m_result.totals;
    Dataset &sets = m_sets.table();
    sets.Locate(column::Name, name);
    if (conv::differs(wornCount, m_sets[Field::PieceCount]) && !sets.isOnLastRow()) {
        // The next row is the set's next tier only when it carries the same set number.
        const qint32 located = setNumber(m_sets, u"TABLE2"_s);
        sets.Next();
        if (setNumber(m_sets, u"TABLE2"_s) != located)
            sets.Locate(column::Name, name);
    }
    for (int p = 0; p < kParameterCount; ++p)
        totals[size_t(kFirstParameter + p)] = conv::addToTotal(totals[size_t(kFirstParameter + p)],
                                                               m_sets[parameterField(p)]);
    const QString extra = conv::textForm(m_sets[Field::Extra]);
    if (!extra.isEmpty())
        m_result.memo.append(extra);
    // Only a bonus added whole counts as received: a failure above leaves none.
    m_result.bonusRow = sets.currentRow();
}
