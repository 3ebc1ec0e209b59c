// SPDX-License-Identifier: MIT
#include "ui/InterfaceLanguage.h"

#include "ui/FittingSettings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace interfacelanguage {

// Takes the system's first interface language, or the locale name when that list is empty. Any
// English variant, such as en-GB, gives kEnglish; every other language gives kRussian.
QString fromSystem()
{
    const QStringList languages = QLocale::system().uiLanguages();
    const QString first = languages.isEmpty() ? QLocale::system().name() : languages.constFirst();
    return QLocale(first).language() == QLocale::English ? kEnglish : kRussian;
}

QString chosen()
{
    // A kept value counts only if it is exactly "ru" or "en"; an unset or unknown value falls back
    // to the system's language.
    const QString kept = fittingSettings().value(settingskey::kInterfaceLanguage).toString();
    return kept == kRussian || kept == kEnglish ? kept : fromSystem();
}

void install(QCoreApplication &app, const QString &language)
{
    // The translator is owned by the application. It is installed only when its file loads, and is
    // deleted otherwise.
    auto *translator = new QTranslator(&app);
    // A missing translation leaves the designed Russian texts or Qt's English ones.
    const bool loaded = language == kEnglish ? translator->load(u":/i18n/fitting-room_en.qm"_s)
                                             : translator->load(QLocale(QLocale::Russian), u"qtbase"_s, u"_"_s,
                                                                QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded)
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

void choose(const QString &language)
{
    // storeSetting can throw an AppError when the settings file cannot be written.
    storeSetting(settingskey::kInterfaceLanguage, language);
}

// The notice is fixed text, not passed through tr(), so it reads in the newly chosen language
// whatever language is running now.
QString changeNotice(const QString &language)
{
    return language == kEnglish ? u"The interface will be in English from the next start of the program."_s
                                : u"Интерфейс будет на русском языке со следующего запуска программы."_s;
}

} // namespace interfacelanguage
