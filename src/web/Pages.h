// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
QByteArray about(const CatalogueIdentity &identity, const QString &version);
// A page that only says what went wrong, with a way back to the start.
QByteArray errorPage(const QString &title, const QStringList &messages);

} // namespace pages
