// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QString>

#include <array>

// The names the whole program shares: slots, factions, the catalogue's
// columns, the icons and the entries of the totals table (the results that
// show them: evaluation/ResultTable.h). Defined once here; everything else,
// tests included, uses these.
namespace vocab {

// A shared name as the player reads it, in the interface language. The names
// themselves stay Russian: they are the catalogue's keys and fitting-eval's words.
inline QString shown(QAnyStringView name)
{
    return QCoreApplication::translate("vocab", name.toString().toUtf8().constData());
}

inline constexpr int kSlotCount = 9;
inline constexpr int kSpinnerCount = 4;
inline constexpr int kSpinnerMax = 100;
inline constexpr int kMaxSetNumber = 40;
inline constexpr int kResourceCount = 7;
inline constexpr int kParameterCount = 7;

// The entries of the totals table.
enum Total : int {
    Gold,
    Wood,
    Ore,
    Mercury,
    Sulfur,
    Crystals,
    Gems, // purchase price
    Attack,
    Defence,
    SpellPower,
    Knowledge,
    Initiative,
    Morale,
    Luck, // hero parameters
    AmmoPoints,
    PricePerBattle,
    RepairPrice,
    SetCounterBase, // worn pieces of set number n: SetCounterBase + n, n = 0..kMaxSetNumber
    RequiredLevel = SetCounterBase + kMaxSetNumber + 1,
    TotalCount
};
static_assert(TotalCount == 59);
inline constexpr int kFirstResource = Gold;
inline constexpr int kFirstParameter = Attack;
constexpr int setCounter(int setNumber)
{
    return SetCounterBase + setNumber;
}

// The text of an empty slot in SlotItem and in the set table.
inline const QString kEmptySlot = QStringLiteral("NONE");

// The kind of item each slot 0-8 accepts.
inline const std::array<QString, kSlotCount> kSlotKinds = {QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Кольцо")),
                                                           QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Кольцо")),
                                                           QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Оружие")),
                                                           QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Головной убор")),
                                                           QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Броня")),
                                                           QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Обувь")),
                                                           QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Предмет на шею")),
                                                           QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Плащ")),
                                                           QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Щит"))};

// A slot as the windows name it, in the interface language: "Кольцо 1",
// "Кольцо 2", "Оружие", ...
inline QString slotTitle(int slot)
{
    const QString kind = shown(kSlotKinds[size_t(slot)]);
    return slot < 2 ? QStringLiteral("%1 %2").arg(kind).arg(slot + 1) : kind;
}

// Slot index to the name of its picture control on the main window.
inline const std::array<QString, kSlotCount> kSlotControls = {QStringLiteral("Image2"), QStringLiteral("Image6"),
                                                              QStringLiteral("Image9"), QStringLiteral("Image1"),
                                                              QStringLiteral("Image5"), QStringLiteral("Image8"),
                                                              QStringLiteral("Image3"), QStringLiteral("Image4"),
                                                              QStringLiteral("Image7")};

// The factions: their index is the position in the faction list (and in the
// session's factionIndex), and faction n shows the doll "kukla<n+1>".
enum Faction : int { Knight, Necromancer, Mage, Elf, Barbarian, DarkElf, Demon, FactionCount };
inline const std::array<QString, FactionCount> kFactions = {QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Рыцарь")),
                                                            QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Некромант")),
                                                            QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Маг")),
                                                            QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Эльф")),
                                                            QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Варвар")),
                                                            QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Темный эльф")),
                                                            QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Демон"))};

// The built-in icons: the seven hero parameters, then the seven resources.
enum class Icon {
    Attack,
    Defence,
    SpellPower,
    Knowledge,
    Initiative,
    Morale,
    Luck,
    Gold,
    Wood,
    Ore,
    Mercury,
    Sulfur,
    Crystals,
    Gems,
    IconCount
};
// The icons' file names (without extension), in the order of Icon: the
// desktop's built-in bitmaps and the web pages' images share them.
inline constexpr std::array<const char *, size_t(Icon::IconCount)> kIconNames
    = {"attack", "defence", "spellpower", "knowledge", "initiative", "morale",   "luck",
       "gold",   "wood",    "ore",        "mercury",   "sulfur",     "crystals", "gems"};

// The catalogue's tables, as messages name them: the items and the sets.
inline const QString kItemTable = QStringLiteral("TABLE1");
inline const QString kSetTable = QStringLiteral("TABLE2");

// Catalogue columns.
namespace column {
inline const QString Name = QStringLiteral("Название");
inline const QString Kind = QStringLiteral("Тип");
inline const QString Extra = QStringLiteral("Доп");
inline const QString SetNumber = QStringLiteral("Номер сета");
inline const QString Level = QStringLiteral("Уровень");
inline const QString PieceCount = QStringLiteral("Число предметов");
inline const QString Durability = QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Прочность"));
inline const QString AmmoPoints = QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Очки аммуниции"));
inline const QString RepairPrice = QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Цена ремонта"));
} // namespace column

// Purchase price columns, totals Gold..Gems.
inline const std::array<QString, kResourceCount> kResourceColumns
    = {QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Золото")),   QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Древесина")),
       QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Руда")),     QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Ртуть")),
       QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Сера")),     QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Кристаллы")),
       QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Самоцветы"))};

// The seven hero parameters, totals Attack..Luck, in both tables.
inline const std::array<QString, kParameterCount> kParameterColumns = {
    QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Нападение")),  QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Защита")),
    QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Сила магии")), QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Знания")),
    QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Инициатива")), QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Боевой дух")),
    QStringLiteral(QT_TRANSLATE_NOOP("vocab", "Удача"))};

// Set table columns that name the pieces for slots 0-8.
inline const std::array<QString, kSlotCount> kSetPieceColumns = {QStringLiteral("Кольцо1"), QStringLiteral("Кольцо2"),
                                                                 QStringLiteral("Оружие"),  QStringLiteral("Шляпа"),
                                                                 QStringLiteral("Броня"),   QStringLiteral("Сапоги"),
                                                                 QStringLiteral("Шея"),     QStringLiteral("Спина"),
                                                                 QStringLiteral("Щит")};

// The item chooser's details label shown with a percent sign.
inline const QString kInitiativeLabel = QStringLiteral("Label6");
// The main window's labels that hold the base initiative and base morale.
inline const QString kBaseInitiativeLabel = QStringLiteral("Label20");
inline const QString kBaseMoraleLabel = QStringLiteral("Label24");

} // namespace vocab
