// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "evaluation/OutfitComparison.h"
#include "evaluation/Presentation.h"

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
// What the item chooser of a slot shows: its list as far as it was filled,
// and the details panel of the entry `detailsOf` names, if any.
struct ItemChooserView {
    int slot = 0;
    QStringList entries;
    QString detailsOf;
    ItemDetails details;
};
// The session reads the prices of the entries.
QByteArray itemChooser(OutfitSession &session, const QString &code, const ItemChooserView &view,
                       const QStringList &errors);
// The set chooser with the set names as far as they were listed.
QByteArray setChooser(const QString &code, const QStringList &names, const QStringList &errors);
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
