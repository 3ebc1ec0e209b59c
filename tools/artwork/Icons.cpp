// SPDX-License-Identifier: MIT
#include "Icons.h"

#include "Encoding.h"
#include "Painting.h"

#include <QDir>
#include <QImage>
#include <QPolygonF>

namespace {

// Each colour is both the icon's background and its transparent key. The luck icon also paints
// kIconBack inside its rainbow, so after keying that hole shares the background's palette entry.
const QColor kIconBack(221, 217, 205);
const QColor kSulfurBack(221, 216, 197);

// The sword runs from the blade tip at y −12.2 through the guard (3.4..5.8) and grip (5.8..10.2)
// to the pommel at 11.1. Keeping it centred near the origin lets paintAttack rotate it about its
// middle.
void paintSword(QPainter &p)
{
    // Points up, origin in the middle of the sword.
    const QPainterPath blade = closedPath({{-1.7, 3.6}, {-1.7, -8.6}, {0, -12.2}, {1.7, -8.6}, {1.7, 3.6}});
    p.setPen(ink(0.9));
    p.setBrush(linear({-1.7, 0}, {1.7, 0},
                      {{0.0, QColor(252, 252, 253)}, {0.5, QColor(196, 202, 214)}, {1.0, QColor(120, 126, 142)}}));
    p.drawPath(blade);
    p.setBrush(linear({0, 3.4}, {0, 6}, {{0.0, QColor(246, 212, 110)}, {1.0, QColor(170, 115, 30)}}));
    p.drawRoundedRect(QRectF(-5.2, 3.4, 10.4, 2.4), 1, 1);
    p.setBrush(QColor(112, 66, 34));
    p.drawRect(QRectF(-1.0, 5.8, 2.0, 4.4));
    p.setBrush(QColor(222, 176, 60));
    p.drawEllipse(QPointF(0, 11.1), 1.6, 1.6);
}

void paintAttack(QPainter &p)
{
    // Each sword is drawn in a frame moved to near the icon centre and rotated ±45°. save/restore
    // resets the frame so the second rotation does not add to the first.
    for (const qreal angle : {45.0, -45.0}) {
        p.save();
        p.translate(12, 11.6);
        p.rotate(angle);
        paintSword(p);
        p.restore();
    }
}

void paintDefence(QPainter &p)
{
    const QRectF outer(4.5, 2.5, 15, 19.5);
    p.setPen(ink(1.0));
    p.setBrush(metalGradient(outer, QColor(185, 190, 202)));
    p.drawPath(heaterShield(outer));

    // The field is inset 2.1 on the sides and top and 2.8 at the bottom, giving 6.6..17.4 by
    // 4.6..19.2. Both cross bars below are centred on x 12 inside it.
    const QRectF field = outer.adjusted(2.1, 2.1, -2.1, -2.8);
    p.setPen(Qt::NoPen);
    p.setBrush(linear(field.topLeft(), field.bottomLeft(), {{0.0, QColor(78, 122, 214)}, {1.0, QColor(24, 44, 122)}}));
    p.drawPath(heaterShield(field));

    p.setBrush(QColor(245, 204, 72));
    p.drawRect(QRectF(11.1, field.top() + 1.3, 1.8, 11.5));
    p.drawRect(QRectF(field.left() + 1.6, 8.3, field.width() - 3.2, 1.8));
}

void paintSpellPower(QPainter &p)
{
    const QPointF from(3.8, 20.6), to(14.0, 10.4);
    // The staff is stroked twice, first 3.7 wide in ink and then 2.0 wide in brown, which leaves
    // an outlined shaft. A short gold stroke near the top forms a band.
    p.setPen(ink(3.7));
    p.drawLine(from, to);
    p.setPen(ink(2.0, QColor(156, 98, 46)));
    p.drawLine(from, to);
    p.setPen(ink(2.0, QColor(232, 186, 70)));
    p.drawLine(QPointF(12.2, 12.2), QPointF(13.4, 11.0));

    const QPointF c(16.6, 7.6);
    const qreal r = 4.9;
    // The focal point is offset up and left of the centre, so the brightest spot of the orb sits
    // there as a highlight.
    QRadialGradient orb(c, r * 1.25, c + QPointF(-1.8, -1.8));
    orb.setColorAt(0.0, QColor(236, 246, 255));
    orb.setColorAt(0.35, QColor(96, 156, 255));
    orb.setColorAt(1.0, QColor(18, 36, 150));
    p.setPen(ink(1.0));
    p.setBrush(orb);
    p.drawEllipse(c, r, r);

    sparkle(p, {21.6, 2.4}, 1.6, QColor(52, 110, 228));
    sparkle(p, {21.8, 14.0}, 1.3, QColor(52, 110, 228));
    sparkle(p, {9.6, 3.0}, 1.3, QColor(52, 110, 228));
}

void paintKnowledge(QPainter &p)
{
    // The half-unit shift is not undone here. writeIcons ends the painter straight after this
    // call.
    p.translate(0, 0.5);
    p.setPen(ink(1.0));
    p.setBrush(linear({0, 7}, {0, 21}, {{0.0, QColor(176, 52, 44)}, {1.0, QColor(112, 24, 22)}}));
    p.drawPath(closedPath({{1.5, 7.5}, {12, 9.6}, {22.5, 7.5}, {22.5, 19.6}, {12, 21.6}, {1.5, 19.6}}));

    QPainterPath leftPage;
    leftPage.moveTo(12, 8.6);
    leftPage.cubicTo(9, 6.0, 5.6, 5.4, 2.9, 6.1);
    leftPage.lineTo(2.9, 18.2);
    leftPage.cubicTo(5.6, 17.5, 9, 18.1, 12, 20.1);
    leftPage.closeSubpath();
    // The mirror maps x to 24 − x, so the right page and the text lines are reflections of the
    // left ones about the spine at x 12.
    const QTransform mirror(-1, 0, 0, 1, 24, 0);

    p.setBrush(linear({3, 0}, {12, 0}, {{0.0, QColor(255, 251, 232)}, {1.0, QColor(222, 206, 168)}}));
    p.drawPath(leftPage);
    // Each page's gradient runs from its outer edge (3 or 21) to the spine at 12, so both pages
    // darken towards the middle.
    p.setBrush(linear({21, 0}, {12, 0}, {{0.0, QColor(255, 251, 232)}, {1.0, QColor(222, 206, 168)}}));
    p.drawPath(mirror.map(leftPage));

    p.setPen(ink(0.6, QColor(112, 92, 74)));
    for (int i = 0; i < 4; ++i) {
        const qreal y = 8.9 + i * 2.4;
        const QLineF line(QPointF(4.4, y - 0.4), QPointF(10.4, y + 0.6));
        p.drawLine(line);
        p.drawLine(mirror.map(line));
    }
    p.setPen(ink(0.8));
    p.drawLine(QPointF(12, 8.8), QPointF(12, 20));
}

void paintInitiative(QPainter &p)
{
    p.setPen(ink(0.8));
    p.setBrush(QColor(126, 78, 40));
    p.drawRect(QRectF(5.0, 3.5, 1.4, 16.5));
    p.drawRect(QRectF(17.6, 3.5, 1.4, 16.5));

    // The glass outline pinches to a waist from x 11 to 13 at y 12. That is where the sand stream
    // drawn below starts.
    QPainterPath glass;
    glass.moveTo(7.6, 4.5);
    glass.lineTo(16.4, 4.5);
    glass.cubicTo(16.4, 9.2, 13.0, 10.5, 13.0, 12.0);
    glass.cubicTo(13.0, 13.5, 16.4, 14.8, 16.4, 19.5);
    glass.lineTo(7.6, 19.5);
    glass.cubicTo(7.6, 14.8, 11.0, 13.5, 11.0, 12.0);
    glass.cubicTo(11.0, 10.5, 7.6, 9.2, 7.6, 4.5);
    glass.closeSubpath();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 236, 248));
    p.drawPath(glass);

    p.save();
    // Clipping to the glass lets the plain rectangle and the heap take the bulb's curved shape.
    // The outline is stroked only after restore, so it lies over the sand.
    p.setClipPath(glass);
    const QColor sand(226, 168, 50);
    p.setBrush(sand);
    p.drawRect(QRectF(6, 8.4, 12, 4));
    QPainterPath heap;
    heap.moveTo(6.5, 19.6);
    heap.quadTo(12, 13.8, 17.5, 19.6);
    heap.closeSubpath();
    p.drawPath(heap);
    p.setPen(ink(0.8, sand));
    p.drawLine(QPointF(12, 12), QPointF(12, 17.5));
    p.restore();

    p.setPen(ink(0.9));
    p.setBrush(Qt::NoBrush);
    p.drawPath(glass);
    p.setPen(ink(0.7, QColor(255, 255, 255)));
    p.drawLine(QPointF(9.0, 5.8), QPointF(9.4, 8.0));

    p.setPen(ink(0.9));
    // The end caps are drawn last so they cover the top and bottom ends of the glass and the
    // posts.
    p.setBrush(linear({0, 0}, {0, 3}, {{0.0, QColor(176, 118, 64)}, {1.0, QColor(104, 62, 30)}}));
    p.drawRoundedRect(QRectF(3.8, 2.0, 16.4, 2.8), 0.8, 0.8);
    p.setBrush(linear({0, 19}, {0, 22}, {{0.0, QColor(176, 118, 64)}, {1.0, QColor(104, 62, 30)}}));
    p.drawRoundedRect(QRectF(3.8, 19.2, 16.4, 2.8), 0.8, 0.8);
}

void paintMorale(QPainter &p)
{
    // One wing, drawn left of the middle and mirrored for the other.
    QPainterPath wing;
    wing.moveTo(11.0, 13.0);
    wing.cubicTo(9.4, 7.6, 5.6, 3.8, 1.0, 3.0);
    wing.lineTo(2.9, 6.6);
    wing.lineTo(1.5, 8.2);
    wing.lineTo(4.3, 9.9);
    wing.lineTo(2.8, 12.1);
    wing.lineTo(5.9, 13.0);
    wing.lineTo(4.8, 15.7);
    wing.lineTo(8.0, 15.4);
    wing.lineTo(8.2, 18.4);
    wing.closeSubpath();

    const QLinearGradient gold = linear({1, 3}, {11, 18}, {{0.0, QColor(255, 242, 156)}, {1.0, QColor(224, 158, 36)}});
    for (const bool mirrored : {false, true}) {
        p.save();
        if (mirrored)
            p.setTransform(QTransform(-1, 0, 0, 1, 24, 0), true);
        p.setPen(ink(0.9));
        p.setBrush(gold);
        p.drawPath(wing);
        p.setPen(ink(0.6, QColor(150, 92, 18)));
        p.drawLine(QPointF(10.4, 13.4), QPointF(2.9, 6.6));
        p.drawLine(QPointF(10.4, 14.4), QPointF(4.3, 9.9));
        p.drawLine(QPointF(10.4, 15.4), QPointF(5.9, 13.0));
        p.drawLine(QPointF(10.0, 16.4), QPointF(8.0, 15.4));
        p.restore();
    }
}

void paintCloud(QPainter &p, QPointF c)
{
    QPainterPath cloud;
    cloud.addEllipse(c + QPointF(-2.1, 0.6), 2.2, 1.7);
    cloud.addEllipse(c + QPointF(0.5, -0.6), 2.3, 2.1);
    cloud.addEllipse(c + QPointF(2.5, 0.7), 1.9, 1.5);
    // The three ellipses overlap. With winding fill, simplified() merges them into one outline, so
    // the inner ellipse edges are not stroked.
    cloud.setFillRule(Qt::WindingFill);
    p.setPen(ink(0.8));
    p.setBrush(QColor(252, 252, 255));
    p.drawPath(cloud.simplified());
}

void paintLuck(QPainter &p)
{
    const QPointF c(12, 17.2);
    const QColor bands[] = {QColor(226, 44, 38), QColor(246, 140, 28), QColor(250, 222, 46),
                            QColor(58, 170, 60), QColor(46, 108, 222), QColor(128, 58, 182)};
    // The six bands shrink by 1.3 each: 10.6, 9.3, 8.0, 6.7, 5.4 and 4.1. That leaves r at 2.8 for
    // the background-coloured hole. Pie angles of 0 to 180·16 give the upper half.
    qreal r = 10.6;
    const qreal step = 1.3;
    auto box = [&c](qreal radius) { return QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius); };
    p.setPen(Qt::NoPen);
    for (const QColor &band : bands) {
        p.setBrush(band);
        p.drawPie(box(r), 0, 180 * 16);
        r -= step;
    }
    p.setBrush(kIconBack);
    p.drawPie(box(r), 0, 180 * 16);

    p.setPen(ink(0.9));
    p.setBrush(Qt::NoBrush);
    p.drawArc(box(10.6), 0, 180 * 16);
    p.drawArc(box(r), 0, 180 * 16);

    // The clouds sit at x 12 ± 7.7 so they cover the two ends of the arch.
    paintCloud(p, {4.3, 17.6});
    paintCloud(p, {19.7, 17.6});
}

void paintGoldBar(QPainter &p, QPointF base)
{
    // base is the bar's bottom-left corner. The front face narrows by inset on each side over
    // height h, and the top face rises by depth and narrows by a further 1.1.
    const qreal w = 10.5, h = 4.8, inset = 1.5, depth = 1.7;
    p.setPen(ink(0.8));
    p.setBrush(QColor(255, 238, 150));
    p.drawPolygon(QPolygonF({base + QPointF(inset, -h), base + QPointF(w - inset, -h),
                             base + QPointF(w - inset - 1.1, -h - depth), base + QPointF(inset + 1.1, -h - depth)}));
    p.setBrush(linear(base + QPointF(0, -h), base,
                      {{0.0, QColor(252, 210, 76)}, {0.55, QColor(226, 164, 34)}, {1.0, QColor(170, 108, 16)}}));
    p.drawPolygon(QPolygonF({base, base + QPointF(w, 0), base + QPointF(w - inset, -h), base + QPointF(inset, -h)}));
    p.setPen(ink(0.7, QColor(255, 250, 210)));
    p.drawLine(base + QPointF(inset + 1.2, -h + 1.2), base + QPointF(inset + 3.2, -h + 1.2));
}

void paintGold(QPainter &p)
{
    // The top bar spans x 6.75 to 17.25, centred on 12. It is drawn first so the two lower bars'
    // top faces, which reach up to y 13.1, overlap its bottom edge.
    paintGoldBar(p, {6.75, 13.6});
    paintGoldBar(p, {1.2, 19.6});
    paintGoldBar(p, {12.3, 19.6});
}

void paintLog(QPainter &p, QPointF end, qreal r)
{
    p.setPen(ink(0.9));
    p.setBrush(
        linear(end - QPointF(0, r), end + QPointF(0, r), {{0.0, QColor(150, 96, 52)}, {1.0, QColor(86, 52, 24)}}));
    // end is the centre of the cut face. The bark body extends 8.6 units to the right of it, and
    // the face ellipse, at 0.8 of r wide, is drawn over its left end.
    p.drawRoundedRect(QRectF(end.x(), end.y() - r, 8.6, 2 * r), 2.5, r);
    QRadialGradient face(end, r);
    face.setColorAt(0.0, QColor(244, 212, 150));
    face.setColorAt(1.0, QColor(204, 156, 92));
    p.setBrush(face);
    p.drawEllipse(end, r * 0.8, r);
    p.setPen(ink(0.55, QColor(150, 100, 54)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(end, r * 0.45, r * 0.57);
    p.drawPoint(end);
}

void paintWood(QPainter &p)
{
    paintLog(p, {8.6, 9.6}, 4.3);
    paintLog(p, {4.6, 17.4}, 4.3);
    paintLog(p, {12.9, 17.4}, 4.3);
}

void paintStone(QPainter &p, const QPolygonF &stone, const QColor &grey)
{
    const QRectF r = stone.boundingRect();
    p.setPen(ink(0.9));
    p.setBrush(linear(r.topLeft(), r.bottomRight(), {{0.0, grey.lighter(135)}, {1.0, grey.darker(165)}}));
    p.drawPolygon(stone);
    p.setPen(ink(0.7, grey.lighter(160)));
    // The highlight follows the edge from vertex 1 to vertex 2, shifted slightly inward. The
    // polygon therefore needs at least three points, and each call here passes six.
    p.drawLine(stone[1] + QPointF(0.6, 0.8), stone[2] + QPointF(0, 0.9));
}

void paintOre(QPainter &p)
{
    // The stones go from back to front with darker greys, 150, 132 and then 116, so the front ones
    // overlap the back one.
    paintStone(p, QPolygonF({{5, 12.5}, {8.6, 6.2}, {15, 5.2}, {19.6, 9}, {19.2, 14}, {12, 15.5}}),
               QColor(150, 150, 158));
    paintStone(p, QPolygonF({{1.6, 19}, {3.4, 13.4}, {8.2, 11.3}, {12.2, 14}, {11.6, 20}, {5, 21.2}}),
               QColor(132, 134, 142));
    paintStone(p, QPolygonF({{11, 20.2}, {12.4, 14.6}, {17, 12.4}, {21.6, 15}, {22.2, 19.6}, {17, 21.4}}),
               QColor(116, 118, 128));
    sparkle(p, {16.2, 8.6}, 1.0, QColor(250, 250, 250), 0.7);
}

void paintMercury(QPainter &p)
{
    const QPointF c(12, 15.0);
    const qreal r = 6.8;
    QPainterPath flask;
    flask.addEllipse(c, r, r);
    QPainterPath neck;
    neck.addRect(QRectF(9.9, 3.4, 4.2, 7));
    // Uniting the circle with the neck gives one outline. This single shape is used for the glass
    // fill, the clip and the stroke.
    flask = flask.united(neck);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 222, 240));
    p.drawPath(flask);

    p.save();
    p.setClipPath(flask);
    QPainterPath liquid;
    // The liquid reaches down to y 23, past the flask. The clip keeps only the part inside the
    // flask, so its stroke shows just the wavy surface line.
    liquid.moveTo(4, 14.2);
    liquid.cubicTo(8, 12.8, 15, 15.4, 20, 13.6);
    liquid.lineTo(20, 23);
    liquid.lineTo(4, 23);
    liquid.closeSubpath();
    p.setBrush(linear({0, 13}, {0, 22},
                      {{0.0, QColor(248, 249, 252)}, {0.5, QColor(176, 182, 196)}, {1.0, QColor(92, 98, 114)}}));
    p.drawPath(liquid);
    p.setPen(ink(0.7, QColor(80, 86, 100)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(liquid);
    p.restore();

    p.setPen(ink(1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(flask);
    p.setPen(ink(1.0, QColor(255, 255, 255)));
    // The arc is inset 1.7 inside the flask and spans 105° to 160°, giving a white highlight on
    // the upper left.
    p.drawArc(QRectF(c.x() - r + 1.7, c.y() - r + 1.7, 2 * r - 3.4, 2 * r - 3.4), 105 * 16, 55 * 16);

    p.setPen(ink(0.8));
    p.setBrush(QColor(176, 122, 70));
    p.drawRoundedRect(QRectF(9.6, 0.9, 4.8, 3.2), 0.9, 0.9);
}

void paintSulfur(QPainter &p)
{
    QPainterPath heap;
    heap.moveTo(1.6, 20.2);
    heap.cubicTo(3.4, 14.2, 6.8, 8.0, 12, 6.8);
    heap.cubicTo(17.2, 8.0, 20.6, 14.2, 22.4, 20.2);
    heap.closeSubpath();
    // The focal point at (9, 9), near the centre, makes the upper left of the heap the brightest
    // part.
    QRadialGradient g(QPointF(10, 10), 14, QPointF(9, 9));
    g.setColorAt(0.0, QColor(255, 248, 140));
    g.setColorAt(0.5, QColor(240, 206, 40));
    g.setColorAt(1.0, QColor(184, 136, 8));
    p.setPen(ink(1.0));
    p.setBrush(g);
    p.drawPath(heap);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 144, 14));
    for (const QPointF &dot :
         {QPointF(8, 15), QPointF(14.5, 12), QPointF(17.5, 17.5), QPointF(11, 18.3), QPointF(5.2, 18.6)})
        p.drawEllipse(dot, 0.8, 0.7);
    p.setBrush(QColor(255, 252, 200));
    for (const QPointF &dot : {QPointF(10, 10.2), QPointF(7.2, 12.6), QPointF(13.2, 15.4)})
        p.drawEllipse(dot, 0.7, 0.6);
}

void paintCrystal(QPainter &p, QPointF base, qreal angle, qreal length, qreal halfWidth, const QColor &colour)
{
    p.save();
    p.translate(base);
    p.rotate(angle);
    // The tip rises half as far again as halfWidth above the sides. For example, length 12.4 and
    // halfWidth 2.6 give a tip at −16.3.
    const qreal tip = -length - halfWidth * 1.5;
    p.setPen(Qt::NoPen);
    // The left half is lightened and the right half darkened. The outline is then stroked over
    // both halves so the shared spine is not outlined.
    p.setBrush(colour.lighter(140));
    p.drawPolygon(QPolygonF({{-halfWidth, 0}, {-halfWidth, -length}, {0, tip}, {0, 0}}));
    p.setBrush(colour.darker(130));
    p.drawPolygon(QPolygonF({{0, 0}, {0, tip}, {halfWidth, -length}, {halfWidth, 0}}));
    p.setPen(ink(0.8));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({{-halfWidth, 0}, {-halfWidth, -length}, {0, tip}, {halfWidth, -length}, {halfWidth, 0}}));
    p.restore();
}

void paintCrystals(QPainter &p)
{
    // The crystals are drawn from back to front, with the tall upright red one last. The rock base
    // is drawn after all of them and covers their bottoms.
    paintCrystal(p, {7.4, 20.4}, -40, 6.8, 2.0, QColor(150, 64, 204));
    paintCrystal(p, {16.6, 20.4}, 40, 6.8, 2.0, QColor(36, 168, 76));
    paintCrystal(p, {10.0, 20.6}, -16, 10.0, 2.3, QColor(44, 104, 232));
    paintCrystal(p, {14.0, 20.6}, 15, 9.4, 2.3, QColor(240, 196, 30));
    paintCrystal(p, {12.0, 21.0}, 0, 12.4, 2.6, QColor(222, 36, 48));
    p.setPen(ink(0.8));
    p.setBrush(linear({0, 19}, {0, 23}, {{0.0, QColor(150, 146, 140)}, {1.0, QColor(90, 86, 82)}}));
    p.drawRoundedRect(QRectF(3.6, 19.6, 16.8, 2.8), 1.4, 1.4);
}

void paintGems(QPainter &p)
{
    const QPointF a(3.4, 9.0), b(8.0, 3.8), c(16.0, 3.8), d(20.6, 9.0), e(12.0, 21.6);
    // t1 and t2 lie on the girdle line y 9 with a, d and the four facets meeting there. The
    // b–c–t2–t1 facet is the table and gets the lightest fill.
    const QPointF t1(9.8, 9.0), t2(14.2, 9.0);
    struct Facet {
        QPolygonF shape;
        QColor colour;
    };
    const Facet facets[] = {
        {QPolygonF({a, b, t1}), QColor(248, 118, 118)}, {QPolygonF({b, c, t2, t1}), QColor(255, 176, 172)},
        {QPolygonF({c, d, t2}), QColor(222, 60, 62)},   {QPolygonF({a, t1, e}), QColor(206, 34, 42)},
        {QPolygonF({t1, t2, e}), QColor(236, 64, 70)},  {QPolygonF({t2, d, e}), QColor(150, 14, 26)},
    };
    p.setPen(ink(0.55, QColor(120, 10, 22)));
    for (const Facet &f : facets) {
        p.setBrush(f.colour);
        p.drawPolygon(f.shape);
    }
    p.setPen(ink(1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({a, b, c, d, e}));
    sparkle(p, {8.6, 6.4}, 1.4, QColor(255, 255, 255), 0.8);
}

// background is used twice: it fills the image and it is the key passed to saveIconBmp.
struct IconJob {
    const char *file;
    void (*paint)(QPainter &);
    QColor background;
};

} // namespace

void writeIcons(const QString &dir)
{
    const IconJob jobs[] = {
        {"attack", paintAttack, kIconBack},
        {"defence", paintDefence, kIconBack},
        {"spellpower", paintSpellPower, kIconBack},
        {"knowledge", paintKnowledge, kIconBack},
        {"initiative", paintInitiative, kIconBack},
        {"morale", paintMorale, kIconBack},
        {"luck", paintLuck, kIconBack},
        {"gold", paintGold, kIconBack},
        {"wood", paintWood, kIconBack},
        {"ore", paintOre, kIconBack},
        {"mercury", paintMercury, kIconBack},
        {"sulfur", paintSulfur, kSulfurBack},
        {"crystals", paintCrystals, kIconBack},
        {"gems", paintGems, kIconBack},
    };
    for (const IconJob &job : jobs) {
        QImage image(24, 24, QImage::Format_RGB32);
        // The fill comes first so every pixel the icon leaves untouched, including the bottom-left
        // one, is exactly the key colour. saveIconBmp checks that pixel.
        image.fill(job.background);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        job.paint(p);
        p.end();
        // The file name is the job's name plus .bmp, in dir. Any failure is reported inside
        // saveIconBmp, and the loop goes on to the next icon.
        saveIconBmp(image, job.background.rgb(),
                    QDir(dir).filePath(QString::fromLatin1(job.file) + QStringLiteral(".bmp")));
    }
}
