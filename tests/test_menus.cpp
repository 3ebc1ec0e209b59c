// SPDX-License-Identifier: MIT
#include "ui/AboutDialog.h"
#include "CatalogueFixture.h"
#include "ui/ComparisonWindow.h"
#include "ui/ErrorBox.h"
#include "ui/FittingSettings.h"
#include "ui/ItemBrowserWindow.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"
#include "ui/OptimizerWindow.h"
#include "ui/OwnedItemsWindow.h"
#include "ui/SetChooserDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSettings>
#include <QTableWidget>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void addCatalogue(CatalogueFixture &fx)
{
    fx.addBasics();
    fx.addItem({.name = u"Кольцо огня"_s, .price = {350, 0, 2}, .params = {2}, .durability = 50, .set = 1});
    fx.addItem({.name = u"Кольцо льда"_s, .price = {200}, .durability = 20, .set = 1});
    // Set number 1 lists its pieces by name, and both rings above carry .set = 1; count 2 matches
    // the two pieces filled in below.
    CatalogueFixture::Set set{.name = u"Стихии"_s, .number = 1, .count = 2, .bonus = {0, 0, 2}};
    set.pieces[0] = u"Кольцо огня"_s;
    set.pieces[1] = u"Кольцо льда"_s;
    fx.addSet(set);
}

// The main window with its menus on a fixture catalogue; error boxes are captured.
struct Window {
    // Members are built in declaration order, so the session exists before MainWindow takes it;
    // the about and set chooser dialogs get the main window as their parent.
    explicit Window(const QDir &dir) : outfit(dir), main(outfit), about(&main), setChooser(&main)
    {
        main.attachDialogs(nullptr, &about, &setChooser);
        main.show();
    }
    // Hands the interceptor an empty function, so error boxes raised after this window is gone no
    // longer append to the list that init set up.
    ~Window() { errorbox::setInterceptor({}); }
    OutfitSession &session() { return main.session(); }
    // Menu entries are looked up by object name; a missing one fails the test through QVERIFY2,
    // which returns from this helper only, not from the calling test.
    void trigger(const QString &entry)
    {
        auto *action = main.findChild<QAction *>(entry);
        QVERIFY2(action, qPrintable(entry));
        action->trigger();
    }
    // Goes through runUserAction, so the change is recorded like one made by hand; undoAndRedo
    // expects the undo text to name the ring.
    void wear(const QString &ring)
    {
        runUserAction([&] { session().putOn(0, ring); });
    }

    OutfitSession outfit;
    MainWindow main;
    AboutDialog about;
    SetChooserDialog setChooser;
};

// Runs `inDialog` on the modal window once it is open; a guard closes any
// modal window left open so that a failed check cannot hang the test.
void whenModal(const std::function<void(QWidget *)> &inDialog)
{
    // A zero timeout fires from the first event loop that runs, which is the modal dialog's own
    // loop; call whenModal before the trigger that opens the dialog, or the check runs too early
    // and finds no modal window.
    QTimer::singleShot(0, [inDialog] {
        QWidget *modal = QApplication::activeModalWidget();
        // QVERIFY here returns from the lambda only; the guard below is what keeps a dialog from
        // staying open.
        QVERIFY(modal);
        inDialog(modal);
    });
    // The guard fires once, after ten seconds, and closes whatever modal window is still active.
    QTimer::singleShot(10000, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
}

// Picks a path in the file dialog that opens next.
void answerFileDialog(const QString &path)
{
    whenModal([path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        dialog->selectFile(path);
        // Accept is called through the meta-object so the dialog closes as if the user had
        // confirmed, with the selected file as its result.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

// The sample Jet catalogue in the fixture's folder, with the dolls.
void useJetSample(CatalogueFixture &fx)
{
    // FITTING_SOURCE_DIR must point at the source tree; the sample database is copied under the
    // name BASE.dat, which the reading window's text later names.
    writeFile(fx.path(u"BASE.dat"_s),
              readFile(qEnvironmentVariable("FITTING_SOURCE_DIR") + u"/tests/data/jet/sample.mdb"_s));
    fx.writeDolls();
}

// Follows the window that shows a catalogue being read, and gives up the
// reading through its "Отмена" when told to.
class ReadingWindowWatch {
public:
    // Polls rather than waiting on a signal: the timer fires from whatever event loop is spinning
    // while the code under test builds the window or opens a folder, so the test learns of the
    // reading window without running any code of its own.
    explicit ReadingWindowWatch(bool giveUp)
    {
        m_poll.callOnTimeout([this, giveUp] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->objectName() != u"CatalogueReading"_s || !window->isVisible())
                    continue;
                m_shown = true;
                // Takes the first QLabel it finds and assumes the reading window has at least one.
                m_text = window->findChild<QLabel *>()->text();
                // Without giveUp the window is only observed; with it, each poll that sees the
                // window clicks its "Отмена" button again until the window goes.
                for (auto *button : window->findChildren<QPushButton *>())
                    if (giveUp && button->text() == u"Отмена"_s)
                        QTest::mouseClick(button, Qt::LeftButton);
            }
        });
        // A 50 ms period is short enough to catch the window even in the "slow" rows, where the
        // reader sleeps one second.
        m_poll.start(50);
    }
    bool shown() const { return m_shown; }
    const QString &text() const { return m_text; }

private:
    QTimer m_poll;
    bool m_shown = false;
    QString m_text;
};

// The window besides the main one that is open.
QWidget *openedToolWindow(const QWidget &main)
{
    // Returns the first visible top-level window other than the main one; callers open one tool
    // window at a time, because the order of topLevelWidgets is not defined.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != &main && window->isVisible())
            return window;
    return nullptr;
}

// Settings written to `location` for as long as this lives.
class SettingsLocation {
public:
    explicit SettingsLocation(const QString &location)
    {
        // Only the native-format, user-scope path is moved, which is the one the application's
        // settings use in these tests.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, location);
    }
    ~SettingsLocation()
    {
        // Restores the standard config location; under QStandardPaths test mode (see initTestCase)
        // this is the test folder, not the user's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    // Copying is deleted so the path is restored exactly once, when the single owner goes out of
    // scope.
    SettingsLocation(const SettingsLocation &) = delete;
    SettingsLocation &operator=(const SettingsLocation &) = delete;
};

} // namespace

class TestMenus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void menusAndWindowSize();
    void undoAndRedo();
    void saveOpenAndRecent();
    void copyAndPasteCode();
    void catalogueFolder();
    void catalogueBeingRead_data();
    void catalogueBeingRead();
    void settingsThatCannotBeWritten_data();
    void settingsThatCannotBeWritten();
    void comparison();
    void optimizerFollowsTheOutfit();
    void setChooserAboutAndQuit();
    void toolWindowsAsTheirMenuEntries();
    void toolWindowsFitSmallScreens_data();
    void toolWindowsFitSmallScreens();

private:
    // Every error box text of the current test, in the order shown; init clears it before each
    // test.
    QStringList m_errors;
};

void TestMenus::initTestCase()
{
    // Settings go to the test location, never to the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestMenus::init()
{
    // Settings are cleared before each test so a remembered catalogue folder or recent outfit
    // cannot carry over into the next one.
    fittingSettings().clear();
    m_errors.clear();
    errorbox::setInterceptor([this](const QString &text) { m_errors << text; });
}

void TestMenus::menusAndWindowSize()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Window w(fx.dir());
    QStringList titles;
    for (QAction *menu : w.main.menuBar()->actions())
        titles << menu->text();
    QCOMPARE(titles, (QStringList{u"&Файл"_s, u"&Правка"_s, u"&Образ"_s, u"&Справка"_s}));
    QCOMPARE(w.main.menu(MainWindow::Menu::Outfit)->title(), u"&Образ"_s);
    // The client area starts right under the menu bar and has a fixed 705 x 303 size.
    QCOMPARE(w.main.findChild<QWidget *>(u"ClientArea"_s)->geometry(), QRect(0, w.main.menuBar()->height(), 705, 303));
}

void TestMenus::undoAndRedo()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Window w(fx.dir());
    auto *undo = w.main.findChild<QAction *>(u"Отменить"_s);
    auto *redo = w.main.findChild<QAction *>(u"Повторить"_s);
    QVERIFY(!undo->isEnabled());
    QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    // Ctrl+Y as on Windows, beside the desktop's own redo keys.
    QVERIFY(redo->shortcuts().contains(QKeySequence(u"Ctrl+Y"_s)));
    QVERIFY(redo->shortcuts().contains(QKeySequence(u"Ctrl+Shift+Z"_s)));
    w.wear(u"Кольцо огня"_s);
    QCOMPARE(undo->text(), u"Отменить: Кольцо огня"_s);
    w.trigger(u"Отменить"_s);
    // "NONE" is the text of an empty slot; after the undo, Label27 falls back from the ring's 350
    // to 0.
    QCOMPARE(w.session().wornItems()[0], u"NONE"_s);
    QCOMPARE(w.main.findChild<QLabel *>(u"Label27"_s)->text(), u"0"_s);
    QCOMPARE(undo->text(), u"Отменить"_s);
    QCOMPARE(redo->text(), u"Повторить: Кольцо огня"_s);
    w.trigger(u"Повторить"_s);
    QCOMPARE(w.main.findChild<QLabel *>(u"Label27"_s)->text(), u"350"_s);
    QCOMPARE(m_errors, QStringList());
}

void TestMenus::saveOpenAndRecent()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    QTemporaryDir folder;
    const QString path = folder.filePath(u"кольцо.outfit"_s);
    Window w(fx.dir());
    w.wear(u"Кольцо огня"_s);
    answerFileDialog(path);
    w.trigger(u"Сохранить образ…"_s);
    // The saved file is JSON whose "code" field holds the same outfit code that the session
    // reports.
    QCOMPARE(QJsonDocument::fromJson(readFile(path)).object()[u"code"_s].toString(), w.session().outfitCode());

    w.wear(u"Кольцо льда"_s);
    answerFileDialog(path);
    w.trigger(u"Открыть образ…"_s);
    QCOMPARE(w.session().wornItems()[0], u"Кольцо огня"_s);

    w.wear(u"Кольцо льда"_s);
    auto *recent = w.main.findChild<QMenu *>(u"RecentOutfits"_s);
    // The recent menu fills itself on aboutToShow, so the signal is emitted by hand; saving and
    // then opening the same path leaves exactly one entry.
    Q_EMIT recent->aboutToShow();
    QCOMPARE(recent->actions().size(), 1);
    QCOMPARE(recent->actions()[0]->text(), path);
    recent->actions()[0]->trigger();
    QCOMPARE(w.session().wornItems()[0], u"Кольцо огня"_s);

    // A file that cannot be read: the error box, and the outfit stays.
    writeFile(path, "{\"version\":");
    w.wear(u"Кольцо льда"_s);
    recent->actions()[0]->trigger();
    QCOMPARE(m_errors, QStringList{u"Образ нельзя надеть: %1 не файл образа или повреждён."_s.arg(path)});
    // The failed open leaves the ice ring worn just before it in place.
    QCOMPARE(w.session().wornItems()[0], u"Кольцо льда"_s);
}

void TestMenus::copyAndPasteCode()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Window w(fx.dir());
    w.wear(u"Кольцо огня"_s);
    w.trigger(u"Копировать код образа"_s);
    const QString code = QGuiApplication::clipboard()->text();
    QCOMPARE(code, w.session().outfitCode());
    w.wear(u"Кольцо льда"_s);
    w.trigger(u"Вставить код образа"_s);
    QCOMPARE(w.session().wornItems()[0], u"Кольцо огня"_s);
    // A paste is a single undo step, named "Код образа".
    QCOMPARE(w.session().history().undoText(), u"Код образа"_s);

    QGuiApplication::clipboard()->setText(u"не код"_s);
    w.trigger(u"Вставить код образа"_s);
    QCOMPARE(m_errors, QStringList{u"Образ нельзя надеть: код образа повреждён."_s});

    // Inside a text field Copy and Paste are the field's own.
    auto *copy = w.main.findChild<QAction *>(u"Копировать код образа"_s);
    // Focus changes take effect only in the active window, so the main window is made active
    // first.
    QApplication::setActiveWindow(&w.main);
    w.main.findChild<QComboBox *>(u"ComboBox1"_s)->setFocus();
    QCOMPARE(copy->shortcut(), QKeySequence(QKeySequence::Copy));
    w.main.findChild<QLineEdit *>(u"Edit1"_s)->setFocus();
    // With the line edit focused, the copy action gives up its Copy shortcut, so Ctrl+C reaches
    // the field instead.
    QCOMPARE(copy->shortcut(), QKeySequence());
}

void TestMenus::catalogueFolder()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    CatalogueFixture other;
    other.addBasics();
    other.addItem({.name = u"Кольцо тьмы"_s, .price = {9}});
    Window w(fx.dir());
    w.wear(u"Кольцо огня"_s);
    answerFileDialog(other.dir().path());
    w.trigger(u"Открыть папку каталога…"_s);
    QCOMPARE(m_errors, QStringList());
    // Switching the catalogue empties the worn slot, because that ring is not in the new
    // catalogue.
    QCOMPARE(w.session().wornItems()[0], u"NONE"_s);
    QCOMPARE(w.main.findChild<QLabel *>(u"Label27"_s)->text(), u"0"_s);
    // The folder is remembered as an absolute path, and only once it has been read without error.
    QCOMPARE(fittingSettings().value(settingskey::kCatalogueFolder).toString(), other.dir().absolutePath());
    w.wear(u"Кольцо тьмы"_s);
    QCOMPARE(w.main.findChild<QLabel *>(u"Label27"_s)->text(), u"9"_s);

    // A folder without a catalogue: the start-up errors, and it is not remembered.
    QTemporaryDir empty;
    answerFileDialog(empty.path());
    w.trigger(u"Открыть папку каталога…"_s);
    // The remembered folder stays the last one that worked.
    QCOMPARE(m_errors.size(), 4);
    QCOMPARE(fittingSettings().value(settingskey::kCatalogueFolder).toString(), other.dir().absolutePath());
}

void TestMenus::catalogueBeingRead_data()
{
    QTest::addColumn<QByteArray>("reader"); // the script that stands in for the catalogue tool
    QTest::addColumn<bool>("anotherFolder"); // read through "Открыть папку каталога…" rather than at start-up
    QTest::addColumn<bool>("giveUp");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<QString>("error"); // of the connection and each table; none when empty

    const QByteArray tool = qgetenv("FITTING_CATALOGUE");
    // The slow reader waits one second and then hands its arguments to the real tool, so the
    // reading window shows up and the catalogue is still read.
    const QByteArray slow = "sleep 1\nexec '" + tool + "' \"$@\"";
    const QString givenUp = u"Чтение BASE.dat отменено."_s;
    // A reader that fails at once leaves no time for the window to appear; its output ends up in
    // the error text.
    QTest::addRow("quick: no window") << QByteArray("echo 'not read'; exit 1") << false << false << false
                                      << u"not read."_s;
    QTest::addRow("slow: the window, then the catalogue") << slow << false << false << true << QString();
    // exec keeps the shell's process id, so the id the script writes first is still the process
    // that giving up must end.
    QTest::addRow("given up at start-up") << QByteArray("exec sleep 60") << false << true << true << givenUp;
    QTest::addRow("another folder, slow") << slow << true << false << true << QString();
    QTest::addRow("another folder, given up") << QByteArray("exec sleep 60") << true << true << true << givenUp;
}

// A reading that takes more than a moment shows its window and can be given
// up; giving up is reported as a catalogue that could not be opened, and
// leaves no reader running.
void TestMenus::catalogueBeingRead()
{
    QFETCH(QByteArray, reader);
    QFETCH(bool, anotherFolder);
    QFETCH(bool, giveUp);
    QFETCH(bool, windowShown);
    QFETCH(QString, error);

    CatalogueFixture start, jet;
    addCatalogue(start);
    useJetSample(jet);
    QTemporaryDir scripts;
    const QString script = scripts.filePath(u"reader.sh"_s), pidFile = scripts.filePath(u"reader.pid"_s);
    // The script records its own process id before running the reader line, so the test can check
    // afterwards whether that process is still running.
    writeFile(script, "#!/bin/sh\necho $$ > '" + pidFile.toLocal8Bit() + "'\n" + reader + '\n');
    // Owner-only read, write and execute permissions are enough for the application to start the
    // script.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray tool = qgetenv("FITTING_CATALOGUE");
    // The application starts whatever FITTING_CATALOGUE names; the real tool is put back once the
    // reading has been triggered.
    qputenv("FITTING_CATALOGUE", script.toLocal8Bit());

    ReadingWindowWatch watch(giveUp);
    std::unique_ptr<Window> w;
    if (anotherFolder) {
        w = std::make_unique<Window>(start.dir());
        answerFileDialog(jet.dir().path());
        w->trigger(u"Открыть папку каталога…"_s);
    } else {
        w = std::make_unique<Window>(jet.dir());
    }
    qputenv("FITTING_CATALOGUE", tool);

    QCOMPARE(watch.shown(), windowShown);
    if (windowShown)
        QCOMPARE(watch.text(), u"Чтение каталога %1…"_s.arg(jet.path(u"BASE.dat"_s)));
    // Each failure is reported three times, once for the connection and once for each table, all
    // with the same text.
    QCOMPARE(m_errors, (error.isEmpty() ? QStringList() : QStringList{error, error, error}));
    QCOMPARE(w->session().catalogue().ADOTable1.isOpen(), error.isEmpty());
    // The folder is remembered only when it was chosen from the menu and its reading succeeded;
    // reading at start-up stores nothing.
    QCOMPARE(fittingSettings().value(settingskey::kCatalogueFolder).toString(),
             anotherFolder && error.isEmpty() ? jet.dir().absolutePath() : QString());
    // Gone, or a zombie that nobody has reaped yet.
    const QByteArray status = readFile(u"/proc/%1/stat"_s.arg(QString::fromLatin1(readFile(pidFile).trimmed())));
    QVERIFY2(status.isEmpty() || status.contains(") Z "), status.constData());
}

void TestMenus::settingsThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("diskFull"); // else the settings folder cannot be made
    QTest::addColumn<QString>("reason");
    // A file size limit of one byte makes the write fail with "File too large".
    QTest::addRow("catalogue folder, disk full") << u"Открыть папку каталога…"_s << true << u"File too large"_s;
    // The settings path runs through a plain file, so no folder can be made there and the error is
    // "Not a directory".
    QTest::addRow("recent outfits, no folder") << u"Сохранить образ…"_s << false << u"Not a directory"_s;
}

// A settings file that cannot be written is told once, naming the file and
// why; once it is written again, a new failure is told again.
void TestMenus::settingsThatCannotBeWritten()
{
    QFETCH(QString, entry);
    QFETCH(bool, diskFull);
    QFETCH(QString, reason);

    CatalogueFixture fx;
    addCatalogue(fx);
    QTemporaryDir folder;
    // This regular file named "file" is what makes "file/config" impossible to create.
    writeFile(folder.filePath(u"file"_s), "x");
    int saved = 0; // a new outfit file each time, so that no question of replacing one comes up
    Window w(fx.dir());
    const auto choose = [&] {
        answerFileDialog(entry == u"Сохранить образ…"_s ? folder.filePath(u"кольцо%1.outfit"_s.arg(++saved))
                                                        : fx.dir().path());
        w.trigger(entry);
    };
    const auto chooseUnwritable = [&] {
        // The redirection lasts only for this lambda; the file name is read while it is in force,
        // so it names the file that could not be written.
        const SettingsLocation unwritable(folder.filePath(diskFull ? u"config"_s : u"file/config"_s));
        QString settingsFile = fittingSettings().fileName();
        if (diskFull)
            withFileSizeLimit(1, choose);
        else
            choose();
        return settingsFile;
    };

    // A first successful write, so that no failure reported earlier is still counted.
    choose(); // written: what failed before this is forgotten
    QCOMPARE(m_errors, QStringList());
    const QString settingsFile = chooseUnwritable();
    QCOMPARE(m_errors.size(), 1);
    QVERIFY2(m_errors[0].startsWith(u"Настройки не сохранены в %1: "_s.arg(settingsFile)), qPrintable(m_errors[0]));
    QVERIFY2(m_errors[0].contains(reason), qPrintable(m_errors[0]));
    // A second failure in a row is not reported again.
    chooseUnwritable();
    QCOMPARE(m_errors.size(), 1);
    // A successful write in between resets that state, so the next failure is reported once more.
    choose();
    QCOMPARE(m_errors.size(), 1);
    chooseUnwritable();
    QCOMPARE(m_errors.size(), 2);
}

void TestMenus::comparison()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Window w(fx.dir());
    w.wear(u"Кольцо льда"_s);
    // The ice ring is stored as side A; side B then follows whatever is worn afterwards.
    w.trigger(u"Запомнить для сравнения"_s);
    w.trigger(u"Сравнение образов"_s);
    auto *window = w.main.findChild<ComparisonWindow *>();
    QVERIFY(window && window->isVisible());
    w.wear(u"Кольцо огня"_s); // followed live
    auto label = [&](const QString &name) { return window->findChild<QLabel *>(name); };
    QCOMPARE(label(u"A_Label27"_s)->text(), u"200"_s);
    QCOMPARE(label(u"B_Label27"_s)->text(), u"350"_s);
    // B minus A in Label27: 350 − 200 = +150, shown in red; the +2 in Label30 is shown in green.
    QCOMPARE(label(u"Diff_Label27"_s)->text(), u"+150"_s);
    QCOMPARE(label(u"Diff_Label27"_s)->palette().color(QPalette::WindowText), QColor(192, 0, 0));
    QCOMPARE(label(u"Diff_Label30"_s)->text(), u"+2"_s);
    QCOMPARE(label(u"Diff_Label30"_s)->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    // Cost0 and Cost2 show the fire ring's first and third price fields, 350 and 2.
    QCOMPARE(label(u"Cost0"_s)->text(), u"350"_s);
    QCOMPARE(label(u"Cost2"_s)->text(), u"2"_s);

    // Owning the fire ring: nothing to buy, and the browser's price limit lets it through.
    w.trigger(u"Каталог вещей…"_s);
    auto *browser = w.main.findChild<ItemBrowserWindow *>();
    // With a 250 limit, only the ice ring (200) passes, while the fire ring (350) is still counted
    // as one to buy.
    browser->findChild<QSpinBox *>(u"maxGold"_s)->setValue(250);
    auto *shown = browser->findChild<QLabel *>(u"count"_s);
    QCOMPARE(shown->text(), u"Показано 1 из 2"_s); // the ice ring
    w.trigger(u"Мои вещи…"_s);
    auto *owned = w.main.findChild<OwnedItemsWindow *>();
    owned->findChild<QLineEdit *>(u"search"_s)->setText(u"Кольцо огня"_s);
    // Once the fire ring is owned it costs nothing, so both Cost labels drop to 0 and the browser
    // lets it through.
    owned->addSelected();
    QCOMPARE(label(u"Cost0"_s)->text(), u"0"_s);
    QCOMPARE(label(u"Cost2"_s)->text(), u"0"_s);
    QCOMPARE(shown->text(), u"Показано 2 из 2"_s);

    // The screenshot is taken only when FITTING_GRAB_DIR is set, after wearing the ice ring in
    // slot 1 as well.
    if (qEnvironmentVariableIsSet("FITTING_GRAB_DIR")) {
        runUserAction([&] { w.session().putOn(1, u"Кольцо льда"_s); });
        window->grab().save(qEnvironmentVariable("FITTING_GRAB_DIR") + u"/comparison.png"_s);
    }
}

// The optimizer's "Сейчас" column and its "Надеть" follow the outfit worn:
// wearing the optimum, undoing it in the main window, and while it was closed.
void TestMenus::optimizerFollowsTheOutfit()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Window w(fx.dir());
    w.trigger(u"Подобрать образ…"_s);
    auto *window = w.main.findChild<OptimizerWindow *>();
    window->findChild<QCheckBox *>(u"distinctRings"_s)->setChecked(true); // so that the set is the best
    window->startSearch();
    // The search runs asynchronously; QTRY_VERIFY keeps the event loop spinning until it ends.
    QTRY_VERIFY(!window->searching());
    const auto *table = window->findChild<QTableWidget *>(u"result"_s);
    auto *wear = window->findChild<QPushButton *>(u"wear"_s);
    const auto wornColumn = [&] {
        QStringList worn;
        for (int slot = 0; slot < vocab::kSlotCount; ++slot)
            worn << table->item(1 + slot, 2)->text();
        return worn;
    };
    // The last row of the table holds the set currently worn.
    const auto wornSet = [&] { return table->item(table->rowCount() - 1, 2)->text(); };
    QStringList nothingWorn(vocab::kSlotCount, u"—"_s);
    QCOMPARE(wornColumn(), nothingWorn);
    QVERIFY(wear->isEnabled());

    wear->click();
    QStringList optimumWorn = nothingWorn;
    optimumWorn[0] = u"Кольцо огня"_s;
    optimumWorn[1] = u"Кольцо льда"_s;
    QCOMPARE(wornColumn(), optimumWorn);
    QCOMPARE(wornSet(), u"Стихии"_s);
    // Column 3 of the first slot row is empty once the worn outfit equals the optimum, and
    // "Надеть" is disabled.
    QCOMPARE(table->item(1, 3)->text(), QString()); // nothing left to change
    QVERIFY(!wear->isEnabled());

    w.main.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), &w.main);
    // Ctrl+Z goes to the main window, so the optimizer must follow an undo made outside it.
    QTest::keyClick(&w.main, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.session().wornItems()[0], vocab::kEmptySlot);
    QCOMPARE(wornColumn(), nothingWorn);
    QCOMPARE(wornSet(), QString());
    QVERIFY(wear->isEnabled());

    window->close();
    w.wear(u"Кольцо льда"_s);
    // The same table pointer is read after reopening, so the window object outlives its close and
    // refreshes itself from the session.
    w.trigger(u"Подобрать образ…"_s);
    QCOMPARE(table->item(1, 2)->text(), u"Кольцо льда"_s);
    QCOMPARE(m_errors, QStringList());
}

void TestMenus::setChooserAboutAndQuit()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Window w(fx.dir());
    whenModal([](QWidget *dialog) {
        // The set chooser is modal; choosing row 0 and pressing Return puts on set "Стихии", and
        // its ice ring lands in slot 1.
        dialog->findChild<QListWidget *>(u"ListBox1"_s)->setCurrentRow(0);
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    w.trigger(u"Надеть комплект…"_s);
    QCOMPARE(w.session().wornItems()[1], u"Кольцо льда"_s);

    whenModal([](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), u"О программе"_s);
        // Return is sent to BitBtn1 once it has focus; the test expects dialog result 8
        // afterwards.
        dialog->findChild<QWidget *>(u"BitBtn1"_s)->setFocus();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    w.trigger(u"О программе"_s);
    QCOMPARE(w.about.result(), 8);

    w.trigger(u"Выход"_s);
    QVERIFY(!w.main.isVisible());
}

// Each menu entry that opens a tool window names it as its title does, and Esc
// closes the window again.
void TestMenus::toolWindowsAsTheirMenuEntries()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Window w(fx.dir());
    const QStringList entries{u"Сравнение образов"_s, u"Каталог вещей…"_s, u"Комплекты…"_s, u"Подобрать образ…"_s};
    for (const QString &entry : entries) {
        w.trigger(entry);
        QWidget *opened = openedToolWindow(w.main);
        QVERIFY2(opened, qPrintable(entry));
        // The window title is the menu entry without its trailing ellipsis, which is added back
        // before comparing.
        QCOMPARE(opened->windowTitle() + (entry.endsWith(u'…') ? u"…"_s : QString()), entry);
        // Within the screen, however small, and beside the main window where there is room.
        const QRect screen = opened->screen()->availableGeometry();
        QVERIFY2(screen.contains(opened->geometry()), qPrintable(entry));
        // The no-overlap check applies only when a window of this width fits to the right of the
        // main window.
        if (w.main.frameGeometry().right() + opened->frameGeometry().width() < screen.right())
            QVERIFY2(!opened->frameGeometry().intersects(w.main.frameGeometry()), qPrintable(entry));
        opened->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(opened));
        // Esc goes to the focused child when there is one, since that is where a real key press
        // would arrive.
        QTest::keyClick(opened->focusWidget() ? opened->focusWidget() : opened, Qt::Key_Escape);
        QVERIFY2(!opened->isVisible(), qPrintable(entry));
    }
}

void TestMenus::toolWindowsFitSmallScreens_data()
{
    QTest::addColumn<QString>("entry");
    // This list also checks "Мои вещи…", which the Esc test does not open from the menu.
    for (const char *entry : {"Сравнение образов", "Каталог вещей…", "Комплекты…", "Подобрать образ…", "Мои вещи…"})
        QTest::addRow("%s", entry) << QString::fromUtf8(entry);
}

// Each tool window can shrink to the room a 1920 x 1080 screen at double scale
// leaves, its title bar and frame included; its tables scroll instead.
void TestMenus::toolWindowsFitSmallScreens()
{
    QFETCH(QString, entry);
    CatalogueFixture fx;
    addCatalogue(fx);
    Window w(fx.dir());
    w.trigger(entry);
    const QWidget *opened = openedToolWindow(w.main);
    QVERIFY(opened);
    // Half of 1920 x 1080 is 960 x 540; less 8 x 32 for frame and title bar, that leaves 952 x
    // 508.
    const QSize room = QSize(1920, 1080) / 2 - QSize(8, 32);
    // The larger of the size hint and any explicit minimum size is the least size the window can
    // take.
    const QSize least = opened->minimumSizeHint().expandedTo(opened->minimumSize());
    QVERIFY2(least.width() <= room.width() && least.height() <= room.height(),
             qPrintable(u"%1 x %2"_s.arg(least.width()).arg(least.height())));
}

QTEST_MAIN(TestMenus)
#include "test_menus.moc"
