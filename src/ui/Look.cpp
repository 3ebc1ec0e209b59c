// SPDX-License-Identifier: MIT
#include "Look.h"

#include "PictureBox.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QPalette>
#include <QWidget>

#include <array>

namespace Look {

QFont sansSerif(int pixelHeight, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

QFont valueFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}

QColor infoBackground() { return QApplication::palette().color(QPalette::ToolTipBase); }
QColor buttonFace() { return QApplication::palette().color(QPalette::Button); }

void setBackground(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void useClassicGroupBoxes(QWidget *window)
{
    window->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid palette(mid); border-radius: 0px; margin-top: 6px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 7px; padding: 0px 1px; }"));
}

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

QImage icon(Icon which)
{
    static const std::array<const char *, 14> names = {
        "attack", "defence", "spellpower", "knowledge", "initiative", "morale", "luck",
        "gold", "wood", "ore", "mercury", "sulfur", "crystals", "gems"};
    static std::array<QImage, 14> cache;
    QImage &image = cache[size_t(which)];
    if (image.isNull())
        image = withBottomLeftTransparent(QImage(QStringLiteral(":/icons/%1.bmp").arg(QLatin1String(names[size_t(which)]))));
    return image;
}

QLabel *placeLabel(QLabel *label, const QString &name, QPoint position, const QFont &font)
{
    label->setObjectName(name);
    label->setFont(font);
    label->move(position);
    label->adjustSize();
    return label;
}

QLabel *addLabel(QWidget *parent, const QString &name, const QString &caption, QPoint position, const QFont &font)
{
    return placeLabel(new QLabel(caption, parent), name, position, font);
}

PictureBox *addIcon(QWidget *parent, const QString &name, QPoint position, Icon which)
{
    auto *box = new PictureBox(parent, name, position, QSize(24, 24), true);
    box->setPicture(icon(which));
    return box;
}

void centreOnDesktop(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace Look
