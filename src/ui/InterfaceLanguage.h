// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QCoreApplication;

// The language of the windows: Russian, the designed one, or English. The
// texts are written in Russian; English comes from the built-in translation.
namespace interfacelanguage {

inline const QString kRussian = QStringLiteral("ru");
inline const QString kEnglish = QStringLiteral("en");

// English on an English system, Russian on any other.
QString fromSystem();

// The player's choice kept in the settings, else the system's language.
QString chosen();

// Installs the translations of `language` into `app`: the program's own
// texts for English, Qt's dialogs and standard buttons for Russian.
void install(QCoreApplication &app, const QString &language);

// Keeps `language` for the next start.
void choose(const QString &language);

// Tells, in `language` itself, that the choice applies at the next start.
QString changeNotice(const QString &language);

} // namespace interfacelanguage
