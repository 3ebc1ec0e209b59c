// SPDX-License-Identifier: MIT
#include "ui/FittingSettings.h"

using namespace Qt::StringLiterals;

QSettings fittingSettings()
{
    return QSettings(u"Varnhold"_s, u"fitting-room"_s);
}

QStringList ownedItems()
{
    return fittingSettings().value(settingskey::kOwnedItems).toStringList();
}

void keepOwnedItems(const QStringList &owned)
{
    fittingSettings().setValue(settingskey::kOwnedItems, owned);
}
