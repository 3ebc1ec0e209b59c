// SPDX-License-Identifier: MIT
#include "ItemKinds.h"

#include "Painting.h"

#include <QPolygonF>

void drawRing(QPainter &p, const QString &name, const ItemLook &look)
{
    // The band is 28 x 26. The inner ellipse, inset 5 on each side (18 x 16), becomes a hole under
    // the path's odd-even fill.
    const QRectF band(11, 17, 28, 26);
    QPainterPath ring;
    ring.addEllipse(band);
    ring.addEllipse(band.adjusted(5, 5, -5, -5));
    p.setPen(ink(1.2));
    p.setBrush(metalGradient(band, look.metal));
    p.drawPath(ring);
    p.setPen(ink(0.8, look.metal.lighter(170)));
    p.setBrush(Qt::NoBrush);
    // The highlight arc starts at 120° and sweeps 70°, in sixteenths of a degree, so it sits on
    // the upper-left of the band.
    p.drawArc(band.adjusted(2, 2, -2, -2), 120 * 16, 70 * 16);

    p.setPen(ink(1.2));
    // Names with this prefix get a flat rounded bezel with an oval gem. Every other name gets a
    // trapezoid mount with a round gem.
    if (name.startsWith(QStringLiteral("Перстень"))) {
        p.setBrush(metalGradient(QRectF(15, 7, 20, 15), look.metal));
        p.drawRoundedRect(QRectF(15, 8, 20, 14), 4, 4);
        p.setBrush(gemGradient({25, 15}, 6, look.gem));
        p.drawEllipse(QPointF(25, 15), 6.5, 4.6);
    } else {
        p.setBrush(metalGradient(QRectF(19, 13, 12, 7), look.metal));
        p.drawPolygon(QPolygonF({{18.5, 20}, {31.5, 20}, {29, 13}, {21, 13}}));
        p.setBrush(gemGradient({25, 12}, 6.5, look.gem));
        p.drawEllipse(QPointF(25, 12), 6.2, 6.2);
    }
    // The sparkle is drawn last, at a fixed spot, in both branches, so it lies over the gem.
    sparkle(p, {22.5, 9.5}, 1.6, QColor(255, 255, 255), 0.9);
}

void drawNeckPiece(QPainter &p, const QString &name, const ItemLook &look)
{
    // The chain is two mirrored cubics from (11, 5) and (39, 5) that meet at (25, 29). Each
    // pendant below starts near y = 27..29, so it hangs from that low point.
    QPainterPath chain;
    chain.moveTo(11, 5);
    chain.cubicTo(11, 22, 20, 28, 25, 29);
    chain.cubicTo(30, 28, 39, 22, 39, 5);
    p.setBrush(Qt::NoBrush);
    p.setPen(ink(3.2));
    p.drawPath(chain);
    // A thick dark stroke is drawn first and a thinner, lighter dashed stroke over the same path.
    // Qt measures dash lengths in pen widths, so the dashes read as separate links.
    QPen links = ink(1.8, look.metal.lighter(115));
    links.setDashPattern({1.2, 0.8});
    p.setPen(links);
    p.drawPath(chain);

    p.setPen(ink(1.2));
    // The pendant is chosen by name prefix. Names matching none of the prefixes get the gem in a
    // metal setting at the end.
    if (name.startsWith(QStringLiteral("Клык"))) {
        p.setBrush(linear({20, 28}, {30, 46}, {{0.0, QColor(252, 248, 232)}, {1.0, QColor(190, 172, 136)}}));
        QPainterPath fang;
        fang.moveTo(19, 30);
        fang.lineTo(31, 30);
        fang.cubicTo(31, 38, 27, 44, 22, 47);
        fang.cubicTo(24, 40, 22, 36, 19, 30);
        fang.closeSubpath();
        p.drawPath(fang);
        p.setBrush(look.leather);
        // This leather strip is drawn over the top of the fang, where it hangs from the chain.
        p.drawRect(QRectF(19, 27.5, 12, 4));
    } else if (name.startsWith(QStringLiteral("Медальон"))) {
        p.setBrush(metalGradient(QRectF(15, 27, 20, 20), look.metal));
        p.drawEllipse(QPointF(25, 37), 9.5, 9.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(ink(0.9, look.metal.darker(170)));
        p.drawEllipse(QPointF(25, 37), 6.5, 6.5);
        paintStar(p, {25, 37}, 4.6, look.gem);
    } else if (name.startsWith(QStringLiteral("Ожерелье"))) {
        // Four beads sit on the chain, mirrored about x = 25.
        for (const QPointF &c : {QPointF(14, 20), QPointF(36, 20), QPointF(18.5, 26.5), QPointF(31.5, 26.5)}) {
            p.setBrush(gemGradient(c, 2.8, look.gem));
            p.drawEllipse(c, 2.6, 2.6);
        }
        p.setBrush(metalGradient(QRectF(18, 29, 14, 16), look.metal));
        p.drawPolygon(QPolygonF({{25, 29}, {32, 36}, {25, 46}, {18, 36}}));
        p.setBrush(gemGradient({25, 36.5}, 4.5, look.gem));
        p.drawEllipse(QPointF(25, 36.5), 3.6, 4.6);
    } else if (name.startsWith(QStringLiteral("Оберег"))) {
        p.setBrush(linear({17, 29}, {33, 45}, {{0.0, look.wood.lighter(140)}, {1.0, look.wood.darker(120)}}));
        p.drawEllipse(QPointF(25, 37), 8.5, 8.5);
        p.setPen(ink(1.4, look.cloth.darker(130)));
        p.drawLine(QPointF(25, 31.5), QPointF(25, 42.5));
        p.drawLine(QPointF(25, 35), QPointF(20.5, 31.5));
        p.drawLine(QPointF(25, 35), QPointF(29.5, 31.5));
    } else {
        p.setBrush(metalGradient(QRectF(16, 28, 18, 18), look.metal));
        p.drawEllipse(QPointF(25, 37), 8.5, 9);
        p.setBrush(gemGradient({25, 37}, 6, look.gem));
        p.drawEllipse(QPointF(25, 37), 5.5, 6);
        sparkle(p, {22.8, 34.5}, 1.4, QColor(255, 255, 255), 0.9);
    }
}
