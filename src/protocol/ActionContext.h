// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/AppError.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

class OutfitSession;

// What the actions of fitting-eval share: reading an action's fields and
// running the user action it stands for.
namespace evalprotocol {

// Input that is no valid action: reported on an error line of its own.
struct BadInput {
    QString message;
};

// The names listed under `key`, none when it is absent; raises BadInput for
// anything but an array of texts.
QStringList nameList(const QJsonObject &fields, const QString &key);

// One action line being handled: its fields, and what its state line carries.
struct ActionContext {
    OutfitSession &session;
    const QJsonObject &fields;
    QStringList errors; // error box texts, in order
    std::optional<QStringList> list; // a chooser's entries, when the action built one
    QJsonObject extra; // further members of the state line
    QStringList owned; // "owned": the items the player owns, whose prices do not count

    QString requireString(const QString &key) const;
    int requireInt(const QString &key, int min, int max) const;

    // Runs one user action; its error, if any, goes to errors.
    template<typename Action> void run(Action &&action)
    {
        try {
            action();
        } catch (const AppError &e) {
            errors.append(errorBoxText(e.message()));
        }
    }
};

using ActionHandler = void (*)(ActionContext &);

} // namespace evalprotocol
