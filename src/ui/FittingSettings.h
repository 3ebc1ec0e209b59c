// SPDX-License-Identifier: MIT
#pragma once

#include <QLatin1StringView>
#include <QSettings>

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
// The interface language chosen in the menu, "ru" or "en"; unset follows the system.
inline constexpr QLatin1StringView kInterfaceLanguage("interface/language");

} // namespace settingskey
