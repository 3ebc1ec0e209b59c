// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QStringList>

class OutfitSession;

// The line protocol of fitting-eval: one JSON action in, one JSON state out.
namespace evalprotocol {

// The state line: the given error texts and everything the windows show.
QByteArray stateLine(const OutfitSession &session, const QStringList &errors, const QStringList *list = nullptr,
                     const QJsonObject &extra = {});

// Applies one input line to the session and returns the output line.
QByteArray handleLine(OutfitSession &session, const QByteArray &line);

// The error line for input that is no action.
QByteArray errorLine(const QString &message);

} // namespace evalprotocol
