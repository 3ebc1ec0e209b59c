// SPDX-License-Identifier: MIT
#pragma once

// Drawing helpers shared by every picture: the outline pen, colour mixing,
// gradients lit from the top left, and a few shapes that several pictures use.

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <initializer_list>
#include <utility>

inline const QColor kInk(42, 31, 24);

QPen ink(qreal width = 1.0, const QColor &colour = kInk);
QColor mix(const QColor &a, const QColor &b, float t);
QColor withAlpha(QColor c, int alpha);
QLinearGradient linear(QPointF from, QPointF to, std::initializer_list<std::pair<qreal, QColor>> stops);
QLinearGradient metalGradient(const QRectF &r, const QColor &metal);
QRadialGradient gemGradient(QPointF centre, qreal radius, const QColor &gem);
// Cloth lit from the left, shading across x0..x1.
QLinearGradient clothShade(const QColor &c, qreal x0 = 50, qreal x1 = 126);
QPainterPath closedPath(std::initializer_list<QPointF> points);
QPainterPath heaterShield(const QRectF &r);
void sparkle(QPainter &p, QPointF c, qreal r, const QColor &colour, qreal width = 0.9);
void paintStar(QPainter &p, QPointF c, qreal r, const QColor &colour);
