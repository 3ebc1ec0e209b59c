// SPDX-License-Identifier: MIT
#include "Painting.h"

#include <QPolygonF>

#include <cmath>
#include <numbers>

QPen ink(qreal width, const QColor &colour)
{
    // Round joins and caps soften every outline's corners and line ends.
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QColor mix(const QColor &a, const QColor &b, float t)
{
    // Each channel moves from a to b in proportion to t, so 0 gives a and 1 gives b. Alpha is not
    // carried across, so the result is opaque. Red 0.2 mixed toward white at 0.75 becomes 0.2 +
    // 0.8 * 0.75 = 0.8.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

QLinearGradient linear(QPointF from, QPointF to, std::initializer_list<std::pair<qreal, QColor>> stops)
{
    // The stops are set in list order, each at its position from 0 to 1 along the line from from
    // to to.
    QLinearGradient g(from, to);
    for (const auto &[at, colour] : stops)
        g.setColorAt(at, colour);
    return g;
}

// Light from the top left, as on every picture here.
QLinearGradient metalGradient(const QRectF &r, const QColor &metal)
{
    // The colour is lighter at the top-left corner, the plain metal at 45% of the way across, and
    // darker at the bottom-right corner.
    return linear(r.topLeft(), r.bottomRight(), {{0.0, metal.lighter(150)}, {0.45, metal}, {1.0, metal.darker(170)}});
}

QRadialGradient gemGradient(QPointF centre, qreal radius, const QColor &gem)
{
    // The focal point is moved up and left by a third of the radius, which puts the white
    // highlight toward the top left. With radius 3 it sits at centre + (-1, -1).
    QRadialGradient g(centre, radius, centre + QPointF(-radius / 3, -radius / 3));
    g.setColorAt(0.0, mix(gem, Qt::white, 0.75f));
    g.setColorAt(0.35, gem);
    g.setColorAt(1.0, gem.darker(220));
    return g;
}

QPainterPath closedPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    // closeSubpath adds the edge from the last point back to the first.
    path.closeSubpath();
    return path;
}

// Shield with a flat top and a pointed bottom, filling r.
QPainterPath heaterShield(const QRectF &r)
{
    const qreal cx = r.center().x();
    // The sides are straight down to 40% of the height. The top's control point sits 6% down, so
    // the middle of the top dips by 3% of the height. After the shoulders, both sides curve inward
    // to meet at the bottom centre.
    const qreal shoulder = r.top() + r.height() * 0.40;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.quadTo(cx, r.top() + r.height() * 0.06, r.right(), r.top());
    path.lineTo(r.right(), shoulder);
    path.cubicTo(r.right(), r.top() + r.height() * 0.75, cx + r.width() * 0.22, r.bottom() - r.height() * 0.08, cx,
                 r.bottom());
    path.cubicTo(cx - r.width() * 0.22, r.bottom() - r.height() * 0.08, r.left(), r.top() + r.height() * 0.75, r.left(),
                 shoulder);
    path.closeSubpath();
    return path;
}

void sparkle(QPainter &p, QPointF c, qreal r, const QColor &colour, qreal width)
{
    // Two crossing lines, each 2r long, make a plus-shaped glint centred on c.
    p.setPen(ink(width, colour));
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
    p.drawLine(c - QPointF(0, r), c + QPointF(0, r));
}

QLinearGradient clothShade(const QColor &c, qreal x0, qreal x1)
{
    // Only x matters: the colour is lighter at x0, plain at 55% of the way across and darker at
    // x1.
    return linear({x0, 0}, {x1, 0}, {{0.0, c.lighter(118)}, {0.55, c}, {1.0, c.darker(135)}});
}

void paintStar(QPainter &p, QPointF c, qreal r, const QColor &colour)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // The ten points are 36 degrees apart, starting straight up, and alternate between radius
        // r and 0.45 r. Together they make a five-pointed star.
        const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const qreal radius = (i % 2) ? r * 0.45 : r;
        star << c + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    p.setPen(ink(0.6, colour.darker(150)));
    p.setBrush(colour);
    p.drawPolygon(star);
}
