// SPDX-License-Identifier: MIT
#include "ItemKinds.h"

#include "Painting.h"

#include <QPolygonF>

namespace {

void drawEmblem(QPainter &p, const ItemLook &look, const QRectF &field)
{
    // The emblem's centre is the field's centre raised by 6 % of the field's height. For the
    // heater field of height 32.5, that is about 1.95 units up.
    const QPointF c = field.center() - QPointF(0, field.height() * 0.06);
    p.setPen(ink(1.0));
    p.setBrush(metalGradient(field, look.metal));
    // Bits 26 and 27 of the name hash pick one of four emblems. For example, hash >> 26 equal to 5
    // gives 5 % 4 = 1, the chevron.
    switch ((look.hash >> 26) % 4) {
    case 0:
        // The vertical bar and the crossbar together form a cross centred near c.
        p.drawRect(QRectF(c.x() - 2.5, field.top() + 3, 5, field.height() * 0.7));
        p.drawRect(QRectF(field.left() + 3, c.y() - 4.5, field.width() - 6, 5));
        break;
    case 1:
        // This six-point band is a chevron, 5 units thick, with its apex 6 units above c.
        p.drawPolygon(QPolygonF({{field.left() + 2, c.y() + 6},
                                 {c.x(), c.y() - 6},
                                 {field.right() - 2, c.y() + 6},
                                 {field.right() - 2, c.y() + 11},
                                 {c.x(), c.y() - 1},
                                 {field.left() + 2, c.y() + 11}}));
        break;
    case 2:
        p.drawEllipse(c, 6.5, 6.5);
        p.setBrush(gemGradient(c, 4, look.gem));
        p.drawEllipse(c, 3.6, 3.6);
        break;
    // Only the value 3 reaches here.
    default:
        paintStar(p, c, 7.5, look.metal);
        break;
    }
}

} // namespace

void drawShield(QPainter &p, const QString &name, const ItemLook &look)
{
    p.setPen(ink(1.2));
    // Both prefixes share the round shape. Only the second one gets the wooden colours, the grain
    // and the grey boss.
    if (name.startsWith(QStringLiteral("Круглый")) || name.startsWith(QStringLiteral("Деревянный"))) {
        const bool wooden = name.startsWith(QStringLiteral("Деревянный"));
        const QPointF c(25, 25);
        p.setBrush(metalGradient(QRectF(5, 5, 40, 40), wooden ? look.wood : look.metal));
        p.drawEllipse(c, 20, 20);
        p.setBrush(wooden ? look.wood.lighter(115) : look.cloth);
        p.drawEllipse(c, 16.5, 16.5);
        if (wooden) {
            // The grain lines run from y = 5 to y = 45, so they are clipped to the inner disc.
            // restore() removes the clip before the boss is drawn.
            p.save();
            QPainterPath clip;
            clip.addEllipse(c, 16.5, 16.5);
            p.setClipPath(clip);
            p.setPen(ink(0.9, look.wood.darker(160)));
            for (const qreal x : {16.0, 25.0, 34.0})
                p.drawLine(QPointF(x, 5), QPointF(x, 45));
            p.restore();
        }
        p.setPen(ink(1.1));
        p.setBrush(metalGradient(QRectF(19, 19, 12, 12), wooden ? QColor(150, 150, 160) : look.metal));
        p.drawEllipse(c, 5.5, 5.5);
        return;
    }
    // Names with this prefix get a tall rounded rectangle with a metal cross. Every other name
    // gets a heater shield.
    if (name.startsWith(QStringLiteral("Башенный"))) {
        const QRectF outer(11, 4, 28, 42);
        p.setBrush(metalGradient(outer, look.metal));
        p.drawRoundedRect(outer, 5, 5);
        p.setBrush(clothShade(look.cloth, 14, 36));
        p.drawRoundedRect(outer.adjusted(3, 3, -3, -3), 3, 3);
        p.setBrush(metalGradient(outer, look.metal));
        p.drawRect(QRectF(22.5, 7, 5, 36));
        p.drawRect(QRectF(14, 17, 22, 4));
        return;
    }
    const QRectF outer(9, 5, 32, 41);
    p.setBrush(metalGradient(outer, look.metal));
    p.drawPath(heaterShield(outer));
    // The field is inset 3.5 on three sides and 5 at the bottom. For the outer rect (9, 5, 32,
    // 41), that gives (12.5, 8.5, 25, 32.5).
    const QRectF field = outer.adjusted(3.5, 3.5, -3.5, -5);
    if (name.startsWith(QStringLiteral("Зеркальный"))) {
        // The focal point is 6 units in from the field's top-left corner, so the white centre of
        // the gradient sits there and fades toward the darker edges.
        QRadialGradient mirror(field.center(), field.width(), field.topLeft() + QPointF(6, 6));
        mirror.setColorAt(0.0, QColor(255, 255, 255));
        mirror.setColorAt(0.5, QColor(190, 210, 230));
        mirror.setColorAt(1.0, QColor(90, 110, 140));
        p.setBrush(mirror);
        p.drawPath(heaterShield(field));
        p.setPen(ink(1.6, QColor(255, 255, 255)));
        p.drawLine(QPointF(17, 14), QPointF(24, 12));
        return;
    }
    // A cloth field with an emblem is the default for heater shields without the mirror prefix.
    p.setBrush(clothShade(look.cloth, field.left(), field.right()));
    p.drawPath(heaterShield(field));
    drawEmblem(p, look, field);
}
