// SPDX-License-Identifier: MIT
#include "pictures/Pictures.h"

#include <QString>

#include <array>

namespace pictures {

QImage withBottomLeftTransparent(const QImage &image)
{
    if (image.isNull())
        return image;
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = out.pixel(0, out.height() - 1);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if (line[x] == key)
                line[x] = 0;
    }
    return out;
}

QImage icon(vocab::Icon which)
{
    // All made at the first call, which the language guards: the web server's
    // threads may ask for icons at the same time.
    static const std::array<QImage, vocab::kIconNames.size()> icons = [] {
        std::array<QImage, vocab::kIconNames.size()> made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = withBottomLeftTransparent(
                QImage(QStringLiteral(":/icons/%1.bmp").arg(QLatin1String(vocab::kIconNames[i]))));
        return made;
    }();
    return icons[size_t(which)];
}

} // namespace pictures
