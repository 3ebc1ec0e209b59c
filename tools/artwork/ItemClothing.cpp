// SPDX-License-Identifier: MIT
#include "ItemKinds.h"

#include "Painting.h"

#include <QPolygonF>

namespace {

void drawHelmet(QPainter &p, const ItemLook &look, bool horned)
{
    // The horns are painted before the shell so that the shell, drawn afterwards, covers their
    // bases. A cloth crest is added further down only when there are no horns.
    if (horned) {
        QPainterPath horn;
        horn.moveTo(12, 24);
        horn.cubicTo(6, 22, 3, 14, 5, 5);
        horn.cubicTo(8, 12, 12, 15, 16, 17);
        horn.closeSubpath();
        // This transform maps x to 50 - x, which mirrors the horn across x = 25, the middle of the
        // 50-wide canvas. For example, the horn tip at (5, 5) lands at (45, 5), so one path gives
        // both horns.
        const QTransform mirror(-1, 0, 0, 1, 50, 0);
        p.setPen(ink(1.1));
        p.setBrush(linear({5, 5}, {16, 24}, {{0.0, QColor(252, 246, 228)}, {1.0, QColor(180, 160, 128)}}));
        p.drawPath(horn);
        p.drawPath(mirror.map(horn));
    }
    // The outline runs down both sides to y = 42 and then back up to y = 30 between x = 17 and x =
    // 33. This leaves a notch, which the dark rectangle below fills in as the face opening.
    QPainterPath shell;
    shell.moveTo(10, 42);
    shell.lineTo(10, 25);
    shell.cubicTo(10, 8, 40, 8, 40, 25);
    shell.lineTo(40, 42);
    shell.lineTo(33, 42);
    shell.lineTo(33, 30);
    shell.lineTo(17, 30);
    shell.lineTo(17, 42);
    shell.closeSubpath();
    p.setPen(ink(1.2));
    p.setBrush(metalGradient(QRectF(10, 8, 30, 34), look.metal));
    p.drawPath(shell);
    p.setBrush(QColor(40, 34, 34));
    // This rectangle covers exactly the notch cut into the shell (x 17..33, y 30..42).
    p.drawRect(QRectF(17, 30, 16, 12));
    p.setBrush(metalGradient(QRectF(23, 26, 4, 14), look.metal));
    // The nose guard is drawn after the dark opening so that it sits on top of it.
    p.drawRect(QRectF(23.2, 26, 3.6, 13));
    p.setBrush(look.metal.darker(125));
    // The brow band spans y 24.5..28.5 and covers the seam at y = 25, where the domed cubic meets
    // the straight sides.
    p.drawRect(QRectF(10, 24.5, 30, 4));
    if (!horned) {
        p.setBrush(look.cloth);
        QPainterPath crest;
        crest.moveTo(25, 11);
        crest.cubicTo(28, 3, 40, 3, 44, 10);
        crest.cubicTo(38, 8, 32, 10, 28, 14);
        crest.closeSubpath();
        p.drawPath(crest);
    }
}

// Returns one right-facing boot. The foot below y = 29 is fixed and only the shaft's upper edge
// moves with top, so a larger top gives a shorter shaft. drawBoots passes 7 or 24.
QPainterPath bootPath(qreal top)
{
    QPainterPath path;
    path.moveTo(17, top);
    path.lineTo(31, top);
    path.lineTo(31, 29);
    path.cubicTo(31, 32, 34, 33, 38, 34);
    path.cubicTo(43, 35, 45, 39, 45, 43);
    path.lineTo(14, 43);
    path.lineTo(16, 29);
    path.closeSubpath();
    return path;
}

} // namespace

void drawHeadwear(QPainter &p, const QString &name, const ItemLook &look)
{
    // The tests run in order and the first match wins. Any name matching none of them falls
    // through to the helmet at the end.
    if (name.startsWith(QStringLiteral("Корона"))) {
        p.setPen(ink(1.2));
        p.setBrush(metalGradient(QRectF(8, 12, 34, 28), look.metal));
        // The nine points are the two base corners at y = 38, the four tips listed in the loop
        // below, and the dips between them.
        p.drawPolygon(
            QPolygonF({{8, 38}, {8, 17}, {15, 27}, {20, 12}, {25, 25}, {30, 12}, {35, 27}, {42, 17}, {42, 38}}));
        p.setBrush(look.metal.darker(120));
        p.drawRect(QRectF(8, 33, 34, 5));
        // The three gems are spaced evenly along the band at its vertical middle: the band spans y
        // 33..38, so the middle is 35.5.
        for (const qreal x : {14.0, 25.0, 36.0}) {
            p.setBrush(gemGradient({x, 35.5}, 2.4, look.gem));
            p.drawEllipse(QPointF(x, 35.5), 2.2, 2.2);
        }
        for (const QPointF &tip : {QPointF(8, 17), QPointF(20, 12), QPointF(30, 12), QPointF(42, 17)}) {
            p.setBrush(look.metal.lighter(120));
            p.drawEllipse(tip, 2, 2);
        }
    } else if (name.startsWith(QStringLiteral("Венец"))) {
        QPainterPath circlet;
        // A QPainterPath fills with the odd-even rule unless told otherwise. The smaller ellipse
        // inside the larger one therefore becomes a hole, which leaves a ring.
        circlet.addEllipse(QRectF(7, 20, 36, 18));
        circlet.addEllipse(QRectF(10, 22.5, 30, 13));
        p.setPen(ink(1.2));
        p.setBrush(metalGradient(QRectF(7, 20, 36, 18), look.metal));
        p.drawPath(circlet);
        // The point is drawn after the ring so that it overlaps the ring's top edge, and the gem
        // below sits inside it.
        p.drawPolygon(QPolygonF({{19, 24}, {25, 10}, {31, 24}}));
        p.setBrush(gemGradient({25, 19}, 5, look.gem));
        p.drawEllipse(QPointF(25, 19), 4.4, 5.2);
    } else if (name.startsWith(QStringLiteral("Колпак"))) {
        p.setPen(ink(1.2));
        p.setBrush(clothShade(look.cloth, 8, 42));
        QPainterPath cone;
        cone.moveTo(13, 36);
        cone.quadTo(22, 20, 38, 5);
        cone.quadTo(33, 22, 37, 36);
        cone.closeSubpath();
        p.drawPath(cone);
        // The brim is drawn after the cone so that it hides the cone's base.
        p.drawEllipse(QPointF(25, 37), 20, 5.5);
        paintStar(p, {27, 24}, 3.6, QColor(246, 210, 80));
        paintStar(p, {32, 14}, 2.6, QColor(246, 210, 80));
    } else if (name.contains(QStringLiteral("шляпа"))) {
        p.setPen(ink(1.2));
        p.setBrush(clothShade(look.leather, 5, 45));
        p.drawEllipse(QPointF(25, 34), 21, 6.5);
        p.drawPath([] {
            QPainterPath crown;
            crown.moveTo(14, 34);
            crown.cubicTo(13, 12, 37, 12, 36, 34);
            crown.closeSubpath();
            return crown;
        }());
        p.setBrush(look.cloth);
        // The hat band crosses the crown at y 27..32, just above the brim.
        p.drawRect(QRectF(14, 27, 22, 5));
        p.setBrush(QColor(236, 232, 220));
        QPainterPath feather;
        feather.moveTo(33, 29);
        feather.cubicTo(38, 20, 44, 14, 46, 8);
        feather.cubicTo(44, 16, 40, 24, 35, 30);
        feather.closeSubpath();
        p.drawPath(feather);
    } else if (name.startsWith(QStringLiteral("Капюшон"))) {
        p.setPen(ink(1.2));
        p.setBrush(clothShade(look.cloth, 8, 42));
        QPainterPath hood;
        hood.moveTo(8, 45);
        hood.cubicTo(6, 20, 15, 6, 25, 5);
        hood.cubicTo(35, 6, 44, 20, 42, 45);
        hood.closeSubpath();
        p.drawPath(hood);
        p.setBrush(QColor(32, 26, 26));
        // A dark oval inside the hood stands for the face opening.
        p.drawEllipse(QPointF(25, 30), 9, 12);
    } else if (name.startsWith(QStringLiteral("Маска"))) {
        QPainterPath mask;
        mask.moveTo(6, 18);
        mask.cubicTo(16, 12, 34, 12, 44, 18);
        mask.cubicTo(44, 30, 36, 36, 28, 32);
        mask.lineTo(25, 28);
        mask.lineTo(22, 32);
        mask.cubicTo(14, 36, 6, 30, 6, 18);
        mask.closeSubpath();
        // Both eye ellipses lie inside the mask outline. Under the odd-even rule set below, they
        // are cut out as holes.
        mask.addEllipse(QPointF(16.5, 23), 4.6, 2.8);
        mask.addEllipse(QPointF(33.5, 23), 4.6, 2.8);
        mask.setFillRule(Qt::OddEvenFill);
        p.setPen(ink(1.2));
        p.setBrush(clothShade(look.cloth, 6, 44));
        p.drawPath(mask);
        // The ties use a metal-coloured pen and run from each side of the mask outward and down.
        p.setPen(ink(1.4, look.metal));
        p.drawLine(QPointF(6, 19), QPointF(2, 30));
        p.drawLine(QPointF(44, 19), QPointF(48, 30));
    } else {
        // Only names starting with this last prefix get horns. Every other unmatched name gets the
        // crested helmet.
        drawHelmet(p, look, name.startsWith(QStringLiteral("Рог")));
    }
}

void drawArmour(QPainter &p, const QString &name, const ItemLook &look)
{
    // Names with this prefix get their own outline and return early. All other names share the
    // torso outline below.
    if (name.startsWith(QStringLiteral("Мантия"))) {
        p.setPen(ink(1.2));
        p.setBrush(clothShade(look.cloth, 4, 46));
        p.drawPath(closedPath({{19, 6},
                               {31, 6},
                               {40, 11},
                               {47, 31},
                               {40, 33},
                               {36, 22},
                               {40, 45},
                               {10, 45},
                               {14, 22},
                               {10, 33},
                               {3, 31},
                               {10, 11}}));
        p.setBrush(look.cloth.darker(150));
        // This triangle spans the two collar points (19, 6) and (31, 6) and dips to (25, 16),
        // giving a darker neckline.
        p.drawPolygon(QPolygonF({{19, 6}, {25, 16}, {31, 6}}));
        p.setPen(ink(2.0, look.metal));
        p.drawLine(QPointF(25, 17), QPointF(25, 44));
        p.drawLine(QPointF(11, 43), QPointF(39, 43));
        return;
    }
    // The leather test matches a substring anywhere in the name, while the chain test matches a
    // prefix. If a name matches both, the chain pattern is used, because it is checked first, but
    // the body takes the leather colour.
    const bool leather = name.contains(QStringLiteral("уртка"));
    const bool chain = name.startsWith(QStringLiteral("Кольчуга"));
    const QColor body = leather ? look.leather : look.metal;
    const QPainterPath shape = closedPath({{13, 8},
                                           {19, 6},
                                           {25, 12},
                                           {31, 6},
                                           {37, 8},
                                           {44, 15},
                                           {40, 22},
                                           {38, 24},
                                           {38, 44},
                                           {12, 44},
                                           {12, 24},
                                           {10, 22},
                                           {6, 15}});
    p.setPen(ink(1.2));
    p.setBrush(metalGradient(QRectF(6, 6, 38, 38), body));
    p.drawPath(shape);
    // The clip keeps the pattern lines inside the torso. restore() removes the clip again before
    // the belt is drawn, so the belt's outline is not cut off.
    p.save();
    p.setClipPath(shape);
    if (chain) {
        p.setPen(ink(0.6, body.darker(160)));
        p.setBrush(Qt::NoBrush);
        // The 14 x 14 rings have a 3-unit pitch starting at 6, which covers the torso's 6..44 box.
        // Odd rows shift right by 1.5 to stagger the links. For example, row 1, column 0 is
        // centred at (7.5, 9).
        for (int row = 0; row < 14; ++row)
            for (int col = 0; col < 14; ++col)
                p.drawEllipse(QPointF(6 + col * 3.0 + (row % 2) * 1.5, 6 + row * 3.0), 1.3, 1.3);
    } else if (leather) {
        p.setPen(ink(0.9, body.darker(170)));
        p.drawLine(QPointF(25, 13), QPointF(25, 43));
        // Four short slanted laces cross the centre seam, one every 5 units from y = 17 to y = 32.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(22.5, 17 + i * 5), QPointF(27.5, 19 + i * 5));
    } else {
        p.setPen(ink(1.0, body.darker(170)));
        p.drawLine(QPointF(25, 13), QPointF(25, 36));
        // drawArc takes angles in sixteenths of a degree. This arc starts at 200° and sweeps 130°,
        // tracing the lower curve of the left chest plate. The right arc starts at 210°.
        p.drawArc(QRectF(13, 14, 12, 12), 200 * 16, 130 * 16);
        p.drawArc(QRectF(25, 14, 12, 12), 210 * 16, 130 * 16);
        p.setPen(ink(1.0, body.lighter(160)));
        p.drawLine(QPointF(15, 30), QPointF(15, 38));
    }
    p.restore();
    p.setPen(ink(1.1));
    p.setBrush(look.cloth);
    // The belt and buckle are drawn last and unclipped, so they overlap the torso's outline.
    p.drawRect(QRectF(12, 36, 26, 4.5));
    p.setBrush(metalGradient(QRectF(22, 35, 6, 6), look.metal.lighter(110)));
    p.drawRect(QRectF(22.5, 35.5, 5, 5.5));
}

void drawBoots(QPainter &p, const QString &name, const ItemLook &look)
{
    // The boots are drawn in metal if any of these substrings appears anywhere in the name.
    // Otherwise they are drawn in leather.
    const bool metal = name.contains(QStringLiteral("Сталь")) || name.contains(QStringLiteral("Кост"))
        || name.contains(QStringLiteral("рыцаря")) || name.contains(QStringLiteral("стража"));
    const QColor body = metal ? look.metal : look.leather;
    // Sandals are low and strapped; everything else is a tall boot.
    const bool sandal = name.startsWith(QStringLiteral("Сандалии"));
    const qreal top = sandal ? 24 : 7;
    const QTransform behind = QTransform::fromTranslate(-6, -2);
    // The same boot is drawn twice. The back one comes first, shifted up and left and darkened;
    // the front one is drawn unshifted on top of it.
    for (const bool back : {true, false}) {
        const QPainterPath boot = back ? behind.map(bootPath(top)) : bootPath(top);
        const QColor c = back ? body.darker(130) : body;
        p.setPen(ink(1.2));
        p.setBrush(metalGradient(QRectF(12, 5, 34, 38), c));
        p.drawPath(boot);
        // Every extra piece of the back boot goes through the same shift so that it stays aligned
        // with the shifted outline. For the front boot the shift is the identity.
        const QTransform shift = back ? behind : QTransform();
        p.setBrush(QColor(50, 36, 28));
        p.drawRect(shift.mapRect(QRectF(13.5, 41, 32, 3.5)));
        if (sandal) {
            p.setPen(ink(2.0, c.darker(170)));
            for (const QLineF &strap : {QLineF(17, 26, 29, 40), QLineF(30, 28, 19, 40), QLineF(31, 33, 40, 40)})
                p.drawLine(shift.map(strap));
            // This skips the cuff and buckle, so sandals get only the sole and straps.
            continue;
        }
        p.setBrush(c.lighter(125));
        p.drawRect(shift.mapRect(QRectF(15.5, 6, 17, 6)));
        // The buckle strap is drawn only on the front boot.
        if (!back) {
            p.setBrush(look.cloth);
            p.drawRect(QRectF(16, 12, 15, 3));
            p.setBrush(metalGradient(QRectF(21, 11, 5, 5), look.metal));
            p.drawRect(QRectF(21.5, 11.5, 4, 4));
        }
    }
}

void drawCloak(QPainter &p, const QString &name, const ItemLook &look)
{
    QPainterPath cloak;
    cloak.moveTo(17, 7);
    cloak.lineTo(33, 7);
    cloak.cubicTo(36, 20, 42, 32, 45, 44);
    if (name.startsWith(QStringLiteral("Шкура")) || name.startsWith(QStringLiteral("Волчья"))) {
        // This builds a ragged hem of eight points, stepping 5 units left from x = 45 and
        // alternating y = 40 for odd i and y = 45 for even i. For example, i = 1 gives (40, 40)
        // and i = 8 gives (5, 45). That is the same end point as the scalloped hem, so the closing
        // curve starts from (5, 44/45) either way.
        for (int i = 1; i <= 8; ++i)
            cloak.lineTo(45 - i * 5.0, (i % 2) ? 40.0 : 45.0);
    } else {
        // The three scallops run from x = 45 to x = 5 along y = 44.
        cloak.quadTo(38, 41, 32, 44);
        cloak.quadTo(25, 41, 18, 44);
        cloak.quadTo(12, 41, 5, 44);
    }
    cloak.cubicTo(8, 32, 14, 20, 17, 7);
    cloak.closeSubpath();

    // This repeats the hem test. It decides the colour and the spots.
    const bool fur = name.startsWith(QStringLiteral("Шкура")) || name.startsWith(QStringLiteral("Волчья"));
    // Fur takes leather blended with a fixed grey. Every other cloak uses the cloth colour.
    const QColor colour = fur ? mix(look.leather, QColor(150, 140, 130), 0.4f) : look.cloth;
    p.setPen(ink(1.2));
    p.setBrush(
        linear({5, 0}, {45, 0}, {{0.0, colour.darker(140)}, {0.4, colour.lighter(115)}, {1.0, colour.darker(150)}}));
    p.drawPath(cloak);
    p.setPen(ink(1.0, colour.darker(170)));
    p.drawLine(QPointF(21, 12), QPointF(15, 40));
    p.drawLine(QPointF(29, 12), QPointF(35, 40));
    if (fur) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour.darker(135));
        for (const QPointF &spot : {QPointF(20, 20), QPointF(31, 27), QPointF(16, 33), QPointF(27, 38)})
            p.drawEllipse(spot, 2.6, 1.8);
    }
    // collar and clasp
    p.setPen(ink(1.1));
    p.setBrush(colour.darker(125));
    p.drawRoundedRect(QRectF(14, 5, 22, 5), 2, 2);
    p.setBrush(metalGradient(QRectF(21, 5, 8, 8), look.metal));
    p.drawEllipse(QPointF(25, 9.5), 4, 4);
    p.setBrush(gemGradient({25, 9.5}, 2.6, look.gem));
    p.drawEllipse(QPointF(25, 9.5), 2.2, 2.2);
}
