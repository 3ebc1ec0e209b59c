// SPDX-License-Identifier: MIT
#include "ItemKinds.h"

namespace {

quint32 nameHash(const QString &name)
{
    quint32 h = 2166136261u; // FNV-1a over the UTF-8 bytes: stable between runs and machines
    for (const char byte : name.toUtf8()) {
        h ^= quint8(byte);
        h *= 16777619u;
    }
    // Names often differ only in their last word; stir the bits so that the
    // low ones (used for the hue) differ as much as the high ones.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

} // namespace

ItemLook lookFor(const QString &name)
{
    const quint32 h = nameHash(name);
    ItemLook look;
    look.hash = h;
    const int hue = int(h % 360);
    look.cloth = QColor::fromHsv(hue, 130 + int((h >> 3) % 70), 140 + int((h >> 6) % 60));
    const QColor metals[] = {QColor(226, 184, 72), QColor(200, 206, 218), QColor(192, 124, 62), QColor(122, 124, 140)};
    look.metal = metals[(h >> 18) % 4];
    look.gem = QColor::fromHsv(int((h >> 9) % 360), 200, 235);
    look.leather = QColor::fromHsv(20 + int((h >> 13) % 20), 150, 110 + int((h >> 22) % 40));
    look.wood = QColor(142, 92, 48);
    look.backLight = QColor::fromHsv(hue, 30, 236);
    look.backDark = QColor::fromHsv(hue, 60, 196);

    // A few words say what the thing is made of.
    if (name.contains(QStringLiteral("Кост")))
        look.metal = QColor(232, 222, 192);
    else if (name.contains(QStringLiteral("Сталь")) || name.contains(QStringLiteral("Кольчуг")))
        look.metal = QColor(190, 196, 208);
    else if (name.contains(QStringLiteral("Медн")))
        look.metal = QColor(204, 120, 70);
    if (name.contains(QStringLiteral("преисподн")) || name.contains(QStringLiteral("Пылающ"))
        || name.contains(QStringLiteral("пламен")) || name.contains(QStringLiteral("огня")))
        look.cloth = look.gem = QColor(212, 52, 30);
    else if (name.contains(QStringLiteral("льда")))
        look.gem = QColor(120, 200, 250);
    else if (name.contains(QStringLiteral("тени")) || name.contains(QStringLiteral("некроманта")))
        look.cloth = QColor(72, 56, 96);
    else if (name.contains(QStringLiteral("лесного")) || name.contains(QStringLiteral("Эльф")))
        look.cloth = QColor(70, 140, 70);
    return look;
}
