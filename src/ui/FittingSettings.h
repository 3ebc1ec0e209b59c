// SPDX-License-Identifier: MIT
#pragma once

#include <QLatin1StringView>
#include <QSettings>
#include <QStringList>

// The fitting room's settings, kept per user by the platform.
QSettings fittingSettings();

// Stores `value` under `key` and writes the settings file at once. A file
// that cannot be written raises an AppError naming it and the reason, the
// first time only: a player hears of it once, and again only after the file
// has been written since.
void storeSetting(QLatin1StringView key, const QVariant &value);

namespace settingskey {

// The catalogue folder the player opened last; start-up opens it again.
inline constexpr QLatin1StringView kCatalogueFolder("catalogue/folder");
// The outfit files opened or saved lately, newest first.
inline constexpr QLatin1StringView kRecentOutfits("outfits/recent");
// The columns the player hid in the catalogue browser, by their keys in the item table.
inline constexpr QLatin1StringView kHiddenBrowserColumns("browser/hiddenColumns");
// The items the player owns, a name for each copy.
inline constexpr QLatin1StringView kOwnedItems("items/owned");
// The interface language chosen in the menu, "ru" or "en"; unset follows the system.
inline constexpr QLatin1StringView kInterfaceLanguage("interface/language");

} // namespace settingskey

// The items the player owns, as the settings keep them: a name twice is two copies.
QStringList ownedItems();
void keepOwnedItems(const QStringList &owned);
