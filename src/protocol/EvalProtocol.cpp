// SPDX-License-Identifier: MIT
#include "EvalProtocol.h"

#include "AppError.h"
#include "OutfitSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

namespace evalprotocol {
namespace {

// Input that is no valid action: reported on an error line of its own.
struct BadInput {
    QString message;
};

QJsonValue pathOrNull(const Picture &p) { return p.path.isEmpty() ? QJsonValue() : QJsonValue(p.path); }

QByteArray compact(const QJsonObject &o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QString requireString(const QJsonObject &o, const QString &key)
{
    if (!o.value(key).isString())
        throw BadInput{u"\"%1\" must be a text"_s.arg(key)};
    return o.value(key).toString();
}

int requireInt(const QJsonObject &o, const QString &key, int min, int max)
{
    const QJsonValue v = o.value(key);
    const double d = v.toDouble(-1e300);
    if (!v.isDouble() || !(d >= min && d <= max) || d != std::trunc(d))
        throw BadInput{u"\"%1\" must be a whole number from %2 to %3"_s.arg(key).arg(min).arg(max)};
    return int(d);
}

// The entry a name picks from a list: a text must be in it, null picks none.
std::optional<QString> pickEntry(const QJsonObject &o, const QString &key, const QStringList &list)
{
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
QString closingButton(const QJsonObject &o, const QString &action, const QString &entryKey,
                      const std::array<QString, 2> &buttons)
{
    if (!o.contains(u"button"_s)) {
        if (!o.contains(entryKey))
            throw BadInput{u"\"%1\" needs \"%2\" or \"button\""_s.arg(action, entryKey)};
        return {};
    }
    const QString button = requireString(o, u"button"_s);
    if (button != buttons[0] && button != buttons[1])
        throw BadInput{u"\"button\" must be \"%1\" or \"%2\""_s.arg(buttons[0], buttons[1])};
    return button;
}

// Runs one user action; its error, if any, goes to errors.
template<typename Action>
void run(QStringList &errors, Action &&action)
{
    try {
        action();
    } catch (const AppError &e) {
        errors.append(errorBoxText(e.message()));
    }
}

QByteArray apply(OutfitSession &session, const QJsonObject &o)
{
    const QString action = requireString(o, u"action"_s);
    QStringList errors;
    const QStringList *list = nullptr;
    if (action == u"faction"_s) {
        const int index = requireInt(o, u"index"_s, 0, int(vocab::kFactions.size()) - 1);
        run(errors, [&] { session.chooseFaction(index); });
    } else if (action == u"spin"_s) {
        const int spinner = requireInt(o, u"spinner"_s, 1, vocab::kSpinnerCount);
        const QString step = requireString(o, u"step"_s);
        if (step != u"up"_s && step != u"down"_s)
            throw BadInput{u"\"step\" must be \"up\" or \"down\""_s};
        run(errors, [&] { session.stepSpinner(spinner - 1, step == u"up"_s ? 1 : -1); });
    } else if (action == u"reset"_s) {
        run(errors, [&] { session.reset(); });
    } else if (action == u"clear"_s) {
        const int slot = requireInt(o, u"slot"_s, 0, vocab::kSlotCount - 1);
        run(errors, [&] { session.clearSlot(slot); });
    } else if (action == u"choose"_s) {
        const int slot = requireInt(o, u"slot"_s, 0, vocab::kSlotCount - 1);
        const QString button = closingButton(o, action, u"item"_s, {u"remove"_s, u"cancel"_s});
        const bool byButton = !button.isEmpty();
        run(errors, [&] {
            session.openItemChooser(slot);
            list = &session.itemList;
            ItemChoice choice{button == u"remove"_s ? ItemChoice::Remove : ItemChoice::Cancel, std::nullopt};
            if (!byButton) {
                choice = {ItemChoice::Ok, pickEntry(o, u"item"_s, session.itemList)};
                if (choice.entry) // selecting the entry shows its details first
                    run(errors, [&] { session.showItemDetails(*choice.entry); });
            }
            session.closeItemChooser(choice);
        });
    } else if (action == u"set"_s) {
        const QString button = closingButton(o, action, u"name"_s, {u"no"_s, u"close"_s});
        const bool byButton = !button.isEmpty();
        run(errors, [&] {
            session.openSetChooser();
            list = &session.setList;
            if (byButton)
                session.closeSetChooser({button == u"no"_s ? SetChoice::No : SetChoice::Close, std::nullopt});
            else
                session.closeSetChooser({SetChoice::Ok, pickEntry(o, u"name"_s, session.setList)});
        });
    } else {
        throw BadInput{u"Unknown action \"%1\""_s.arg(action)};
    }
    return stateLine(session, errors, list);
}

} // namespace

QByteArray errorLine(const QString &message)
{
    return compact(QJsonObject{{u"error"_s, message}});
}

QByteArray stateLine(const OutfitSession &session, const QStringList &errors, const QStringList *list)
{
    QJsonObject base;
    for (int i = 0; i < vocab::kSpinnerCount; ++i)
        base.insert(u"Edit%1"_s.arg(i + 1), QString::number(session.base.spinners[size_t(i)]));
    base.insert(u"Label20"_s, session.base.initiative);
    base.insert(u"Label24"_s, session.base.morale);
    QJsonArray slots;
    for (const Picture &p : session.slotPictures)
        slots.append(pathOrNull(p));
    QJsonObject labels;
    for (const Caption &c : session.resultLabels)
        labels.insert(c.control, c.text);
    QJsonObject state{{u"errors"_s, QJsonArray::fromStringList(errors)},
                      {u"faction"_s, session.factionIndex},
                      {u"base"_s, base},
                      {u"doll"_s, pathOrNull(session.doll)},
                      {u"slots"_s, slots},
                      {u"labels"_s, labels},
                      {u"memo"_s, QJsonArray::fromStringList(session.memo)},
                      {u"set"_s, session.setLabel}};
    if (list)
        state.insert(u"list"_s, QJsonArray::fromStringList(*list));
    return compact(state);
}

QByteArray handleLine(OutfitSession &session, const QByteArray &line)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return errorLine(u"Bad JSON at offset %1: %2"_s.arg(parseError.offset).arg(parseError.errorString()));
    if (!doc.isObject())
        return errorLine(u"An action must be a JSON object"_s);
    try {
        return apply(session, doc.object());
    } catch (const BadInput &bad) {
        return errorLine(bad.message);
    }
}

} // namespace evalprotocol
