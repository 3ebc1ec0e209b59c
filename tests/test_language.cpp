// SPDX-License-Identifier: MIT
#include "CatalogueFixture.h"
#include "ui/ComparisonWindow.h"
#include "ui/InterfaceLanguage.h"
#include "ui/ItemBrowserWindow.h"
#include "ui/MainWindow.h"
#include "ui/OptimizerWindow.h"
#include "ui/OwnedItemsWindow.h"
#include "ui/SetProgressWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace {

// The windows speak `language` for as long as this lives.
class Speaking {
public:
    // Installs the chosen language's translators on the application before any window is built, so
    // every text a window sets while being built comes out in that language.
    explicit Speaking(const QString &language) { interfacelanguage::install(*qApp, language); }
    // Deletes every QTranslator that has qApp as its parent, and deleting one uninstalls it. The
    // next data row therefore starts from the designed texts. Only translators parented to qApp
    // are found here.
    ~Speaking() { qDeleteAll(qApp->findChildren<QTranslator *>()); }
};

// What fitting-eval answers to lines whose answers hold texts the windows
// translate, run with the language settings of `environment`.
QByteArray evalOutput(const QDir &dir, const QStringList &environment)
{
    // The child starts from this process's whole environment. Only the given settings are
    // overridden on top of it.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each setting is split at its first '=', so "LANGUAGE=" sets LANGUAGE to an empty value
    // rather than removing it. A value that itself holds '=' keeps it, because section(u'=', 1)
    // takes everything after the first one.
    for (const QString &setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    process.setProcessEnvironment(env);
    // The program comes from FITTING_EVAL and is pointed at the fixture's directory. If the
    // variable is unset or the start fails, nothing is written or read and the result is empty.
    process.start(qEnvironmentVariable("FITTING_EVAL"), {u"--dir"_s, dir.path()});
    // There are three protocol lines. The first opens an outfit at a path that does not exist, so
    // its answer carries an error text. The next two name an item and a set, whose texts the
    // windows would translate.
    const QByteArray lines = uR"({"action":"open","path":"/nowhere/outfit.outfit"}
{"action":"choose","slot":0,"item":"Кольцо огня"}
{"action":"set","name":"Нет"}
)"_s.toUtf8();
    process.write(lines);
    // Closing the write side lets the program see the end of its input and finish. Without it,
    // waitForFinished would run out its time.
    process.closeWriteChannel();
    // Waits up to 60 seconds for the program to exit. Only standard output is read, so anything
    // printed on standard error plays no part in the comparison.
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test that has a _data slot runs once per row added there. The two languages are checked
    // with the same code.
    void windowsSpeakTheChosenLanguage_data();
    void windowsSpeakTheChosenLanguage();
    void qtOwnButtonsFollowTheLanguage_data();
    void qtOwnButtonsFollowTheLanguage();
    void evalOutputIgnoresTheLanguage();
};

void TestLanguage::windowsSpeakTheChosenLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("menus");
    QTest::addColumn<QString>("mainTitle");
    QTest::addColumn<QString>("resetButton");
    QTest::addColumn<QStringList>("toolTitles"); // browser, sets, optimizer, comparison, owned items
    // The first faction, slot and result as the main window, the browser and the optimizer list them.
    QTest::addColumn<QStringList>("names");
    // The Russian row expects exactly the texts the windows show untranslated. The English row
    // holds the translations of the same texts in the same order.
    QTest::addRow("Russian, the designed texts")
        << interfacelanguage::kRussian << QStringList{u"&Файл"_s, u"&Правка"_s, u"&Образ"_s, u"&Справка"_s}
        << u"Примерочная (Varnhold)"_s << u"СБРОС"_s
        << QStringList{u"Каталог вещей"_s, u"Комплекты"_s, u"Подобрать образ"_s, u"Сравнение образов"_s, u"Мои вещи"_s}
        << QStringList{u"Рыцарь"_s, u"Кольцо 1"_s, u"Золото"_s};
    QTest::addRow("English") << interfacelanguage::kEnglish
                             << QStringList{u"&File"_s, u"&Edit"_s, u"&Outfit"_s, u"&Help"_s}
                             << u"Fitting Room (Varnhold)"_s << u"RESET"_s
                             << QStringList{u"Item catalogue"_s, u"Sets"_s, u"Find an outfit"_s, u"Outfit comparison"_s,
                                            u"My items"_s}
                             << QStringList{u"Knight"_s, u"Ring 1"_s, u"Gold"_s};
}

void TestLanguage::windowsSpeakTheChosenLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, menus);
    QFETCH(QString, mainTitle);
    QFETCH(QString, resetButton);
    QFETCH(QStringList, toolTitles);
    QFETCH(QStringList, names);
    // Declared first, so it is destroyed last. The translators stay installed until every window
    // below is gone.
    const Speaking speaking(language);
    CatalogueFixture fx;
    addElementRings(fx);
    OutfitSession session(fx.dir());
    // The main window is built inside the language's lifetime. Its title, menus and buttons are
    // read right after construction, so no retranslation step is involved.
    MainWindow main(session);
    QCOMPARE(main.windowTitle(), mainTitle);
    QStringList shownMenus;
    for (auto which :
         {MainWindow::Menu::File, MainWindow::Menu::Edit, MainWindow::Menu::Outfit, MainWindow::Menu::Help})
        shownMenus << main.menu(which)->title();
    QCOMPARE(shownMenus, menus);
    // Button1 is the reset button in both languages; geometry_data places it at the left under the
    // doll.
    QCOMPARE(main.findChild<QPushButton *>(u"Button1"_s)->text(), resetButton);
    // Entries keep their designed names as handles whatever they show.
    QVERIFY(main.findChild<QAction *>(u"Открыть образ…"_s));
    QVERIFY(main.findChild<QMenu *>(u"Язык / Language"_s));

    // The tool windows are parented to the main window but only read here. Const locals are
    // enough.
    const ItemBrowserWindow browser(session, &main);
    const SetProgressWindow sets(session, &main);
    const OptimizerWindow optimizer(session, &main);
    const ComparisonWindow comparison(session, &main);
    const OwnedItemsWindow owned(session, &main);
    QCOMPARE((QStringList{browser.windowTitle(), sets.windowTitle(), optimizer.windowTitle(), comparison.windowTitle(),
                          owned.windowTitle()}),
             toolTitles);
    // Returns the first entry of the named combo box inside the given window. This covers the
    // first faction in the main window, the first slot in the browser and the first result in the
    // optimizer.
    const auto first = [](const QObject &window, const QString &list) {
        return window.findChild<QComboBox *>(list)->itemText(0);
    };
    QCOMPARE((QStringList{first(main, u"ComboBox1"_s), first(browser, u"slot"_s), first(optimizer, u"boundResult0"_s)}),
             names);
}

void TestLanguage::qtOwnButtonsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("cancel");
    // Qt's own Russian Cancel has no mnemonic while the English one has "&". The test strips '&'
    // from both sides, so only the visible word is compared.
    QTest::addRow("Russian") << interfacelanguage::kRussian << u"Отмена"_s;
    QTest::addRow("English") << interfacelanguage::kEnglish << u"&Cancel"_s;
}

// File dialogs and question boxes are drawn by Qt; their buttons speak the
// interface's language too.
void TestLanguage::qtOwnButtonsFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, cancel);
    const Speaking speaking(language);
    QMessageBox question(QMessageBox::Question, u"?"_s, u"?"_s, QMessageBox::Yes | QMessageBox::Cancel);
    QCOMPARE(question.button(QMessageBox::Cancel)->text().remove(u'&'), QString(cancel).remove(u'&'));
    QFileDialog files;
    // Without this option the platform might supply its own dialog. Then no QDialogButtonBox would
    // exist among the QFileDialog's children for findChild to return.
    files.setOption(QFileDialog::DontUseNativeDialog);
    QCOMPARE(files.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->text().remove(u'&'),
             QString(cancel).remove(u'&'));
}

// The protocol speaks the designed texts whatever the system's language.
void TestLanguage::evalOutputIgnoresTheLanguage()
{
    CatalogueFixture fx;
    addElementRings(fx);
    // The C locale with an empty LANGUAGE gives the program no language to follow. That output is
    // taken as the designed one.
    const QByteArray designed = evalOutput(fx.dir(), {u"LC_ALL=C.UTF-8"_s, u"LANGUAGE="_s});
    // Opening /nowhere/outfit.outfit must fail. Its error text has to appear in the designed
    // Russian form.
    QVERIFY(designed.contains("не удаётся открыть"));
    // Under full English locale settings the output must be byte-for-byte the same. The protocol's
    // texts never depend on the system's language.
    QCOMPARE(evalOutput(fx.dir(), {u"LC_ALL=en_US.UTF-8"_s, u"LANG=en_US.UTF-8"_s, u"LANGUAGE=en"_s}), designed);
}

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
