// SPDX-License-Identifier: MIT
#include "Banner.h"

#include "Encoding.h"
#include "Painting.h"
#include "Report.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPolygonF>
#include <QStringList>
#include <QTransform>

#include <algorithm>

namespace {

// Deterministic pseudo-random numbers, so repainting gives the same files.
struct Dice {
    // A linear congruential step modulo 2^32; unsigned overflow wraps by definition.
    quint32 state;
    explicit Dice(quint32 seed) : state(seed) {}
    quint32 next()
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat with short periods, so only the upper 24 bits
        // are returned.
        return state >> 8;
    }
};

// One fixed family: falling back to whatever serif a machine has would paint a
// different banner on every machine.
QFont titleFont(int pixelSize)
{
    const QString family = QStringLiteral("DejaVu Serif");
    // Refuses to paint rather than let another font stand in.
    if (!QFontDatabase::families().contains(family))
        fail(QStringLiteral("the banner's title font %1 is not installed (Debian: fonts-dejavu-core)").arg(family));
    QFont font;
    font.setFamily(family);
    font.setStyleHint(QFont::Serif);
    font.setBold(true);
    font.setPixelSize(pixelSize);
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    return font;
}

QImage paintBanner()
{
    const int w = 234, h = 85;
    // An opaque format, since the result is saved as a JPEG, which has no alpha.
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    p.fillRect(image.rect(), linear({0, 0}, {0, qreal(h)}, {{0.0, QColor(58, 52, 50)}, {1.0, QColor(24, 20, 22)}}));

    // Dressed stone wall behind the title.
    Dice dice(20240611u);
    // With 17-unit rows, 85 / 17 gives exactly five rows, starting at 0, 17, 34, 51 and 68.
    const qreal rowHeight = 17.0;
    for (int row = 0; row * rowHeight < h; ++row) {
        const qreal y = row * rowHeight;
        // Odd rows shift left by half a block so the joints stagger; starting at a negative x
        // keeps the left edge covered.
        const qreal offset = (row % 2) ? -18.0 : 0.0;
        for (qreal x = offset; x < w; x += 36.0) {
            // A 35-wide block on a 36 step leaves a one-unit joint; the 0.5 offset puts the 1-unit
            // lines on pixel centres.
            const QRectF block(x + 0.5, y + 0.5, 35.0, rowHeight - 1.0);
            // The shade runs from -8 to 13: remainder 0..21, minus 8.
            const int shade = int(dice.next() % 22) - 8;
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(66 + shade, 58 + shade, 56 + shade, 120));
            p.drawRect(block.adjusted(1, 1, -1, -1));
            p.setPen(QPen(QColor(12, 10, 10, 200), 1.0));
            p.setBrush(Qt::NoBrush);
            p.drawRect(block);
            p.setPen(QPen(QColor(120, 110, 100, 70), 1.0));
            p.drawLine(block.topLeft() + QPointF(1, 1), block.topRight() + QPointF(-1, 1));
        }
    }

    // Darken the edges, warm the middle.
    QRadialGradient vignette(QPointF(w / 2.0, h / 2.0), w * 0.62);
    vignette.setColorAt(0.0, QColor(0, 0, 0, 0));
    vignette.setColorAt(0.6, QColor(0, 0, 0, 60));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 200));
    p.fillRect(image.rect(), vignette);
    QRadialGradient glow(QPointF(w / 2.0, 38), 95);
    glow.setColorAt(0.0, QColor(255, 180, 60, 90));
    glow.setColorAt(1.0, QColor(255, 180, 60, 0));
    p.fillRect(image.rect(), glow);

    // Title.
    QPainterPath title;
    title.addText(0, 0, titleFont(48), QStringLiteral("Varnhold"));
    const QRectF bounds = title.boundingRect();
    // The text is laid out at 48 px, then scaled to fit a 196 × 46 box with its aspect kept. For
    // example, bounds of 250 × 40 give min(0.784, 1.15) = 0.784. It is then centred on (117, 37).
    const qreal scale = std::min(196.0 / bounds.width(), 46.0 / bounds.height());
    QTransform place;
    place.translate(w / 2.0, 37.0);
    place.scale(scale, scale);
    place.translate(-bounds.center().x(), -bounds.center().y());
    title = place.map(title);
    const QRectF placed = title.boundingRect();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 170));
    // The layers go shadow, dark outline, gradient fill, then a thin highlight shifted up-left;
    // each later layer paints over the one before.
    p.drawPath(QTransform::fromTranslate(1.6, 2.2).map(title));
    p.setPen(QPen(QColor(52, 30, 8), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(title);
    p.setPen(Qt::NoPen);
    p.setBrush(linear(placed.topLeft(), placed.bottomLeft(),
                      {{0.0, QColor(255, 248, 200)},
                       {0.42, QColor(242, 200, 92)},
                       {0.52, QColor(178, 116, 28)},
                       {0.75, QColor(226, 170, 60)},
                       {1.0, QColor(255, 226, 130)}}));
    p.drawPath(title);
    p.setPen(QPen(QColor(255, 246, 210, 150), 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(QTransform::fromTranslate(-0.4, -0.4).map(title));

    // Ornament under the title: two rules and a lozenge.
    const qreal oy = 71.5;
    const QColor gold(214, 168, 70);
    p.setPen(QPen(gold, 1.2));
    // The two rules stop short of the middle, leaving a gap for the lozenge at x 111 to 123,
    // centred on 117, half the width.
    p.drawLine(QPointF(40, oy), QPointF(106, oy));
    p.drawLine(QPointF(128, oy), QPointF(194, oy));
    p.setPen(QPen(QColor(60, 36, 10), 1.0));
    p.setBrush(linear({117, oy - 5}, {117, oy + 5}, {{0.0, QColor(255, 236, 150)}, {1.0, QColor(176, 112, 26)}}));
    p.drawPolygon(QPolygonF({{117, oy - 5}, {123, oy}, {117, oy + 5}, {111, oy}}));
    p.setBrush(gold);
    for (const qreal x : {40.0, 194.0})
        p.drawEllipse(QPointF(x, oy), 1.8, 1.8);

    // Frame.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(10, 8, 8), 1.0));
    p.drawRect(QRectF(0.5, 0.5, w - 1, h - 1));
    p.setPen(QPen(withAlpha(gold, 200), 1.0));
    p.drawRect(QRectF(2.5, 2.5, w - 5, h - 5));
    p.end();
    return image;
}

} // namespace

void writeBanner(const QString &path)
{
    // Quality 90.
    saveJpeg(paintBanner(), path, 90);
}
