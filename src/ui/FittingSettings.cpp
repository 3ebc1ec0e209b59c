// SPDX-License-Identifier: MIT
#include "ui/FittingSettings.h"

#include "catalogue/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// QSettings tells only that the file was not written; a trial write of the
// same file, never committed, finds out why.
QString writeFailureReason(const QString &path)
{
    QSaveFile trial(path);
    if (!trial.open(QIODevice::WriteOnly))
        return trial.errorString();
    // A write the disk takes only in part fails on its rest.
    const QByteArray block(qsizetype(64) * 1024, ' ');
    for (qint64 written = 0, n = 0; written < block.size(); written += n)
        if ((n = trial.write(block.constData() + written, block.size() - written)) <= 0)
            return trial.errorString();
    if (!trial.flush())
        return trial.errorString();
    trial.cancelWriting();
    return QCoreApplication::translate("FittingSettings", "причина неизвестна");
}

} // namespace

QSettings fittingSettings()
{
    return QSettings(u"Varnhold"_s, u"fitting-room"_s);
}

void storeSetting(QLatin1StringView key, const QVariant &value)
{
    QSettings settings = fittingSettings();
    settings.setValue(key, value);
    settings.sync();
    // Told once until the file is written again.
    static bool told = false;
    if (settings.status() == QSettings::NoError) {
        told = false;
        return;
    }
    if (std::exchange(told, true))
        return;
    const QString path = settings.fileName();
    throw AppError(QCoreApplication::translate("FittingSettings", "Настройки не сохранены в %1: %2")
                       .arg(QDir::toNativeSeparators(path), writeFailureReason(path)));
}

QStringList ownedItems()
{
    return fittingSettings().value(settingskey::kOwnedItems).toStringList();
}

void keepOwnedItems(const QStringList &owned)
{
    storeSetting(settingskey::kOwnedItems, owned);
}
