// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <array>

// The names the whole program shares: slots, factions, the catalogue's
// columns, the icons and the entries of the totals table (the results that
// show them: evaluation/ResultTable.h). Defined once here; everything else,
// tests included, uses these.
namespace vocab {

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
inline const std::array<QString, kSlotCount> kSlotKinds
    = {QStringLiteral("Кольцо"),         QStringLiteral("Кольцо"), QStringLiteral("Оружие"),
       QStringLiteral("Головной убор"),  QStringLiteral("Броня"),  QStringLiteral("Обувь"),
       QStringLiteral("Предмет на шею"), QStringLiteral("Плащ"),   QStringLiteral("Щит")};

// Slot index to the name of its picture control on the main window.
inline const std::array<QString, kSlotCount> kSlotControls = {QStringLiteral("Image2"), QStringLiteral("Image6"),
                                                              QStringLiteral("Image9"), QStringLiteral("Image1"),
                                                              QStringLiteral("Image5"), QStringLiteral("Image8"),
                                                              QStringLiteral("Image3"), QStringLiteral("Image4"),
                                                              QStringLiteral("Image7")};

// The factions: their index is the position in the faction list (and in the
// session's factionIndex), and faction n shows the doll "kukla<n+1>".
enum Faction : int { Knight, Necromancer, Mage, Elf, Barbarian, DarkElf, Demon, FactionCount };
inline const std::array<QString, FactionCount> kFactions = {QStringLiteral("Рыцарь"), QStringLiteral("Некромант"),
                                                            QStringLiteral("Маг"),    QStringLiteral("Эльф"),
                                                            QStringLiteral("Варвар"), QStringLiteral("Темный эльф"),
                                                            QStringLiteral("Демон")};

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
inline const QString Durability = QStringLiteral("Прочность");
inline const QString AmmoPoints = QStringLiteral("Очки аммуниции");
inline const QString RepairPrice = QStringLiteral("Цена ремонта");
} // namespace column

// Purchase price columns, totals Gold..Gems.
inline const std::array<QString, kResourceCount> kResourceColumns
    = {QStringLiteral("Золото"), QStringLiteral("Древесина"), QStringLiteral("Руда"),     QStringLiteral("Ртуть"),
       QStringLiteral("Сера"),   QStringLiteral("Кристаллы"), QStringLiteral("Самоцветы")};

// The seven hero parameters, totals Attack..Luck, in both tables.
inline const std::array<QString, kParameterCount> kParameterColumns = {
    QStringLiteral("Нападение"),  QStringLiteral("Защита"),     QStringLiteral("Сила магии"), QStringLiteral("Знания"),
    QStringLiteral("Инициатива"), QStringLiteral("Боевой дух"), QStringLiteral("Удача")};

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
