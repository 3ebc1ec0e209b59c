// SPDX-License-Identifier: MIT
// The small shared pieces of the windows: the transparency of pictures drawn
// by their bottom-left pixel, and the spinner's arrows.
#include "pictures/Pictures.h"
#include "ui/UpDown.h"

#include <QLineEdit>
#include <QStyle>
#include <QTest>

using namespace Qt::StringLiterals;

class TestControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bottomLeftColourBecomesTransparent();
    void heldArrowRepeats();
};

void TestControls::bottomLeftColourBecomesTransparent()
{
    // 3 x 2, bottom-left blue: the two blue pixels go, red and green stay,
    // a blue with another alpha or a near blue stays too.
    const QRgb blue = qRgb(0, 0, 255);
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, blue);
    picture.setPixel(2, 0, qRgb(0, 0, 254));
    picture.setPixel(0, 1, blue);
    picture.setPixel(1, 1, qRgb(0, 255, 0));
    picture.setPixel(2, 1, qRgb(0, 0, 0));

    const QImage out = pictures::withBottomLeftTransparent(picture);
    QCOMPARE(out.size(), QSize(3, 2));
    QVERIFY(out.hasAlphaChannel());
    QCOMPARE(out.pixel(0, 0), qRgb(255, 0, 0));
    QCOMPARE(qAlpha(out.pixel(1, 0)), 0);
    QCOMPARE(out.pixel(2, 0), qRgb(0, 0, 254));
    QCOMPARE(qAlpha(out.pixel(0, 1)), 0);
    QCOMPARE(out.pixel(1, 1), qRgb(0, 255, 0));
    QCOMPARE(out.pixel(2, 1), qRgb(0, 0, 0));
    QVERIFY(pictures::withBottomLeftTransparent(QImage()).isNull());
}

void TestControls::heldArrowRepeats()
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *spinner = new UpDown(&window, u"UpDown1"_s, QPoint(30, 0), edit);
    QList<int> steps;
    connect(spinner, &UpDown::stepRequested, [&](int direction) { steps << direction; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const int delay = spinner->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, spinner);
    const int rate = spinner->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, spinner);

    // A click is one step; nothing follows it.
    QTest::mouseClick(spinner, Qt::LeftButton, {}, QPoint(8, 3));
    QTest::qWait(delay + 2 * rate);
    QCOMPARE(steps, QList<int>{1});

    // Held: one step at once, none before the delay, then more until released.
    steps.clear();
    QTest::mousePress(spinner, Qt::LeftButton, {}, QPoint(8, 18));
    QCOMPARE(steps, QList<int>{-1});
    QTest::qWait(delay / 2);
    QCOMPARE(steps.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(steps.size() >= 3, delay + 10 * rate);
    QTest::mouseRelease(spinner, Qt::LeftButton, {}, QPoint(8, 18));
    const qsizetype held = steps.size();
    QTest::qWait(delay + 2 * rate);
    QCOMPARE(steps.size(), held);
    QCOMPARE(steps, QList<int>(held, -1));
}

QTEST_MAIN(TestControls)
#include "test_controls.moc"
