// SPDX-License-Identifier: MIT
#include "CatalogueFixture.h"
#include "ui/ErrorBox.h"
#include "ui/FittingApplication.h"
#include "ui/Look.h"
#include "ui/PictureBox.h"
#include "ui/MainWindow.h"
#include "ui/ItemChooserDialog.h"
#include "ui/AboutDialog.h"
#include "ui/SetChooserDialog.h"
#include "ui/UpDown.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The four windows on a fixture catalogue, with error boxes captured.
struct Windows {
    // The interceptor is set before the session and windows are built. Error boxes raised during
    // start-up land in errors too, as startUpWithoutCatalogue relies on.
    explicit Windows(const QDir &dir)
    {
        errorbox::setInterceptor([this](const QString &text) { errors << text; });
        session = std::make_unique<OutfitSession>(dir);
        // The three dialogs are parented to the main window and handed to it through
        // attachDialogs. The main window can only open them once this is done.
        form1 = std::make_unique<MainWindow>(*session);
        form2 = std::make_unique<ItemChooserDialog>(*session, form1.get());
        form3 = std::make_unique<AboutDialog>(form1.get());
        form4 = std::make_unique<SetChooserDialog>(form1.get());
        form1->attachDialogs(form2.get(), form3.get(), form4.get());
        // Shown so that geometry, grabs, clicks and shortcuts act on a real, laid-out window.
        form1->show();
    }
    // The interceptor is cleared first. The members are then destroyed in reverse order of
    // declaration, so the dialogs and main window go before the session they refer to.
    ~Windows() { errorbox::setInterceptor({}); }

    // Searches only below the main window, so controls of the separate dialogs are not found here.
    // A missing name is logged before the caller dereferences the null result.
    template<typename T = QWidget> T *find(const QString &name) const
    {
        T *w = form1->findChild<T *>(name);
        if (!w)
            qWarning() << "no control" << name;
        return w;
    }
    QString caption(const QString &name) const { return find<QLabel>(name)->text(); }

    QStringList errors;
    // Declared before the windows so that it outlives them.
    std::unique_ptr<OutfitSession> session;
    std::unique_ptr<MainWindow> form1;
    std::unique_ptr<ItemChooserDialog> form2;
    std::unique_ptr<AboutDialog> form3;
    std::unique_ptr<SetChooserDialog> form4;
};

// Two rings form set 1, "Стихии", as its pieces 0 and 1 with a count of 2. The helmet is another
// kind with no set. This is enough for slot lists, set completion and price sums.
void addCatalogue(CatalogueFixture &fx)
{
    fx.addBasics();
    fx.addItem(
        {.name = u"Кольцо огня"_s, .price = {350}, .params = {2}, .extra = u"Огонь"_s, .durability = 50, .set = 1});
    fx.addItem({.name = u"Кольцо льда"_s, .price = {200}, .durability = 20, .set = 1});
    fx.addItem({.name = u"Шлем"_s, .kind = u"Головной убор"_s, .price = {80}, .params = {0, 3}, .durability = 2});
    CatalogueFixture::Set set{.name = u"Стихии"_s, .number = 1, .count = 2, .bonus = {0, 0, 2}};
    set.pieces[0] = u"Кольцо огня"_s;
    set.pieces[1] = u"Кольцо льда"_s;
    fx.addSet(set);
}

// Runs `inDialog` on the modal window once it is open. A failed check inside
// returns early and would leave the dialog open, so the dialog is ended then;
// a guard ends it too, as a failure, if it is still open after ten seconds.
void whenModal(const std::function<void(QWidget *)> &inDialog)
{
    // A zero-delay timer fires from the event loop that the modal dialog's exec runs. whenModal
    // must therefore be called before the click or key that opens the dialog.
    QTimer::singleShot(0, [inDialog] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // A failed QVERIFY only returns from this lambda. The test itself carries on after the
        // dialog closes.
        QVERIFY(dialog);
        // The guard is parented to the dialog and deleted once the dialog finishes. A dialog
        // closed in time never sees it fire.
        auto *guard = new QTimer(dialog);
        guard->setSingleShot(true);
        QObject::connect(guard, &QTimer::timeout, dialog, [dialog] {
            QTest::qFail("the dialog was left open", __FILE__, __LINE__);
            dialog->done(0);
        });
        QObject::connect(dialog, &QDialog::finished, guard, &QObject::deleteLater);
        guard->start(10000);
        inDialog(dialog);
        // Ends the dialog when a check failed inside inDialog, so the exec that opened it returns
        // instead of blocking the test.
        if (QTest::currentTestFailed() && dialog->isVisible())
            dialog->done(0);
    });
}

void clickSlot(Windows &w, const QString &control, Qt::MouseButton button = Qt::LeftButton)
{
    // (25, 25) is the centre of a 50×50 slot picture.
    QTest::mouseClick(w.find(control), button, {}, QPoint(25, 25));
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void designedState();
    void geometry_data();
    void geometry();
    void startUpWithoutCatalogue();
    void factionSpinnersAndReset();
    void slotClicks();
    void setChooserThroughItsButtonAndShortcut();
    void aboutButton();
    void fonts();
    void tooltips();
    void sampleEmptySlotsShowNoKeyColour();
};

void TestMainWindow::designedState()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Windows w(fx.dir());
    QCOMPARE(w.errors, QStringList());
    QCOMPARE(w.form1->windowTitle(), u"Примерочная (Varnhold)"_s);
    // The designed client area lies under the menu bar, which the window grows by.
    QWidget *client = w.find(u"ClientArea"_s);
    // 705×303 is the designed client size. Adding the menu bar's height gives the whole window's
    // height below.
    QCOMPARE(client->size(), QSize(705, 303));
    QCOMPARE(client->mapTo(w.form1.get(), QPoint(0, 0)), QPoint(0, w.form1->menuBar()->height()));
    QCOMPARE(w.form1->size(), QSize(705, 303 + w.form1->menuBar()->height()));
    QCOMPARE(w.find<QComboBox>(u"ComboBox1"_s)->currentText(), u"Рыцарь"_s);
    // The faction list holds 7 entries and starts on the first.
    QCOMPARE(w.find<QComboBox>(u"ComboBox1"_s)->count(), 7);
    // Only Edit2 starts at 1; all four edits are read-only and change through their spinners.
    const QStringList edits{u"0"_s, u"1"_s, u"0"_s, u"0"_s};
    for (int i = 0; i < 4; ++i) {
        auto *edit = w.find<QLineEdit>(u"Edit%1"_s.arg(i + 1));
        QCOMPARE(edit->text(), edits[i]);
        QVERIFY(edit->isReadOnly());
    }
    QCOMPARE(w.caption(u"Label20"_s), u"0%"_s);
    QCOMPARE(w.caption(u"Label24"_s), u"1"_s);
    for (const QString &label : {u"Label27"_s, u"Label3"_s, u"Label7"_s, u"Label21"_s, u"Label10"_s, u"Label12"_s})
        QCOMPARE(w.caption(label), u"0"_s);
    QCOMPARE(w.caption(u"Label6"_s), u"0%"_s);
    QCOMPARE(w.caption(u"Label29"_s), QString());
    QVERIFY(w.find<PictureBox>(u"Image2"_s)->picture().isNull());
    QCOMPARE(w.find<PictureBox>(u"Image0"_s)->picture().size(), QSize(176, 205));
    QCOMPARE(w.find<QLabel>(u"Label27"_s)->font().pixelSize(), 16);
    QVERIFY(w.find<QLabel>(u"Label27"_s)->font().bold());
    // The window background takes the application palette's tooltip base colour.
    QCOMPARE(w.form1->palette().color(QPalette::Window), QApplication::palette().color(QPalette::ToolTipBase));
    QCOMPARE(w.find<QLabel>(u"Label29"_s)->palette().color(QPalette::WindowText), QColor(0, 128, 0));

    // Screenshots are saved only when FITTING_GRAB_DIR is set. The memo is filled after the first
    // grab, so main.png shows it empty and main-memo.png shows five lines.
    if (qEnvironmentVariableIsSet("FITTING_GRAB_DIR")) {
        const QString dir = qEnvironmentVariable("FITTING_GRAB_DIR");
        w.form1->grab().save(dir + u"/main.png"_s);
        w.form2->grab().save(dir + u"/item-chooser.png"_s);
        w.form3->grab().save(dir + u"/about.png"_s);
        w.form4->grab().save(dir + u"/set-chooser.png"_s);
        auto *memo = w.find<QPlainTextEdit>(u"Memo1"_s);
        memo->setPlainText(u"Первая строка\nВторая строка\nТретья строка\nЧетвёртая строка\nПятая строка"_s);
        w.form1->grab().save(dir + u"/main-memo.png"_s);
    }
}

void TestMainWindow::geometry_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("expected"); // an empty size: only the position is fixed
    QTest::addRow("doll") << u"Image0"_s << QRect(8, 8, 176, 205);
    QTest::addRow("slot 0") << u"Image2"_s << QRect(8, 8, 50, 50);
    QTest::addRow("slot 1") << u"Image6"_s << QRect(8, 84, 50, 50);
    QTest::addRow("slot 2") << u"Image9"_s << QRect(8, 158, 50, 50);
    QTest::addRow("slot 3") << u"Image1"_s << QRect(68, 8, 50, 50);
    QTest::addRow("slot 5") << u"Image8"_s << QRect(68, 158, 50, 50);
    QTest::addRow("slot 8") << u"Image7"_s << QRect(128, 158, 50, 50);
    QTest::addRow("faction list") << u"ComboBox1"_s << QRect(192, 24, 145, 21);
    QTest::addRow("edit 3") << u"Edit3"_s << QRect(224, 128, 25, 21);
    QTest::addRow("spinner 4") << u"UpDown4"_s << QRect(249, 160, 16, 21);
    // Labels are given an empty size, since they size to their text. Only their position is
    // checked.
    QTest::addRow("base initiative") << u"Label20"_s << QRect(296, 66, 0, 0);
    QTest::addRow("parameters group") << u"GroupBox1"_s << QRect(336, 8, 361, 185);
    QTest::addRow("memo") << u"Memo1"_s << QRect(96, 96, 257, 73);
    QTest::addRow("level") << u"Label12"_s << QRect(256, 40, 0, 0);
    QTest::addRow("price group") << u"GroupBox3"_s << QRect(192, 208, 505, 49);
    QTest::addRow("ore icon") << u"Image14"_s << QRect(168, 17, 24, 24);
    QTest::addRow("gems label") << u"Label23"_s << QRect(464, 18, 0, 0);
    QTest::addRow("battle group") << u"GroupBox2"_s << QRect(192, 256, 145, 41);
    QTest::addRow("repair group") << u"GroupBox4"_s << QRect(344, 256, 145, 41);
    QTest::addRow("set label") << u"Label29"_s << QRect(496, 256, 201, 41);
    QTest::addRow("reset") << u"Button1"_s << QRect(8, 224, 177, 33);
    QTest::addRow("about") << u"Button2"_s << QRect(8, 264, 177, 33);
}

void TestMainWindow::geometry()
{
    QFETCH(QString, control);
    QFETCH(QRect, expected);
    CatalogueFixture fx;
    addCatalogue(fx);
    Windows w(fx.dir());
    const QRect actual = w.find(control)->geometry();
    // An empty expected size means only the top-left corner is fixed, as the column's comment
    // says.
    if (expected.size().isEmpty())
        QCOMPARE(actual.topLeft(), expected.topLeft());
    else
        QCOMPARE(actual, expected);
}

void TestMainWindow::startUpWithoutCatalogue()
{
    CatalogueFixture fx;
    fx.writeDolls();
    fx.writePicture(u"NONE"_s);
    // Without BASE.dat the catalogue cannot open, and without the doll picture Image0 stays empty.
    QVERIFY(QFile::remove(fx.path(u"BASE.dat"_s)));
    QVERIFY(QFile::remove(fx.path(u"images/kukla1.bmp"_s)));
    Windows w(fx.dir());
    const QString notOpened = u"Cannot open catalogue %1: No such file or directory."_s.arg(fx.path(u"BASE.dat"_s));
    // Start-up reports the catalogue failure three times and then the missing doll picture, in
    // that order.
    QCOMPARE(w.errors, (QStringList{notOpened, notOpened, notOpened, u"Cannot open file images/kukla1.bmp."_s}));
    QVERIFY(w.find<PictureBox>(u"Image0"_s)->picture().isNull());
    w.errors.clear();
    auto *factions = w.find<QComboBox>(u"ComboBox1"_s);
    factions->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so it is emitted by hand the way a user's pick
    // would.
    Q_EMIT factions->activated(2);
    // The recalculation on a closed table yields exactly one error. Results stay 0 and the chosen
    // faction is kept.
    QCOMPARE(w.errors, QStringList{u"ADOTable1: Cannot perform this operation on a closed dataset."_s});
    QCOMPARE(w.caption(u"Label3"_s), u"0"_s);
    QCOMPARE(factions->currentIndex(), 2);
}

void TestMainWindow::factionSpinnersAndReset()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Windows w(fx.dir());
    auto *factions = w.find<QComboBox>(u"ComboBox1"_s);
    factions->setCurrentIndex(3);
    Q_EMIT factions->activated(3);
    // Faction index 3 gives 3% in both Label20 and Label6.
    QCOMPARE(w.caption(u"Label20"_s), u"3%"_s);
    QCOMPARE(w.caption(u"Label6"_s), u"3%"_s);
    QCOMPARE(w.find<QLineEdit>(u"Edit2"_s)->text(), u"0"_s);

    // Arrow keys in the edit step its spinner; at 0 a step down does nothing.
    auto *attack = w.find<QLineEdit>(u"Edit1"_s);
    QTest::keyClick(attack, Qt::Key_Down);
    QCOMPARE(attack->text(), u"0"_s);
    QTest::keyClick(attack, Qt::Key_Up);
    QCOMPARE(attack->text(), u"1"_s);
    QCOMPARE(w.caption(u"Label30"_s), u"1"_s);
    // The spinner is 16×21. y = 3 falls in its upper half and steps up; y = 18 falls in the lower
    // half and steps down, so attack goes 1 → 2 → 1.
    QTest::mouseClick(w.find(u"UpDown1"_s), Qt::LeftButton, {}, QPoint(8, 3));
    QCOMPARE(w.caption(u"Label30"_s), u"2"_s);
    QTest::mouseClick(w.find(u"UpDown1"_s), Qt::LeftButton, {}, QPoint(8, 18));
    QCOMPARE(attack->text(), u"1"_s);

    // Reset returns attack to 0 but keeps the faction, as Label6 still shows 3%. It also
    // recalculates, which fills the empty slot picture.
    QTest::mouseClick(w.find<QPushButton>(u"Button1"_s), Qt::LeftButton);
    QCOMPARE(attack->text(), u"0"_s);
    QCOMPARE(w.caption(u"Label6"_s), u"3%"_s);
    QVERIFY(!w.find<PictureBox>(u"Image2"_s)->picture().isNull());
    QCOMPARE(w.errors, QStringList());
}

void TestMainWindow::slotClicks()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Windows w(fx.dir());
    OutfitSession &s = w.form1->session();

    // Left click on the middle-left slot lists the rings; OK with the second puts it on.
    whenModal([](QWidget *dialog) {
        auto *list = dialog->findChild<QListWidget *>(u"ListBox1"_s);
        QCOMPARE(list->count(), 2);
        list->setCurrentRow(1);
        QTest::mouseClick(dialog->findChild<QPushButton *>(u"BitBtn1"_s), Qt::LeftButton);
    });
    clickSlot(w, u"Image6"_s);
    QCOMPARE(s.activeSlot(), 1);
    QCOMPARE(s.wornItems()[1], u"Кольцо льда"_s);
    QCOMPARE(w.caption(u"Label27"_s), u"200"_s);

    // Cancel changes nothing.
    whenModal([](QWidget *dialog) {
        dialog->findChild<QListWidget *>(u"ListBox1"_s)->setCurrentRow(0);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    // Even a cancelled choice leaves slot 0 as the active slot. The worn item and the price stay
    // unchanged.
    clickSlot(w, u"Image2"_s);
    QCOMPARE(s.activeSlot(), 0);
    QCOMPARE(s.wornItems()[0], u"NONE"_s);
    QCOMPARE(w.caption(u"Label27"_s), u"200"_s);

    // Middle click does nothing; right click empties the slot and recalculates.
    clickSlot(w, u"Image6"_s, Qt::MiddleButton);
    QCOMPARE(s.wornItems()[1], u"Кольцо льда"_s);
    // The right click empties slot 1 and recalculates, so the price drops from 200 to 0.
    clickSlot(w, u"Image6"_s, Qt::RightButton);
    QCOMPARE(s.wornItems()[1], u"NONE"_s);
    QCOMPARE(w.caption(u"Label27"_s), u"0"_s);

    // A left press released outside the picture is no click.
    auto *slot = w.find(u"Image1"_s);
    QTest::mousePress(slot, Qt::LeftButton, {}, QPoint(25, 25));
    QTest::mouseRelease(slot, Qt::LeftButton, {}, QPoint(80, 25));
    // The release outside Image1 (slot 3) does not change the active slot. It stays at 1, where
    // the earlier clicks on Image6 left it.
    QCOMPARE(s.activeSlot(), 1);
    QCOMPARE(w.errors, QStringList());
}

void TestMainWindow::setChooserThroughItsButtonAndShortcut()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Windows w(fx.dir());
    whenModal([](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), u"Выбор сета"_s);
        QCOMPARE(dialog->size(), QSize(198, 266));
        dialog->findChild<QListWidget *>(u"ListBox1"_s)->setCurrentRow(0);
        // Escape answers No, so no set is put on and nothing is recalculated.
        QTest::keyClick(dialog, Qt::Key_Escape); // the No button
    });
    QTest::mouseClick(w.find<QPushButton>(u"Button5"_s), Qt::LeftButton);
    QCOMPARE(w.caption(u"Label29"_s), QString());
    QCOMPARE(w.find<PictureBox>(u"Image2"_s)->picture().isNull(), true); // nothing recalculated

    whenModal([](QWidget *dialog) {
        dialog->findChild<QListWidget *>(u"ListBox1"_s)->setCurrentRow(0);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    // The shortcut only reaches the window once it is active again after the first dialog.
    QApplication::setActiveWindow(w.form1.get());
    QVERIFY(QTest::qWaitForWindowActive(w.form1.get()));
    QTest::keySequence(w.form1.get(), QKeySequence(u"Ctrl+K"_s));
    // Accepting row 0 puts on both pieces of "Стихии". The price is 350 + 200 = 550, and Label29
    // names the set.
    QCOMPARE(w.caption(u"Label29"_s), u"Собран комплект\nСтихии"_s);
    QCOMPARE(w.caption(u"Label27"_s), u"550"_s);
    QCOMPARE(w.form1->session().wornItems()[1], u"Кольцо льда"_s);
}

void TestMainWindow::aboutButton()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Windows w(fx.dir());
    int shownResult = -1;
    whenModal([&](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), u"О программе"_s);
        // Escape does not close this dialog. Only its BitBtn1 does, which is why visibility is
        // checked right after.
        QTest::keyClick(dialog, Qt::Key_Escape); // ignored
        QVERIFY(dialog->isVisible());
        auto *close = dialog->findChild<QPushButton *>(u"BitBtn1"_s);
        QVERIFY(close);
        QTest::keyClick(close, Qt::Key_Return);
    });
    QTest::mouseClick(w.find<QPushButton>(u"Button2"_s), Qt::LeftButton);
    shownResult = w.form3->result();
    // The result code the dialog ends with when closed through BitBtn1 by Return.
    QCOMPARE(shownResult, 8);
    QCOMPARE(w.caption(u"Label3"_s), u"0"_s); // nothing recalculated
}

namespace {

// Compares fonts through text that holds only the first family, the pixel size, bold and
// underline. A bold 16-pixel font reads as its family followed by "16px bold", and a mismatch
// prints readably.
QString describe(const QFont &f)
{
    return u"%1 %2px%3%4"_s.arg(f.families().value(0))
        .arg(f.pixelSize())
        .arg(f.bold() ? u" bold"_s : QString(), f.underline() ? u" underlined"_s : QString());
}

// Every widget of the window has its designed font: its own where the design
// gives it one, else that of its nearest parent that has one, else the
// window font.
void checkFonts(QWidget *window, const std::map<QString, QFont> &designed)
{
    // std::function lets the lambda call itself. Each widget expects its own designed font if
    // listed, otherwise the font its parent was expected to have.
    const std::function<void(QWidget *, const QFont &)> walk = [&](QWidget *w, const QFont &inherited) {
        const auto own = designed.find(w->objectName());
        const QFont expected = own != designed.end() ? own->second : inherited;
        QVERIFY2(describe(w->font()) == describe(expected),
                 qPrintable(u"%1/%2 (%3): %4, designed %5"_s.arg(window->objectName(), w->objectName(),
                                                                 QString::fromLatin1(w->metaObject()->className()),
                                                                 describe(w->font()), describe(expected))));
        // Children that are windows, such as the attached dialogs, are skipped. They are checked
        // with their own maps.
        for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow())
                walk(child, expected);
    };
    // The root's fallback is an 11-pixel sans serif, which every unlisted widget inherits.
    walk(window, look::sansSerif(11));
}

std::map<QString, QFont> withFont(const QStringList &controls, const QFont &font)
{
    std::map<QString, QFont> fonts;
    for (const QString &control : controls)
        fonts[control] = font;
    return fonts;
}

} // namespace

void TestMainWindow::fonts()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Windows w(fx.dir());
    const QFont value = look::valueFont();
    const QFont bold13 = look::sansSerif(13, true);

    std::map<QString, QFont> main = withFont({u"Label20"_s, u"Label24"_s, u"Label18"_s, u"Label11"_s, u"Label9"_s,
                                              u"Label29"_s},
                                             value);
    // Every result label listed in results::kResults shows the value font as well.
    for (const results::Result &result : results::kResults)
        main[result.control.toString()] = value;
    checkFonts(w.form1.get(), main);

    std::map<QString, QFont> chooser = withFont({u"Label30"_s, u"Label3"_s, u"Label4"_s, u"Label5"_s, u"Label6"_s,
                                                 u"Label7"_s, u"Label8"_s, u"Label22"_s, u"Label23"_s, u"Label26"_s,
                                                 u"Label2"_s, u"Label17"_s, u"Label9"_s},
                                                value);
    QFont underlinedValue = value;
    underlinedValue.setUnderline(true);
    chooser[u"Label25"_s] = underlinedValue;
    chooser[u"Label1"_s] = bold13;
    checkFonts(w.form2.get(), chooser);

    std::map<QString, QFont> about = withFont({u"Label3"_s, u"Label2"_s, u"Label4"_s, u"Label5"_s}, bold13);
    QFont link = bold13;
    link.setUnderline(true);
    about[u"Label6"_s] = link;
    about[u"Label7"_s] = link;
    checkFonts(w.form3.get(), about);

    checkFonts(w.form4.get(), {{u"ListBox1"_s, look::sansSerif(13)}});

    // The main memo shows five whole lines of the window font.
    auto *memo = w.find<QPlainTextEdit>(u"Memo1"_s);
    // The viewport height minus the document margin at top and bottom must hold at least five line
    // spacings of the memo's font.
    const int textHeight = memo->viewport()->height() - 2 * int(memo->document()->documentMargin());
    QVERIFY2(textHeight / QFontMetrics(memo->font()).lineSpacing() >= 5, qPrintable(QString::number(textHeight)));
}

void TestMainWindow::tooltips()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    CatalogueFixture::Set longName{.name = u"Шлем хранителя северного ветра и звёздного неба"_s, .number = 2};
    longName.pieces[3] = u"Шлем"_s;
    fx.addSet(longName);
    // The long-named set gets the helmet as its only piece, slot 3, and the helmet is moved into
    // set 2 to match.
    fx.exec(u"UPDATE TABLE1 SET \"Номер сета\" = 2 WHERE \"Название\" = 'Шлем'"_s);
    Windows w(fx.dir());
    QCOMPARE(w.find(u"Image2"_s)->toolTip(), u"Кольцо: пусто"_s);
    QCOMPARE(w.find(u"Image7"_s)->toolTip(), u"Щит: пусто"_s);
    QCOMPARE(w.find(u"Image15"_s)->toolTip(), u"Нападение"_s);
    QCOMPARE(w.find(u"Image20"_s)->toolTip(), u"Удача"_s);
    QCOMPARE(w.find(u"Image14"_s)->toolTip(), u"Руда"_s);

    // A short set name fits the label: no tooltip.
    w.session->applyOutfit({.slots = {u"Кольцо огня"_s, u"Кольцо льда"_s, u"NONE"_s, u"NONE"_s, u"NONE"_s, u"NONE"_s,
                                      u"NONE"_s, u"NONE"_s, u"NONE"_s}});
    // Called after each applyOutfit so the window's tooltips and labels reflect the session before
    // they are read.
    w.form1->syncFromSession();
    QCOMPARE(w.find(u"Image6"_s)->toolTip(), u"Кольцо: Кольцо льда"_s);
    QCOMPARE(w.find(u"Memo1"_s)->toolTip(), u"Огонь"_s);
    QCOMPARE(w.caption(u"Label29"_s), u"Собран комплект\nСтихии"_s);
    QCOMPARE(w.find(u"Label29"_s)->toolTip(), QString());

    // A name cut by the label's two lines shows whole in its tooltip.
    w.session->applyOutfit(
        {.slots = {u"NONE"_s, u"NONE"_s, u"NONE"_s, u"Шлем"_s, u"NONE"_s, u"NONE"_s, u"NONE"_s, u"NONE"_s, u"NONE"_s}});
    w.form1->syncFromSession();
    QCOMPARE(w.find(u"Image1"_s)->toolTip(), u"Головной убор: Шлем"_s);
    QCOMPARE(w.find(u"Label29"_s)->toolTip(), u"Собран комплект\nШлем хранителя северного ветра и звёздного неба"_s);
    QCOMPARE(w.errors, QStringList());
}

// Slot pictures are drawn opaque: a key colour painted into the sample's
// empty-slot picture for leaving out would show as it is.
void TestMainWindow::sampleEmptySlotsShowNoKeyColour()
{
    // Runs on the sample data under FITTING_SOURCE_DIR, not on a fixture.
    Windows w(QDir(qEnvironmentVariable("FITTING_SOURCE_DIR") + u"/data"_s));
    QTest::mouseClick(w.find<QPushButton>(u"Button1"_s), Qt::LeftButton); // a recalculation fills the slots
    QCOMPARE(w.errors, QStringList());
    QVERIFY(!w.find<PictureBox>(u"Image2"_s)->picture().isNull());
    // Converting to RGB32 makes every pixel opaque. An exact comparison with qRgb(255, 0, 255),
    // which has full alpha, is then meaningful.
    const QImage window = w.form1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("FITTING_GRAB_DIR"))
        window.save(qEnvironmentVariable("FITTING_GRAB_DIR") + u"/main-sample.png"_s);
    // Every pixel of the grabbed window is counted. A single magenta pixel fails the test.
    qsizetype magenta = 0;
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x)
            magenta += window.pixel(x, y) == qRgb(255, 0, 255);
    QCOMPARE(magenta, 0);
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
