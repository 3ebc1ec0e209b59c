// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QWidget>

// A picture control: draws its picture at its own size from the top-left
// corner. It may take the size of its picture; a click is a left press and
// release over the control, reported before the release itself.
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent, const QString &objectName, QPoint position, QSize size, bool autoSize = false);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }

Q_SIGNALS:
    void clicked();
    void released(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    bool m_autoSize;
    bool m_leftPressed = false;
};
