// SPDX-License-Identifier: MIT
#pragma once

// Item pictures are drawn by kind on a 50 x 50 canvas; the item's name picks
// its colours and, within a kind, which thing is drawn.

#include <QColor>
#include <QPainter>
#include <QString>

struct ItemLook {
    quint32 hash;
    QColor cloth;
    QColor metal;
    QColor gem;
    QColor leather;
    QColor wood;
    QColor backLight, backDark;
};

ItemLook lookFor(const QString &name);

void drawWeapon(QPainter &p, const QString &name, const ItemLook &look);
void drawRing(QPainter &p, const QString &name, const ItemLook &look);
void drawNeckPiece(QPainter &p, const QString &name, const ItemLook &look);
void drawHeadwear(QPainter &p, const QString &name, const ItemLook &look);
void drawArmour(QPainter &p, const QString &name, const ItemLook &look);
void drawBoots(QPainter &p, const QString &name, const ItemLook &look);
void drawCloak(QPainter &p, const QString &name, const ItemLook &look);
void drawShield(QPainter &p, const QString &name, const ItemLook &look);
