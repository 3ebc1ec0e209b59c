// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/Vocabulary.h"

#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <array>
#include <optional>

// What each result of the result panel is: the entry of the totals table it
// shows, its label, how the windows name it, its icon, whether a rise is good
// for the player, the text after its number and where the item table lists
// it. The result panel, the browser, the comparison, the optimizer window,
// the item table, the presentation texts and fitting-eval all read it here,
// so a new result is one more row.
namespace results {

// Whether more or less of a result is better for the player.
enum class Better { More, Less };

struct Result {
    vocab::Total total{};
    QStringView control; // the result panel's label; fitting-eval's key of the result
    // Both in Russian; the windows show them through vocab::shown.
    QUtf8StringView title; // short: the item table's columns and a candidate's changes
    QUtf8StringView caption; // full: the comparison's and the optimizer's rows
    std::optional<vocab::Icon> icon; // the icon the result panel shows beside the label
    Better better = Better::Less;
    QStringView suffix; // written after the number
    int changeColumn = 0; // place among the item table's change columns
};

// Every entry of the totals table but the set counters, which are not shown.
inline constexpr int kCount = vocab::TotalCount - (vocab::kMaxSetNumber + 1);

// In the order the result panel writes its labels. The item table lists the
// hero first and the costs last.
inline constexpr std::array<Result, kCount> kResults = {{
    {vocab::Gold, u"Label27", QT_TRANSLATE_NOOP("vocab", "Золото"), QT_TRANSLATE_NOOP("vocab", "Золото"),
     vocab::Icon::Gold, Better::Less, u"", 11},
    {vocab::Wood, u"Label22", QT_TRANSLATE_NOOP("vocab", "Древесина"), QT_TRANSLATE_NOOP("vocab", "Древесина"),
     vocab::Icon::Wood, Better::Less, u"", 12},
    {vocab::Ore, u"Label17", QT_TRANSLATE_NOOP("vocab", "Руда"), QT_TRANSLATE_NOOP("vocab", "Руда"), vocab::Icon::Ore,
     Better::Less, u"", 13},
    {vocab::Mercury, u"Label28", QT_TRANSLATE_NOOP("vocab", "Ртуть"), QT_TRANSLATE_NOOP("vocab", "Ртуть"),
     vocab::Icon::Mercury, Better::Less, u"", 14},
    {vocab::Sulfur, u"Label25", QT_TRANSLATE_NOOP("vocab", "Сера"), QT_TRANSLATE_NOOP("vocab", "Сера"),
     vocab::Icon::Sulfur, Better::Less, u"", 15},
    {vocab::Crystals, u"Label26", QT_TRANSLATE_NOOP("vocab", "Кристаллы"), QT_TRANSLATE_NOOP("vocab", "Кристаллы"),
     vocab::Icon::Crystals, Better::Less, u"", 16},
    {vocab::Gems, u"Label23", QT_TRANSLATE_NOOP("vocab", "Самоцветы"), QT_TRANSLATE_NOOP("vocab", "Самоцветы"),
     vocab::Icon::Gems, Better::Less, u"", 17},
    {vocab::Attack, u"Label30", QT_TRANSLATE_NOOP("vocab", "Нападение"), QT_TRANSLATE_NOOP("vocab", "Нападение"),
     vocab::Icon::Attack, Better::More, u"", 0},
    {vocab::Defence, u"Label3", QT_TRANSLATE_NOOP("vocab", "Защита"), QT_TRANSLATE_NOOP("vocab", "Защита"),
     vocab::Icon::Defence, Better::More, u"", 1},
    {vocab::SpellPower, u"Label4", QT_TRANSLATE_NOOP("vocab", "Сила магии"), QT_TRANSLATE_NOOP("vocab", "Сила магии"),
     vocab::Icon::SpellPower, Better::More, u"", 2},
    {vocab::Knowledge, u"Label5", QT_TRANSLATE_NOOP("vocab", "Знания"), QT_TRANSLATE_NOOP("vocab", "Знания"),
     vocab::Icon::Knowledge, Better::More, u"", 3},
    {vocab::Initiative, u"Label6", QT_TRANSLATE_NOOP("vocab", "Инициатива"), QT_TRANSLATE_NOOP("vocab", "Инициатива"),
     vocab::Icon::Initiative, Better::More, u"%", 4},
    {vocab::Morale, u"Label7", QT_TRANSLATE_NOOP("vocab", "Боевой дух"), QT_TRANSLATE_NOOP("vocab", "Боевой дух"),
     vocab::Icon::Morale, Better::More, u"", 5},
    {vocab::Luck, u"Label8", QT_TRANSLATE_NOOP("vocab", "Удача"), QT_TRANSLATE_NOOP("vocab", "Удача"),
     vocab::Icon::Luck, Better::More, u"", 6},
    {vocab::AmmoPoints, u"Label19", QT_TRANSLATE_NOOP("vocab", "ОА"), QT_TRANSLATE_NOOP("vocab", "Очки аммуниции"),
     std::nullopt, Better::Less, u"", 7},
    {vocab::RequiredLevel, u"Label12", QT_TRANSLATE_NOOP("vocab", "Уровень"), QT_TRANSLATE_NOOP("vocab", "Уровень"),
     std::nullopt, Better::Less, u"", 8},
    {vocab::RepairPrice, u"Label10", QT_TRANSLATE_NOOP("vocab", "Цена починки"),
     QT_TRANSLATE_NOOP("vocab", "Цена ремонта"), vocab::Icon::Gold, Better::Less, u"", 10},
    {vocab::PricePerBattle, u"Label21", QT_TRANSLATE_NOOP("vocab", "Цена за бой"),
     QT_TRANSLATE_NOOP("vocab", "Цена за один бой"), vocab::Icon::Gold, Better::Less, u"", 9},
}};

namespace check {

constexpr bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.utf16()[i] != b.utf16()[i])
            return false;
    return true;
}

// Every shown entry of the totals table has exactly one row, every row its own label.
constexpr bool eachTotalOnce()
{
    for (int total = 0; total < vocab::TotalCount; ++total) {
        const bool setCounter = total >= vocab::SetCounterBase && total <= vocab::setCounter(vocab::kMaxSetNumber);
        int rows = 0;
        for (const Result &r : kResults)
            rows += r.total == total ? 1 : 0;
        if (rows != (setCounter ? 0 : 1))
            return false;
    }
    for (size_t i = 0; i < kResults.size(); ++i)
        for (size_t j = i + 1; j < kResults.size(); ++j)
            if (sameText(kResults[i].control, kResults[j].control))
                return false;
    return true;
}

// The item table's change columns are 0..kCount-1, each taken once.
constexpr bool eachChangeColumnOnce()
{
    std::array<int, kCount> taken{};
    for (const Result &r : kResults) {
        if (r.changeColumn < 0 || r.changeColumn >= kCount || taken[size_t(r.changeColumn)]++ > 0)
            return false;
    }
    return true;
}

} // namespace check

static_assert(check::eachTotalOnce(), "every shown total needs exactly one row, and every row its own label");
static_assert(check::eachChangeColumnOnce(), "the change columns must number the results 0..kCount-1");

// The results in the order of the item table's change columns.
inline constexpr std::array<int, kCount> kChangeColumnOrder = [] {
    std::array<int, kCount> order{};
    for (int r = 0; r < kCount; ++r)
        order[size_t(kResults[size_t(r)].changeColumn)] = r;
    return order;
}();

// The eighteen values the result panel shows, in its order.
using Values = std::array<qint32, kCount>;

inline Values valuesOf(const std::array<qint32, vocab::TotalCount> &totals)
{
    Values values{};
    for (size_t r = 0; r < values.size(); ++r)
        values[r] = totals[size_t(kResults[r].total)];
    return values;
}

// The row of a totals entry; the set counters have none.
inline const Result &of(vocab::Total total)
{
    for (const Result &r : kResults)
        if (r.total == total)
            return r;
    Q_UNREACHABLE();
    return kResults[0];
}

// A result's index by its label ("Label30"), or -1.
inline int indexOf(QStringView control)
{
    for (size_t r = 0; r < kResults.size(); ++r)
        if (kResults[r].control == control)
            return int(r);
    return -1;
}

} // namespace results
