// SPDX-License-Identifier: MIT
#include "ui/ToolWindow.h"

#include <QAction>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

namespace toolwindow {

namespace {

constexpr char kPlacedProperty[] = "fittingPlacedBeside";

// How much of `a` and `b` overlap, in square pixels.
qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// Where a window of `size` (its frame included) goes beside `main` on `screen`.
QPoint besidePosition(QSize size, const QRect &main, const QRect &screen)
{
    const int top = std::clamp(main.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
    const int rightmost = std::max(screen.left(), screen.right() + 1 - size.width());
    const QPoint candidates[] = {
        {main.right() + 1, top}, // to the right
        {main.left() - size.width(), top}, // to the left
        {rightmost, top}, // against the screen's right edge
        {screen.left(), top}, // against its left edge
    };
    QPoint best = candidates[0];
    qint64 bestCovered = -1;
    for (QPoint candidate : candidates) {
        candidate.setX(std::clamp(candidate.x(), screen.left(), rightmost));
        const qint64 covered = overlap(QRect(candidate, size), main);
        if (bestCovered < 0 || covered < bestCovered) {
            best = candidate;
            bestCovered = covered;
        }
    }
    return best;
}

// A scroll area's own size hint is capped at a few dozen lines; this one
// asks for its whole content, and for its content's whole width at least:
// it scrolls only up and down.
class WholeContentScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override { return widget()->sizeHint() + besideContent(); }
    QSize minimumSizeHint() const override
    {
        return {widget()->minimumSizeHint().width() + besideContent().width(), QScrollArea::minimumSizeHint().height()};
    }

private:
    QSize besideContent() const
    {
        return {verticalScrollBar()->sizeHint().width() + 2 * frameWidth(), 2 * frameWidth()};
    }
};

} // namespace

QScrollArea *scrollable(QWidget *content)
{
    auto *area = new WholeContentScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    content->setAutoFillBackground(false);
    return area;
}

void closeOnEscape(QWidget *window)
{
    auto *close = new QAction(window);
    close->setShortcut(Qt::Key_Escape);
    close->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);
}

void showBeside(QWidget *window, const QWidget *mainWindow)
{
    const bool first = !window->property(kPlacedProperty).toBool();
    // Shown first, so that its layout has given it its size.
    window->show();
    const QScreen *screen = mainWindow ? mainWindow->screen() : nullptr;
    if (first && screen) {
        window->setProperty(kPlacedProperty, true);
        const QRect available = screen->availableGeometry();
        // The frame is known only once the window manager has framed the
        // window; a usual title bar and border stand in until then.
        const QSize frame = window->frameGeometry().size() == window->size()
            ? QSize(8, 32)
            : window->frameGeometry().size() - window->size();
        // As large as its contents ask where the screen has room: the desktop's
        // first size leaves a third of the screen unused.
        window->resize(window->size().expandedTo(window->sizeHint()).boundedTo(available.size() - frame));
        window->move(besidePosition(window->size() + frame, mainWindow->frameGeometry(), available));
    }
    window->raise();
    window->activateWindow();
}

} // namespace toolwindow
