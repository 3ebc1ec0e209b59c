// SPDX-License-Identifier: MIT
#include "protocol/EvalProtocol.h"

#include "protocol/BrowseActions.h"
#include "protocol/ActionContext.h"
#include "protocol/OptimizeAction.h"
#include "evaluation/OutfitSession.h"
#include "protocol/PlanningActions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace evalprotocol {

// Both a missing key and a value of another JSON type read as non-text here, so either one throws
// BadInput naming the key.
QString ActionContext::requireString(const QString &key) const
{
    if (!fields.value(key).isString())
        throw BadInput{u"\"%1\" must be a text"_s.arg(key)};
    return fields.value(key).toString();
}

// Takes a JSON number that is whole and within [min, max]. For example, requireInt("slot", 0, 8)
// returns 3 for 3 or 3.0, and throws for 9, 2.5, "3" or a missing key.
int ActionContext::requireInt(const QString &key, int min, int max) const
{
    const QJsonValue v = fields.value(key);
    // The fallback only matters when the value is no number, and isDouble rejects that case
    // anyway.
    const double d = v.toDouble(-1e300);
    // The negated range test also rejects NaN, and the trunc test rejects fractions, so the int
    // conversion below always gets a whole number within range.
    if (!v.isDouble() || !(d >= min && d <= max) || d != std::trunc(d))
        throw BadInput{u"\"%1\" must be a whole number from %2 to %3"_s.arg(key).arg(min).arg(max)};
    return int(d);
}

// A missing key gives an empty list, but null or any other non-array throws. A single non-text
// element rejects the whole list, so a partial list is never returned.
QStringList nameList(const QJsonObject &fields, const QString &key)
{
    const QJsonValue v = fields.value(key);
    QStringList names;
    if (v.isUndefined())
        return names;
    if (!v.isArray())
        throw BadInput{u"\"%1\" must be an array"_s.arg(key)};
    for (const QJsonValue name : v.toArray()) {
        if (!name.isString())
            throw BadInput{u"\"%1\" must list names"_s.arg(key)};
        names << name.toString();
    }
    return names;
}

namespace {

QJsonValue pathOrNull(const Picture &p)
{
    // An empty path is sent as JSON null, so the client sees "no picture" rather than an empty
    // text.
    return p.path.isEmpty() ? QJsonValue() : QJsonValue(p.path);
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The entry a name picks from a list: a text must be in it, null picks none.
std::optional<QString> pickEntry(const QJsonObject &o, const QString &key, const QStringList &list)
{
    // A missing key is neither null nor text, so it falls through to the BadInput below. A text
    // that is not in the list raises AppError rather than BadInput, and both chooser actions call
    // this inside c.run.
    const QJsonValue v = o.value(key);
    if (v.isNull())
        return std::nullopt;
    if (!v.isString())
        throw BadInput{u"\"%1\" must be a text or null"_s.arg(key)};
    if (!list.contains(v.toString()))
        throw AppError(u"\"%1\" is not in the list"_s.arg(v.toString()));
    return v.toString();
}

// How a chooser line closes its window: the button named (one of two), or
// an empty text when the line picks an entry by `entryKey` instead.
QString closingButton(const ActionContext &c, const QString &entryKey, const std::array<QString, 2> &buttons)
{
    // When both "button" and the entry key are given, "button" wins. Only the entry key's presence
    // is checked here; pickEntry checks its value later. For example, {"action":"choose","slot":2}
    // throws "\"choose\" needs \"item\" or \"button\"".
    if (!c.fields.contains(u"button"_s)) {
        if (!c.fields.contains(entryKey))
            throw BadInput{
                u"\"%1\" needs \"%2\" or \"button\""_s.arg(c.fields.value(u"action"_s).toString(), entryKey)};
        return {};
    }
    QString button = c.requireString(u"button"_s);
    if (button != buttons[0] && button != buttons[1])
        throw BadInput{u"\"button\" must be \"%1\" or \"%2\""_s.arg(buttons[0], buttons[1])};
    return button;
}

void chooseFaction(ActionContext &c)
{
    // The valid indices run from 0 to one less than the number of factions in vocab::kFactions.
    const int index = c.requireInt(u"index"_s, 0, int(vocab::kFactions.size()) - 1);
    c.run([&] { c.session.chooseFaction(index); });
}

void stepSpinner(ActionContext &c)
{
    // Spinners are numbered from 1 in the protocol but from 0 in the session. For example,
    // {"spinner":1,"step":"down"} becomes stepSpinner(0, -1).
    const int spinner = c.requireInt(u"spinner"_s, 1, vocab::kSpinnerCount);
    const QString step = c.requireString(u"step"_s);
    if (step != u"up"_s && step != u"down"_s)
        throw BadInput{u"\"step\" must be \"up\" or \"down\""_s};
    c.run([&] { c.session.stepSpinner(spinner - 1, step == u"up"_s ? 1 : -1); });
}

void reset(ActionContext &c)
{
    c.run([&] { c.session.reset(); });
}

void clearSlot(ActionContext &c)
{
    const int slot = c.requireInt(u"slot"_s, 0, vocab::kSlotCount - 1);
    c.run([&] { c.session.clearSlot(slot); });
}

void chooseItem(ActionContext &c)
{
    // All input is checked before c.run, so a bad slot or button throws BadInput before any
    // chooser opens.
    const int slot = c.requireInt(u"slot"_s, 0, vocab::kSlotCount - 1);
    const QString button = closingButton(c, u"item"_s, {u"remove"_s, u"cancel"_s});
    const bool byButton = !button.isEmpty();
    OutfitSession &session = c.session;
    c.run([&] {
        QStringList entries;
        // The chooser is opened in every case, button or entry, so the state line always lists its
        // entries.
        session.openItemChooser(slot, entries);
        // This is set before pickEntry may throw, so the entries are already in the context when
        // the pick fails.
        c.list = entries;
        // When the line picks by entry, the button is empty and this Cancel is replaced just
        // below.
        ItemChoice choice{button == u"remove"_s ? ItemChoice::Remove : ItemChoice::Cancel, std::nullopt};
        if (!byButton) {
            choice = {ItemChoice::Ok, pickEntry(c.fields, u"item"_s, entries)};
            ItemDetails details;
            if (choice.entry) // selecting the entry shows its details first
                c.run([&] { session.showItemDetails(*choice.entry, details); });
        }
        // The chooser is always closed after it was opened, with the Ok, Remove or Cancel choice
        // built above.
        session.closeItemChooser(choice);
    });
}

void putOnSet(ActionContext &c)
{
    const QString button = closingButton(c, u"name"_s, {u"no"_s, u"close"_s});
    const bool byButton = !button.isEmpty();
    OutfitSession &session = c.session;
    c.run([&] {
        QStringList names;
        // The set chooser follows the same pattern as the item chooser: open it, report its names,
        // then close it with a button or with an entry that must be among those names.
        session.openSetChooser(names);
        c.list = names;
        if (byButton)
            session.closeSetChooser({button == u"no"_s ? SetChoice::No : SetChoice::Close, std::nullopt});
        else
            session.closeSetChooser({SetChoice::Ok, pickEntry(c.fields, u"name"_s, names)});
    });
}

// Every action by its name.
struct NamedAction {
    QString name;
    ActionHandler handler;
};
// Lookup is a linear, case-sensitive match on the exact action name, and the first match wins.
const NamedAction kActions[] = {
    {u"faction"_s, chooseFaction},   {u"spin"_s, stepSpinner},      {u"reset"_s, reset},
    {u"clear"_s, clearSlot},         {u"choose"_s, chooseItem},     {u"set"_s, putOnSet},
    {u"undo"_s, planning::undo},     {u"redo"_s, planning::redo},   {u"code"_s, planning::code},
    {u"load"_s, planning::load},     {u"pin"_s, planning::pin},     {u"optimize"_s, optimizeOutfit},
    {u"browse"_s, browseCatalogue},  {u"sets"_s, listSets},         {u"save"_s, planning::saveFile},
    {u"open"_s, planning::openFile}, {u"frontier"_s, planFrontier},
};

QByteArray apply(OutfitSession &session, const QJsonObject &o)
{
    // "owned" is checked before the action runs: a bad list changes nothing.
    ActionContext context{session, o, {}, std::nullopt, {}, nameList(o, u"owned"_s)};
    // A missing or non-text "action" throws before any handler runs.
    const QString action = context.requireString(u"action"_s);
    const auto known = std::find_if(std::begin(kActions), std::end(kActions),
                                    [&](const NamedAction &a) { return a.name == action; });
    if (known == std::end(kActions))
        throw BadInput{u"Unknown action \"%1\""_s.arg(action)};
    known->handler(context);
    // This runs after every successful action, so "compare" reflects the outfit as the action left
    // it.
    planning::addComparison(context);
    // The list pointer is null unless a chooser action filled c.list, and then "list" is left out
    // of the line.
    return stateLine(session, context.errors, context.list ? &*context.list : nullptr, context.extra);
}

} // namespace

QByteArray errorLine(const QString &message)
{
    // The line holds only the "error" key, with none of the state fields.
    return compact(QJsonObject{{u"error"_s, message}});
}

QByteArray stateLine(const OutfitSession &session, const QStringList &errors, const QStringList *list,
                     const QJsonObject &extra)
{
    QJsonObject base;
    // The keys are numbered from 1 (Edit1, Edit2, …), and each spinner value is sent as text, not
    // as a number.
    for (int i = 0; i < vocab::kSpinnerCount; ++i)
        base.insert(u"Edit%1"_s.arg(i + 1), QString::number(session.base().spinners[size_t(i)]));
    base.insert(vocab::kBaseInitiativeLabel, session.base().initiative);
    base.insert(vocab::kBaseMoraleLabel, session.base().morale);
    QJsonArray slots;
    // The array has one entry per slot, in slot order, with null where the slot's picture has no
    // path.
    for (int slot = 0; slot < vocab::kSlotCount; ++slot)
        slots.append(pathOrNull(session.slotPicture(slot)));
    QJsonObject labels;
    for (const Caption &c : session.resultCaptions())
        labels.insert(c.control, c.text);
    QJsonObject state{{u"errors"_s, QJsonArray::fromStringList(errors)},
                      {u"faction"_s, session.faction()},
                      {u"base"_s, base},
                      {u"doll"_s, pathOrNull(session.doll())},
                      {u"slots"_s, slots},
                      {u"labels"_s, labels},
                      {u"memo"_s, QJsonArray::fromStringList(session.memo())},
                      {u"set"_s, session.setLabel()}};
    if (list)
        state.insert(u"list"_s, QJsonArray::fromStringList(*list));
    // The extra keys are inserted last, so a key such as "code", "optimum" or "compare" would
    // overwrite a base field of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        state.insert(it.key(), it.value());
    return compact(state);
}

QByteArray handleLine(OutfitSession &session, const QByteArray &line)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
    // The offset is the byte position in the input where Qt's parser stopped.
    if (parseError.error != QJsonParseError::NoError)
        return errorLine(u"Bad JSON at offset %1: %2"_s.arg(parseError.offset).arg(parseError.errorString()));
    if (!doc.isObject())
        return errorLine(u"An action must be a JSON object"_s);
    // Only BadInput is turned into an error line here; any other exception leaves this function.
    try {
        return apply(session, doc.object());
    } catch (const BadInput &bad) {
        return errorLine(bad.message);
    }
}

} // namespace evalprotocol
