// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "evaluation/OutfitComparison.h"

#include <optional>
#include <vector>

class OutfitSession;
struct CatalogueIdentity;

// The fitting room's pages as HTML, drawn from a session: every control that
// shows a value of the desktop windows carries its name in `data-control`,
// and every click is a link to the next outfit's address.
namespace pages {

// The address of an outfit's main page, and of an action on it.
QString outfitAddress(const QString &code);

QByteArray mainPage(const OutfitSession &session, const QString &code, const QStringList &errors);
// The item chooser of a slot, the session's list filled; `details` names the
// entry whose details the session shows, or is empty.
QByteArray itemChooser(OutfitSession &session, const QString &code, int slot, const QString &details,
                       const QStringList &errors);
QByteArray setChooser(const OutfitSession &session, const QString &code, const QStringList &errors);
// Two outfits side by side with the price of switching; codes that are
// empty show only the form.
QByteArray comparison(const QString &codeA, const QString &codeB, const comparison::Comparison *compared,
                      const QStringList &errors);
// The catalogue browser's form and its list of what each item would change.
struct BrowseForm {
    int slot = 0;
    QString filter;
    QString maxLevel;
    QString maxGold;
    bool onlySets = false;
    QString sort; // a result label, or empty for the catalogue's order
    bool descending = false;
};
struct BrowseRow {
    QString name;
    QString putOnAddress;
    std::optional<QString> error;
    QStringList changes; // one per result label, signed; empty without changes
};
QByteArray browser(const QString &code, const BrowseForm &form, const std::vector<BrowseRow> &rows, int listed,
                   const QStringList &errors);
// The optimizer's form (weights and limits as typed) and, once run, its result.
struct OptimizerForm {
    std::array<QString, vocab::kParameterCount> weights;
    QString maxLevel;
    QString maxGold;
    bool distinctRings = false;
};
struct OptimizerResult {
    QString status; // what the search ended with
    SlotItems slots{};
    QString wearAddress; // empty when nothing was found
};
QByteArray optimizer(const QString &code, const OptimizerForm &form, const std::optional<OptimizerResult> &result,
                     const QStringList &errors);
QByteArray about(const CatalogueIdentity &identity, const QString &version);
// A page that only says what went wrong, with a way back to the start.
QByteArray errorPage(const QString &title, const QStringList &messages);

} // namespace pages
