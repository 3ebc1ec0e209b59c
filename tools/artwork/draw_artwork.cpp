// SPDX-License-Identifier: MIT
//
// draw-artwork: paints every bundled picture of the fitting room from scratch.
//
//   draw-artwork REPO_ROOT
//
// Writes, relative to REPO_ROOT:
//   resources/icons/*.bmp     24x24 toolbar/total icons, 8-bit palette BMP; the
//                             bottom-left pixel is the transparency key
//   resources/banner.jpg      234x85 title banner, baseline JPEG
//   data/images/kuklaN.bmp    176x205 paper doll for each of the seven factions
//   data/images/NONE.bmp      50x50 look of an empty slot
//   data/images/<name>.bmp    50x50 picture for every item of data/BASE.dat
//
// Everything is drawn with QPainter; nothing is loaded from outside except the
// item names and kinds, which come from the catalogue database.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <numbers>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "AppIcon.h"
#include "Report.h"

#include <jpeglib.h>

namespace {

// ---------------------------------------------------------------------------
// Small painting helpers

const QColor kInk(42, 31, 24);

QPen ink(qreal width = 1.0, const QColor &colour = kInk)
{
    QPen pen(colour, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

QColor mix(const QColor &a, const QColor &b, float t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

QColor withAlpha(QColor c, int alpha)
{
    c.setAlpha(alpha);
    return c;
}

QLinearGradient linear(QPointF from, QPointF to, std::initializer_list<std::pair<qreal, QColor>> stops)
{
    QLinearGradient g(from, to);
    for (const auto &[at, colour] : stops)
        g.setColorAt(at, colour);
    return g;
}

// Light from the top left, as on every picture here.
QLinearGradient metalGradient(const QRectF &r, const QColor &metal)
{
    return linear(r.topLeft(), r.bottomRight(),
                  {{0.0, metal.lighter(150)}, {0.45, metal}, {1.0, metal.darker(170)}});
}

QRadialGradient gemGradient(QPointF centre, qreal radius, const QColor &gem)
{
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
    path.closeSubpath();
    return path;
}

// Shield with a flat top and a pointed bottom, filling r.
QPainterPath heaterShield(const QRectF &r)
{
    const qreal cx = r.center().x();
    const qreal shoulder = r.top() + r.height() * 0.40;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.quadTo(cx, r.top() + r.height() * 0.06, r.right(), r.top());
    path.lineTo(r.right(), shoulder);
    path.cubicTo(r.right(), r.top() + r.height() * 0.75, cx + r.width() * 0.22, r.bottom() - r.height() * 0.08,
                 cx, r.bottom());
    path.cubicTo(cx - r.width() * 0.22, r.bottom() - r.height() * 0.08, r.left(), r.top() + r.height() * 0.75,
                 r.left(), shoulder);
    path.closeSubpath();
    return path;
}

void sparkle(QPainter &p, QPointF c, qreal r, const QColor &colour, qreal width = 0.9)
{
    p.setPen(ink(width, colour));
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
    p.drawLine(c - QPointF(0, r), c + QPointF(0, r));
}

// ---------------------------------------------------------------------------
// Saving

bool makeDir(const QString &dir)
{
    if (QDir().mkpath(dir))
        return true;
    fail(QStringLiteral("cannot create directory %1").arg(dir));
    return false;
}

// Reads back the BMP header fields we promise: bits per pixel and no compression.
bool checkBmpHeader(const QString &path, int expectedBits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot reopen %1").arg(path));
        return false;
    }
    const QByteArray head = file.read(54);
    auto le = [&head](int at, int bytes) {
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | quint8(head.at(at + i));
        return v;
    };
    if (head.size() < 54 || !head.startsWith("BM") || le(28, 2) != quint32(expectedBits) || le(30, 4) != 0) {
        fail(QStringLiteral("%1 is not an uncompressed %2-bit BMP").arg(path).arg(expectedBits));
        return false;
    }
    return true;
}

bool saveBmp24(const QImage &image, const QString &path)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (!rgb.save(path, "BMP")) {
        fail(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return checkBmpHeader(path, 24);
}

// Turns an RGB picture into a 256-entry palette picture without dithering.
// The key colour gets an entry of its own and only pixels of exactly that
// colour use it, so transparency keyed on it stays where it was painted.
QImage toPalette(const QImage &source, QRgb key)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    key |= 0xff000000u;

    QHash<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    std::vector<std::pair<int, QRgb>> byUse;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.key() != key)
            byUse.emplace_back(it.value(), it.key());
    std::sort(byUse.begin(), byUse.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });

    QList<QRgb> table{key};
    for (const auto &entry : byUse) {
        if (table.size() == 256)
            break;
        table.append(entry.second);
    }
    const qsizetype used = table.size();
    while (table.size() < 256)
        table.append(qRgb(0, 0, 0));

    QHash<QRgb, uchar> lookup;
    for (qsizetype i = 0; i < used; ++i)
        lookup.insert(table[i], uchar(i));
    auto nearest = [&](QRgb c) {
        int best = 1;
        int bestDistance = -1;
        for (qsizetype i = 1; i < used; ++i) {
            const int dr = qRed(c) - qRed(table[i]);
            const int dg = qGreen(c) - qGreen(table[i]);
            const int db = qBlue(c) - qBlue(table[i]);
            const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = int(i);
            }
        }
        return uchar(best);
    };

    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        uchar *line = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = in[x] | 0xff000000u;
            auto found = lookup.constFind(c);
            if (found == lookup.cend())
                found = lookup.insert(c, nearest(c));
            line[x] = found.value();
        }
    }
    return out;
}

bool saveIconBmp(const QImage &image, QRgb key, const QString &path)
{
    const QImage indexed = toPalette(image, key);
    if (indexed.pixel(0, indexed.height() - 1) != (key | 0xff000000u)) {
        fail(QStringLiteral("%1: bottom-left pixel lost the background colour").arg(path));
        return false;
    }
    if (!indexed.save(path, "BMP")) {
        fail(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    if (!checkBmpHeader(path, 8))
        return false;
    const QImage back(path);
    if (back.format() != QImage::Format_Indexed8 || back.pixel(0, back.height() - 1) != (key | 0xff000000u)) {
        fail(QStringLiteral("%1 did not read back as a palette picture with its key pixel").arg(path));
        return false;
    }
    return true;
}

bool saveJpeg(const QImage &image, const QString &path, int quality)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);

    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors); // a broken encoder ends the program, which is fine for a tool
    jpeg_create_compress(&cinfo);

    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);

    cinfo.image_width = JDIMENSION(rgb.width());
    cinfo.image_height = JDIMENSION(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.write_JFIF_header = TRUE;
    cinfo.density_unit = 1; // dots per inch
    cinfo.X_density = 96;
    cinfo.Y_density = 96;

    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);

    const QByteArray data(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        fail(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Icons (24 x 24)

const QColor kIconBack(221, 217, 205);
const QColor kSulfurBack(221, 216, 197);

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
    p.setPen(ink(3.7));
    p.drawLine(from, to);
    p.setPen(ink(2.0, QColor(156, 98, 46)));
    p.drawLine(from, to);
    p.setPen(ink(2.0, QColor(232, 186, 70)));
    p.drawLine(QPointF(12.2, 12.2), QPointF(13.4, 11.0));

    const QPointF c(16.6, 7.6);
    const qreal r = 4.9;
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
    const QTransform mirror(-1, 0, 0, 1, 24, 0);

    p.setBrush(linear({3, 0}, {12, 0}, {{0.0, QColor(255, 251, 232)}, {1.0, QColor(222, 206, 168)}}));
    p.drawPath(leftPage);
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

    paintCloud(p, {4.3, 17.6});
    paintCloud(p, {19.7, 17.6});
}

void paintGoldBar(QPainter &p, QPointF base)
{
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
    paintGoldBar(p, {6.75, 13.6});
    paintGoldBar(p, {1.2, 19.6});
    paintGoldBar(p, {12.3, 19.6});
}

void paintLog(QPainter &p, QPointF end, qreal r)
{
    p.setPen(ink(0.9));
    p.setBrush(linear(end - QPointF(0, r), end + QPointF(0, r),
                      {{0.0, QColor(150, 96, 52)}, {1.0, QColor(86, 52, 24)}}));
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
    p.drawLine(stone[1] + QPointF(0.6, 0.8), stone[2] + QPointF(0, 0.9));
}

void paintOre(QPainter &p)
{
    paintStone(p, QPolygonF({{5, 12.5}, {8.6, 6.2}, {15, 5.2}, {19.6, 9}, {19.2, 14}, {12, 15.5}}), QColor(150, 150, 158));
    paintStone(p, QPolygonF({{1.6, 19}, {3.4, 13.4}, {8.2, 11.3}, {12.2, 14}, {11.6, 20}, {5, 21.2}}), QColor(132, 134, 142));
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
    flask = flask.united(neck);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 222, 240));
    p.drawPath(flask);

    p.save();
    p.setClipPath(flask);
    QPainterPath liquid;
    liquid.moveTo(4, 14.2);
    liquid.cubicTo(8, 12.8, 15, 15.4, 20, 13.6);
    liquid.lineTo(20, 23);
    liquid.lineTo(4, 23);
    liquid.closeSubpath();
    p.setBrush(linear({0, 13}, {0, 22}, {{0.0, QColor(248, 249, 252)}, {0.5, QColor(176, 182, 196)}, {1.0, QColor(92, 98, 114)}}));
    p.drawPath(liquid);
    p.setPen(ink(0.7, QColor(80, 86, 100)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(liquid);
    p.restore();

    p.setPen(ink(1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(flask);
    p.setPen(ink(1.0, QColor(255, 255, 255)));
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
    QRadialGradient g(QPointF(10, 10), 14, QPointF(9, 9));
    g.setColorAt(0.0, QColor(255, 248, 140));
    g.setColorAt(0.5, QColor(240, 206, 40));
    g.setColorAt(1.0, QColor(184, 136, 8));
    p.setPen(ink(1.0));
    p.setBrush(g);
    p.drawPath(heap);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 144, 14));
    for (const QPointF &dot : {QPointF(8, 15), QPointF(14.5, 12), QPointF(17.5, 17.5), QPointF(11, 18.3), QPointF(5.2, 18.6)})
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
    const qreal tip = -length - halfWidth * 1.5;
    p.setPen(Qt::NoPen);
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
    const QPointF t1(9.8, 9.0), t2(14.2, 9.0);
    struct Facet {
        QPolygonF shape;
        QColor colour;
    };
    const Facet facets[] = {
        {QPolygonF({a, b, t1}), QColor(248, 118, 118)},  {QPolygonF({b, c, t2, t1}), QColor(255, 176, 172)},
        {QPolygonF({c, d, t2}), QColor(222, 60, 62)},    {QPolygonF({a, t1, e}), QColor(206, 34, 42)},
        {QPolygonF({t1, t2, e}), QColor(236, 64, 70)},   {QPolygonF({t2, d, e}), QColor(150, 14, 26)},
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

struct IconJob {
    const char *file;
    void (*paint)(QPainter &);
    QColor background;
};

void writeIcons(const QString &dir)
{
    const IconJob jobs[] = {
        {"attack", paintAttack, kIconBack},         {"defence", paintDefence, kIconBack},
        {"spellpower", paintSpellPower, kIconBack}, {"knowledge", paintKnowledge, kIconBack},
        {"initiative", paintInitiative, kIconBack}, {"morale", paintMorale, kIconBack},
        {"luck", paintLuck, kIconBack},             {"gold", paintGold, kIconBack},
        {"wood", paintWood, kIconBack},             {"ore", paintOre, kIconBack},
        {"mercury", paintMercury, kIconBack},       {"sulfur", paintSulfur, kSulfurBack},
        {"crystals", paintCrystals, kIconBack},     {"gems", paintGems, kIconBack},
    };
    for (const IconJob &job : jobs) {
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(job.background);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        job.paint(p);
        p.end();
        saveIconBmp(image, job.background.rgb(), QDir(dir).filePath(QString::fromLatin1(job.file) + QStringLiteral(".bmp")));
    }
}

// ---------------------------------------------------------------------------
// Banner (234 x 85)

// Deterministic pseudo-random numbers, so repainting gives the same files.
struct Dice {
    quint32 state;
    explicit Dice(quint32 seed) : state(seed) {}
    quint32 next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    qreal unit() { return qreal(next() % 10000) / 10000.0; }
};

QFont titleFont(int pixelSize)
{
    const QStringList families = QFontDatabase::families();
    QFont font;
    for (const char *wanted : {"P052", "URW Bookman", "DejaVu Serif"}) {
        if (families.contains(QString::fromLatin1(wanted))) {
            font.setFamily(QString::fromLatin1(wanted));
            break;
        }
    }
    font.setStyleHint(QFont::Serif);
    font.setBold(true);
    font.setPixelSize(pixelSize);
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    return font;
}

QImage paintBanner()
{
    const int w = 234, h = 85;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    p.fillRect(image.rect(), linear({0, 0}, {0, qreal(h)}, {{0.0, QColor(58, 52, 50)}, {1.0, QColor(24, 20, 22)}}));

    // Dressed stone wall behind the title.
    Dice dice(20240611u);
    const qreal rowHeight = 17.0;
    for (int row = 0; row * rowHeight < h; ++row) {
        const qreal y = row * rowHeight;
        const qreal offset = (row % 2) ? -18.0 : 0.0;
        for (qreal x = offset; x < w; x += 36.0) {
            const QRectF block(x + 0.5, y + 0.5, 35.0, rowHeight - 1.0);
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
    const qreal scale = std::min(196.0 / bounds.width(), 46.0 / bounds.height());
    QTransform place;
    place.translate(w / 2.0, 37.0);
    place.scale(scale, scale);
    place.translate(-bounds.center().x(), -bounds.center().y());
    title = place.map(title);
    const QRectF placed = title.boundingRect();

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 170));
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

// ---------------------------------------------------------------------------
// Paper dolls (176 x 205)

constexpr qreal kDollWidth = 176.0;
constexpr qreal kDollHeight = 205.0;

const QTransform kMirror(-1, 0, 0, 1, kDollWidth, 0);

struct DollLook {
    QColor backTop, backBottom;
    QColor skin;
    QColor torso;
    QColor sleeves;
    QColor legs;
    QColor boots;
    QColor trim;
    QColor accent;
};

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
    path.quadTo(88, 201, 53, 194);
    path.closeSubpath();
    return path;
}

void fillBoth(QPainter &p, const QPainterPath &left, const QBrush &brush, qreal outline = 1.3)
{
    p.setPen(ink(outline));
    p.setBrush(brush);
    p.drawPath(left);
    p.drawPath(kMirror.map(left));
}

QLinearGradient clothShade(const QColor &c, qreal x0 = 50, qreal x1 = 126)
{
    return linear({x0, 0}, {x1, 0}, {{0.0, c.lighter(118)}, {0.55, c}, {1.0, c.darker(135)}});
}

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

void paintFace(QPainter &p, const QColor &eyes, bool frown = false)
{
    p.setPen(Qt::NoPen);
    p.setBrush(eyes);
    p.drawEllipse(QPointF(83.6, 30.5), 1.7, 1.4);
    p.drawEllipse(QPointF(92.4, 30.5), 1.7, 1.4);
    p.setPen(ink(1.0, QColor(70, 40, 30)));
    if (frown) {
        p.drawLine(QPointF(80.5, 26.5), QPointF(86, 28.2));
        p.drawLine(QPointF(95.5, 26.5), QPointF(90, 28.2));
    }
    p.drawLine(QPointF(85, 39.5), QPointF(91, 39.5));
}

void paintBelt(QPainter &p, const QColor &belt, const QColor &buckle, qreal y = 114)
{
    p.setPen(ink(1.0));
    p.setBrush(belt);
    p.drawRect(QRectF(66.5, y, 43, 6));
    p.setBrush(buckle);
    p.drawRoundedRect(QRectF(84, y - 1, 8, 8), 1.5, 1.5);
}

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

QPainterPath leftEar(qreal reach)
{
    return closedPath({{77, 27}, {77 - reach, 21}, {77, 35}});
}

void paintKnight(QPainter &p, const DollLook &look)
{
    paintLegs(p, look);
    paintTorso(p, look.torso);
    // tabard
    p.setPen(ink(1.2));
    p.setBrush(clothShade(look.accent, 70, 106));
    p.drawPath(closedPath({{73, 58}, {103, 58}, {106, 148}, {88, 155}, {70, 148}}));
    p.setPen(Qt::NoPen);
    p.setBrush(look.trim);
    p.drawRect(QRectF(85, 68, 6, 44));
    p.drawRect(QRectF(75, 80, 26, 6));
    paintBelt(p, QColor(92, 58, 32), look.trim);
    paintArms(p, look);
    // pauldrons
    fillBoth(p, [] {
        QPainterPath path;
        path.addEllipse(QPointF(62, 63), 10, 8);
        return path;
    }(), metalGradient(QRectF(52, 55, 20, 16), look.torso));
    // great helm with a plume
    p.setPen(ink(1.2));
    p.setBrush(QColor(196, 40, 40));
    QPainterPath plume;
    plume.moveTo(88, 16);
    plume.cubicTo(92, 2, 110, 2, 116, 14);
    plume.cubicTo(108, 9, 98, 11, 92, 18);
    plume.closeSubpath();
    p.drawPath(plume);
    p.setBrush(metalGradient(QRectF(82, 42, 12, 14), look.torso));
    p.drawRect(QRectF(82.5, 42, 11, 14));
    p.setBrush(metalGradient(QRectF(74, 14, 28, 34), look.torso));
    p.drawRoundedRect(QRectF(74.5, 14, 27, 34), 11, 11);
    p.setBrush(QColor(30, 28, 32));
    p.drawRect(QRectF(77, 28, 22, 3.2));
    p.setPen(ink(1.0));
    p.drawLine(QPointF(88, 15), QPointF(88, 47));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.drawEllipse(QPointF(82.5, 36 + i * 3.5), 0.9, 0.9);
        p.drawEllipse(QPointF(93.5, 36 + i * 3.5), 0.9, 0.9);
    }
}

void paintNecromancer(QPainter &p, const DollLook &look)
{
    // high jagged collar behind the head
    p.setPen(ink(1.2));
    p.setBrush(look.accent);
    p.drawPath(closedPath({{66, 62}, {64, 34}, {72, 44}, {74, 24}, {80, 40}, {88, 30}, {96, 40}, {102, 24},
                           {104, 44}, {112, 34}, {110, 62}}));
    paintLegs(p, look);
    p.setPen(ink(1.3));
    p.setBrush(clothShade(look.torso, 53, 123));
    p.drawPath(robePath());
    paintTorso(p, look.torso);
    // trim down the front and along the hem
    p.setPen(ink(2.4, look.trim));
    p.drawLine(QPointF(88, 58), QPointF(88, 197));
    p.drawLine(QPointF(55, 190), QPointF(121, 190));
    paintBelt(p, QColor(40, 32, 44), QColor(226, 222, 206), 110);
    // skull buckle
    p.setPen(ink(0.8));
    p.setBrush(QColor(236, 232, 216));
    p.drawEllipse(QPointF(88, 113), 5, 5.4);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(86, 112.5), 1.3, 1.5);
    p.drawEllipse(QPointF(90, 112.5), 1.3, 1.5);
    paintArms(p, look);
    // hood around a pale face
    p.setPen(ink(1.3));
    p.setBrush(clothShade(look.torso.lighter(120), 70, 106));
    QPainterPath hood;
    hood.moveTo(70, 56);
    hood.cubicTo(66, 30, 74, 8, 88, 6);
    hood.cubicTo(102, 8, 110, 30, 106, 56);
    hood.closeSubpath();
    p.drawPath(hood);
    p.setBrush(QColor(26, 22, 30));
    p.drawEllipse(QPointF(88, 33), 14, 17);
    paintHead(p, look.skin);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 70, 60, 110));
    p.drawEllipse(QPointF(83.6, 30.5), 3.6, 3.2);
    p.drawEllipse(QPointF(92.4, 30.5), 3.6, 3.2);
    paintFace(p, QColor(110, 255, 140), true);
}

void paintStar(QPainter &p, QPointF c, qreal r, const QColor &colour)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const qreal radius = (i % 2) ? r * 0.45 : r;
        star << c + QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    p.setPen(ink(0.6, colour.darker(150)));
    p.setBrush(colour);
    p.drawPolygon(star);
}

void paintMage(QPainter &p, const DollLook &look)
{
    paintLegs(p, look);
    p.setPen(ink(1.3));
    p.setBrush(clothShade(look.torso, 53, 123));
    p.drawPath(robePath());
    paintTorso(p, look.torso);
    p.setPen(ink(2.6, look.trim));
    p.drawLine(QPointF(55, 189), QPointF(121, 189));
    for (const QPointF &c : {QPointF(66, 150), QPointF(104, 168), QPointF(78, 178), QPointF(112, 138),
                             QPointF(70, 80), QPointF(100, 96), QPointF(64, 128)})
        paintStar(p, c, 4.2, look.trim);
    paintBelt(p, look.accent, look.trim, 108);
    paintArms(p, look);
    paintHead(p, look.skin);
    paintFace(p, QColor(40, 60, 120));
    // beard
    p.setPen(ink(1.1));
    p.setBrush(QColor(240, 240, 236));
    QPainterPath beard;
    beard.moveTo(77, 36);
    beard.cubicTo(80, 44, 96, 44, 99, 36);
    beard.cubicTo(100, 52, 94, 70, 88, 76);
    beard.cubicTo(82, 70, 76, 52, 77, 36);
    beard.closeSubpath();
    p.drawPath(beard);
    p.setPen(ink(1.0, QColor(70, 40, 30)));
    p.drawLine(QPointF(85.5, 40), QPointF(90.5, 40));
    // pointed hat
    p.setPen(ink(1.2));
    p.setBrush(clothShade(look.torso, 70, 108));
    QPainterPath cone;
    cone.moveTo(75, 20);
    cone.quadTo(84, 10, 100, 1);
    cone.quadTo(96, 10, 101, 20);
    cone.closeSubpath();
    p.drawPath(cone);
    p.setBrush(clothShade(look.torso.darker(115), 66, 110));
    p.drawEllipse(QPointF(88, 20.5), 21, 4.5);
    p.setBrush(look.trim);
    p.drawRect(QRectF(77, 14.5, 22, 4));
    paintStar(p, {92, 9}, 3.2, look.trim);
}

void paintElf(QPainter &p, const DollLook &look)
{
    // quiver behind the right shoulder
    p.save();
    p.translate(104, 74);
    p.rotate(24);
    p.setPen(ink(1.2));
    p.setBrush(clothShade(QColor(132, 86, 46), -6, 6));
    p.drawRoundedRect(QRectF(-6, -30, 12, 48), 3, 3);
    for (int i = 0; i < 3; ++i) {
        const qreal x = -3.5 + i * 3.5;
        p.setPen(ink(1.0, QColor(90, 60, 30)));
        p.drawLine(QPointF(x, -30), QPointF(x, -40));
        p.setPen(ink(0.8));
        p.setBrush(QColor(236, 236, 228));
        p.drawPolygon(QPolygonF({{x, -44}, {x - 2, -38}, {x, -40}, {x + 2, -38}}));
    }
    p.restore();
    // hair falls behind the shoulders
    p.setPen(ink(1.2));
    p.setBrush(clothShade(QColor(232, 200, 108), 72, 104));
    p.drawPath(longHair(64));

    paintLegs(p, look);
    paintTorso(p, look.torso);
    // tunic skirt with a pointed hem
    p.setPen(ink(1.2));
    p.setBrush(clothShade(look.torso, 62, 114));
    p.drawPath(closedPath({{66, 116}, {110, 116}, {113, 142}, {100, 136}, {88, 146}, {76, 136}, {63, 142}}));
    p.setPen(ink(1.6, look.trim));
    p.drawLine(QPointF(88, 58), QPointF(88, 112));
    paintBelt(p, QColor(110, 72, 40), look.trim);
    // leaf clasp
    p.setPen(ink(0.8));
    p.setBrush(QColor(150, 200, 90));
    p.drawEllipse(QPointF(88, 117), 2.4, 4);
    paintArms(p, look);
    fillBoth(p, leftEar(10), look.skin, 1.1);
    paintHead(p, look.skin);
    paintFace(p, QColor(40, 110, 60));
    // fringe
    p.setPen(ink(1.1));
    p.setBrush(QColor(236, 206, 116));
    QPainterPath fringe;
    fringe.moveTo(75.5, 30);
    fringe.cubicTo(72, 12, 104, 12, 100.5, 30);
    fringe.cubicTo(96, 22, 90, 20, 88, 19);
    fringe.cubicTo(84, 22, 80, 24, 75.5, 30);
    fringe.closeSubpath();
    p.drawPath(fringe);
}

void paintBarbarian(QPainter &p, const DollLook &look)
{
    paintLegs(p, look);
    paintTorso(p, look.skin);
    // muscles
    p.setPen(ink(1.0, look.skin.darker(150)));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(68, 64, 20, 16), 200 * 16, 140 * 16);
    p.drawArc(QRectF(88, 64, 20, 16), 200 * 16, 140 * 16);
    p.drawLine(QPointF(88, 82), QPointF(88, 110));
    for (const qreal y : {90.0, 99.0})
        p.drawLine(QPointF(80, y), QPointF(96, y));
    // strap across the chest
    p.setPen(ink(1.0));
    p.setBrush(QColor(104, 66, 36));
    p.drawPolygon(QPolygonF({{64, 58}, {72, 56}, {110, 112}, {104, 118}}));
    // fur kilt
    p.setBrush(clothShade(QColor(156, 124, 88), 62, 114));
    p.drawPath(closedPath({{65, 112}, {111, 112}, {114, 146}, {108, 140}, {102, 148}, {96, 140}, {89, 149}, {82, 140},
                           {75, 148}, {69, 140}, {62, 146}}));
    paintBelt(p, look.trim, QColor(190, 190, 196), 110);
    paintArms(p, look);
    // leather bracers
    fillBoth(p, closedPath({{48.2, 108}, {59, 108.5}, {57.8, 121}, {47, 120.5}}), QColor(110, 70, 38), 1.0);
    paintHead(p, look.skin);
    paintFace(p, QColor(50, 40, 30), true);
    // beard
    p.setPen(ink(1.0));
    p.setBrush(QColor(112, 64, 30));
    QPainterPath beard;
    beard.moveTo(77, 34);
    beard.cubicTo(79, 42, 97, 42, 99, 34);
    beard.cubicTo(99, 44, 94, 50, 88, 51);
    beard.cubicTo(82, 50, 77, 44, 77, 34);
    beard.closeSubpath();
    p.drawPath(beard);
    // horned helmet
    QPainterPath horn;
    horn.moveTo(77, 24);
    horn.cubicTo(68, 22, 62, 14, 62, 3);
    horn.cubicTo(66, 10, 72, 14, 79, 16);
    horn.closeSubpath();
    fillBoth(p, horn, linear({62, 3}, {78, 22}, {{0.0, QColor(250, 244, 226)}, {1.0, QColor(196, 180, 150)}}), 1.1);
    p.setPen(ink(1.2));
    p.setBrush(metalGradient(QRectF(75, 12, 26, 16), QColor(150, 146, 140)));
    QPainterPath dome;
    dome.moveTo(75, 26);
    dome.cubicTo(75, 9, 101, 9, 101, 26);
    dome.closeSubpath();
    p.drawPath(dome);
    p.setBrush(QColor(120, 80, 40));
    p.drawRect(QRectF(74.5, 23, 27, 4));
}

void paintDarkElf(QPainter &p, const DollLook &look)
{
    p.setPen(ink(1.2));
    p.setBrush(clothShade(QColor(236, 236, 246), 72, 104));
    p.drawPath(longHair(76));
    paintLegs(p, look);
    paintTorso(p, look.torso);
    // laced bodice and a crimson sash
    p.setPen(ink(1.0, look.trim));
    for (int i = 0; i < 5; ++i) {
        const qreal y = 66 + i * 8;
        p.drawLine(QPointF(84, y), QPointF(92, y + 4));
        p.drawLine(QPointF(92, y), QPointF(84, y + 4));
    }
    p.setPen(ink(1.0));
    p.setBrush(look.accent);
    p.drawPath(closedPath({{66, 110}, {110, 110}, {110, 118}, {96, 118}, {100, 140}, {93, 138}, {90, 118}, {66, 118}}));
    paintArms(p, look);
    // spiked shoulder guards
    fillBoth(p, closedPath({{54, 66}, {58, 54}, {62, 60}, {66, 50}, {70, 62}, {68, 68}, {56, 70}}),
             metalGradient(QRectF(54, 50, 16, 20), look.trim), 1.1);
    fillBoth(p, leftEar(14), look.skin, 1.1);
    paintHead(p, look.skin);
    paintFace(p, QColor(220, 30, 40), true);
    p.setPen(ink(1.1));
    p.setBrush(QColor(240, 240, 248));
    QPainterPath fringe;
    fringe.moveTo(75.5, 30);
    fringe.cubicTo(72, 12, 104, 12, 100.5, 30);
    fringe.cubicTo(98, 20, 92, 19, 88, 22);
    fringe.cubicTo(84, 19, 78, 20, 75.5, 30);
    fringe.closeSubpath();
    p.drawPath(fringe);
}

void paintDemon(QPainter &p, const DollLook &look)
{
    // bat wings
    QPainterPath wing;
    wing.moveTo(70, 64);
    wing.cubicTo(54, 40, 34, 30, 14, 34);
    wing.lineTo(22, 52);
    wing.quadTo(26, 56, 18, 68);
    wing.quadTo(30, 68, 34, 78);
    wing.quadTo(40, 76, 44, 90);
    wing.quadTo(56, 80, 68, 90);
    wing.closeSubpath();
    fillBoth(p, wing, linear({14, 34}, {68, 90}, {{0.0, QColor(150, 40, 36)}, {1.0, QColor(86, 18, 18)}}), 1.2);
    p.setPen(ink(1.0, QColor(50, 14, 12)));
    for (const QLineF &rib : {QLineF(68, 66, 22, 52), QLineF(68, 70, 34, 78), QLineF(68, 74, 44, 90)}) {
        p.drawLine(rib);
        p.drawLine(kMirror.map(rib));
    }
    // tail
    QPainterPath tail;
    tail.moveTo(100, 130);
    tail.cubicTo(126, 150, 150, 150, 146, 176);
    p.setPen(ink(5.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tail);
    p.setPen(ink(3.0, look.skin));
    p.drawPath(tail);
    p.setPen(ink(1.0));
    p.setBrush(look.skin);
    p.drawPolygon(QPolygonF({{146, 174}, {152, 184}, {146, 190}, {140, 184}}));

    paintLegs(p, look);
    paintTorso(p, look.skin);
    // harness
    p.setPen(ink(1.0));
    p.setBrush(look.torso);
    p.drawPolygon(QPolygonF({{66, 60}, {73, 57}, {110, 108}, {104, 112}}));
    p.drawPolygon(QPolygonF({{110, 60}, {103, 57}, {66, 108}, {72, 112}}));
    p.setBrush(look.trim);
    p.drawEllipse(QPointF(88, 83.5), 5, 5);
    paintBelt(p, look.torso, look.trim);
    paintArms(p, look);
    fillBoth(p, leftEar(9), look.skin, 1.1);
    paintHead(p, look.skin);
    paintFace(p, QColor(255, 214, 40), true);
    // horns
    QPainterPath horn;
    horn.moveTo(79, 20);
    horn.cubicTo(70, 16, 66, 8, 70, 0.5);
    horn.cubicTo(72, 8, 78, 12, 84, 17);
    horn.closeSubpath();
    fillBoth(p, horn, linear({68, 0}, {84, 20}, {{0.0, QColor(230, 220, 200)}, {1.0, QColor(60, 44, 36)}}), 1.1);
}

struct Faction {
    int number;
    void (*paint)(QPainter &, const DollLook &);
    DollLook look;
};

void writeDolls(const QString &dir)
{
    const QColor steel(172, 178, 190);
    const Faction factions[] = {
        // Knight
        {1, paintKnight,
         {QColor(214, 220, 230), QColor(168, 180, 200), QColor(236, 198, 166), steel, steel, steel.darker(112),
          QColor(112, 116, 128), QColor(232, 190, 72), QColor(40, 70, 164)}},
        // Necromancer
        {2, paintNecromancer,
         {QColor(208, 214, 204), QColor(150, 162, 150), QColor(206, 212, 196), QColor(56, 50, 66),
          QColor(56, 50, 66), QColor(40, 36, 46), QColor(34, 30, 38), QColor(120, 200, 120), QColor(92, 50, 112)}},
        // Mage
        {3, paintMage,
         {QColor(220, 214, 234), QColor(176, 166, 208), QColor(240, 204, 172), QColor(56, 86, 178),
          QColor(56, 86, 178), QColor(48, 60, 110), QColor(70, 50, 36), QColor(232, 196, 84), QColor(150, 40, 60)}},
        // Elf
        {4, paintElf,
         {QColor(216, 230, 204), QColor(166, 192, 150), QColor(242, 212, 182), QColor(62, 136, 66),
          QColor(92, 162, 82), QColor(122, 92, 60), QColor(96, 66, 40), QColor(196, 166, 84), QColor(62, 136, 66)}},
        // Barbarian
        {5, paintBarbarian,
         {QColor(230, 216, 194), QColor(192, 166, 136), QColor(206, 146, 104), QColor(206, 146, 104),
          QColor(206, 146, 104), QColor(118, 84, 56), QColor(150, 122, 92), QColor(92, 60, 34), QColor(170, 40, 30)}},
        // Dark elf
        {6, paintDarkElf,
         {QColor(210, 204, 220), QColor(150, 140, 172), QColor(162, 146, 188), QColor(74, 42, 90),
          QColor(58, 36, 74), QColor(46, 36, 58), QColor(30, 24, 36), QColor(196, 196, 214), QColor(172, 30, 52)}},
        // Demon
        {7, paintDemon,
         {QColor(230, 206, 196), QColor(192, 152, 140), QColor(178, 46, 36), QColor(60, 38, 36), QColor(178, 46, 36),
          QColor(56, 36, 32), QColor(40, 26, 22), QColor(234, 152, 40), QColor(234, 152, 40)}},
    };
    for (const Faction &faction : factions) {
        QImage image(int(kDollWidth), int(kDollHeight), QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        paintDollBackdrop(p, faction.look);
        faction.paint(p, faction.look);
        p.end();
        saveBmp24(image, QDir(dir).filePath(QStringLiteral("kukla%1.bmp").arg(faction.number)));
    }
}

// ---------------------------------------------------------------------------
// Item pictures (50 x 50)

quint32 nameHash(const QString &name)
{
    quint32 h = 2166136261u; // FNV-1a over the UTF-8 bytes: stable between runs and machines
    for (const char byte : name.toUtf8()) {
        h ^= quint8(byte);
        h *= 16777619u;
    }
    // Names often differ only in their last word; stir the bits so that the
    // low ones (used for the hue) differ as much as the high ones.
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

struct ItemLook {
    quint32 hash;
    QColor cloth;
    QColor metal;
    QColor gem;
    QColor leather;
    QColor wood;
    QColor backLight, backDark;
};

ItemLook lookFor(const QString &name)
{
    const quint32 h = nameHash(name);
    ItemLook look;
    look.hash = h;
    const int hue = int(h % 360);
    look.cloth = QColor::fromHsv(hue, 130 + int((h >> 3) % 70), 140 + int((h >> 6) % 60));
    const QColor metals[] = {QColor(226, 184, 72), QColor(200, 206, 218), QColor(192, 124, 62), QColor(122, 124, 140)};
    look.metal = metals[(h >> 18) % 4];
    look.gem = QColor::fromHsv(int((h >> 9) % 360), 200, 235);
    look.leather = QColor::fromHsv(20 + int((h >> 13) % 20), 150, 110 + int((h >> 22) % 40));
    look.wood = QColor(142, 92, 48);
    look.backLight = QColor::fromHsv(hue, 30, 236);
    look.backDark = QColor::fromHsv(hue, 60, 196);

    // A few words say what the thing is made of.
    if (name.contains(QStringLiteral("Кост")))
        look.metal = QColor(232, 222, 192);
    else if (name.contains(QStringLiteral("Сталь")) || name.contains(QStringLiteral("Кольчуг")))
        look.metal = QColor(190, 196, 208);
    else if (name.contains(QStringLiteral("Медн")))
        look.metal = QColor(204, 120, 70);
    if (name.contains(QStringLiteral("преисподн")) || name.contains(QStringLiteral("Пылающ"))
        || name.contains(QStringLiteral("пламен")) || name.contains(QStringLiteral("огня")))
        look.cloth = look.gem = QColor(212, 52, 30);
    else if (name.contains(QStringLiteral("льда")))
        look.gem = QColor(120, 200, 250);
    else if (name.contains(QStringLiteral("тени")) || name.contains(QStringLiteral("некроманта")))
        look.cloth = QColor(72, 56, 96);
    else if (name.contains(QStringLiteral("лесного")) || name.contains(QStringLiteral("Эльф")))
        look.cloth = QColor(70, 140, 70);
    return look;
}

// Draws f with the origin moved to the picture's middle and turned by angle.
template <typename F>
void turned(QPainter &p, qreal angle, F &&f)
{
    p.save();
    p.translate(25, 25);
    p.rotate(angle);
    f();
    p.restore();
}

void drawShaft(QPainter &p, qreal top, qreal bottom, qreal halfWidth, const QColor &colour)
{
    p.setPen(ink(1.1));
    p.setBrush(linear({-halfWidth, 0}, {halfWidth, 0}, {{0.0, colour.lighter(140)}, {1.0, colour.darker(150)}}));
    p.drawRoundedRect(QRectF(-halfWidth, top, 2 * halfWidth, bottom - top), halfWidth, halfWidth);
}

void drawBlade(QPainter &p, qreal tip, qreal base, qreal halfWidth)
{
    p.setPen(ink(1.1));
    p.setBrush(linear({-halfWidth, 0}, {halfWidth, 0},
                      {{0.0, QColor(250, 251, 253)}, {0.5, QColor(196, 202, 214)}, {1.0, QColor(116, 122, 138)}}));
    p.drawPath(closedPath({{-halfWidth, base}, {-halfWidth, tip + halfWidth * 2.2}, {0, tip},
                           {halfWidth, tip + halfWidth * 2.2}, {halfWidth, base}}));
    p.setPen(ink(0.7, QColor(140, 146, 160)));
    p.drawLine(QPointF(0, base - 1), QPointF(0, tip + halfWidth * 2.6));
}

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
    sparkle(p, {38, 8}, 2.4, look.gem.lighter(130), 1.0);
}

void drawBowItem(QPainter &p, const ItemLook &look)
{
    QPainterPath limb;
    limb.moveTo(17, 5);
    limb.cubicTo(36, 12, 36, 38, 17, 45);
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

void drawRing(QPainter &p, const QString &name, const ItemLook &look)
{
    const QRectF band(11, 17, 28, 26);
    QPainterPath ring;
    ring.addEllipse(band);
    ring.addEllipse(band.adjusted(5, 5, -5, -5));
    p.setPen(ink(1.2));
    p.setBrush(metalGradient(band, look.metal));
    p.drawPath(ring);
    p.setPen(ink(0.8, look.metal.lighter(170)));
    p.setBrush(Qt::NoBrush);
    p.drawArc(band.adjusted(2, 2, -2, -2), 120 * 16, 70 * 16);

    p.setPen(ink(1.2));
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
    sparkle(p, {22.5, 9.5}, 1.6, QColor(255, 255, 255), 0.9);
}

void drawHelmet(QPainter &p, const ItemLook &look, bool horned)
{
    if (horned) {
        QPainterPath horn;
        horn.moveTo(12, 24);
        horn.cubicTo(6, 22, 3, 14, 5, 5);
        horn.cubicTo(8, 12, 12, 15, 16, 17);
        horn.closeSubpath();
        const QTransform mirror(-1, 0, 0, 1, 50, 0);
        p.setPen(ink(1.1));
        p.setBrush(linear({5, 5}, {16, 24}, {{0.0, QColor(252, 246, 228)}, {1.0, QColor(180, 160, 128)}}));
        p.drawPath(horn);
        p.drawPath(mirror.map(horn));
    }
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
    p.drawRect(QRectF(17, 30, 16, 12));
    p.setBrush(metalGradient(QRectF(23, 26, 4, 14), look.metal));
    p.drawRect(QRectF(23.2, 26, 3.6, 13));
    p.setBrush(look.metal.darker(125));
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

void drawHeadwear(QPainter &p, const QString &name, const ItemLook &look)
{
    if (name.startsWith(QStringLiteral("Корона"))) {
        p.setPen(ink(1.2));
        p.setBrush(metalGradient(QRectF(8, 12, 34, 28), look.metal));
        p.drawPolygon(QPolygonF({{8, 38}, {8, 17}, {15, 27}, {20, 12}, {25, 25}, {30, 12}, {35, 27}, {42, 17}, {42, 38}}));
        p.setBrush(look.metal.darker(120));
        p.drawRect(QRectF(8, 33, 34, 5));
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
        circlet.addEllipse(QRectF(7, 20, 36, 18));
        circlet.addEllipse(QRectF(10, 22.5, 30, 13));
        p.setPen(ink(1.2));
        p.setBrush(metalGradient(QRectF(7, 20, 36, 18), look.metal));
        p.drawPath(circlet);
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
        mask.addEllipse(QPointF(16.5, 23), 4.6, 2.8);
        mask.addEllipse(QPointF(33.5, 23), 4.6, 2.8);
        mask.setFillRule(Qt::OddEvenFill);
        p.setPen(ink(1.2));
        p.setBrush(clothShade(look.cloth, 6, 44));
        p.drawPath(mask);
        p.setPen(ink(1.4, look.metal));
        p.drawLine(QPointF(6, 19), QPointF(2, 30));
        p.drawLine(QPointF(44, 19), QPointF(48, 30));
    } else {
        drawHelmet(p, look, name.startsWith(QStringLiteral("Рог")));
    }
}

void drawArmour(QPainter &p, const QString &name, const ItemLook &look)
{
    if (name.startsWith(QStringLiteral("Мантия"))) {
        p.setPen(ink(1.2));
        p.setBrush(clothShade(look.cloth, 4, 46));
        p.drawPath(closedPath({{19, 6}, {31, 6}, {40, 11}, {47, 31}, {40, 33}, {36, 22}, {40, 45}, {10, 45}, {14, 22},
                               {10, 33}, {3, 31}, {10, 11}}));
        p.setBrush(look.cloth.darker(150));
        p.drawPolygon(QPolygonF({{19, 6}, {25, 16}, {31, 6}}));
        p.setPen(ink(2.0, look.metal));
        p.drawLine(QPointF(25, 17), QPointF(25, 44));
        p.drawLine(QPointF(11, 43), QPointF(39, 43));
        return;
    }
    const bool leather = name.contains(QStringLiteral("уртка"));
    const bool chain = name.startsWith(QStringLiteral("Кольчуга"));
    const QColor body = leather ? look.leather : look.metal;
    const QPainterPath shape = closedPath({{13, 8}, {19, 6}, {25, 12}, {31, 6}, {37, 8}, {44, 15}, {40, 22}, {38, 24},
                                           {38, 44}, {12, 44}, {12, 24}, {10, 22}, {6, 15}});
    p.setPen(ink(1.2));
    p.setBrush(metalGradient(QRectF(6, 6, 38, 38), body));
    p.drawPath(shape);
    p.save();
    p.setClipPath(shape);
    if (chain) {
        p.setPen(ink(0.6, body.darker(160)));
        p.setBrush(Qt::NoBrush);
        for (int row = 0; row < 14; ++row)
            for (int col = 0; col < 14; ++col)
                p.drawEllipse(QPointF(6 + col * 3.0 + (row % 2) * 1.5, 6 + row * 3.0), 1.3, 1.3);
    } else if (leather) {
        p.setPen(ink(0.9, body.darker(170)));
        p.drawLine(QPointF(25, 13), QPointF(25, 43));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(22.5, 17 + i * 5), QPointF(27.5, 19 + i * 5));
    } else {
        p.setPen(ink(1.0, body.darker(170)));
        p.drawLine(QPointF(25, 13), QPointF(25, 36));
        p.drawArc(QRectF(13, 14, 12, 12), 200 * 16, 130 * 16);
        p.drawArc(QRectF(25, 14, 12, 12), 210 * 16, 130 * 16);
        p.setPen(ink(1.0, body.lighter(160)));
        p.drawLine(QPointF(15, 30), QPointF(15, 38));
    }
    p.restore();
    p.setPen(ink(1.1));
    p.setBrush(look.cloth);
    p.drawRect(QRectF(12, 36, 26, 4.5));
    p.setBrush(metalGradient(QRectF(22, 35, 6, 6), look.metal.lighter(110)));
    p.drawRect(QRectF(22.5, 35.5, 5, 5.5));
}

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

void drawBoots(QPainter &p, const QString &name, const ItemLook &look)
{
    const bool metal = name.contains(QStringLiteral("Сталь")) || name.contains(QStringLiteral("Кост"))
                       || name.contains(QStringLiteral("рыцаря")) || name.contains(QStringLiteral("стража"));
    const QColor body = metal ? look.metal : look.leather;
    // Sandals are low and strapped; everything else is a tall boot.
    const bool sandal = name.startsWith(QStringLiteral("Сандалии"));
    const qreal top = sandal ? 24 : 7;
    const QTransform behind = QTransform::fromTranslate(-6, -2);
    for (const bool back : {true, false}) {
        const QPainterPath boot = back ? behind.map(bootPath(top)) : bootPath(top);
        const QColor c = back ? body.darker(130) : body;
        p.setPen(ink(1.2));
        p.setBrush(metalGradient(QRectF(12, 5, 34, 38), c));
        p.drawPath(boot);
        const QTransform shift = back ? behind : QTransform();
        p.setBrush(QColor(50, 36, 28));
        p.drawRect(shift.mapRect(QRectF(13.5, 41, 32, 3.5)));
        if (sandal) {
            p.setPen(ink(2.0, c.darker(170)));
            for (const QLineF &strap : {QLineF(17, 26, 29, 40), QLineF(30, 28, 19, 40), QLineF(31, 33, 40, 40)})
                p.drawLine(shift.map(strap));
            continue;
        }
        p.setBrush(c.lighter(125));
        p.drawRect(shift.mapRect(QRectF(15.5, 6, 17, 6)));
        if (!back) {
            p.setBrush(look.cloth);
            p.drawRect(QRectF(16, 12, 15, 3));
            p.setBrush(metalGradient(QRectF(21, 11, 5, 5), look.metal));
            p.drawRect(QRectF(21.5, 11.5, 4, 4));
        }
    }
}

void drawNeckPiece(QPainter &p, const QString &name, const ItemLook &look)
{
    QPainterPath chain;
    chain.moveTo(11, 5);
    chain.cubicTo(11, 22, 20, 28, 25, 29);
    chain.cubicTo(30, 28, 39, 22, 39, 5);
    p.setBrush(Qt::NoBrush);
    p.setPen(ink(3.2));
    p.drawPath(chain);
    QPen links = ink(1.8, look.metal.lighter(115));
    links.setDashPattern({1.2, 0.8});
    p.setPen(links);
    p.drawPath(chain);

    p.setPen(ink(1.2));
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
        p.drawRect(QRectF(19, 27.5, 12, 4));
    } else if (name.startsWith(QStringLiteral("Медальон"))) {
        p.setBrush(metalGradient(QRectF(15, 27, 20, 20), look.metal));
        p.drawEllipse(QPointF(25, 37), 9.5, 9.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(ink(0.9, look.metal.darker(170)));
        p.drawEllipse(QPointF(25, 37), 6.5, 6.5);
        paintStar(p, {25, 37}, 4.6, look.gem);
    } else if (name.startsWith(QStringLiteral("Ожерелье"))) {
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

void drawCloak(QPainter &p, const QString &name, const ItemLook &look)
{
    QPainterPath cloak;
    cloak.moveTo(17, 7);
    cloak.lineTo(33, 7);
    cloak.cubicTo(36, 20, 42, 32, 45, 44);
    if (name.startsWith(QStringLiteral("Шкура")) || name.startsWith(QStringLiteral("Волчья"))) {
        for (int i = 1; i <= 8; ++i)
            cloak.lineTo(45 - i * 5.0, (i % 2) ? 40.0 : 45.0);
    } else {
        cloak.quadTo(38, 41, 32, 44);
        cloak.quadTo(25, 41, 18, 44);
        cloak.quadTo(12, 41, 5, 44);
    }
    cloak.cubicTo(8, 32, 14, 20, 17, 7);
    cloak.closeSubpath();

    const bool fur = name.startsWith(QStringLiteral("Шкура")) || name.startsWith(QStringLiteral("Волчья"));
    const QColor colour = fur ? mix(look.leather, QColor(150, 140, 130), 0.4f) : look.cloth;
    p.setPen(ink(1.2));
    p.setBrush(linear({5, 0}, {45, 0},
                      {{0.0, colour.darker(140)}, {0.4, colour.lighter(115)}, {1.0, colour.darker(150)}}));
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

void drawEmblem(QPainter &p, const ItemLook &look, const QRectF &field)
{
    const QPointF c = field.center() - QPointF(0, field.height() * 0.06);
    p.setPen(ink(1.0));
    p.setBrush(metalGradient(field, look.metal));
    switch ((look.hash >> 26) % 4) {
    case 0:
        p.drawRect(QRectF(c.x() - 2.5, field.top() + 3, 5, field.height() * 0.7));
        p.drawRect(QRectF(field.left() + 3, c.y() - 4.5, field.width() - 6, 5));
        break;
    case 1:
        p.drawPolygon(QPolygonF({{field.left() + 2, c.y() + 6}, {c.x(), c.y() - 6}, {field.right() - 2, c.y() + 6},
                                 {field.right() - 2, c.y() + 11}, {c.x(), c.y() - 1}, {field.left() + 2, c.y() + 11}}));
        break;
    case 2:
        p.drawEllipse(c, 6.5, 6.5);
        p.setBrush(gemGradient(c, 4, look.gem));
        p.drawEllipse(c, 3.6, 3.6);
        break;
    default:
        paintStar(p, c, 7.5, look.metal);
        break;
    }
}

void drawShield(QPainter &p, const QString &name, const ItemLook &look)
{
    p.setPen(ink(1.2));
    if (name.startsWith(QStringLiteral("Круглый")) || name.startsWith(QStringLiteral("Деревянный"))) {
        const bool wooden = name.startsWith(QStringLiteral("Деревянный"));
        const QPointF c(25, 25);
        p.setBrush(metalGradient(QRectF(5, 5, 40, 40), wooden ? look.wood : look.metal));
        p.drawEllipse(c, 20, 20);
        p.setBrush(wooden ? look.wood.lighter(115) : look.cloth);
        p.drawEllipse(c, 16.5, 16.5);
        if (wooden) {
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
    const QRectF field = outer.adjusted(3.5, 3.5, -3.5, -5);
    if (name.startsWith(QStringLiteral("Зеркальный"))) {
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
    p.setBrush(clothShade(look.cloth, field.left(), field.right()));
    p.drawPath(heaterShield(field));
    drawEmblem(p, look, field);
}

QImage paintItem(const QString &name, const QString &kind)
{
    const ItemLook look = lookFor(name);
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient back(QPointF(22, 20), 34);
    back.setColorAt(0.0, look.backLight);
    back.setColorAt(1.0, look.backDark);
    p.fillRect(image.rect(), back);

    if (kind == QStringLiteral("Кольцо"))
        drawRing(p, name, look);
    else if (kind == QStringLiteral("Оружие"))
        drawWeapon(p, name, look);
    else if (kind == QStringLiteral("Головной убор"))
        drawHeadwear(p, name, look);
    else if (kind == QStringLiteral("Броня"))
        drawArmour(p, name, look);
    else if (kind == QStringLiteral("Обувь"))
        drawBoots(p, name, look);
    else if (kind == QStringLiteral("Предмет на шею"))
        drawNeckPiece(p, name, look);
    else if (kind == QStringLiteral("Плащ"))
        drawCloak(p, name, look);
    else if (kind == QStringLiteral("Щит"))
        drawShield(p, name, look);
    else
        fail(QStringLiteral("item \"%1\" has an unknown kind \"%2\"; drawing a blank").arg(name, kind));

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(255, 255, 255, 110));
    p.drawRect(1, 1, 47, 47);
    p.setPen(QColor(64, 54, 44));
    p.drawRect(0, 0, 49, 49);
    p.end();
    return image;
}

QImage paintEmptySlot()
{
    QImage image(50, 50, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), linear({0, 0}, {0, 50}, {{0.0, QColor(176, 168, 150)}, {1.0, QColor(192, 184, 166)}}));
    // sunken bevel
    p.setPen(QColor(134, 124, 106));
    p.drawLine(1, 1, 48, 1);
    p.drawLine(1, 1, 1, 48);
    p.setPen(QColor(150, 141, 124));
    p.drawLine(2, 2, 47, 2);
    p.drawLine(2, 2, 2, 47);
    p.setPen(QColor(214, 207, 190));
    p.drawLine(2, 48, 48, 48);
    p.drawLine(48, 2, 48, 48);
    p.setPen(QColor(74, 64, 52));
    p.drawRect(0, 0, 49, 49);
    p.end();
    return image;
}

struct CatalogueItem {
    QString name;
    QString kind;
};

std::vector<CatalogueItem> readCatalogue(const QString &path)
{
    std::vector<CatalogueItem> items;
    if (!QFileInfo::exists(path)) {
        fail(QStringLiteral("%1 does not exist; run tools/make-catalogue.sh first").arg(path));
        return items;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        fail(QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_close(db);
        return items;
    }
    sqlite3_stmt *query = nullptr;
    const char *sql = "SELECT \"Название\", \"Тип\" FROM \"TABLE1\" ORDER BY rowid";
    if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) != SQLITE_OK) {
        fail(QStringLiteral("cannot read items from %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_close(db);
        return items;
    }
    int status;
    while ((status = sqlite3_step(query)) == SQLITE_ROW) {
        auto text = [query](int column) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, column)),
                                     sqlite3_column_bytes(query, column));
        };
        items.push_back({text(0), text(1)});
    }
    if (status != SQLITE_DONE)
        fail(QStringLiteral("reading %1 stopped: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
    sqlite3_finalize(query);
    sqlite3_close(db);
    return items;
}

int writeItems(const QString &dir, const QString &database)
{
    saveBmp24(paintEmptySlot(), QDir(dir).filePath(QStringLiteral("NONE.bmp")));

    QSet<QString> expected{QStringLiteral("NONE.bmp")};
    for (int i = 1; i <= 7; ++i)
        expected.insert(QStringLiteral("kukla%1.bmp").arg(i));

    int written = 0;
    for (const CatalogueItem &item : readCatalogue(database)) {
        if (item.name == QStringLiteral("NONE"))
            continue;
        if (item.name.isEmpty() || item.name.contains(QLatin1Char('/')) || item.name.contains(QLatin1Char('\\'))
            || item.name.startsWith(QLatin1Char('.'))) {
            fail(QStringLiteral("item name \"%1\" cannot be a file name; skipped").arg(item.name));
            continue;
        }
        const QString file = item.name + QStringLiteral(".bmp");
        expected.insert(file);
        if (saveBmp24(paintItem(item.name, item.kind), QDir(dir).filePath(file)))
            ++written;
    }

    const QStringList present = QDir(dir).entryList({QStringLiteral("*.bmp")}, QDir::Files);
    for (const QString &file : present)
        if (!expected.contains(file))
            std::fprintf(stderr, "draw-artwork: note: %s is not an item of the catalogue\n",
                         qPrintable(QDir(dir).filePath(file)));
    return written;
}

} // namespace

int main(int argc, char *argv[])
{
    // Painting text needs a platform plugin; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: draw-artwork REPO_ROOT\n");
        return 2;
    }
    const QDir root(args.at(1));
    if (!root.exists()) {
        std::fprintf(stderr, "draw-artwork: %s does not exist\n", qPrintable(args.at(1)));
        return 2;
    }

    const QString icons = root.filePath(QStringLiteral("resources/icons"));
    const QString images = root.filePath(QStringLiteral("data/images"));
    const QString appIcon = root.filePath(QStringLiteral("resources/app-icon"));
    if (!makeDir(icons) || !makeDir(images) || !makeDir(appIcon))
        return 1;

    writeIcons(icons);
    saveJpeg(paintBanner(), root.filePath(QStringLiteral("resources/banner.jpg")), 90);
    writeDolls(images);
    const int items = writeItems(images, root.filePath(QStringLiteral("data/BASE.dat")));
    writeAppIcon(appIcon);

    if (failureCount() > 0) {
        std::fprintf(stderr, "draw-artwork: %d problem(s)\n", failureCount());
        return 1;
    }
    std::printf("draw-artwork: 14 icons, banner, 7 paper dolls, empty slot, %d item pictures and the application icon written under %s\n",
                items, qPrintable(root.absolutePath()));
    return 0;
}
