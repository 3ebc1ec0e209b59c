// SPDX-License-Identifier: MIT
#include "CatalogueFixture.h"
#include "ui/ComparisonWindow.h"
#include "ui/ErrorBox.h"
#include "ui/FittingSettings.h"
#include "ui/InterfaceLanguage.h"
#include "ui/ItemBrowserWindow.h"
#include "ui/ItemTableModel.h"
#include "evaluation/OutfitSession.h"
#include "ui/SetProgressWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Ring names shared by the cases; the broken ring is spelled with a capital here.
const QString kStrong = u"Кольцо силы"_s;
const QString kAgile = u"Кольцо ловкости"_s;
const QString kBroken = u"Битое кольцо"_s;

} // namespace

// The windows run their actions as every window does; here the error box
// catches errors into a list, and the session's changed() counts the actions.
class TestBrowserWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The catalogue is built once for every case; init opens a fresh session over it each time.
    void initTestCase();
    void init();
    // Removes the error interceptor so later error boxes are not sent to this object.
    void cleanupTestCase() { errorbox::setInterceptor({}); }

    void browserPutsTheItemOn();
    void tabLeavesTheTable();
    void browserCanBeRead();
    void hiddenColumnsOutliveTheLanguage_data();
    void hiddenColumnsOutliveTheLanguage();
    void everyKindGoesIntoItsOwnSlot_data();
    void everyKindGoesIntoItsOwnSlot();
    void setProgressPutsMissingPiecesOn_data();
    void setProgressPutsMissingPiecesOn();
    void comparisonShowsEveryResultAlike();
    void browserListsAnotherCatalogue();

private:
    // From here on, counts the user actions that reach the session.
    void countActions()
    {
        // Connect only after setup, so the putOn calls that prepare a case are not counted.
        connect(m_session.get(), &OutfitSession::changed, this, [this] { ++m_actions; });
    }
    // Saves a picture of a window when FITTING_SCREENSHOTS names a folder.
    static void keepPicture(QWidget *window, const QString &name);

    // Built once in initTestCase and shared by every case.
    CatalogueFixture m_fx;
    std::unique_ptr<OutfitSession> m_session;
    // Receives both the error box texts and the session's start-up messages.
    QStringList m_errors;
    int m_actions = 0;
};

void TestBrowserWindow::initTestCase()
{
    m_fx.addBasics();
    m_fx.addItem(
        {.name = kStrong, .price = {350}, .params = {2}, .extra = u"Огонь"_s, .durability = 50, .set = 1, .level = 5});
    // The comparison case expects 3% and +3% once this ring is on.
    m_fx.addItem(
        {.name = kAgile, .price = {200, 0, 2}, .params = {0, 1, 0, 0, 3}, .durability = 10, .set = 1, .level = 3});
    // Its durability of 0 makes its evaluation fail with the division error the cases expect.
    m_fx.addItem({.name = kBroken, .price = {5}, .durability = 0});
    m_fx.addItem({.name = u"Меч"_s, .kind = u"Оружие"_s, .params = {4}, .level = 2});
    CatalogueFixture::Set strength{.name = u"Сила"_s, .number = 1, .count = 2, .bonus = {3}};
    strength.pieces[0] = kStrong;
    strength.pieces[1] = kAgile;
    m_fx.addSet(strength);
    // Error boxes are caught into m_errors instead of being shown, so a failing action does not
    // stop the run.
    errorbox::setInterceptor([this](const QString &text) { m_errors << text; });
    // Test mode points the settings at a test location instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Clears the settings, so no hidden columns from an earlier run carry over.
    fittingSettings().clear();
}

void TestBrowserWindow::init()
{
    m_session = std::make_unique<OutfitSession>(m_fx.dir());
    m_session->startUp([this](const QString &m) { m_errors << m; });
    // Cleared after start-up, so each case checks only the errors its own actions raise.
    m_errors.clear();
    m_actions = 0;
}

void TestBrowserWindow::keepPicture(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("FITTING_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(folder + u'/' + name);
}

void TestBrowserWindow::browserPutsTheItemOn()
{
    // Put on before actions are counted, so it is not counted as a user action.
    m_session->putOn(1, kAgile);
    ItemBrowserWindow window(*m_session);
    countActions();
    window.openFor(0);
    auto *table = window.findChild<QTableView *>(u"items"_s);
    auto *model = qobject_cast<ItemTableModel *>(table->model());
    // The three rings; the sword is of another kind and is not listed.
    QCOMPARE(model->rowCount(), 3);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    keepPicture(&window, u"browser.png"_s);

    // The ring completes the set: attack +2 and the bonus +3.
    const int attack = ItemTableModel::resultColumn(7);
    QCOMPARE(model->index(0, 1).data().toString(), kStrong);
    QCOMPARE(model->index(0, attack).data().toString(), u"+5"_s);
    QVERIFY(model->index(0, attack).data(Qt::ToolTipRole).toString().contains(u"Комплект собран: Сила"_s));
    // A failing row shows the error text in its figure cells.
    QVERIFY(model->index(2, attack).data().toString().startsWith(u"Floating point"_s));

    // Enter on the selected row: one user action puts it on in the target slot.
    table->setCurrentIndex(model->index(0, 1));
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(m_actions, 1);
    QCOMPARE(m_session->wornItems()[0], kStrong);
    QCOMPARE(m_session->setLabel(), presentation::completedSetText(u"Сила"_s));
    // The change cell of the row now worn is blank.
    QVERIFY(model->index(0, attack).data().toString().isEmpty()); // worn already: no change

    // The filter applies as the player types; a double-click puts the row on.
    for (const QChar c : u"ЛОВК"_s) // keyClicks takes Latin-1 only
        QTest::sendKeyEvent(QTest::Click, window.findChild<QLineEdit *>(u"name"_s), Qt::Key_unknown, QString(c), {});
    QCOMPARE(model->rowCount(), 1);
    const QRect cell = table->visualRect(model->index(0, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center()); // a double-click follows a press
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // The double-click counts as one action, the same as Enter.
    QCOMPARE(m_actions, 2);
    QCOMPARE(m_session->wornItems()[0], kAgile);

    // A failing candidate ends its action in the error box.
    window.findChild<QLineEdit *>(u"name"_s)->setText(u"битое"_s);
    table->setCurrentIndex(model->index(0, 1));
    QTest::keyClick(table, Qt::Key_Enter);
    // The failing row ends in an error box and not in a crash.
    QCOMPARE(m_errors, QStringList{u"Floating point division by zero."_s});
}

// The names stay in view while the figures scroll sideways; the worn item
// stands out; the columns the player hides stay hidden in the next window.
void TestBrowserWindow::browserCanBeRead()
{
    m_session->putOn(1, kAgile);
    {
        ItemBrowserWindow window(*m_session);
        window.openFor(0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *table = window.findChild<QTableView *>(u"items"_s);
        auto *model = qobject_cast<ItemTableModel *>(table->model());
        auto *frozen = table->findChild<QTableView *>(u"frozen"_s);
        QVERIFY(frozen && frozen->isVisible());
        const int nameAt = frozen->columnViewportPosition(1);
        QVERIFY(nameAt >= 0);
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        // The table has scrolled far right, so its own name column is off screen to the left.
        QVERIFY(table->columnViewportPosition(1) < 0); // scrolled away beneath
        QCOMPARE(frozen->columnViewportPosition(1), nameAt);
        // The frozen view sits over the table's viewport and starts at its left edge.
        QCOMPARE(frozen->geometry().left(), table->viewport()->geometry().left());

        QStringList bold;
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 1).data(Qt::FontRole).value<QFont>().bold())
                bold << model->index(row, 1).data().toString();
        // The agility ring counts as worn while it is on the other hand.
        QCOMPARE(bold, QStringList{kAgile});

        // A double-click on a frozen name puts the item on, as on the table.
        countActions();
        const QRect cell = frozen->visualRect(model->index(0, 1));
        QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(frozen->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(m_actions, 1);
        QCOMPARE(m_session->wornItems()[0], model->index(0, 1).data().toString());

        auto *menu = window.findChild<QMenu *>(u"columnMenu"_s);
        const QList<QAction *> actions = menu->actions();
        const auto set = std::find_if(actions.begin(), actions.end(),
                                      [](const QAction *a) { return a->text() == u"Сет"_s; });
        QVERIFY(set != actions.end());
        (*set)->trigger();
        // Hiding Сет hides the second-last column; the last column stays shown.
        QVERIFY(table->isColumnHidden(model->columnCount() - 2));
        QVERIFY(!table->isColumnHidden(model->columnCount() - 1));
    }
    ItemBrowserWindow next(*m_session);
    auto *table = next.findChild<QTableView *>(u"items"_s);
    QVERIFY(table->isColumnHidden(table->model()->columnCount() - 2));
    QVERIFY(!table->isColumnHidden(table->model()->columnCount() - 1));
    QCOMPARE(m_errors, QStringList());
}

void TestBrowserWindow::hiddenColumnsOutliveTheLanguage_data()
{
    QTest::addColumn<QString>("hiddenIn"); // empty: by an earlier version, under the Russian titles
    QTest::addColumn<QString>("openedIn");
    QTest::addColumn<QStringList>("hiddenTitles");
    // The titles of the gold-change and set columns in each language, in column order.
    const QStringList russian{u"Δ Золото"_s, u"Сет"_s};
    const QStringList english{u"Δ Gold"_s, u"Set"_s};
    QTest::addRow("hidden in Russian, opened in English")
        << interfacelanguage::kRussian << interfacelanguage::kEnglish << english;
    QTest::addRow("hidden in English, opened in Russian")
        << interfacelanguage::kEnglish << interfacelanguage::kRussian << russian;
    QTest::addRow("earlier version's setting, opened in English")
        << QString() << interfacelanguage::kEnglish << english;
    QTest::addRow("earlier version's setting, opened in Russian")
        << QString() << interfacelanguage::kRussian << russian;
}

// The menu's entries and the columns' titles change with the language; the
// columns hidden stay hidden.
void TestBrowserWindow::hiddenColumnsOutliveTheLanguage()
{
    QFETCH(QString, hiddenIn);
    QFETCH(QString, openedIn);
    QFETCH(QStringList, hiddenTitles);
    const auto speak = [](const QString &language) {
        // Removes every translator; an empty language leaves the built-in texts.
        qDeleteAll(qApp->findChildren<QTranslator *>());
        if (!language.isEmpty())
            interfacelanguage::install(*qApp, language);
    };
    // The guard also runs when a check returns early, so the next case starts without a
    // translator.
    const auto cleanup = qScopeGuard([&] { speak({}); });
    fittingSettings().remove(settingskey::kHiddenBrowserColumns);
    if (hiddenIn.isEmpty()) {
        // An earlier version's list stored the Russian titles, here in reverse order.
        fittingSettings().setValue(settingskey::kHiddenBrowserColumns, QStringList{u"Сет"_s, u"Δ Золото"_s});
    } else {
        speak(hiddenIn);
        const ItemBrowserWindow window(*m_session);
        const QList<QAction *> entries = window.findChild<QMenu *>(u"columnMenu"_s)->actions();
        // The expected titles show that this entry hides the gold-change column.
        entries[ItemTableModel::resultColumn(0) - 2]->trigger();
        entries.constLast()->trigger(); // the extra properties
        entries[entries.size() - 2]->trigger(); // the set
        entries.constLast()->trigger(); // the extra properties shown again
    }

    speak(openedIn);
    const ItemBrowserWindow window(*m_session);
    const auto *table = window.findChild<QTableView *>(u"items"_s);
    QStringList hiddenColumns;
    QSet<QString> keys;
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        keys.insert(ItemTableModel::columnKey(column));
        if (table->isColumnHidden(column))
            hiddenColumns << table->model()->headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(hiddenColumns, hiddenTitles);
    // Each column has its own key, so hiding one column by key cannot hide another.
    QCOMPARE(keys.size(), table->model()->columnCount()); // no two columns hide together
    QStringList unchecked;
    for (const QAction *entry : window.findChild<QMenu *>(u"columnMenu"_s)->actions())
        if (!entry->isChecked())
            unchecked << entry->text();
    // The menu's unchecked entries name exactly the hidden columns.
    QCOMPARE(unchecked, hiddenTitles);
    QCOMPARE(m_errors, QStringList());
}

void TestBrowserWindow::tabLeavesTheTable()
{
    ItemBrowserWindow window(*m_session);
    window.openFor(0);
    // Keyboard focus needs an active window, not just an exposed one.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *table = window.findChild<QTableView *>(u"items"_s);
    table->setCurrentIndex(table->model()->index(0, 1));
    QCOMPARE(QApplication::focusWidget(), table);
    QTest::keyClick(table, Qt::Key_Tab);
    // Tab moves focus out of the table, not to the next cell.
    QVERIFY(QApplication::focusWidget() != table);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), table);
    QCOMPARE(table->currentIndex().column(), 1); // the cell stays where it was
}

void TestBrowserWindow::everyKindGoesIntoItsOwnSlot_data()
{
    QTest::addColumn<QString>("firstRing");
    QTest::addColumn<QString>("secondRing");
    QTest::addColumn<int>("ringSlot");
    QTest::addColumn<QString>("attackChange");
    // Both hands are free, so the ring goes on the first hand and completes nothing.
    QTest::newRow("hands empty: the first") << vocab::kEmptySlot << vocab::kEmptySlot << 0 << u"+2"_s;
    // The free second hand takes the ring next to the agility ring, completing Сила: 2 + 3.
    QTest::newRow("first hand worn: the free one, set complete") << kAgile << vocab::kEmptySlot << 1 << u"+5"_s;
    QTest::newRow("second hand worn: the free one, set complete") << vocab::kEmptySlot << kAgile << 0 << u"+5"_s;
    // Two agility rings already complete the set, so only the ring's own +2 shows. It replaces the
    // first hand.
    QTest::newRow("both worn: the first") << kAgile << kAgile << 0 << u"+2"_s;
}

// With every kind listed, a ring aimed at the weapon slot goes onto a hand,
// and its figures are those of the ring on that hand.
void TestBrowserWindow::everyKindGoesIntoItsOwnSlot()
{
    QFETCH(QString, firstRing);
    QFETCH(QString, secondRing);
    QFETCH(int, ringSlot);
    QFETCH(QString, attackChange);
    // The browser is opened for this slot, not for a ring slot.
    const int weapon = 2;
    m_session->putOn(weapon, u"Меч"_s);
    m_session->putOn(0, firstRing);
    m_session->putOn(1, secondRing);
    ItemBrowserWindow window(*m_session);
    window.openFor(weapon);
    window.findChild<QCheckBox *>(u"allKinds"_s)->setChecked(true);
    // With every kind listed, the name filter leaves just the strength ring.
    window.findChild<QLineEdit *>(u"name"_s)->setText(kStrong);
    auto *table = window.findChild<QTableView *>(u"items"_s);
    auto *model = qobject_cast<ItemTableModel *>(table->model());
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, ItemTableModel::resultColumn(7)).data().toString(), attackChange);

    table->setCurrentIndex(model->index(0, 1));
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(m_session->wornItems()[size_t(ringSlot)], kStrong);
    QCOMPARE(m_session->wornItems()[size_t(weapon)], u"Меч"_s);
    // The other hand keeps what it held.
    QCOMPARE(m_session->wornItems()[size_t(1 - ringSlot)], ringSlot == 0 ? secondRing : firstRing);
}

// Another catalogue folder with fewer rings: the open browser lists its rows,
// none of the old ones.
void TestBrowserWindow::browserListsAnotherCatalogue()
{
    ItemBrowserWindow window(*m_session);
    window.openFor(0);
    auto *model = qobject_cast<ItemTableModel *>(window.findChild<QTableView *>(u"items"_s)->model());
    QCOMPARE(model->rowCount(), 3);
    // The colour at pixel (16, 16) of row 0's thumbnail tells which catalogue's picture is shown.
    const auto thumbnailColour = [&] {
        return model->index(0, 0).data(Qt::DecorationRole).value<QPixmap>().toImage().pixelColor(16, 16);
    };
    QCOMPARE(thumbnailColour(), QColor(Qt::darkCyan));

    CatalogueFixture other;
    other.addBasics();
    other.addItem({.name = u"Кольцо новое"_s, .params = {1}});
    other.writePicture(u"Кольцо новое"_s, QSize(50, 50), Qt::darkRed);
    m_session->reopen(other.dir(), [this](const QString &m) { m_errors << m; });
    QCOMPARE(m_errors, QStringList());
    // The window is told the outfit changed; after that the rows come from the reopened catalogue.
    window.outfitChanged();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 1).data().toString(), u"Кольцо новое"_s);
    // The new ring's single parameter shows as +1.
    QCOMPARE(model->index(0, ItemTableModel::resultColumn(7)).data().toString(), u"+1"_s);
    QCOMPARE(thumbnailColour(), QColor(Qt::darkRed)); // not the old catalogue's picture of that row
}

void TestBrowserWindow::setProgressPutsMissingPiecesOn_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("double-click") << false;
    QTest::newRow("Enter") << true;
}

void TestBrowserWindow::setProgressPutsMissingPiecesOn()
{
    QFETCH(bool, byKey);
    m_session->putOn(1, kStrong);
    SetProgressWindow window(*m_session);
    countActions();
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *tree = window.findChild<QTreeWidget *>(u"sets"_s);
    // Only the one set in this catalogue is listed.
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *set = tree->topLevelItem(0);
    // One of the set's two pieces is worn.
    QCOMPARE(set->text(2), u"1 из 2"_s);
    tree->expandAll();
    keepPicture(&window, u"sets.png"_s);

    // The item's rectangle is taken after expanding, where the click will land.
    const QRect row = tree->visualItemRect(set);
    if (byKey) {
        tree->setCurrentItem(set);
        QTest::keyClick(tree, Qt::Key_Return);
    } else {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    }
    // Adding every missing piece is one action and one change.
    QCOMPARE(m_actions, 1);
    // The ring on the second hand stays; the missing one goes on the first.
    QCOMPARE(m_session->wornItems()[0], kAgile);
    QCOMPARE(m_session->wornItems()[1], kStrong);
    // The undo text names the set and the piece added.
    QCOMPARE(m_session->history().undoText(), u"Комплект «Сила»: %1"_s.arg(kAgile));
    // Filled again for the new outfit, the opened set still open.
    QCOMPARE(tree->topLevelItem(0)->text(3), u"даёт бонус"_s);
    QVERIFY(tree->topLevelItem(0)->isExpanded());
}

// Initiative is a percentage in every column, and rows with and without an
// icon are equally high.
void TestBrowserWindow::comparisonShowsEveryResultAlike()
{
    // The pinned empty outfit is side A; putting the agility ring on gives side B.
    m_session->pin();
    m_session->putOn(0, kAgile);
    ComparisonWindow window(*m_session, nullptr);
    window.refresh();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    keepPicture(&window, u"comparison.png"_s);
    const auto label = [&](const QString &name) { return window.findChild<QLabel *>(name); };
    QCOMPARE(label(u"B_Label6"_s)->text(), u"3%"_s);
    QCOMPARE(label(u"Diff_Label6"_s)->text(), u"+3%"_s);
    QSet<int> heights;
    // The heights of each result's side-A label are collected. A single value means every row is
    // the same height, with or without an icon.
    for (const results::Result &result : results::kResults)
        heights.insert(label(u"A_"_s + result.control.toString())->height());
    QCOMPARE(heights.size(), 1);
}

QTEST_MAIN(TestBrowserWindow)
#include "test_browser_window.moc"
