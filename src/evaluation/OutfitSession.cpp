// SPDX-License-Identifier: MIT
#include "evaluation/OutfitSession.h"

#include "catalogue/AppError.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace {

// Factions are counted from zero and doll pictures from one, so faction 0 gives the doll picture
// named "kukla1".
QString dollName(int faction)
{
    return u"kukla"_s + QString::number(faction + 1);
}

QString takeOffText(const QString &name)
{
    return QCoreApplication::translate("OutfitSession", "Снять: ") + name;
}

void checkSlot(int slot)
{
    // Valid slots are 0 to kSlotCount-1. Callers check a slot here before they use it as an array
    // index.
    if (slot < 0 || slot >= kSlotCount)
        throw AppError(u"No slot %1"_s.arg(slot));
}

// One undo step: the outfit state before and after an action. Pushing it
// does not apply it again: the action has already run.
class OutfitStep : public QUndoCommand {
public:
    using Restore = std::function<void(const OutfitState &)>;
    OutfitStep(Restore restore, OutfitState before, OutfitState after, const QString &text)
        : QUndoCommand(text)
        , m_restore(std::move(restore))
        , m_before(std::move(before))
        , m_after(std::move(after))
    {}
    void undo() override { m_restore(m_before); }
    // QUndoStack::push calls redo() once at once. m_pushed swallows that first call, because the
    // action has already produced m_after. Every later redo restores m_after.
    void redo() override
    {
        if (!m_pushed)
            m_restore(m_after);
        m_pushed = false;
    }

private:
    Restore m_restore;
    OutfitState m_before;
    OutfitState m_after;
    bool m_pushed = true;
};

} // namespace

// Marks one user action, which sends changed() when it ends, also by an
// error; an action run inside another (a recalculation, an outfit applied
// by a code) leaves that to the outermost.
class OutfitSession::ChangeNotice {
public:
    // The depth counts nested actions. Only the destructor that brings it back to zero emits
    // changed(), and it also does so while an exception unwinds, so the signal comes before the
    // error reaches the caller.
    explicit ChangeNotice(OutfitSession &session) : m_session(session) { ++session.m_actionDepth; }
    ~ChangeNotice()
    {
        if (--m_session.m_actionDepth == 0)
            Q_EMIT m_session.changed();
    }
    ChangeNotice(const ChangeNotice &) = delete;
    ChangeNotice &operator=(const ChangeNotice &) = delete;

private:
    OutfitSession &m_session;
};

// Marks one undoable user action: the state before it is kept until the action
// reaches RecalcOutfit, which records the step. An action that changed the
// state but failed before that (a faction whose doll cannot be read) is a
// step too, recorded when it ends, so that undo never skips a change.
// Nested actions (an outfit applied by a code) belong to the outermost one.
class OutfitSession::StepScope {
public:
    StepScope(OutfitSession &session, const QString &text)
        : m_notice(session)
        , m_session(session)
        , m_owner(!session.m_pendingStep)
    {
        if (m_owner)
            session.m_pendingStep = PendingStep{session.state(), text};
    }
    ~StepScope()
    {
        // If RecalcOutfit has already recorded the step, m_pendingStep is empty and this does
        // nothing. Otherwise it records a change that a failure left behind before the
        // recalculation.
        if (m_owner)
            m_session.recordStep();
    }
    StepScope(const StepScope &) = delete;
    StepScope &operator=(const StepScope &) = delete;

private:
    // m_notice is the first member, so it is destroyed last. The step is recorded in the
    // destructor body before changed() is emitted.
    ChangeNotice m_notice;
    OutfitSession &m_session;
    bool m_owner;
};

OutfitSession::OutfitSession(const QDir &directory, PictureStore pictures)
    : m_directory(directory)
    , m_pictures(std::move(pictures))
{
    m_wornItems.fill(kEmptySlot);
    // Deep enough for any session a player sits through, and bounded in memory.
    m_history.setUndoLimit(10000);
}

OutfitSession::~OutfitSession() = default;

void OutfitSession::startUp(const Catalogue::ErrorReport &report)
{
    m_catalogue.open(m_directory, report);
    loadFirstDoll(report);
}

void OutfitSession::loadFirstDoll(const Catalogue::ErrorReport &report)
{
    try {
        // This loads faction 0's doll, whatever m_faction holds. A failure goes to the report
        // instead of being raised, so start-up goes on.
        loadDoll(0);
    } catch (const AppError &e) {
        report(e.message());
    }
}

void OutfitSession::loadDoll(int index)
{
    const QString name = dollName(index);
    // The picture is loaded before m_doll is assigned, so a load that raises leaves the previous
    // doll in place.
    m_doll = {m_pictures.load(name), PictureStore::relativePath(name)};
}

// --- faction, spinners, reset

// The faction's own base values: the Elf's initiative, and a first point of
// attack, defence or knowledge.
void OutfitSession::applyFactionBaseValues()
{
    // Example: Knight gives initiative "0%" and spinners {0,1,0,0}, and Elf gives "3%" and
    // {0,0,0,0}.
    const int i = m_faction;
    m_base.initiative = i == Elf ? u"3%"_s : u"0%"_s;
    m_base.spinners[0] = (i == Barbarian || i == Demon) ? 1 : 0;
    m_base.spinners[1] = i == Knight ? 1 : 0;
    m_base.spinners[2] = 0;
    m_base.spinners[3] = (i == Necromancer || i == Mage || i == DarkElf) ? 1 : 0;
}

void OutfitSession::chooseFaction(int index)
{
    // The step text is worked out before the index is checked. An out-of-range index gives an
    // empty text, and setFaction then throws before anything changes, so recordStep finds the
    // state equal and pushes nothing.
    const StepScope step(*this,
                         index >= 0 && index < int(kFactions.size()) ? vocab::shown(kFactions[size_t(index)])
                                                                     : QString());
    setFaction(index);
    RecalcOutfit();
}

namespace {

void checkFaction(int index)
{
    if (index < 0 || index >= int(kFactions.size()))
        throw AppError(u"List index out of bounds (%1)"_s.arg(index));
}

} // namespace

void OutfitSession::setFaction(int index)
{
    checkFaction(index);
    // m_faction changes before the doll loads. A doll failure therefore leaves the new faction
    // with the old base values, which applyOutfit makes up for by calling applyFactionValues.
    m_faction = index;
    loadDoll(index);
    applyFactionValues();
}

void OutfitSession::applyFactionValues()
{
    applyFactionBaseValues();
    // Necromancer gets morale "0" and every other faction gets "1". reset() does not touch morale.
    m_base.morale = m_faction == Necromancer ? u"0"_s : u"1"_s;
}

void OutfitSession::applyOutfit(const Outfit &outfit, const QString &stepText)
{
    const StepScope step(*this, stepText);
    // The faction and the spinner positions are checked before anything changes, so these errors
    // leave the state as it was and record no step. Slot names are not checked here.
    checkFaction(outfit.faction);
    for (int position : outfit.spinners)
        if (position < 0 || position > kSpinnerMax)
            throw AppError(u"Spinner position %1 is outside 0..%2"_s.arg(position).arg(kSpinnerMax));
    // A doll that cannot be read does not stop the outfit: all of it is put
    // on and recalculated, then the doll's error is the one raised.
    std::optional<QString> dollError;
    try {
        setFaction(outfit.faction);
    } catch (const AppError &e) {
        dollError = e.message();
        applyFactionValues();
    }
    // The outfit's spinners overwrite the faction's first points that were just set.
    m_base.spinners = outfit.spinners;
    m_wornItems = outfit.slots;
    try {
        RecalcOutfit();
    } catch (const AppError &) {
        // A recalculation error is raised only when the doll loaded. When both fail, the doll's
        // message is the one raised.
        if (!dollError)
            throw;
    }
    if (dollError)
        throw AppError(*dollError);
}

Outfit OutfitSession::outfit() const
{
    return {m_faction, m_base.spinners, m_wornItems};
}

bool OutfitSession::stepSpinner(int spinner, int delta)
{
    if (spinner < 0 || spinner >= kSpinnerCount)
        throw AppError(u"No spinner %1"_s.arg(spinner + 1));
    // Only the sign of delta matters, and zero counts as a step down. Example: a spinner at
    // kSpinnerMax with delta +1 gives a next value past the range, so false returns before any
    // scope opens: no step and no changed().
    const int next = m_base.spinners[size_t(spinner)] + (delta > 0 ? 1 : -1);
    if (next < 0 || next > kSpinnerMax)
        return false;
    // The step is named by the spinner's parameter column and its new position.
    const StepScope step(*this, u"%1: %2"_s.arg(kParameterColumns[size_t(spinner)]).arg(next));
    m_base.spinners[size_t(spinner)] = next;
    RecalcOutfit();
    return true;
}

void OutfitSession::reset()
{
    const StepScope step(*this, QCoreApplication::translate("OutfitSession", "Сброс"));
    // Faction, doll and morale stay. Only the slots, the first points and the initiative go back
    // to the faction's start.
    m_wornItems.fill(kEmptySlot);
    applyFactionBaseValues();
    RecalcOutfit();
}

// --- slots and the item chooser

void OutfitSession::clearSlot(int slot)
{
    // An invalid slot throws before the scope opens, so nothing is recorded.
    checkSlot(slot);
    // The step is named after the item being taken off, read before the slot is cleared.
    const StepScope step(*this, takeOffText(m_wornItems[size_t(slot)]));
    m_activeSlot = slot;
    m_wornItems[size_t(m_activeSlot)] = kEmptySlot;
    RecalcOutfit();
}

void OutfitSession::putOn(int slot, const QString &name)
{
    checkSlot(slot);
    // Putting kEmptySlot names the step after the item that is removed. Putting an item on names
    // the step after that item.
    const StepScope step(*this, name == kEmptySlot ? takeOffText(m_wornItems[size_t(slot)]) : name);
    m_activeSlot = slot;
    m_wornItems[size_t(slot)] = name;
    RecalcOutfit();
}

void OutfitSession::openItemChooser(int slot, QStringList &entries)
{
    // The notice is opened first, so even a bad slot ends with changed().
    const ChangeNotice notice(*this);
    checkSlot(slot);
    m_activeSlot = slot;
    Dataset &items = m_catalogue.ADOTable1;
    items.First();
    // entries is cleared only after First() has run, and names are appended as they are read.
    entries.clear();
    items.appendTextsWhere(column::Kind, kSlotKinds[size_t(m_activeSlot)], column::Name, entries);
}

void OutfitSession::showItemDetails(const QString &entry, ItemDetails &details)
{
    const ChangeNotice notice(*this);
    Dataset &items = m_catalogue.ADOTable1;
    items.Locate(column::Name, entry);
    presentation::readDetailCaptions(items, details.captions, details.memo);
}

void OutfitSession::closeItemChooser(const ItemChoice &choice)
{
    const bool puttingOn = choice.button == ItemChoice::Ok && choice.entry;
    // OK without an entry, Remove and Cancel all name the step after the active slot's current
    // item. OK without an entry and Cancel leave the state unchanged, so recordStep pushes no step
    // for them.
    const StepScope step(*this, puttingOn ? *choice.entry : takeOffText(m_wornItems[size_t(m_activeSlot)]));
    switch (choice.button) {
    case ItemChoice::Ok:
        if (choice.entry)
            m_wornItems[size_t(m_activeSlot)] = *choice.entry;
        break;
    case ItemChoice::Remove:
        m_wornItems[size_t(m_activeSlot)] = kEmptySlot;
        break;
    case ItemChoice::Cancel:
        // Cancel returns without recalculating, but the scope still ends, so changed() is still
        // emitted.
        return;
    }
    RecalcOutfit();
}

std::array<std::optional<qint32>, kResourceCount> OutfitSession::priceLine(const QString &entry) noexcept
{
    std::array<std::optional<qint32>, kResourceCount> prices;
    Dataset &items = m_catalogue.ADOTable1;
    // A name that cannot be located leaves every price nullopt.
    try {
        items.Locate(column::Name, entry);
    } catch (const AppError &) {
        return prices;
    }
    for (size_t r = 0; r < prices.size(); ++r) {
        // Each resource is read on its own, so one unreadable price leaves the others filled.
        try {
            prices[r] = conv::wholeNumber(items.GetFieldValue(kResourceColumns[r]));
        } catch (const AppError &) {
        }
    }
    return prices;
}

// --- the set chooser

void OutfitSession::openSetChooser(QStringList &names)
{
    const ChangeNotice notice(*this);
    Dataset &sets = m_catalogue.ADOTable2;
    names.clear();
    sets.First();
    // This walks RecordCount rows from the first with Next(). An error leaves the names read so
    // far in the list.
    for (int counter = 0; counter < sets.RecordCount(); ++counter) {
        names.append(conv::textForm(sets.GetFieldValue(column::Name)));
        sets.Next();
    }
}

void OutfitSession::closeSetChooser(const SetChoice &choice)
{
    // The notice opens before the button test, so No and Close also send changed().
    const ChangeNotice notice(*this);
    if (choice.button != SetChoice::Ok)
        return;
    const StepScope step(*this, choice.entry.value_or(QCoreApplication::translate("OutfitSession", "Комплект")));
    // The set table marks a slot the set leaves free with "0". Such a slot is
    // emptied also when a later piece cannot be read, so that no slot is left
    // holding "0" as an item's name.
    const auto emptyFreeSlots = [this] {
        for (QString &item : m_wornItems)
            if (item == u"0"_s)
                item = kEmptySlot;
    };
    // OK without an entry changes no item. Only slots still holding "0" are emptied before the
    // recalculation.
    if (choice.entry) {
        Dataset &sets = m_catalogue.ADOTable2;
        // If Locate raises, no slot has been written yet.
        sets.Locate(column::Name, *choice.entry);
        try {
            for (int slot = 0; slot < kSlotCount; ++slot)
                m_wornItems[size_t(slot)] = conv::textForm(sets.GetFieldValue(kSetPieceColumns[size_t(slot)]));
        } catch (const AppError &) {
            // A piece that cannot be read stops the copy. Earlier slots then hold the set's
            // pieces, and later ones keep what was worn.
            emptyFreeSlots();
            throw;
        }
    }
    emptyFreeSlots();
    RecalcOutfit();
}

// --- the recalculation

void OutfitSession::RecalcOutfit()
{
    const ChangeNotice notice(*this);
    // The step is recorded first, before the stages that can fail, so a failed recalculation still
    // counts as one undo step.
    recordStep();
    loadSlotPictures();
    recalcTotals();
}

void OutfitSession::loadSlotPictures()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const QString &name = m_wornItems[size_t(slot)];
        // Slots are loaded in order, and each slot's picture is assigned only after its own load
        // returns.
        m_slotPictures[size_t(slot)] = {m_pictures.load(name), PictureStore::relativePath(name)};
    }
}

// The memo and the set label show what the evaluation wrote before any
// error; the result labels change only when it completed.
void OutfitSession::recalcTotals()
{
    // The whole evaluation is kept even when it failed, so totals() and memo() show partial
    // results.
    m_evaluation = m_evaluator.evaluate(m_wornItems, m_base);
    if (m_evaluation.setLabel)
        m_setLabel = *m_evaluation.setLabel;
    if (m_evaluation.error)
        throw AppError(*m_evaluation.error);
    m_shownTotals = m_evaluation.totals;
}

// --- undo and redo

void OutfitSession::recordStep()
{
    if (!m_pendingStep)
        return;
    // The pending step is cleared before the comparison. The later call from ~StepScope after
    // RecalcOutfit therefore does nothing, and an unchanged state, such as putting on the item
    // already worn, pushes nothing.
    PendingStep pending = std::move(*m_pendingStep);
    m_pendingStep.reset();
    if (pending.before == state())
        return;
    m_history.push(
        new OutfitStep([this](const OutfitState &s) { restore(s); }, std::move(pending.before), state(), pending.text));
}

void OutfitSession::restore(const OutfitState &target)
{
    // Each stage runs even if an earlier one failed. Only the first message is kept, and
    // moveInHistory raises it.
    auto keepFirstError = [this](auto &&step) {
        try {
            step();
        } catch (const AppError &e) {
            if (!m_restoreError)
                m_restoreError = e.message();
        }
    };
    // Faction and base come from the stored state, not recomputed from the faction, so spinners
    // and morale return exactly.
    m_faction = target.faction;
    keepFirstError([&] { loadDoll(target.faction); });
    m_base = target.base;
    m_wornItems = target.slots;
    keepFirstError([&] { RecalcOutfit(); });
}

void OutfitSession::undo()
{
    const ChangeNotice notice(*this);
    moveInHistory(m_history.canUndo(), &QUndoStack::undo,
                  QCoreApplication::translate("OutfitSession", "Нечего отменять"));
}

void OutfitSession::redo()
{
    const ChangeNotice notice(*this);
    moveInHistory(m_history.canRedo(), &QUndoStack::redo,
                  QCoreApplication::translate("OutfitSession", "Нечего повторять"));
}

void OutfitSession::moveInHistory(bool possible, void (QUndoStack::*move)(), const QString &impossible)
{
    if (!possible)
        throw AppError(impossible);
    (m_history.*move)();
    // std::exchange clears the stored error, so the next move starts without it. The history has
    // already moved by the time the error is raised.
    if (const std::optional<QString> error = std::exchange(m_restoreError, std::nullopt))
        throw AppError(*error);
}

// --- codes and files

void OutfitSession::checkNames(const Outfit &outfit, QStringList &problems)
{
    Dataset &items = m_catalogue.ADOTable1;
    for (size_t slot = 0; slot < outfit.slots.size(); ++slot) {
        const QString &name = outfit.slots[slot];
        if (name == kEmptySlot)
            continue;
        bool known = false;
        bool fits = false;
        try {
            // A located row counts only when its name equals the searched name exactly, and fits
            // needs the row's kind to equal the slot's kind. A lookup error leaves both false,
            // which is reported as an unknown name.
            known = items.Locate(column::Name, name) && conv::textForm(items.GetFieldValue(column::Name)) == name;
            fits = known && conv::textForm(items.GetFieldValue(column::Kind)) == kSlotKinds[slot];
        } catch (const AppError &) {
        }
        if (!known)
            problems << QCoreApplication::translate("OutfitSession", "в каталоге нет вещи \"%1\"").arg(name);
        else if (!fits)
            problems << QCoreApplication::translate("OutfitSession", "\"%1\" не подходит для слота %2 (%3)")
                            .arg(name)
                            .arg(slot)
                            .arg(kSlotKinds[slot]);
    }
}

void OutfitSession::applyChecked(const Outfit &read, QStringList problems, const QString &stepText)
{
    // Every problem at once, so that one look tells what to mend.
    checkNames(read, problems);
    // Problems from reading and from the catalogue are joined into one error and raised before
    // applyOutfit, so the worn outfit stays as it was.
    if (!problems.isEmpty())
        throw AppError(QCoreApplication::translate("OutfitSession", "Образ нельзя надеть: ") + problems.join(u"; "_s));
    applyOutfit(read, stepText);
}

void OutfitSession::applyCode(const QString &code)
{
    // The notice also covers decoding, so a failure to decode or check still emits changed().
    // applyOutfit's scope then nests inside it.
    const ChangeNotice notice(*this);
    QStringList problems;
    const Outfit decoded = outfitcode::decode(code, problems);
    applyChecked(decoded, problems, QCoreApplication::translate("OutfitSession", "Код образа"));
}

void OutfitSession::openOutfitFile(const QString &path)
{
    const ChangeNotice notice(*this);
    QStringList problems;
    const Outfit read = outfitcode::readFile(path, problems);
    // The undo step is named after the file name without its folder.
    applyChecked(read, problems, QFileInfo(path).fileName());
}

// --- comparison

void OutfitSession::pin()
{
    const ChangeNotice notice(*this);
    // The pinned outfit is evaluated afresh instead of copied from m_evaluation, and emplace
    // replaces any earlier pin.
    m_pinned.emplace(outfit(), m_evaluator.evaluate(m_wornItems, m_base));
}

std::optional<comparison::Comparison> OutfitSession::compareWithPinned(const QStringList &owned)
{
    if (!m_pinned)
        return std::nullopt;
    // The worn outfit is evaluated anew on each call. A cost error ends up in the result instead
    // of being raised.
    return m_pinned->compareWith(m_wornItems, m_evaluator.evaluate(m_wornItems, m_base), m_evaluator, owned);
}

// --- another catalogue folder

void OutfitSession::reopen(const QDir &directory, const Catalogue::ErrorReport &report)
{
    const ChangeNotice notice(*this);
    m_directory = directory;
    // The new store is built from the new directory and the current store's folder().
    m_pictures = PictureStore(directory, m_pictures.folder());
    m_catalogue.close();
    clearToStart();
    startUp(report);
}

void OutfitSession::restart(const Catalogue::ErrorReport &report)
{
    clearToStart();
    // Only tables that are open are rewound to their first row.
    for (Dataset *table : {&m_catalogue.ADOTable1, &m_catalogue.ADOTable2})
        if (table->isOpen())
            table->First();
    loadFirstDoll(report);
}

void OutfitSession::clearToStart()
{
    m_wornItems.fill(kEmptySlot);
    m_activeSlot = 0;
    m_shownTotals = {};
    // The faction goes back to 0 and the doll is emptied. restart and reopen then load faction 0's
    // doll.
    m_faction = 0;
    m_base = {};
    m_doll = {};
    m_slotPictures = {};
    m_setLabel.clear();
    m_evaluation = {};
    // The history, the pending step and the restore error are all cleared, so nothing from the old
    // state can be recorded or raised later.
    m_history.clear();
    m_pinned.reset();
    m_pendingStep.reset();
    m_restoreError.reset();
}
