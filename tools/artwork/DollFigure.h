// SPDX-License-Identifier: MIT
#pragma once

// The figure every paper doll is built on: body outlines given for its left
// half and mirrored, and the parts each faction dresses differently.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

constexpr qreal kDollWidth = 176.0;
constexpr qreal kDollHeight = 205.0;

inline const QTransform kMirror(-1, 0, 0, 1, kDollWidth, 0);

struct DollLook {
    QColor backTop, backBottom;
    QColor skin;
    QColor torso;
    QColor sleeves;
    QColor legs;
    QColor boots;
    QColor trim;
    QColor accent;
};

QPainterPath torsoPath();
QPainterPath leftArmPath();
QPainterPath leftLegPath();
QPainterPath leftBootPath();
QPainterPath robePath();
QPainterPath longHair(qreal bottom);
QPainterPath leftEar(qreal reach);

// Paints left and its mirror image with the same brush.
void fillBoth(QPainter &p, const QPainterPath &left, const QBrush &brush, qreal outline = 1.3);
void paintDollBackdrop(QPainter &p, const DollLook &look);
void paintLegs(QPainter &p, const DollLook &look);
void paintTorso(QPainter &p, const QColor &colour);
void paintArms(QPainter &p, const DollLook &look);
void paintHead(QPainter &p, const QColor &skin);
void paintFace(QPainter &p, const QColor &eyes, bool frown = false);
void paintBelt(QPainter &p, const QColor &belt, const QColor &buckle, qreal y = 114);
