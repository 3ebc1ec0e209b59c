// SPDX-License-Identifier: MIT
#include "OutfitSession.h"

#include "AppError.h"

#include <cmath>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the price per battle needs the x87 extended format with a 64-bit significand");

using namespace Qt::StringLiterals;

const QString OutfitSession::kEmptySlot = u"NONE"_s;
const std::array<QString, OutfitSession::kSlotCount> OutfitSession::SlotKind = {
    u"Кольцо"_s, u"Кольцо"_s, u"Оружие"_s, u"Головной убор"_s, u"Броня"_s,
    u"Обувь"_s, u"Предмет на шею"_s, u"Плащ"_s, u"Щит"_s};
const std::array<QString, 7> OutfitSession::kFactions = {
    u"Рыцарь"_s, u"Некромант"_s, u"Маг"_s, u"Эльф"_s, u"Варвар"_s, u"Темный эльф"_s, u"Демон"_s};
const std::array<QString, 7> OutfitSession::kResourceColumns = {
    u"Золото"_s, u"Древесина"_s, u"Руда"_s, u"Ртуть"_s, u"Сера"_s, u"Кристаллы"_s, u"Самоцветы"_s};
const std::array<QString, OutfitSession::kSlotCount> OutfitSession::kSlotControls = {
    u"Image2"_s, u"Image6"_s, u"Image9"_s, u"Image1"_s, u"Image5"_s,
    u"Image8"_s, u"Image3"_s, u"Image4"_s, u"Image7"_s};

namespace {

const QString kName = u"Название"_s;
const QString kExtra = u"Доп"_s;
const QString kSetNumber = u"Номер сета"_s;
const QString kLevel = u"Уровень"_s;
const QString kPieceCount = u"Число предметов"_s;
const QString kDurability = u"Прочность"_s;
const QString kGold = u"Золото"_s;

// The seven hero parameters, Totals 7-13, in both tables.
const std::array<QString, 7> kParameterColumns = {
    u"Нападение"_s, u"Защита"_s, u"Сила магии"_s, u"Знания"_s, u"Инициатива"_s, u"Боевой дух"_s, u"Удача"_s};

// Set table columns that fill slots 0-8.
const std::array<QString, OutfitSession::kSlotCount> kSetPieceColumns = {
    u"Кольцо1"_s, u"Кольцо2"_s, u"Оружие"_s, u"Шляпа"_s, u"Броня"_s, u"Сапоги"_s, u"Шея"_s, u"Спина"_s, u"Щит"_s};

// Result labels in the order they are written, with the Totals entry each shows.
struct ResultLabel {
    QString control;
    int total;
};
const std::array<ResultLabel, 18> kResultLabels = {{
    {u"Label27"_s, 0}, {u"Label22"_s, 1}, {u"Label17"_s, 2}, {u"Label28"_s, 3}, {u"Label25"_s, 4},
    {u"Label26"_s, 5}, {u"Label23"_s, 6}, {u"Label30"_s, 7}, {u"Label3"_s, 8}, {u"Label4"_s, 9},
    {u"Label5"_s, 10}, {u"Label6"_s, 11}, {u"Label7"_s, 12}, {u"Label8"_s, 13}, {u"Label19"_s, 14},
    {u"Label12"_s, OutfitSession::kRequiredLevel}, {u"Label10"_s, 16}, {u"Label21"_s, OutfitSession::kPricePerBattle}}};
const QString kInitiativeLabel = u"Label6"_s;

// The item chooser's details captions, in the order they are set.
struct DetailLabel {
    QString control;
    QString column;
    bool signed_;
};
const std::array<DetailLabel, 10> kDetailLabels = {{
    {u"Label26"_s, u"Уровень"_s, false}, {u"Label23"_s, u"Очки аммуниции"_s, false},
    {u"Label30"_s, u"Нападение"_s, true}, {u"Label3"_s, u"Защита"_s, true}, {u"Label4"_s, u"Сила магии"_s, true},
    {u"Label5"_s, u"Знания"_s, true}, {u"Label6"_s, u"Инициатива"_s, true}, {u"Label7"_s, u"Боевой дух"_s, true},
    {u"Label8"_s, u"Удача"_s, true}, {u"Label17"_s, u"Прочность"_s, false}}};
// The sign rule goes over the signed captions in this order.
const std::array<QString, 7> kSignOrder = {u"Label3"_s, u"Label30"_s, u"Label4"_s, u"Label5"_s,
                                           u"Label6"_s, u"Label7"_s, u"Label8"_s};

QString dollName(int factionIndex) { return u"kukla"_s + QString::number(factionIndex + 1); }

// A row's name for an error message, even when it has no text form.
QString rowName(const Dataset &table)
{
    try {
        return conv::textForm(table.GetFieldValue(kName));
    } catch (const AppError &) {
        return u"?"_s;
    }
}

} // namespace

qint32 addPricePerBattleStep(qint32 runningSum, qint32 gold, qint32 durability)
{
    if (durability == 0)
        throw AppError(gold == 0 ? u"Invalid floating point operation"_s : u"Floating point division by zero"_s);
    const long double g = gold;
    const long double d = durability;
    const long double a = g * static_cast<long double>(0.65f);
    const long double b = a / d;
    const long double e = g - b;
    const long double f = e / d;
    const long double h = static_cast<long double>(runningSum) + f;
    const long double t = std::trunc(h);
    if (t < std::numeric_limits<qint32>::min() || t > std::numeric_limits<qint32>::max())
        throw AppError(u"Overflow while converting variant of type (Double) into type (Integer)"_s);
    return static_cast<qint32>(t);
}

OutfitSession::OutfitSession(const QDir &directory)
    : m_directory(directory), m_pictures(directory)
{
    SlotItem.fill(kEmptySlot);
    for (size_t i = 0; i < resultLabels.size(); ++i)
        resultLabels[i] = {kResultLabels[i].control, kResultLabels[i].control == kInitiativeLabel ? u"0%"_s : u"0"_s};
    for (size_t i = 0; i < itemDetails.size(); ++i)
        itemDetails[i] = {kDetailLabels[i].control, kDetailLabels[i].control == kInitiativeLabel ? u"0%"_s : u"0"_s};
}

void OutfitSession::startUp(const Catalogue::ErrorReport &report)
{
    m_catalogue.open(m_directory, report);
    try {
        loadDoll(0);
    } catch (const AppError &e) {
        report(e.message());
    }
}

void OutfitSession::loadDoll(int index)
{
    const QString name = dollName(index);
    doll = {m_pictures.load(name), PictureStore::relativePath(name)};
}

// --- faction, spinners, reset

void OutfitSession::applyFactionBaseValues()
{
    const int i = factionIndex;
    Label20 = i == 3 ? u"3%"_s : u"0%"_s;
    spinnerPositions[0] = (i == 4 || i == 6) ? 1 : 0;
    spinnerPositions[1] = i == 0 ? 1 : 0;
    spinnerPositions[2] = 0;
    spinnerPositions[3] = (i == 1 || i == 2 || i == 5) ? 1 : 0;
}

void OutfitSession::chooseFaction(int index)
{
    if (index < 0 || index >= int(kFactions.size()))
        throw AppError(u"List index out of bounds (%1)"_s.arg(index));
    factionIndex = index;
    loadDoll(index);
    applyFactionBaseValues();
    Label24 = index == 1 ? u"0"_s : u"1"_s;
    RecalcOutfit();
}

bool OutfitSession::stepSpinner(int spinner, int delta)
{
    if (spinner < 0 || spinner >= kSpinnerCount)
        throw AppError(u"No spinner %1"_s.arg(spinner + 1));
    const int next = spinnerPositions[size_t(spinner)] + (delta > 0 ? 1 : -1);
    if (next < 0 || next > kSpinnerMax)
        return false;
    spinnerPositions[size_t(spinner)] = next;
    RecalcOutfit();
    return true;
}

void OutfitSession::reset()
{
    SlotItem.fill(kEmptySlot);
    applyFactionBaseValues();
    RecalcOutfit();
}

// --- slots and the item chooser

static void checkSlot(int slot)
{
    if (slot < 0 || slot >= OutfitSession::kSlotCount)
        throw AppError(u"No slot %1"_s.arg(slot));
}

void OutfitSession::clearSlot(int slot)
{
    checkSlot(slot);
    ActiveSlot = slot;
    SlotItem[size_t(ActiveSlot)] = kEmptySlot;
    RecalcOutfit();
}

void OutfitSession::openItemChooser(int slot)
{
    checkSlot(slot);
    ActiveSlot = slot;
    Dataset &items = m_catalogue.ADOTable1;
    items.First();
    itemList.clear();
    items.appendTextsWhere(u"Тип"_s, SlotKind[size_t(ActiveSlot)], kName, itemList);
}

void OutfitSession::showItemDetails(const QString &entry)
{
    Dataset &items = m_catalogue.ADOTable1;
    items.Locate(kName, entry);
    for (const DetailLabel &label : kDetailLabels) {
        QString &caption = captionOf(itemDetails, label.control);
        caption = conv::textForm(items.GetFieldValue(label.column));
        if (label.control == kInitiativeLabel)
            caption += u'%';
    }
    itemDetailsMemo.clear();
    itemDetailsMemo.append(conv::textForm(items.GetFieldValue(kExtra)));
    for (const QString &control : kSignOrder) {
        QString &caption = captionOf(itemDetails, control);
        if (!caption.contains(u'-'))
            caption.prepend(u'+');
    }
}

void OutfitSession::closeItemChooser(const ItemChoice &choice)
{
    switch (choice.button) {
    case ItemChoice::Ok:
        if (choice.entry)
            SlotItem[size_t(ActiveSlot)] = *choice.entry;
        break;
    case ItemChoice::Remove:
        SlotItem[size_t(ActiveSlot)] = kEmptySlot;
        break;
    case ItemChoice::Cancel:
        return;
    }
    RecalcOutfit();
}

std::array<std::optional<qint32>, 7> OutfitSession::priceLine(const QString &entry) noexcept
{
    std::array<std::optional<qint32>, 7> prices;
    Dataset &items = m_catalogue.ADOTable1;
    try {
        items.Locate(kName, entry);
    } catch (const AppError &) {
        return prices;
    }
    for (size_t r = 0; r < prices.size(); ++r) {
        try {
            prices[r] = conv::wholeNumber(items.GetFieldValue(kResourceColumns[r]));
        } catch (const AppError &) {
        }
    }
    return prices;
}

// --- the set chooser

void OutfitSession::openSetChooser()
{
    Dataset &sets = m_catalogue.ADOTable2;
    setList.clear();
    sets.First();
    for (int counter = 0; counter < sets.RecordCount(); ++counter) {
        setList.append(conv::textForm(sets.GetFieldValue(kName)));
        sets.Next();
    }
}

void OutfitSession::closeSetChooser(const SetChoice &choice)
{
    if (choice.button != SetChoice::Ok)
        return;
    if (choice.entry) {
        Dataset &sets = m_catalogue.ADOTable2;
        sets.Locate(kName, *choice.entry);
        for (int slot = 0; slot < kSlotCount; ++slot)
            SlotItem[size_t(slot)] = conv::textForm(sets.GetFieldValue(kSetPieceColumns[size_t(slot)]));
    }
    for (QString &item : SlotItem)
        if (item == u"0"_s)
            item = kEmptySlot;
    RecalcOutfit();
}

// --- the recalculation

void OutfitSession::RecalcOutfit()
{
    loadSlotPictures();
    recalcTotals();
}

void OutfitSession::recalcTotals()
{
    ResetTotals();
    itemPass();
    setAndLevelPass();
    setDetection();
    showResults();
}

void OutfitSession::loadSlotPictures()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const QString &name = SlotItem[size_t(slot)];
        slotPictures[size_t(slot)] = {m_pictures.load(name), PictureStore::relativePath(name)};
    }
}

void OutfitSession::ResetTotals()
{
    memo.clear();
    Totals.fill(0);
    for (int i = 0; i < kSpinnerCount; ++i)
        Totals[size_t(7 + i)] = spinnerPositions[size_t(i)];
    QString initiative = Label20;
    const qsizetype percent = initiative.indexOf(u'%');
    if (percent >= 0)
        initiative.remove(percent, 1);
    Totals[11] = conv::wholeNumber(Value::text(initiative));
    Totals[12] = conv::wholeNumber(Value::text(Label24));
}

void OutfitSession::itemPass()
{
    Dataset &items = m_catalogue.ADOTable1;
    for (const QString &name : SlotItem) {
        if (name == kEmptySlot)
            continue;
        if (!items.Locate(kName, name))
            throw AppError(u"%1: no item named \"%2\""_s.arg(items.name(), name));
        for (size_t r = 0; r < kResourceColumns.size(); ++r)
            Totals[r] = conv::addToTotal(Totals[r], items.GetFieldValue(kResourceColumns[r]));
        for (size_t p = 0; p < kParameterColumns.size(); ++p)
            Totals[7 + p] = conv::addToTotal(Totals[7 + p], items.GetFieldValue(kParameterColumns[p]));
        Totals[14] = conv::addToTotal(Totals[14], items.GetFieldValue(u"Очки аммуниции"_s));
        Totals[16] = conv::addToTotal(Totals[16], items.GetFieldValue(u"Цена ремонта"_s));
        if (!conv::textForm(items.GetFieldValue(kExtra)).isEmpty())
            memo.append(conv::textForm(items.GetFieldValue(kExtra)));
        addPricePerBattle();
    }
}

void OutfitSession::addPricePerBattle()
{
    const Dataset &items = m_catalogue.ADOTable1;
    const qint32 durability = conv::wholeNumber(items.GetFieldValue(kDurability));
    const qint32 gold = conv::wholeNumber(items.GetFieldValue(kGold));
    Totals[kPricePerBattle] = addPricePerBattleStep(Totals[kPricePerBattle], gold, durability);
}

qint32 OutfitSession::setNumber(Dataset &table, const QString &tableName)
{
    const qint32 s = conv::wholeNumber(table.GetFieldValue(kSetNumber));
    if (s < 0 || s > kMaxSetNumber)
        throw AppError(u"%1: set number %2 of \"%3\" is outside 0..%4"_s.arg(tableName).arg(s).arg(rowName(table)).arg(kMaxSetNumber));
    return s;
}

void OutfitSession::setAndLevelPass()
{
    Dataset &items = m_catalogue.ADOTable1;
    for (const QString &name : SlotItem) {
        items.First();
        items.Locate(kName, name);
        const qint32 s = setNumber(items, u"TABLE1"_s);
        ++Totals[size_t(kSetCounterBase + s)];
        if (conv::lessThan(Totals[kRequiredLevel], items.GetFieldValue(kLevel)))
            Totals[kRequiredLevel] = conv::wholeNumber(items.GetFieldValue(kLevel));
    }
}

void OutfitSession::setDetection()
{
    Dataset &sets = m_catalogue.ADOTable2;
    sets.First();
    for (int counter = 0; counter < sets.RecordCount(); ++counter) {
        const qint32 s = setNumber(sets, u"TABLE2"_s);
        const qint32 worn = Totals[size_t(kSetCounterBase + s)];
        if (conv::atLeast(worn, sets.GetFieldValue(kPieceCount))) {
            ApplySetBonus(conv::textForm(sets.GetFieldValue(kName)), worn);
            setLabel = u"Собран комплект\n"_s;
            setLabel += conv::textForm(sets.GetFieldValue(kName));
            return;
        }
        setLabel.clear();
        sets.Next();
    }
}

void OutfitSession::ApplySetBonus(const QString &name, qint32 wornCount)
{
    Dataset &sets = m_catalogue.ADOTable2;
    sets.Locate(kName, name);
    if (conv::differs(wornCount, sets.GetFieldValue(kPieceCount)) && !sets.isOnLastRow()) {
        // The next row is the set's next tier only when it carries the same set number.
        const qint32 located = setNumber(sets, u"TABLE2"_s);
        sets.Next();
        if (setNumber(sets, u"TABLE2"_s) != located)
            sets.Locate(kName, name);
    }
    for (size_t p = 0; p < kParameterColumns.size(); ++p)
        Totals[7 + p] = conv::addToTotal(Totals[7 + p], sets.GetFieldValue(kParameterColumns[p]));
    if (!conv::textForm(sets.GetFieldValue(kExtra)).isEmpty())
        memo.append(conv::textForm(sets.GetFieldValue(kExtra)));
}

void OutfitSession::showResults()
{
    for (size_t i = 0; i < kResultLabels.size(); ++i) {
        resultLabels[i].text = QString::number(Totals[size_t(kResultLabels[i].total)]);
        if (resultLabels[i].control == kInitiativeLabel)
            resultLabels[i].text += u'%';
    }
}
