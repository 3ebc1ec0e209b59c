// SPDX-License-Identifier: MIT
#include "CatalogueFixture.h"
#include "ui/ErrorBox.h"
#include "ui/ItemBrowserWindow.h"
#include "ui/ItemTableModel.h"
#include "evaluation/OutfitSession.h"
#include "ui/SetProgressWindow.h"

#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString kStrong = u"Кольцо силы"_s;
const QString kAgile = u"Кольцо ловкости"_s;
const QString kBroken = u"Битое кольцо"_s;

} // namespace

// The windows run their actions as every window does; here the error box
// catches errors into a list, and the session's changed() counts the actions.
class TestBrowserWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase() { ErrorBox::setInterceptor({}); }

    void browserPutsTheItemOn();
    void setProgressPutsMissingPiecesOn();
    void browserListsAnotherCatalogue();

private:
    // From here on, counts the user actions that reach the session.
    void countActions()
    {
        connect(m_session.get(), &OutfitSession::changed, this, [this] { ++m_actions; });
    }
    // Saves a picture of a window when FITTING_SCREENSHOTS names a folder.
    static void keepPicture(QWidget *window, const QString &name);

    CatalogueFixture m_fx;
    std::unique_ptr<OutfitSession> m_session;
    QStringList m_errors;
    int m_actions = 0;
};

void TestBrowserWindow::initTestCase()
{
    m_fx.addBasics();
    m_fx.addItem(
        {.name = kStrong, .price = {350}, .params = {2}, .extra = u"Огонь"_s, .durability = 50, .set = 1, .level = 5});
    m_fx.addItem(
        {.name = kAgile, .price = {200, 0, 2}, .params = {0, 1, 0, 0, 3}, .durability = 10, .set = 1, .level = 3});
    m_fx.addItem({.name = kBroken, .price = {5}, .durability = 0});
    m_fx.addItem({.name = u"Меч"_s, .kind = u"Оружие"_s, .params = {4}, .level = 2});
    CatalogueFixture::Set strength{.name = u"Сила"_s, .number = 1, .count = 2, .bonus = {3}};
    strength.pieces[0] = kStrong;
    strength.pieces[1] = kAgile;
    m_fx.addSet(strength);
    ErrorBox::setInterceptor([this](const QString &text) { m_errors << text; });
}

void TestBrowserWindow::init()
{
    m_session = std::make_unique<OutfitSession>(m_fx.dir());
    m_session->startUp([this](const QString &m) { m_errors << m; });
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
    m_session->putOn(1, kAgile);
    ItemBrowserWindow window(*m_session);
    countActions();
    window.openFor(0);
    auto *table = window.findChild<QTableView *>(u"items"_s);
    auto *model = qobject_cast<ItemTableModel *>(table->model());
    QCOMPARE(model->rowCount(), 3);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    keepPicture(&window, u"browser.png"_s);

    // The ring completes the set: attack +2 and the bonus +3.
    const int attack = ItemTableModel::resultColumn(7);
    QCOMPARE(model->index(0, 1).data().toString(), kStrong);
    QCOMPARE(model->index(0, attack).data().toString(), u"+5"_s);
    QVERIFY(model->index(0, attack).data(Qt::ToolTipRole).toString().contains(u"Комплект собран: Сила"_s));
    QVERIFY(model->index(2, attack).data().toString().startsWith(u"Floating point"_s));

    // Enter on the selected row: one user action puts it on in the target slot.
    table->setCurrentIndex(model->index(0, 1));
    QTest::keyClick(table, Qt::Key_Return);
    QCOMPARE(m_actions, 1);
    QCOMPARE(m_session->wornItems()[0], kStrong);
    QCOMPARE(m_session->setLabel(), presentation::completedSetText(u"Сила"_s));
    QVERIFY(model->index(0, attack).data().toString().isEmpty()); // worn already: no change

    // The filter applies as the player types; a double-click puts the row on.
    for (const QChar c : u"ЛОВК"_s) // keyClicks takes Latin-1 only
        QTest::sendKeyEvent(QTest::Click, window.findChild<QLineEdit *>(u"name"_s), Qt::Key_unknown, QString(c), {});
    QCOMPARE(model->rowCount(), 1);
    const QRect cell = table->visualRect(model->index(0, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center()); // a double-click follows a press
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(m_actions, 2);
    QCOMPARE(m_session->wornItems()[0], kAgile);

    // A failing candidate ends its action in the error box.
    window.findChild<QLineEdit *>(u"name"_s)->setText(u"битое"_s);
    table->setCurrentIndex(model->index(0, 1));
    QTest::keyClick(table, Qt::Key_Enter);
    QCOMPARE(m_errors, QStringList{u"Floating point division by zero."_s});
}

// Another catalogue folder with fewer rings: the open browser lists its rows,
// none of the old ones.
void TestBrowserWindow::browserListsAnotherCatalogue()
{
    ItemBrowserWindow window(*m_session);
    window.openFor(0);
    auto *model = qobject_cast<ItemTableModel *>(window.findChild<QTableView *>(u"items"_s)->model());
    QCOMPARE(model->rowCount(), 3);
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
    window.outfitChanged();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->index(0, 1).data().toString(), u"Кольцо новое"_s);
    QCOMPARE(model->index(0, ItemTableModel::resultColumn(7)).data().toString(), u"+1"_s);
    QCOMPARE(thumbnailColour(), QColor(Qt::darkRed)); // not the old catalogue's picture of that row
}

void TestBrowserWindow::setProgressPutsMissingPiecesOn()
{
    m_session->putOn(1, kStrong);
    SetProgressWindow window(*m_session);
    countActions();
    window.open();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *tree = window.findChild<QTreeWidget *>(u"sets"_s);
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *set = tree->topLevelItem(0);
    QCOMPARE(set->text(2), u"1 из 2"_s);
    tree->expandAll();
    keepPicture(&window, u"sets.png"_s);

    const QRect row = tree->visualItemRect(set);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(m_actions, 1);
    // The ring on the second hand stays; the missing one goes on the first.
    QCOMPARE(m_session->wornItems()[0], kAgile);
    QCOMPARE(m_session->wornItems()[1], kStrong);
    QCOMPARE(tree->topLevelItem(0)->text(3), u"даёт бонус"_s);
}

QTEST_MAIN(TestBrowserWindow)
#include "test_browser_window.moc"
