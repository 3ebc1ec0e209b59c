// SPDX-License-Identifier: MIT
#include "protocol/BrowseActions.h"

#include "evaluation/CatalogueBrowser.h"

#include <QJsonArray>

#include <limits>

using namespace Qt::StringLiterals;

namespace evalprotocol {

namespace {

// An absent key reads as false, since an undefined value's toBool() is false; a present
// non-boolean raises BadInput instead of being read as false.
bool optionalBool(const ActionContext &c, const QString &key)
{
    const QJsonValue v = c.fields.value(key);
    if (!v.isUndefined() && !v.isBool())
        throw BadInput{u"\"%1\" must be true or false"_s.arg(key)};
    return v.toBool();
}

// Absent means no bound (nullopt); a present value must pass requireInt over the whole qint32
// range.
std::optional<qint32> optionalInt(const ActionContext &c, const QString &key)
{
    if (!c.fields.contains(key))
        return std::nullopt;
    return c.requireInt(key, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
}

} // namespace

void browseCatalogue(ActionContext &c)
{
    // All fields are read and checked before the action runs, so a bad field stops it before any
    // browser is built or anything is added to the state line.
    const int slot = c.requireInt(u"slot"_s, 0, vocab::kSlotCount - 1);
    browsing::Filter filter;
    // Without a "filter" key the name fragment keeps the Filter's default.
    if (c.fields.contains(u"filter"_s))
        filter.nameFragment = c.requireString(u"filter"_s);
    filter.maxLevel = optionalInt(c, u"maxLevel"_s);
    filter.maxGold = optionalInt(c, u"maxGold"_s);
    filter.onlySetItems = optionalBool(c, u"onlySets"_s);
    const bool allKinds = optionalBool(c, u"allKinds"_s);
    const bool descending = optionalBool(c, u"descending"_s);
    // Without "sort" the rows stay in filtered order, and "descending" is then read but has no
    // effect.
    const std::optional<QString> sort = c.fields.contains(u"sort"_s) ? std::optional(c.requireString(u"sort"_s))
                                                                     : std::nullopt;
    c.run([&] {
        browsing::CatalogueBrowser browser(c.session);
        // The owned items are handed over before filtering, so every later call of this browser
        // sees them.
        browser.setOwned(c.owned);
        std::vector<int> rows = browser.filtered(browser.candidates(slot, allKinds), filter);
        if (sort)
            browser.sortBy(rows, slot, *sort, descending);
        QJsonArray list;
        for (int row : rows) {
            const browsing::CandidateEffect &effect = browser.effect(slot, row);
            // A candidate whose effect failed is listed with its name and error text only, with no
            // results or set label.
            if (effect.error) {
                list.append(QJsonObject{{u"name"_s, browser.name(row)}, {u"error"_s, errorBoxText(*effect.error)}});
                continue;
            }
            QJsonObject results;
            // The results object is keyed by each caption's control, so a later caption for the
            // same control replaces an earlier one.
            for (const Caption &caption : presentation::resultCaptionsOf(effect.results))
                results.insert(caption.control, caption.text);
            list.append(
                QJsonObject{{u"name"_s, browser.name(row)}, {u"results"_s, results}, {u"set"_s, effect.setLabel}});
        }
        // If an AppError is raised above, this member is never added and the error goes to the
        // errors list instead.
        c.extra.insert(u"browse"_s, list);
    });
}

void listSets(ActionContext &c)
{
    c.run([&] {
        browsing::CatalogueBrowser browser(c.session);
        QJsonArray sets;
        for (const browsing::SetRowProgress &set : browser.setProgress()) {
            QJsonArray pieces;
            for (const browsing::SetPiece &piece : set.pieces)
                pieces.append(QJsonObject{{u"slot"_s, piece.slot}, {u"name"_s, piece.name}, {u"worn"_s, piece.worn}});
            // A missing number or count is sent as JSON null rather than omitted.
            QJsonObject row{{u"name"_s, set.name},
                            {u"number"_s, set.number ? QJsonValue(*set.number) : QJsonValue()},
                            {u"count"_s, set.count ? QJsonValue(*set.count) : QJsonValue()},
                            {u"worn"_s, set.worn},
                            {u"pieces"_s, pieces},
                            {u"bonus"_s, set.bonus}};
            if (set.error)
                row.insert(u"error"_s, *set.error);
            sets.append(row);
        }
        c.extra.insert(u"sets"_s, sets);
        // The counts and the bonus are of an outfit that could not be evaluated through.
        if (const std::optional<QString> &error = browser.current().error)
            c.extra.insert(u"evaluationError"_s, errorBoxText(*error));
    });
}

} // namespace evalprotocol
