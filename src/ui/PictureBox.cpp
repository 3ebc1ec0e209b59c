// SPDX-License-Identifier: MIT
#include "ui/PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget *parent, const QString &objectName, QPoint position, QSize size, bool autoSize)
    : QWidget(parent)
    , m_autoSize(autoSize)
{
    setObjectName(objectName);
    setGeometry(QRect(position, size));
}

void PictureBox::setPicture(const QImage &picture)
{
    // The same image (same cacheKey) is skipped unless it is null, so setting a null picture
    // always goes through and repaints as empty.
    if (picture.cacheKey() == m_picture.cacheKey() && !picture.isNull())
        return;
    m_picture = picture;
    // A null picture keeps the current size, even with autoSize on.
    if (m_autoSize && !picture.isNull())
        resize(picture.size());
    update();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_leftPressed = true;
    event->accept();
}

void PictureBox::mouseReleaseEvent(QMouseEvent *event)
{
    const Qt::MouseButton button = event->button();
    if (button == Qt::LeftButton) {
        // It counts as a click only if the left press began on this control and the release lands
        // inside it; dragging out before releasing gives no click.
        const bool click = m_leftPressed && rect().contains(event->position().toPoint());
        m_leftPressed = false;
        if (click)
            Q_EMIT clicked();
    }
    // released follows for every button, after clicked.
    Q_EMIT released(button);
    event->accept();
}
