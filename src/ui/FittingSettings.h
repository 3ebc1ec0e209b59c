// SPDX-License-Identifier: MIT
#pragma once

#include <QLatin1StringView>
#include <QSettings>
#include <QStringList>

// The fitting room's settings, kept per user by the platform.
QSettings fittingSettings();

namespace settingskey {

// The catalogue folder the player opened last; start-up opens it again.
inline constexpr QLatin1StringView kCatalogueFolder("catalogue/folder");
// The outfit files opened or saved lately, newest first.
inline constexpr QLatin1StringView kRecentOutfits("outfits/recent");
// The items the player owns, a name for each copy.
inline constexpr QLatin1StringView kOwnedItems("items/owned");

} // namespace settingskey

// The items the player owns, as the settings keep them: a name twice is two copies.
QStringList ownedItems();
void keepOwnedItems(const QStringList &owned);
