// SPDX-License-Identifier: MIT
#include "ItemKinds.h"

#include "Painting.h"

#include <QPolygonF>

namespace {

// Draws f with the origin moved to the picture's middle and turned by angle.
template<typename F> void turned(QPainter &p, qreal angle, F &&f)
{
    // The save and restore keep the move, the turn and any scale the lambda adds from leaking into
    // later drawing. Because the origin is moved to (25, 25), the middle of the 50 x 50 picture,
    // each weapon is drawn around (0, 0) and turns about the picture's centre.
    p.save();
    p.translate(25, 25);
    p.rotate(angle);
    f();
    p.restore();
}

// Draws a bar centred on x = 0 that runs from y top down to y bottom, lit on the left and darker
// on the right. The corner radius equals halfWidth, so both ends come out fully round. For the
// staff, -14..23 with halfWidth 2 gives a rectangle 4 wide and 37 tall.
void drawShaft(QPainter &p, qreal top, qreal bottom, qreal halfWidth, const QColor &colour)
{
    p.setPen(ink(1.1));
    p.setBrush(linear({-halfWidth, 0}, {halfWidth, 0}, {{0.0, colour.lighter(140)}, {1.0, colour.darker(150)}}));
    p.drawRoundedRect(QRectF(-halfWidth, top, 2 * halfWidth, bottom - top), halfWidth, halfWidth);
}

// A smaller y is higher up the blade. The shoulders sit at tip + 2.2 * halfWidth, so the sword's
// tip of -21 with halfWidth 3 puts them at -14.4. The fuller line stops at tip + 2.6 * halfWidth,
// which is -13.2, just below the shoulders.
void drawBlade(QPainter &p, qreal tip, qreal base, qreal halfWidth)
{
    p.setPen(ink(1.1));
    p.setBrush(linear({-halfWidth, 0}, {halfWidth, 0},
                      {{0.0, QColor(250, 251, 253)}, {0.5, QColor(196, 202, 214)}, {1.0, QColor(116, 122, 138)}}));
    p.drawPath(closedPath({{-halfWidth, base},
                           {-halfWidth, tip + halfWidth * 2.2},
                           {0, tip},
                           {halfWidth, tip + halfWidth * 2.2},
                           {halfWidth, base}}));
    p.setPen(ink(0.7, QColor(140, 146, 160)));
    p.drawLine(QPointF(0, base - 1), QPointF(0, tip + halfWidth * 2.6));
}

// The scale is applied inside turned, after the move and the turn, so the sword shrinks about the
// picture's middle. Top to bottom it has the blade from -21 to 7, the guard at 6, the grip from
// 9.6 to 17.6 and the pommel gem centred at 19.8.
void drawSwordItem(QPainter &p, const ItemLook &look, qreal scale)
{
    turned(p, 45, [&] {
        p.scale(scale, scale);
        drawBlade(p, -21, 7, 3.0);
        p.setPen(ink(1.1));
        p.setBrush(metalGradient(QRectF(-9, 6, 18, 4), look.metal));
        p.drawRoundedRect(QRectF(-9, 6, 18, 3.6), 1.6, 1.6);
        p.setBrush(look.leather);
        p.drawRect(QRectF(-1.8, 9.6, 3.6, 8));
        p.setBrush(gemGradient({0, 19.8}, 3, look.gem));
        p.drawEllipse(QPointF(0, 19.8), 2.9, 2.9);
    });
}

// metalShaft picks the metal colour over wood for the shaft. The gem is drawn last so it covers
// the top of the claw.
void drawStaffItem(QPainter &p, const ItemLook &look, bool metalShaft)
{
    turned(p, 35, [&] {
        drawShaft(p, -14, 23, 2.0, metalShaft ? look.metal : look.wood);
        p.setPen(ink(1.1));
        p.setBrush(metalGradient(QRectF(-5, -17, 10, 6), look.metal));
        p.drawPath(closedPath({{-5.5, -21}, {-3, -13}, {3, -13}, {5.5, -21}, {2.5, -16}, {-2.5, -16}}));
        p.setBrush(gemGradient({0, -20}, 6, look.gem));
        p.drawEllipse(QPointF(0, -20), 5.6, 5.6);
    });
    // Drawn after turned has returned, so (38, 8) is an unrotated picture coordinate near the top
    // right.
    sparkle(p, {38, 8}, 2.4, look.gem.lighter(130), 1.0);
}

// The bow is drawn straight in picture coordinates, with no turn.
void drawBowItem(QPainter &p, const ItemLook &look)
{
    QPainterPath limb;
    limb.moveTo(17, 5);
    limb.cubicTo(36, 12, 36, 38, 17, 45);
    // The limb is stroked twice along the same path, first wide in ink and then narrower in wood,
    // which leaves a dark outline on both sides.
    p.setPen(ink(4.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(limb);
    p.setPen(ink(2.6, look.wood.lighter(115)));
    p.drawPath(limb);
    p.setPen(ink(0.8, QColor(240, 236, 220)));
    p.drawLine(QPointF(17, 5), QPointF(17, 45));
    // arrow across
    p.setPen(ink(1.8, QColor(110, 70, 36)));
    p.drawLine(QPointF(8, 25), QPointF(40, 25));
    p.setPen(ink(1.0));
    p.setBrush(metalGradient(QRectF(38, 21, 8, 8), look.metal));
    p.drawPolygon(QPolygonF({{46, 25}, {39, 21}, {40.5, 25}, {39, 29}}));
    p.setBrush(look.cloth);
    p.drawPolygon(QPolygonF({{6, 21}, {12, 21}, {14, 25}, {8, 25}}));
    p.drawPolygon(QPolygonF({{6, 29}, {12, 29}, {14, 25}, {8, 25}}));
    p.setPen(ink(1.1));
    p.setBrush(look.leather);
    p.drawRect(QRectF(27.5, 21.5, 5, 7));
}

// The halberd's shaft starts higher, at -23 rather than -19, so it reaches up to the spike. Both
// of its extra parts reuse the blade brush that is still set.
void drawAxeItem(QPainter &p, const ItemLook &look, bool halberd)
{
    turned(p, 28, [&] {
        drawShaft(p, halberd ? -23 : -19, 22, 2.0, look.wood);
        p.setPen(ink(1.1));
        p.setBrush(linear({0, -20}, {15, -4}, {{0.0, QColor(246, 248, 252)}, {1.0, QColor(120, 126, 142)}}));
        QPainterPath head;
        head.moveTo(1.5, -15);
        head.cubicTo(6, -16, 11, -21, 13, -24);
        head.cubicTo(18, -16, 18, -4, 13, 2);
        head.cubicTo(11, -2, 6, -6, 1.5, -6);
        head.closeSubpath();
        p.drawPath(head);
        // The halberd gets a back hook and a top spike. The plain axe gets a metal collar where
        // the head meets the shaft.
        if (halberd) {
            p.drawPolygon(QPolygonF({{-1.5, -14}, {-9, -12}, {-1.5, -8}}));
            p.drawPolygon(QPolygonF({{-1.8, -22}, {0, -30}, {1.8, -22}}));
        } else {
            p.setBrush(metalGradient(QRectF(-4, -16, 8, 10), look.metal));
            p.drawRoundedRect(QRectF(-3.2, -16.5, 6.4, 11), 1.5, 1.5);
        }
    });
}

void drawHammerItem(QPainter &p, const ItemLook &look)
{
    turned(p, 30, [&] {
        drawShaft(p, -14, 22, 2.2, look.wood);
        p.setPen(ink(1.1));
        p.setBrush(metalGradient(QRectF(-11, -22, 22, 12), look.metal));
        p.drawRoundedRect(QRectF(-11, -22, 22, 11.5), 2, 2);
        p.setBrush(look.leather);
        p.drawRect(QRectF(-2.5, -10.5, 5, 4));
        // Two darker lines mark bands across the hammer's head.
        p.setPen(ink(0.8, look.metal.darker(170)));
        p.drawLine(QPointF(-6, -21.5), QPointF(-6, -11));
        p.drawLine(QPointF(6, -21.5), QPointF(6, -11));
    });
}

void drawScytheItem(QPainter &p, const ItemLook &look)
{
    turned(p, 18, [&] {
        drawShaft(p, -22, 22, 1.9, look.wood.darker(130));
        p.setPen(ink(1.1));
        p.setBrush(linear({-20, -24}, {0, -12}, {{0.0, QColor(246, 248, 252)}, {1.0, QColor(110, 116, 132)}}));
        QPainterPath blade;
        blade.moveTo(1.5, -21);
        blade.cubicTo(-8, -27, -20, -22, -24, -10);
        blade.cubicTo(-16, -17, -8, -17, 1.5, -15);
        blade.closeSubpath();
        p.drawPath(blade);
        p.setBrush(look.metal);
        p.drawRect(QRectF(-3, -6, 6, 3));
    });
}

} // namespace

// The first match wins, so a name that starts with one of the listed prefixes keeps that weapon
// even if it also contains the hammer word. The hammer word may appear anywhere in the name, in
// either capitalisation. A name that matches nothing is drawn as a full-size sword, and the dagger
// prefix gives the same sword at 0.72 scale.
void drawWeapon(QPainter &p, const QString &name, const ItemLook &look)
{
    if (name.startsWith(QStringLiteral("Лук")))
        drawBowItem(p, look);
    else if (name.startsWith(QStringLiteral("Посох")))
        drawStaffItem(p, look, false);
    else if (name.startsWith(QStringLiteral("Жезл")))
        drawStaffItem(p, look, true);
    else if (name.startsWith(QStringLiteral("Секира")))
        drawAxeItem(p, look, false);
    else if (name.startsWith(QStringLiteral("Алебарда")))
        drawAxeItem(p, look, true);
    else if (name.contains(QStringLiteral("молот")) || name.contains(QStringLiteral("Молот")))
        drawHammerItem(p, look);
    else if (name.startsWith(QStringLiteral("Коса")))
        drawScytheItem(p, look);
    else if (name.startsWith(QStringLiteral("Кинжал")))
        drawSwordItem(p, look, 0.72);
    else
        drawSwordItem(p, look, 1.0);
}
