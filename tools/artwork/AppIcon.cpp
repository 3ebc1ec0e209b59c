// SPDX-License-Identifier: MIT
#include "AppIcon.h"

#include "Encoding.h"
#include "Painting.h"

#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace {

// The icon is a list of filled and outlined shapes on a 256-unit square. The
// same list is painted into every PNG and written out as the SVG, so the
// scalable icon and the fixed sizes cannot drift apart.
constexpr qreal kUnits = 256.0;

// One painted element in 256-unit coordinates: its outline path, its gradient, and its pen colour
// and width.
struct Shape {
    QPainterPath path;
    QLinearGradient fill;
    QColor outline;
    qreal outlineWidth = 0.0;
};

// Three stops: 35% lighter at from, the plain colour halfway, and darker(150) at to.
QLinearGradient shaded(QPointF from, QPointF to, const QColor &colour)
{
    return linear(from, to, {{0.0, colour.lighter(135)}, {0.5, colour}, {1.0, colour.darker(150)}});
}

const QColor kGold(232, 190, 72);
const QColor kCloth(52, 92, 196);

// Order is paint order: later shapes cover earlier ones, so the tile lies underneath and the stone
// on top of the ring. The tile spans 10 to 246, leaving a 10-unit margin.
std::vector<Shape> iconShapes()
{
    std::vector<Shape> shapes;

    QPainterPath tile;
    tile.addRoundedRect(QRectF(10, 10, 236, 236), 44, 44);
    shapes.push_back(
        {tile,
         linear({0, 10}, {0, 246}, {{0.0, QColor(86, 78, 74)}, {0.5, QColor(58, 52, 50)}, {1.0, QColor(28, 24, 26)}}),
         kGold, 8});

    // A tunic: sleeves out and down, a round neck, a belt.
    QPainterPath tunic;
    // The neck is a curve whose control point at (110, 82) dips between the shoulder points at x
    // 84 and 136.
    tunic.moveTo(44, 62);
    tunic.lineTo(84, 42);
    tunic.quadTo(110, 82, 136, 42);
    tunic.lineTo(176, 62);
    tunic.lineTo(210, 120);
    tunic.lineTo(172, 142);
    tunic.lineTo(158, 114);
    tunic.lineTo(158, 222);
    tunic.lineTo(62, 222);
    tunic.lineTo(62, 114);
    tunic.lineTo(48, 142);
    tunic.lineTo(10, 120);
    tunic.closeSubpath();
    // The gradient runs from x 10 to 210, sleeve tip to sleeve tip.
    shapes.push_back({tunic, shaded({10, 0}, {210, 0}, kCloth), kInk, 10});

    QPainterPath belt;
    belt.addRect(QRectF(62, 162, 96, 22));
    shapes.push_back({belt, shaded({62, 162}, {158, 184}, kGold), kInk, 8});

    // A ring beside the hem, its stone on top.
    const QPointF ringCentre(194, 192);
    QPainterPath ring;
    // With two concentric circles, the path's default odd-even fill leaves the inner one as a
    // hole. The SVG writes fill-rule evenodd, so both outputs show the same hole.
    ring.addEllipse(ringCentre, 44, 44);
    ring.addEllipse(ringCentre, 25, 25);
    shapes.push_back({ring, shaded(ringCentre - QPointF(44, 44), ringCentre + QPointF(44, 44), kGold), kInk, 10});

    // A diamond centred on the ring's x of 194; its lower point at 170 lies over the ring's top
    // edge at 148.
    const QPainterPath stone = closedPath({{194, 122}, {216, 146}, {194, 170}, {172, 146}});
    shapes.push_back({stone, shaded({172, 122}, {216, 170}, QColor(214, 40, 48)), kInk, 8});
    return shapes;
}

void paintShapes(QPainter &p, const std::vector<Shape> &shapes)
{
    for (const Shape &shape : shapes) {
        // Round caps and joins here match the stroke-linejoin and stroke-linecap written into the
        // SVG.
        p.setPen(QPen(shape.outline, shape.outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(shape.fill);
        p.drawPath(shape.path);
    }
}

QString number(qreal value)
{
    // Six significant digits: 44.5 gives "44.5", 236 gives "236", and 1/3 gives "0.333333".
    return QString::number(value, 'g', 6);
}

QString svgColour(const QColor &colour)
{
    // #rrggbb only; any alpha in the colour is dropped.
    return colour.name(QColor::HexRgb);
}

// A cubic is stored as a CurveToElement holding the first control point, followed by two data
// elements for the second control point and the end. The loop reads all three and skips ahead by
// two. Quadratic curves, ellipses and rounded rectangles are all stored as cubics, so they come
// out as C commands.
QString svgPathData(const QPainterPath &path)
{
    QStringList parts;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            parts << QStringLiteral("M%1,%2").arg(number(e.x), number(e.y));
            break;
        case QPainterPath::LineToElement:
            parts << QStringLiteral("L%1,%2").arg(number(e.x), number(e.y));
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            parts << QStringLiteral("C%1,%2 %3,%4 %5,%6")
                         .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x), number(end.y));
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return parts.join(QLatin1Char(' '));
}

QString svgDocument(const std::vector<Shape> &shapes)
{
    QString defs;
    QString body;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Shape &shape = shapes[i];
        // Each shape gets its own gradient, shade0, shade1 and so on. User-space units make the
        // gradient's coordinates the same 256-unit ones as the path's.
        const QString id = QStringLiteral("shade%1").arg(i);
        defs += QStringLiteral("    <linearGradient id=\"%1\" gradientUnits=\"userSpaceOnUse\" x1=\"%2\" y1=\"%3\" "
                               "x2=\"%4\" y2=\"%5\">\n")
                    .arg(id, number(shape.fill.start().x()), number(shape.fill.start().y()),
                         number(shape.fill.finalStop().x()), number(shape.fill.finalStop().y()));
        for (const QGradientStop &stop : shape.fill.stops())
            defs += QStringLiteral("      <stop offset=\"%1\" stop-color=\"%2\"/>\n")
                        .arg(number(stop.first), svgColour(stop.second));
        defs += QStringLiteral("    </linearGradient>\n");
        body += QStringLiteral("  <path fill=\"url(#%1)\" fill-rule=\"evenodd\" stroke=\"%2\" stroke-width=\"%3\" "
                               "stroke-linejoin=\"round\" stroke-linecap=\"round\"\n        d=\"%4\"/>\n")
                    .arg(id, svgColour(shape.outline), number(shape.outlineWidth), svgPathData(shape.path));
    }
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                          "viewBox=\"0 0 256 256\">\n"
                          "  <title>Fitting room</title>\n"
                          "  <defs>\n%1  </defs>\n%2</svg>\n")
        .arg(defs, body);
}

// The painter is scaled by size / 256, so at 16 px the factor is 0.0625 and an 8-unit outline
// becomes half a pixel. The image starts transparent, so the area outside the rounded tile stays
// clear.
QImage paintIcon(const std::vector<Shape> &shapes, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kUnits, size / kUnits);
    paintShapes(p, shapes);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

void writeAppIcon(const QString &dir)
{
    const std::vector<Shape> shapes = iconShapes();
    saveText(svgDocument(shapes), QDir(dir).filePath(QStringLiteral("fitting-room.svg")));
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        savePng(paintIcon(shapes, size), QDir(dir).filePath(QStringLiteral("fitting-room-%1.png").arg(size)));
}
