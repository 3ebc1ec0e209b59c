// SPDX-License-Identifier: MIT
#include "CatalogueFixture.h"
#include "ui/ErrorBox.h"
#include "pictures/Pictures.h"
#include "ui/Look.h"
#include "evaluation/OutfitSession.h"
#include "ui/ItemChooserDialog.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kStrong = u"Кольцо силы"_s; // picture, gold and ore, details with signs
const QString kBare = u"Кольцо без картинки"_s; // no picture file
const QString kBroken = u"Кольцо битое"_s; // a picture file that is no bitmap
const QString kGaps = u"Кольцо скидок"_s; // wood, a negative ore, gems
const QString kLarge = u"Кольцо большое"_s; // a 60 x 60 picture
const QString kEmptyCell = u"Кольцо пустое"_s; // defence column empty
const QColor kPictureColour(200, 30, 40);
const QColor kUnpainted(255, 0, 255);

// The painted row lies at L = 0, T = 100 in a taller image, so drawing outside it shows.
constexpr int kTop = 100;
const QRect kRow(0, kTop, 361, 50);

// The icon as it must appear over the row's background.
QImage iconOver(look::Icon icon, const QColor &background)
{
    QImage expected(24, 24, QImage::Format_RGB32);
    expected.fill(background);
    QPainter(&expected).drawImage(0, 0, pictures::icon(icon));
    return expected;
}

QImage region(const QImage &image, QRect r)
{
    return image.copy(r).convertToFormat(QImage::Format_RGB32);
}

bool allPixels(const QImage &image, QRect r, const QColor &colour)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y) != colour)
                return false;
    return true;
}

// The leftmost column in the band that holds anything but the background.
int firstInk(const QImage &image, int fromX, int top, int height, const QColor &background)
{
    for (int x = fromX; x < image.width(); ++x)
        for (int y = top; y < top + height; ++y)
            if (image.pixelColor(x, y) != background)
                return x;
    return -1;
}

bool containsColour(const QImage &image, QRect r, const QColor &colour)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

int distance(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

// Text is smoothed at its edges; its strokes come close to the pen's colour.
bool hasInkOf(const QImage &image, QRect r, const QColor &ink)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (distance(image.pixelColor(x, y), ink) < 90)
                return true;
    return false;
}

} // namespace

class TestItemChooser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void window();
    void closing_data();
    void closing();
    void detailsPanel();
    void detailsAfterAnError();
    void rowDrawing_data();
    void rowDrawing();
    void largePictureIsCutAtTheRow();
    void rowsReadTheirPictureAgain();
    void listShowsFiveRows();

private:
    // Opens the chooser on the entries and runs `inside` once it is shown. A
    // guard closes it if `inside` left it open, so a fault cannot hang the test.
    ItemChoice runChooser(const QStringList &entries, const std::function<void()> &inside);
    QListWidget *list() const { return m_form->findChild<QListWidget *>(u"ListBox1"_s); }
    QString caption(const QString &name) const { return m_form->findChild<QLabel *>(name)->text(); }
    void clickRow(int row);
    QImage paintRow(int row, bool selected);

    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<OutfitSession> m_session;
    std::unique_ptr<ItemChooserDialog> m_form;
    QStringList m_errors;
    QStringList m_entries;
};

void TestItemChooser::initTestCase()
{
    m_fixture = std::make_unique<CatalogueFixture>();
    CatalogueFixture &fx = *m_fixture;
    fx.addBasics();
    CatalogueFixture::Item strong;
    strong.name = kStrong;
    strong.price = {350, 0, 5, 0, 0, 0, 0};
    strong.params = {5, -2, 0, 0, 0, 1, 0};
    strong.level = 3;
    strong.ammo = 4;
    strong.durability = 20;
    strong.extra = u"Огонь"_s;
    fx.addItem(strong);
    fx.writePicture(kStrong, QSize(50, 50), kPictureColour);
    CatalogueFixture::Item bare = strong;
    bare.name = kBare;
    bare.params = {1, 1, 1, 0, -3, 0, 0};
    bare.level = 2;
    bare.picture = false;
    fx.addItem(bare);
    CatalogueFixture::Item broken = bare;
    broken.name = kBroken;
    fx.addItem(broken);
    QFile file(fx.path(u"images/"_s + kBroken + u".bmp"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a bmp");
    file.close();
    CatalogueFixture::Item gaps = bare;
    gaps.name = kGaps;
    gaps.price = {0, 12, -5, 0, 0, 0, 7};
    fx.addItem(gaps);
    CatalogueFixture::Item large = strong;
    large.name = kLarge;
    fx.addItem(large);
    fx.writePicture(kLarge, QSize(60, 60), kPictureColour);
    CatalogueFixture::Item empty = bare;
    empty.name = kEmptyCell;
    empty.params = {7, 0, 0, 0, 0, 0, 0};
    empty.level = 9;
    fx.addItem(empty);
    fx.exec(u"UPDATE TABLE1 SET \"Защита\" = NULL WHERE \"Название\" = '%1'"_s.arg(kEmptyCell));
    m_entries = {kStrong, kBare, kBroken, kGaps, kLarge, kEmptyCell};

    // The price icons are compared below; missing ones would compare equal to nothing drawn.
    QVERIFY(!pictures::icon(look::Icon::Gold).isNull());
    errorbox::setInterceptor([this](const QString &text) { m_errors << text; });
    m_session = std::make_unique<OutfitSession>(fx.dir());
    m_session->startUp([this](const QString &message) { m_errors << message; });
    QVERIFY(m_errors.isEmpty());
    m_form = std::make_unique<ItemChooserDialog>(*m_session);
}

void TestItemChooser::init()
{
    m_errors.clear();
}

void TestItemChooser::cleanupTestCase()
{
    m_form.reset();
    errorbox::setInterceptor({});
}

ItemChoice TestItemChooser::runChooser(const QStringList &entries, const std::function<void()> &inside)
{
    QTimer::singleShot(0, m_form.get(), inside);
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, m_form.get(), [this] { m_form->done(0); });
    guard.start(10000);
    return m_form->choose(entries);
}

void TestItemChooser::clickRow(int row)
{
    QListWidget *l = list();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

QImage TestItemChooser::paintRow(int row, bool selected)
{
    QImage image(361, 200, QImage::Format_RGB32);
    image.fill(kUnpainted);
    QPainter painter(&image);
    m_form->drawEntry(painter, row, kRow, selected);
    return image;
}

void TestItemChooser::window()
{
    QCOMPARE(m_form->windowTitle(), u"Выбор предмета"_s);
    QCOMPARE(m_form->size(), QSize(366, 524));
    QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(!(flags & (Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    QVERIFY(m_form->findChild<QPushButton *>(u"BitBtn1"_s)->isDefault());

    // Tab order: ListBox1, BitBtn1, BitBtn2, the panel's memo, BitBtn3.
    QStringList chain;
    QWidget *w = list();
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != list());
    QCOMPARE(chain, QStringList({u"ListBox1"_s, u"BitBtn1"_s, u"BitBtn2"_s, u"Memo1"_s, u"BitBtn3"_s}));
}

void TestItemChooser::closing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("selectRow");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("entry");

    QTest::addRow("OK with a selection") << u"BitBtn1"_s << 1 << int(ItemChoice::Ok) << kBare;
    QTest::addRow("OK without a selection") << u"BitBtn1"_s << -1 << int(ItemChoice::Ok) << QString();
    QTest::addRow("Enter presses OK") << u"Enter"_s << 2 << int(ItemChoice::Ok) << kBroken;
    QTest::addRow("double-click") << u"double-click"_s << 3 << int(ItemChoice::Ok) << kGaps;
    QTest::addRow("remove with a selection") << u"BitBtn3"_s << 1 << int(ItemChoice::Remove) << QString();
    QTest::addRow("remove without a selection") << u"BitBtn3"_s << -1 << int(ItemChoice::Remove) << QString();
    QTest::addRow("Cancel with a selection") << u"BitBtn2"_s << 1 << int(ItemChoice::Cancel) << QString();
    QTest::addRow("Esc") << u"Esc"_s << 1 << int(ItemChoice::Cancel) << QString();
    // With nothing selected, the first Down selects the first entry.
    QTest::addRow("Down, then Enter") << u"Down Enter"_s << -1 << int(ItemChoice::Ok) << kStrong;
}

void TestItemChooser::closing()
{
    QFETCH(QString, action);
    QFETCH(int, selectRow);
    QFETCH(int, button);
    QFETCH(QString, entry);

    // The rows run on one window, so each finds what the previous one left.
    int countAtOpen = -1;
    int selectedAtOpen = -1;
    int scrollAtOpen = -1;
    QString focusAtOpen;
    const ItemChoice choice = runChooser(m_entries, [&] {
        QListWidget *l = list();
        countAtOpen = l->count();
        selectedAtOpen = int(l->selectedItems().size());
        scrollAtOpen = l->verticalScrollBar()->value();
        focusAtOpen = m_form->focusWidget() ? m_form->focusWidget()->objectName() : QString();
        if (selectRow >= 0)
            clickRow(selectRow);
        QWidget *focus = m_form->focusWidget() ? m_form->focusWidget() : m_form.get();
        if (action == u"Enter")
            QTest::keyClick(focus, Qt::Key_Return);
        else if (action == u"Down Enter")
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Return})
                QTest::keyClick(focus, key);
        else if (action == u"Esc")
            QTest::keyClick(focus, Qt::Key_Escape);
        else if (action == u"double-click")
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(selectRow)).center());
        else
            m_form->findChild<QPushButton *>(action)->click();
    });

    QCOMPARE(countAtOpen, int(m_entries.size()));
    QCOMPARE(selectedAtOpen, 0);
    QCOMPARE(scrollAtOpen, 0);
    QCOMPARE(focusAtOpen, u"ListBox1"_s);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(int(choice.button), button);
    QCOMPARE(choice.entry.value_or(QString()), entry);
    QCOMPARE(choice.entry.has_value(), !entry.isEmpty());
}

void TestItemChooser::detailsPanel()
{
    QString memo;
    QStringList afterClick, afterKey;
    const QStringList names = {u"Label30"_s, u"Label3"_s,  u"Label4"_s,  u"Label6"_s,
                               u"Label7"_s,  u"Label26"_s, u"Label23"_s, u"Label17"_s};
    const auto captions = [&] {
        QStringList texts;
        for (const QString &n : names)
            texts << caption(n);
        return texts;
    };
    runChooser(m_entries, [&] {
        clickRow(0);
        afterClick = captions();
        memo = m_form->findChild<QPlainTextEdit *>(u"Memo1"_s)->toPlainText();
        // Moving the selection by keyboard shows the next item.
        QTest::keyClick(list(), Qt::Key_Down);
        afterKey = captions();
        m_form->findChild<QPushButton *>(u"BitBtn2"_s)->click();
    });
    // Signed parameters get a "+" unless they hold a "-"; level, ammunition
    // points and durability stay plain.
    QCOMPARE(afterClick, QStringList({u"+5"_s, u"-2"_s, u"+0"_s, u"+0%"_s, u"+1"_s, u"3"_s, u"4"_s, u"20"_s}));
    QCOMPARE(memo, u"Огонь"_s);
    QCOMPARE(afterKey, QStringList({u"+1"_s, u"+1"_s, u"+1"_s, u"-3%"_s, u"+0"_s, u"2"_s, u"4"_s, u"20"_s}));
    QCOMPARE(list()->count(), int(m_entries.size()));

    // The panel keeps the last item's details into the next display, until
    // an entry is selected there.
    QStringList atNextOpen;
    runChooser({kGaps}, [&] {
        atNextOpen = captions();
        m_form->findChild<QPushButton *>(u"BitBtn2"_s)->click();
    });
    QCOMPARE(atNextOpen, afterKey);
    QVERIFY(m_errors.isEmpty());

    // A caption sized to its text is not cut off.
    const QLabel *attack = m_form->findChild<QLabel *>(u"Label30"_s);
    QCOMPARE(attack->width(), attack->sizeHint().width());
}

void TestItemChooser::detailsAfterAnError()
{
    QStringList shown;
    runChooser(m_entries, [&] {
        clickRow(0);
        clickRow(5); // its defence column is empty
        shown = {caption(u"Label26"_s), caption(u"Label23"_s), caption(u"Label30"_s), caption(u"Label3"_s)};
        m_form->findChild<QPushButton *>(u"BitBtn2"_s)->click();
    });
    QCOMPARE(m_errors.size(), 1);
    // Level, ammunition points and attack were set before the empty cell
    // stopped the display, the sign rule never ran; defence keeps its caption.
    QCOMPARE(shown, QStringList({u"9"_s, u"4"_s, u"7"_s, u"-2"_s}));
}

void TestItemChooser::rowDrawing_data()
{
    using I = look::Icon;
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("nameLeft");
    QTest::addColumn<QList<int>>("icons"); // look::Icon values, in drawing order
    QTest::addColumn<QList<int>>("iconLefts"); // their left edges
    QTest::addColumn<int>("lineEnd"); // right of the last amount: background from here on

    // Positions in pixels, with the 13-px price font's stand-in (Liberation
    // Sans, installed by tools/install-deps.sh): "350" is 22 px wide, "12" 14,
    // "5" and "7" 7. Each icon takes 26 px, each amount its width and 2 more.
    // 350 gold and 5 ore: gold at 52, ore at 102, the line ends at 135.
    const QList<int> goldOre = {int(I::Gold), int(I::Ore)};
    QTest::addRow("picture") << 0 << false << true << 52 << goldOre << QList<int>{52, 102} << 135;
    QTest::addRow("picture, selected") << 0 << true << true << 52 << goldOre << QList<int>{52, 102} << 135;
    QTest::addRow("no picture") << 1 << false << false << 2 << goldOre << QList<int>{52, 102} << 135;
    QTest::addRow("no picture, selected") << 1 << true << false << 2 << goldOre << QList<int>{52, 102} << 135;
    QTest::addRow("broken picture") << 2 << false << false << 2 << goldOre << QList<int>{52, 102} << 135;
    // 12 wood, a negative ore, 7 gems: zero and negative amounts are skipped
    // without moving on, so the gems follow the wood at 94.
    QTest::addRow("gaps close up") << 3 << false << false << 2 << QList<int>{int(I::Wood), int(I::Gems)}
                                   << QList<int>{52, 94} << 127;
}

void TestItemChooser::rowDrawing()
{
    QFETCH(int, row);
    QFETCH(bool, selected);
    QFETCH(bool, picture);
    QFETCH(int, nameLeft);
    QFETCH(QList<int>, icons);
    QFETCH(QList<int>, iconLefts);
    QFETCH(int, lineEnd);

    QImage image, repainted;
    runChooser(m_entries, [&] {
        image = paintRow(row, selected);
        repainted = paintRow(row, selected); // from the texts shaped the first time
        m_form->done(0);
    });
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(repainted, image);
    const QPalette palette = list()->palette();
    const QColor background = palette.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
    const QColor ink = palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);

    // Nothing outside the row, all of the row filled.
    QVERIFY(allPixels(image, QRect(0, 0, 361, kTop), kUnpainted));
    QVERIFY(allPixels(image, QRect(0, kTop + 50, 361, 50), kUnpainted));
    QCOMPARE(image.pixelColor(360, kTop), background);
    QCOMPARE(image.pixelColor(360, kTop + 49), background);

    if (picture) {
        QVERIFY(allPixels(image, QRect(0, kTop, 50, 2), kPictureColour));
        QVERIFY(allPixels(image, QRect(0, kTop, 2, 50), kPictureColour));
        QVERIFY(allPixels(image, QRect(0, kTop + 2, 50, 24), kPictureColour));
    } else {
        QVERIFY(allPixels(image, QRect(0, kTop, 2, 50), background));
    }

    // The name: its text cell starts at nameLeft, T + 2, in the row's text colour.
    const int nameHeight = QFontMetrics(look::sansSerif(16)).height();
    const int inkLeft = firstInk(image, nameLeft, kTop + 2, nameHeight, background);
    QVERIFY2(inkLeft >= nameLeft && inkLeft <= nameLeft + 3, qPrintable(QString::number(inkLeft)));
    QVERIFY(allPixels(image, QRect(60, kTop, 301, 2), background)); // nothing above the name's cell
    QVERIFY(hasInkOf(image, QRect(nameLeft, kTop + 2, 120, nameHeight), ink));

    // The price line: each icon over the row's colour, then nothing after the last amount.
    for (qsizetype i = 0; i < icons.size(); ++i) {
        const QRect at(iconLefts[i], kTop + 26, 24, 24);
        QCOMPARE(region(image, at), iconOver(look::Icon(icons[i]), background));
        QVERIFY(hasInkOf(image, QRect(iconLefts[i] + 26, kTop + 30, 12, 13), ink)); // its amount
    }
    QVERIFY(allPixels(image, QRect(lineEnd, kTop + 26, 361 - lineEnd, 24), background));
}

void TestItemChooser::largePictureIsCutAtTheRow()
{
    QImage image;
    runChooser(m_entries, [&] {
        image = paintRow(4, false);
        m_form->done(0);
    });
    // Drawn at its own size from the row's corner, opaque, and cut at the row's bottom.
    QCOMPARE(image.pixelColor(59, kTop), kPictureColour);
    QCOMPARE(image.pixelColor(0, kTop + 49), kPictureColour);
    QVERIFY(allPixels(image, QRect(0, kTop + 50, 361, 50), kUnpainted));
    // The name's text cell is painted in the row's colour over the picture.
    const QRect overlap(52, kTop + 2, 8, QFontMetrics(look::sansSerif(16)).height());
    QVERIFY(!containsColour(image, overlap, kPictureColour));
}

void TestItemChooser::rowsReadTheirPictureAgain()
{
    QList<QImage> images;
    runChooser(m_entries, [&] {
        images << paintRow(0, false);
        m_fixture->writePicture(kStrong, QSize(50, 50), Qt::darkGreen);
        images << paintRow(0, false);
        QFile::remove(m_fixture->path(u"images/"_s + kStrong + u".bmp"_s));
        images << paintRow(0, false);
        m_form->done(0);
    });
    m_fixture->writePicture(kStrong, QSize(50, 50), kPictureColour);
    QCOMPARE(images[0].pixelColor(10, kTop + 10), kPictureColour);
    QCOMPARE(images[1].pixelColor(10, kTop + 10), QColor(Qt::darkGreen));
    const QColor base = list()->palette().color(QPalette::Active, QPalette::Base);
    QCOMPARE(images[2].pixelColor(1, kTop + 10), base);
    QVERIFY(images[2].pixelColor(10, kTop + 10) != QColor(Qt::darkGreen));
}

void TestItemChooser::listShowsFiveRows()
{
    QImage shown;
    QRect second;
    int viewportHeight = 0;
    runChooser(m_entries, [&] {
        QListWidget *l = list();
        second = l->visualItemRect(l->item(1));
        viewportHeight = l->viewport()->height();
        shown = l->viewport()->grab().toImage();
        m_form->done(0);
    });
    QCOMPARE(second.top(), 50);
    QCOMPARE(second.height(), 50);
    QVERIFY(viewportHeight >= 250 && viewportHeight < 300);
    // The rows on screen come from the row drawing: the first one's picture
    // and gold icon.
    QCOMPARE(shown.pixelColor(25, 25), kPictureColour);
    const QColor base = list()->palette().color(QPalette::Active, QPalette::Base);
    // The row's last line may carry the focus frame.
    QCOMPARE(region(shown, QRect(52, 26, 24, 23)), iconOver(look::Icon::Gold, base).copy(0, 0, 24, 23));
}

QTEST_MAIN(TestItemChooser)
#include "test_item_chooser.moc"
