// SPDX-License-Identifier: MIT
#include "ui/Look.h"

#include "pictures/Pictures.h"
#include "ui/PictureBox.h"

#include "evaluation/Vocabulary.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QPalette>
#include <QWidget>

namespace look {

// Families are tried in order, so the first one installed is used and the later two cover its
// absence; the size is set in pixels rather than points, so the text keeps the same pixel height
// at any screen density.
QFont sansSerif(int pixelHeight, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixelHeight);
    f.setBold(bold);
    return f;
}

// Uses the same fallback order as sansSerif, fixed at 16 px bold; each call builds a new font, so
// a caller can change its copy without affecting others.
QFont valueFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}

// Read from the application palette at each call, so it follows whatever palette is in force when
// it is called.
QColor infoBackground()
{
    return QApplication::palette().color(QPalette::ToolTipBase);
}
QColor buttonFace()
{
    return QApplication::palette().color(QPalette::Button);
}

// The palette is copied, changed in its Window role only and set back, so the other roles keep
// their values; without setAutoFillBackground the Window colour would not be painted behind the
// widget.
void setBackground(QWidget *w, const QColor &colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

namespace {

class ClassicGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    // Replaces QGroupBox's own painting entirely. The frame starts kFrameTop pixels down, so its
    // top line crosses the caption band, and the caption rectangle is filled with the window
    // colour first to blank the line under the text. Example: a 145 by 41 box draws its frame from
    // (0, 6) with a size of 144 by 34.
    void paintEvent(QPaintEvent *) override
    {
        constexpr int kFrameTop = 6;
        constexpr int kCaptionLeft = 7;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(QRect(0, kFrameTop, width() - 1, height() - kFrameTop - 1));
        const QFontMetrics metrics(font());
        // The band is two pixels wider than the text, and the text is drawn one pixel in from its
        // left, which leaves a one-pixel gap of window colour on each side of the caption.
        const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(title()) + 2, metrics.height());
        painter.fillRect(caption, palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(caption.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
    }
};

} // namespace

// The box is owned by the parent through Qt's object tree and placed by absolute geometry, not by
// a layout.
QGroupBox *addClassicGroupBox(QWidget *parent, const QString &name, const QString &caption, QRect geometry)
{
    auto *group = new ClassicGroupBox(caption, parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    return group;
}

QColor betterColour()
{
    return {0, 128, 0};
}

QColor worseColour()
{
    return {192, 0, 0};
}

// Any verdict other than Better or Worse gives no colour, so callers keep their default text
// colour.
std::optional<QColor> verdictColour(comparison::Verdict verdict)
{
    using comparison::Verdict;
    return verdict == Verdict::Better ? std::optional(betterColour())
        : verdict == Verdict::Worse   ? std::optional(worseColour())
                                      : std::nullopt;
}

// Icon values form one index over two tables: below vocab::kParameterCount they pick a parameter
// column, and from there on a resource column at the index minus that count. Example: if the count
// were 7, index 9 would give resource column 2.
QString iconName(Icon which)
{
    const int index = int(which);
    return vocab::shown(index < vocab::kParameterCount
                            ? vocab::kParameterColumns[size_t(index)]
                            : vocab::kResourceColumns[size_t(index - vocab::kParameterCount)]);
}

QLabel *placeLabel(QLabel *label, const QString &name, QPoint position, const QFont &font)
{
    label->setObjectName(name);
    label->setFont(font);
    label->move(position);
    // The size is fitted after both the font and the text are set, so it matches the caption as
    // drawn in that font.
    label->adjustSize();
    return label;
}

QLabel *addLabel(QWidget *parent, const QString &name, const QString &caption, QPoint position, const QFont &font)
{
    return placeLabel(new QLabel(caption, parent), name, position, font);
}

PictureBox *addIcon(QWidget *parent, const QString &name, QPoint position, Icon which)
{
    // The picture and the tooltip both come from the same Icon value, through pictures::icon and
    // iconName.
    auto *box = new PictureBox(parent, name, position, QSize(24, 24), true);
    box->setPicture(pictures::icon(which));
    box->setToolTip(iconName(which));
    return box;
}

// The text is laid out word-wrapped at the label's content width with a practically unbounded
// height (1 << 20 pixels), so the measured rectangle gives the full height the text needs. The
// label counts as cut when that height, or the width of a word too long to break, exceeds the
// room.
bool isCut(const QLabel *label)
{
    const QRect room = label->contentsRect();
    const QRect needed = label->fontMetrics().boundingRect(QRect(room.topLeft(), QSize(room.width(), 1 << 20)),
                                                           Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                                           label->text());
    return needed.width() > room.width() || needed.height() > room.height();
}

// Uses the primary screen's available area, which leaves out taskbars and docks; with no primary
// screen the window stays where it is. Subtracting the window's own centre puts its middle, not
// its corner, on the screen's middle.
void centreOnDesktop(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace look
