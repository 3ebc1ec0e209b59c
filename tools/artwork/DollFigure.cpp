// SPDX-License-Identifier: MIT
#include "DollFigure.h"

#include "Painting.h"

#include <QRadialGradient>

// The outline is symmetric about x = 88: 76 and 100, 62 and 114, 67 and 109, 66 and 110 each sum
// to 176. The head and backdrop are centred on the same x.
QPainterPath torsoPath()
{
    QPainterPath path;
    path.moveTo(76, 54);
    path.cubicTo(68, 54, 63, 57, 62, 64);
    path.lineTo(67, 100);
    path.lineTo(66, 124);
    path.lineTo(110, 124);
    path.lineTo(109, 100);
    path.lineTo(114, 64);
    path.cubicTo(113, 57, 108, 54, 100, 54);
    path.closeSubpath();
    return path;
}

// Only the left side is defined; fillBoth draws the right one through kMirror.
QPainterPath leftArmPath()
{
    QPainterPath path;
    path.moveTo(64, 58);
    path.cubicTo(58, 59, 55.5, 63, 55, 70);
    path.lineTo(50, 96);
    path.lineTo(47, 122);
    path.lineTo(57.5, 123);
    path.lineTo(60.5, 98);
    path.lineTo(66, 74);
    path.closeSubpath();
    return path;
}

QPainterPath leftLegPath()
{
    return closedPath({{67.5, 121}, {87.5, 121}, {86.5, 186}, {74, 186}, {70, 150}});
}

// The shaft and the sole overlap. Winding fill plus simplified() merges them into one outline,
// where the default odd-even fill would leave the overlap as a hole.
QPainterPath leftBootPath()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(72.0, 164, 15, 28), 3, 3);
    path.addRoundedRect(QRectF(67.5, 187, 20, 10), 5, 5);
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

QPainterPath robePath()
{
    QPainterPath path;
    path.moveTo(66, 96);
    path.lineTo(110, 96);
    path.lineTo(123, 194);
    // The hem's curve bottoms out at 0.25·194 + 0.5·201 + 0.25·194 = 197.5 in the middle.
    path.quadTo(88, 201, 53, 194);
    path.closeSubpath();
    return path;
}

// One pen and brush serve both sides, so the mirrored copy always matches the left one.
void fillBoth(QPainter &p, const QPainterPath &left, const QBrush &brush, qreal outline)
{
    p.setPen(ink(outline));
    p.setBrush(brush);
    p.drawPath(left);
    p.drawPath(kMirror.map(left));
}

// Layers, each over the last: vertical gradient, white halo, faint ring, then a flat 40 × 6 shadow
// at the feet.
void paintDollBackdrop(QPainter &p, const DollLook &look)
{
    p.fillRect(QRectF(0, 0, kDollWidth, kDollHeight),
               linear({0, 0}, {0, kDollHeight}, {{0.0, look.backTop}, {1.0, look.backBottom}}));
    QRadialGradient halo(QPointF(88, 92), 96);
    halo.setColorAt(0.0, QColor(255, 255, 255, 90));
    halo.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, kDollWidth, kDollHeight), halo);
    // faint ring behind the figure
    p.setPen(QPen(withAlpha(look.backBottom.darker(125), 90), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(88, 96), 70, 70);
    // shadow at the feet
    QRadialGradient shadow(QPointF(88, 197), 40);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 70));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shadow);
    p.drawEllipse(QPointF(88, 197), 40, 6);
}

void paintLegs(QPainter &p, const DollLook &look)
{
    fillBoth(p, leftLegPath(), clothShade(look.legs, 66, 110));
    fillBoth(p, leftBootPath(), clothShade(look.boots, 66, 110));
}

void paintTorso(QPainter &p, const QColor &colour)
{
    p.setPen(ink(1.3));
    p.setBrush(clothShade(colour, 62, 114));
    p.drawPath(torsoPath());
}

void paintArms(QPainter &p, const DollLook &look)
{
    fillBoth(p, leftArmPath(), clothShade(look.sleeves, 46, 130));
    p.setPen(ink(1.2));
    p.setBrush(look.skin);
    // The hands sit at y 128, just below where the arm shapes end at 122 to 123, on both sides of
    // the same centre.
    p.drawEllipse(QPointF(52.2, 128), 5.6, 6.6);
    p.drawEllipse(QPointF(kDollWidth - 52.2, 128), 5.6, 6.6);
}

void paintHead(QPainter &p, const QColor &skin)
{
    p.setPen(ink(1.2));
    p.setBrush(skin.darker(112));
    p.drawRect(QRectF(82.5, 42, 11, 14));
    QRadialGradient face(QPointF(85, 27), 18);
    face.setColorAt(0.0, skin.lighter(110));
    face.setColorAt(1.0, skin.darker(112));
    p.setBrush(face);
    p.drawEllipse(QPointF(88, 31), 12.5, 15);
}

void paintFace(QPainter &p, const QColor &eyes, bool frown)
{
    p.setPen(Qt::NoPen);
    p.setBrush(eyes);
    p.drawEllipse(QPointF(83.6, 30.5), 1.7, 1.4);
    p.drawEllipse(QPointF(92.4, 30.5), 1.7, 1.4);
    p.setPen(ink(1.0, QColor(70, 40, 30)));
    // The brows slant down toward the middle only when frowning; the mouth line is drawn either
    // way.
    if (frown) {
        p.drawLine(QPointF(80.5, 26.5), QPointF(86, 28.2));
        p.drawLine(QPointF(95.5, 26.5), QPointF(90, 28.2));
    }
    p.drawLine(QPointF(85, 39.5), QPointF(91, 39.5));
}

void paintBelt(QPainter &p, const QColor &belt, const QColor &buckle, qreal y)
{
    p.setPen(ink(1.0));
    p.setBrush(belt);
    p.drawRect(QRectF(66.5, y, 43, 6));
    p.setBrush(buckle);
    p.drawRoundedRect(QRectF(84, y - 1, 8, 8), 1.5, 1.5);
}

// The bottom parameter sets the hair's length; the lower edge's curve dips to bottom + 3 at x 88.
QPainterPath longHair(qreal bottom)
{
    QPainterPath path;
    path.moveTo(74, 30);
    path.cubicTo(72, 12, 104, 12, 102, 30);
    path.lineTo(104, bottom);
    path.quadTo(88, bottom + 6, 72, bottom);
    path.closeSubpath();
    return path;
}

// A triangle whose tip lies reach units left of x 77 at y 21.
QPainterPath leftEar(qreal reach)
{
    return closedPath({{77, 27}, {77 - reach, 21}, {77, 35}});
}
