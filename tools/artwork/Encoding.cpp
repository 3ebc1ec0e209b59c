// SPDX-License-Identifier: MIT
#include "Encoding.h"

#include "Report.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace {

// QSaveFile writes to a temporary file and only commit() replaces path. An open failure, a short
// write or a failed commit all report and return false.
bool writeBytes(const QByteArray &data, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        fail(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return true;
}

// Reads back the BMP header fields we promise: bits per pixel and no compression.
bool checkBmpHeader(const QString &path, int expectedBits)
{
    // The first 54 bytes are the 14-byte file header and the 40-byte info header. Offset 28 holds
    // the bit count and offset 30 holds the compression, where 0 means uncompressed.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot reopen %1").arg(path));
        return false;
    }
    const QByteArray head = file.read(54);
    // le assembles a little-endian number from the highest byte down. For example, bytes 0x18 0x00
    // at offset 28 give 24.
    auto le = [&head](int at, int bytes) {
        quint32 v = 0;
        for (int i = bytes - 1; i >= 0; --i)
            v = (v << 8) | quint8(head.at(at + i));
        return v;
    };
    // The size test comes first, and || short-circuits, so le never reads past a truncated header.
    if (head.size() < 54 || !head.startsWith("BM") || le(28, 2) != quint32(expectedBits) || le(30, 4) != 0) {
        fail(QStringLiteral("%1 is not an uncompressed %2-bit BMP").arg(path).arg(expectedBits));
        return false;
    }
    return true;
}

// Turns an RGB picture into a 256-entry palette picture without dithering.
// The key colour gets an entry of its own and only pixels of exactly that
// colour use it, so transparency keyed on it stays where it was painted.
QImage toPalette(const QImage &source, QRgb key)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    // The alpha is forced to opaque on the key and on every pixel below, so colours compare by RGB
    // alone.
    key |= 0xff000000u;

    QHash<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x] | 0xff000000u];
    }
    // The key is kept out of byUse so it cannot take a second palette slot.
    std::vector<std::pair<int, QRgb>> byUse;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.key() != key)
            byUse.emplace_back(it.value(), it.key());
    // Ties in count are broken by colour value, so the palette order does not depend on QHash
    // iteration order.
    std::sort(byUse.begin(), byUse.end(), [](const auto &a, const auto &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });

    // The key is always entry 0, and at most 255 of the most-used other colours follow it.
    QList<QRgb> table{key};
    for (const auto &entry : byUse) {
        if (table.size() == 256)
            break;
        table.append(entry.second);
    }
    // used counts the real entries. The black padding after them is never looked up or matched.
    const qsizetype used = table.size();
    while (table.size() < 256)
        table.append(qRgb(0, 0, 0));

    QHash<QRgb, uchar> lookup;
    for (qsizetype i = 0; i < used; ++i)
        lookup.insert(table[i], uchar(i));
    // The search starts at index 1, so a pixel that is not the key is never mapped onto the key's
    // entry. The distance weights the squared differences 3:4:2. For example, (10,0,0) against
    // black gives 300.
    auto nearest = [&](QRgb c) {
        // When used is 1 every pixel is the key, and the exact lookup handles all of them. In that
        // case nearest is never called, so its starting value of 1 is never returned.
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

} // namespace

bool makeDir(const QString &dir)
{
    if (QDir().mkpath(dir))
        return true;
    fail(QStringLiteral("cannot create directory %1").arg(dir));
    return false;
}

bool saveBmp24(const QImage &image, const QString &path)
{
    // The image is converted to RGB32 before writing, and the written header is then reopened and
    // checked for 24 bits with no compression.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (!rgb.save(path, "BMP")) {
        fail(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    return checkBmpHeader(path, 24);
}

bool saveIconBmp(const QImage &image, QRgb key, const QString &path)
{
    const QImage indexed = toPalette(image, key);
    // Entry 0 matches only pixels that are exactly the key. This check therefore fails whenever
    // painting touched the bottom-left corner, and it stops before any file is written.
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
    // Reading the file back confirms that the saved file, not just the in-memory image, is still
    // paletted and still keyed.
    const QImage back(path);
    if (back.format() != QImage::Format_Indexed8 || back.pixel(0, back.height() - 1) != (key | 0xff000000u)) {
        fail(QStringLiteral("%1 did not read back as a palette picture with its key pixel").arg(path));
        return false;
    }
    return true;
}

bool saveJpeg(const QImage &image, const QString &path, int quality)
{
    // RGB888 stores 3 bytes per pixel in R, G, B order, matching input_components and JCS_RGB.
    // That lets each scanline be handed to libjpeg directly.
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
    // jpeg_set_defaults reads in_color_space, so the colour space must be set before this call.
    // The quality and density settings must come after it, or the defaults would overwrite them.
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

    // jpeg_mem_dest filled buffer with malloc'd memory. The data is copied into the QByteArray
    // before buffer is released with free.
    const QByteArray data(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);

    return writeBytes(data, path);
}

bool savePng(const QImage &image, const QString &path)
{
    // The PNG is encoded into memory first, so a failed encode leaves any existing file untouched.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        fail(QStringLiteral("cannot encode %1").arg(path));
        return false;
    }
    return writeBytes(data, path);
}

bool saveText(const QString &text, const QString &path)
{
    return writeBytes(text.toUtf8(), path);
}
