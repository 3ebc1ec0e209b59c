// SPDX-License-Identifier: MIT
#pragma once

#include <QTimer>
#include <QWidget>

class QLineEdit;

// A spinner of two arrow buttons attached to a read-only edit that shows its
// position. It does not move itself: a press asks for a step, and the owner
// sets the position it decides on. An arrow held down asks again and again,
// after the style's spin-box delay; the edit's arrow keys ask too.
class UpDown : public QWidget {
    Q_OBJECT
public:
    UpDown(QWidget *parent, const QString &objectName, QPoint position, QLineEdit *buddy);

    void setPosition(int position);
    int position() const { return m_position; }

Q_SIGNALS:
    // +1 for up, -1 for down.
    void stepRequested(int direction);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void repeatStep();
    void releaseArrow();

    QLineEdit *m_buddy;
    int m_position = 0;
    int m_pressedHalf = 0; // +1 upper, -1 lower, 0 none
    QTimer m_repeat;
};
