// SPDX-License-Identifier: MIT
#include "ui/UpDown.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOption>
#include <QStylePainter>

UpDown::UpDown(QWidget *parent, const QString &objectName, QPoint position, QLineEdit *buddy)
    : QWidget(parent)
    , m_buddy(buddy)
{
    setObjectName(objectName);
    setGeometry(position.x(), position.y(), 16, 21);
    setFocusPolicy(Qt::NoFocus);
    m_buddy->installEventFilter(this);
    // Single-shot: each timeout starts the timer again by hand, so the first wait is the style's
    // threshold and every later one its repeat rate.
    m_repeat.setSingleShot(true);
    connect(&m_repeat, &QTimer::timeout, this, &UpDown::repeatStep);
    // Writes "0" into the buddy without emitting a step, so the owner sees no request at
    // construction.
    setPosition(0);
}

void UpDown::setPosition(int position)
{
    // Only records and shows the position; it never emits, so an owner may call it from its
    // stepRequested slot without looping.
    m_position = position;
    m_buddy->setText(QString::number(position));
}

void UpDown::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    const int half = height() / 2;
    const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
    for (int i = 0; i < 2; ++i) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = halves[i];
        // Upper half is index 0 and sinks for +1, lower half for -1; with nothing pressed both are
        // raised.
        const bool sunken = m_pressedHalf == (i == 0 ? 1 : -1);
        button.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
        painter.drawControl(QStyle::CE_PushButtonBevel, button);
        QStyleOption arrow;
        arrow.initFrom(this);
        arrow.rect = halves[i].adjusted(3, 2, -3, -2);
        painter.drawPrimitive(i == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, arrow);
    }
}

void UpDown::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int upperHeight = height() / 2; // as painted
    // Example: at height 21 the upper half is rows 0–9 and the lower rows 10–20, matching the
    // halves painted in paintEvent.
    m_pressedHalf = event->position().y() < upperHeight ? 1 : -1;
    update();
    Q_EMIT stepRequested(m_pressedHalf);
    // The emit can end with the arrow already released; then no repeat is scheduled.
    if (m_pressedHalf != 0)
        m_repeat.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
}

void UpDown::mouseReleaseEvent(QMouseEvent *)
{
    releaseArrow();
}

void UpDown::repeatStep()
{
    // A step that showed an error box let the button go inside that box:
    // this control never saw the release.
    if (m_pressedHalf == 0 || !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
        releaseArrow();
        return;
    }
    Q_EMIT stepRequested(m_pressedHalf);
    if (m_pressedHalf != 0)
        m_repeat.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
}

void UpDown::releaseArrow()
{
    // Stopping the timer first keeps a pending timeout from asking one more step after the
    // release.
    m_repeat.stop();
    m_pressedHalf = 0;
    update();
}

bool UpDown::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the buddy are looked at; Up and Down are swallowed so the edit never
    // handles them itself.
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Q_EMIT stepRequested(key == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
