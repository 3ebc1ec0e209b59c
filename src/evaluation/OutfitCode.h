// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/OutfitEvaluator.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What makes an outfit: the faction, the spinner positions and the worn
// items. The base labels follow from the faction.
struct Outfit {
    int faction = 0;
    std::array<int, vocab::kSpinnerCount> spinners{0, 1, 0, 0};
    SlotItems slots = [] {
        SlotItems empty;
        empty.fill(vocab::kEmptySlot);
        return empty;
    }();

    bool operator==(const Outfit &) const = default;
};

// An outfit as a text code to share and as a small JSON file to keep. Both
// hold the item names themselves, so they survive a reordered catalogue.
// Reading collects every problem it finds instead of stopping at the first;
// the outfit read is only meaningful when no problem was added.
namespace outfitcode {

inline constexpr int kVersion = 1;

// "1." followed by the outfit in URL-safe base64: letters, digits, "-", "_".
QString encode(const Outfit &outfit);
Outfit decode(const QString &code, QStringList &problems);

// The outfit's members as the file and the code hold them.
QJsonObject toJson(const Outfit &outfit);
Outfit fromJson(const QJsonObject &object, QStringList &problems);

// Writes the file through a temporary file renamed into place, so that it is
// either whole or untouched; raises AppError when it cannot.
void writeFile(const QString &path, const Outfit &outfit);
Outfit readFile(const QString &path, QStringList &problems);

} // namespace outfitcode
