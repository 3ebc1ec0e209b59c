// SPDX-License-Identifier: MIT
#include "catalogue/AppError.h"
#include "ui/ErrorBox.h"
#include "ui/JpegBanner.h"
#include "ui/PictureBox.h"
#include "ui/AboutDialog.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Gives an empty array if the resource cannot be read. corruptJpegIsAnError_data checks that it is
// not empty.
QByteArray bannerBytes()
{
    QFile file(u":/banner.jpg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The banner with the frame header claiming another size.
QByteArray withClaimedSize(quint16 width, quint16 height)
{
    // Finds the first FF C0 frame header. After those two marker bytes come a two-byte length and
    // a one-byte precision, so the height sits at offset 5 and the width at offset 7, both
    // big-endian. If no such header is found, the result is empty.
    QByteArray bytes = bannerBytes();
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    if (frame < 0)
        return {};
    qToBigEndian<quint16>(height, bytes.data() + frame + 5);
    qToBigEndian<quint16>(width, bytes.data() + frame + 7);
    return bytes;
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void window_data();
    void window();
    void creditPutsTheNameOnItsOwnLine();
    void closing_data();
    void closing();
    void escapeLeavesItOpen();
    void links();
    void banner();
    void corruptJpegIsAnError_data();
    void corruptJpegIsAnError();

private:
    // Shows the window modally and runs `inside` once it is up; a guard ends
    // the display if `inside` left it open. Gives the modal result.
    int runAbout(const std::function<void()> &inside);
    // Looks the button up by its object name each time it is needed.
    QPushButton *button() const { return m_form->findChild<QPushButton *>(u"BitBtn1"_s); }

    // Built once in initTestCase and shared by every test, so the window's state carries over
    // between tests.
    std::unique_ptr<AboutDialog> m_form;
    // Collects the addresses the dialog asks to open instead of launching them.
    QList<QUrl> m_opened;
    QStringList m_errors;
};

void TestAbout::initTestCase()
{
    // Error-box texts are collected rather than shown, so any error raised while building the
    // dialog fails this check instead of blocking on a box.
    errorbox::setInterceptor([this](const QString &text) { m_errors << text; });
    AboutDialog::setUrlOpener([this](const QUrl &url) { m_opened << url; });
    m_form = std::make_unique<AboutDialog>();
    QVERIFY2(m_errors.isEmpty(), qPrintable(m_errors.join(u'\n')));
}

void TestAbout::cleanupTestCase()
{
    // The form is destroyed while both hooks are still installed, and only then are they cleared.
    m_form.reset();
    AboutDialog::setUrlOpener({});
    errorbox::setInterceptor({});
}

int TestAbout::runAbout(const std::function<void()> &inside)
{
    // A zero-delay timer fires only once exec() is running its event loop, so `inside` runs
    // against the visible modal window.
    QTimer::singleShot(0, m_form.get(), inside);
    QTimer guard;
    guard.setSingleShot(true);
    // After ten seconds the guard ends the dialog with -1, which cannot be mistaken for the 8 that
    // the tests expect from the button.
    connect(&guard, &QTimer::timeout, m_form.get(), [this] { m_form->done(-1); });
    guard.start(10000);
    return m_form->exec();
}

void TestAbout::window_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");

    QTest::addRow("version") << u"Label2"_s << u"Версия 0.6"_s;
    QTest::addRow("e-mail heading, as it always was") << u"Label4"_s << u"Электронаая почта:"_s;
    QTest::addRow("rights") << u"Label1"_s
                            << u"Все права на использованный контент принадлежат разработчикам игры         Varnhold"_s;
}

void TestAbout::window()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    // Each data row checks one label. The title, size, flags and button checks that follow are the
    // same for every row.
    QCOMPARE(m_form->findChild<QLabel *>(control)->text(), text);

    QCOMPARE(m_form->windowTitle(), u"О программе"_s);
    QCOMPARE(m_form->size(), QSize(231, 344));
    const Qt::WindowFlags flags = m_form->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    // The button shows two spaces with an icon and is not the default button.
    QCOMPARE(button()->text(), u"  "_s);
    QVERIFY(!button()->icon().isNull());
    QVERIFY(!button()->isDefault());
}

void TestAbout::creditPutsTheNameOnItsOwnLine()
{
    QLabel *label = m_form->findChild<QLabel *>(u"Label3"_s);
    // The heading has ten spaces on each side.
    const QString heading = QString(10, u' ') + u"Автор программы:"_s + QString(10, u' ');
    QVERIFY(label->text().startsWith(heading));
    QVERIFY(label->text().size() > heading.size());

    // The first line ends with the heading; the whole name is on the second.
    QImage image(label->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label->render(&image, {}, {}, QWidget::DrawChildren);
    const QFontMetrics metrics(label->font());
    const int headingEnd = metrics.horizontalAdvance(heading.trimmed()) + metrics.horizontalAdvance(QString(10, u' '));
    int rightmostInk = -1;
    for (int y = 0; y < metrics.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                rightmostInk = qMax(rightmostInk, x);
    QVERIFY(rightmostInk > 0);
    QVERIFY2(rightmostInk <= headingEnd + 2, qPrintable(u"%1 > %2"_s.arg(rightmostInk).arg(headingEnd)));
}

void TestAbout::closing_data()
{
    // A key value of 0 stands for a mouse click on the button.
    QTest::addColumn<int>("key"); // 0: a mouse click

    QTest::addRow("Enter") << int(Qt::Key_Return);
    QTest::addRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::addRow("Space") << int(Qt::Key_Space);
    QTest::addRow("click") << 0;
}

void TestAbout::closing()
{
    QFETCH(int, key);
    QString focusAtOpen;
    const int result = runAbout([&] {
        QWidget *focus = m_form->focusWidget();
        focusAtOpen = focus ? focus->objectName() : QString();
        if (key == 0)
            QTest::mouseClick(button(), Qt::LeftButton);
        else if (focus)
            QTest::keyClick(focus, Qt::Key(key));
    });
    // Focus must start on the button, and every way of closing must give the result 8 and hide the
    // window.
    QCOMPARE(focusAtOpen, u"BitBtn1"_s);
    QCOMPARE(result, 8);
    QVERIFY(!m_form->isVisible());
}

void TestAbout::escapeLeavesItOpen()
{
    bool openAfterEscape = false;
    const int result = runAbout([&] {
        // Escape is sent to the focused widget and to the form, then close() is called; after all
        // three the window must still be open. The final click ends exec() so that the test can
        // return.
        QTest::keyClick(m_form->focusWidget(), Qt::Key_Escape);
        QTest::keyClick(m_form.get(), Qt::Key_Escape);
        m_form->close();
        QCoreApplication::processEvents();
        openAfterEscape = m_form->isVisible();
        button()->click();
    });
    QVERIFY(openAfterEscape);
    QCOMPARE(result, 8);
}

void TestAbout::links()
{
    // Cleared because m_opened keeps collecting across the tests that share the form.
    m_opened.clear();
    bool openAfterClicks = false;
    QLabel *email = m_form->findChild<QLabel *>(u"Label6"_s);
    QLabel *site = m_form->findChild<QLabel *>(u"Label7"_s);
    runAbout([&] {
        // Clicking the e-mail label twice must record the address twice, once for each click.
        QTest::mouseClick(email, Qt::LeftButton);
        QTest::mouseClick(email, Qt::LeftButton);
        QTest::mouseClick(site, Qt::LeftButton);
        openAfterClicks = m_form->isVisible();
        button()->click();
    });
    QVERIFY(openAfterClicks);
    // The e-mail label shows the address itself, the site label the host
    // alone; the clicks add the scheme, and a trailing slash for the site.
    QVERIFY(email->text().contains(u'@'));
    QVERIFY(!site->text().isEmpty() && !site->text().contains(u':') && !site->text().contains(u'/'));
    const QUrl mail(u"mailto:"_s + email->text());
    QCOMPARE(m_opened, QList<QUrl>({mail, mail, QUrl(u"https://"_s + site->text() + u"/"_s)}));
    QCOMPARE(email->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(email->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(site->font().underline());
}

void TestAbout::banner()
{
    const QImage image = jpegbanner::decode(bannerBytes());
    QCOMPARE(image.size(), QSize(234, 85));
    // The same pixels as an independent decoder gives, allowing for rounding.
    const QImage reference = QImage::fromData(bannerBytes(), "JPG").convertToFormat(QImage::Format_RGB888);
    if (!reference.isNull()) {
        QCOMPARE(reference.size(), image.size());
        int worst = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor a = image.pixelColor(x, y), b = reference.pixelColor(x, y);
                worst = qMax(worst, qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()));
            }
        QVERIFY2(worst <= 6, qPrintable(QString::number(worst)));
    }
    // The window shows it at its own size from the corner, cut by the window's edge.
    const auto *image1 = m_form->findChild<PictureBox *>(u"Image1"_s);
    // The picture is placed at the window's corner at its natural 234 x 85 size.
    QCOMPARE(image1->geometry(), QRect(0, 0, 234, 85));
    QCOMPARE(image1->picture(), image);
}

void TestAbout::corruptJpegIsAnError_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray banner = bannerBytes();
    QVERIFY(!banner.isEmpty());
    // The cases cover empty and foreign input, several truncations of the real banner, and frame
    // headers patched to claim sizes that are impossible or above kMaxSide.
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("garbage") << QByteArray("not a jpeg at all, just some text");
    QTest::addRow("start marker only") << QByteArray("\xFF\xD8");
    QTest::addRow("cut in the header") << banner.left(40);
    QTest::addRow("cut in the picture data") << banner.left(banner.size() / 2);
    QTest::addRow("end marker missing") << banner.left(banner.size() - 2);
    QTest::addRow("absurd size") << withClaimedSize(60000, 60000);
    QTest::addRow("wider than allowed") << withClaimedSize(jpegbanner::kMaxSide + 1, 85);
}

void TestAbout::corruptJpegIsAnError()
{
    QFETCH(QByteArray, bytes);
    // A successful decode fails the test and reports the size it got. An AppError must carry the
    // expected message prefix.
    try {
        const QImage image = jpegbanner::decode(bytes);
        QFAIL(qPrintable(u"decoded to %1 x %2"_s.arg(image.width()).arg(image.height())));
    } catch (const AppError &e) {
        QVERIFY(e.message().startsWith(u"JPEG image is not valid"_s));
    }
}

// QTEST_MAIN supplies main(), which creates the application object and runs every slot.
QTEST_MAIN(TestAbout)
#include "test_about.moc"
