// SPDX-License-Identifier: MIT
#include "OutfitSession.h"

#include "AppError.h"

using namespace Qt::StringLiterals;
using namespace vocab;

namespace {

QString dollName(int factionIndex) { return u"kukla"_s + QString::number(factionIndex + 1); }

void checkSlot(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        throw AppError(u"No slot %1"_s.arg(slot));
}

} // namespace

OutfitSession::OutfitSession(const QDir &directory)
    : resultLabels(presentation::resultCaptions({})), itemDetails(presentation::emptyDetailCaptions()),
      m_directory(directory), m_pictures(directory)
{
    SlotItem.fill(kEmptySlot);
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

// The faction's own base values: the Elf's initiative, and a first point of
// attack, defence or knowledge.
void OutfitSession::applyFactionBaseValues()
{
    const int i = factionIndex;
    base.initiative = i == Elf ? u"3%"_s : u"0%"_s;
    base.spinners[0] = (i == Barbarian || i == Demon) ? 1 : 0;
    base.spinners[1] = i == Knight ? 1 : 0;
    base.spinners[2] = 0;
    base.spinners[3] = (i == Necromancer || i == Mage || i == DarkElf) ? 1 : 0;
}

void OutfitSession::chooseFaction(int index)
{
    setFaction(index);
    RecalcOutfit();
}

void OutfitSession::setFaction(int index)
{
    if (index < 0 || index >= int(kFactions.size()))
        throw AppError(u"List index out of bounds (%1)"_s.arg(index));
    factionIndex = index;
    loadDoll(index);
    applyFactionBaseValues();
    base.morale = index == 1 ? u"0"_s : u"1"_s;
}

void OutfitSession::applyOutfit(const Outfit &outfit)
{
    for (int position : outfit.spinners)
        if (position < 0 || position > kSpinnerMax)
            throw AppError(u"Spinner position %1 is outside 0..%2"_s.arg(position).arg(kSpinnerMax));
    setFaction(outfit.faction);
    base.spinners = outfit.spinners;
    SlotItem = outfit.slots;
    RecalcOutfit();
}

Outfit OutfitSession::outfit() const
{
    return {factionIndex, base.spinners, SlotItem};
}

bool OutfitSession::stepSpinner(int spinner, int delta)
{
    if (spinner < 0 || spinner >= kSpinnerCount)
        throw AppError(u"No spinner %1"_s.arg(spinner + 1));
    const int next = base.spinners[size_t(spinner)] + (delta > 0 ? 1 : -1);
    if (next < 0 || next > kSpinnerMax)
        return false;
    base.spinners[size_t(spinner)] = next;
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

void OutfitSession::clearSlot(int slot)
{
    checkSlot(slot);
    ActiveSlot = slot;
    SlotItem[size_t(ActiveSlot)] = kEmptySlot;
    RecalcOutfit();
}

void OutfitSession::putOn(int slot, const QString &name)
{
    checkSlot(slot);
    ActiveSlot = slot;
    SlotItem[size_t(slot)] = name;
    RecalcOutfit();
}

void OutfitSession::openItemChooser(int slot)
{
    checkSlot(slot);
    ActiveSlot = slot;
    Dataset &items = m_catalogue.ADOTable1;
    items.First();
    itemList.clear();
    items.appendTextsWhere(column::Kind, kSlotKinds[size_t(ActiveSlot)], column::Name, itemList);
}

void OutfitSession::showItemDetails(const QString &entry)
{
    Dataset &items = m_catalogue.ADOTable1;
    items.Locate(column::Name, entry);
    presentation::readDetailCaptions(items, itemDetails, itemDetailsMemo);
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

std::array<std::optional<qint32>, kResourceCount> OutfitSession::priceLine(const QString &entry) noexcept
{
    std::array<std::optional<qint32>, kResourceCount> prices;
    Dataset &items = m_catalogue.ADOTable1;
    try {
        items.Locate(column::Name, entry);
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
        setList.append(conv::textForm(sets.GetFieldValue(column::Name)));
        sets.Next();
    }
}

void OutfitSession::closeSetChooser(const SetChoice &choice)
{
    if (choice.button != SetChoice::Ok)
        return;
    if (choice.entry) {
        Dataset &sets = m_catalogue.ADOTable2;
        sets.Locate(column::Name, *choice.entry);
        for (int slot = 0; slot < kSlotCount; ++slot)
            SlotItem[size_t(slot)] = conv::textForm(sets.GetFieldValue(kSetPieceColumns[size_t(slot)]));
    }
    // The set table marks a slot the set leaves free with "0".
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

void OutfitSession::loadSlotPictures()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const QString &name = SlotItem[size_t(slot)];
        slotPictures[size_t(slot)] = {m_pictures.load(name), PictureStore::relativePath(name)};
    }
}

// The memo and the set label show what the evaluation wrote before any
// error; the result labels change only when it completed.
void OutfitSession::recalcTotals()
{
    m_evaluation = m_evaluator.evaluate(SlotItem, base);
    Totals = m_evaluation.totals;
    memo = m_evaluation.memo;
    if (m_evaluation.setLabel)
        setLabel = *m_evaluation.setLabel;
    if (m_evaluation.error)
        throw AppError(*m_evaluation.error);
    resultLabels = presentation::resultCaptions(Totals);
}
