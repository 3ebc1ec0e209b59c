// SPDX-License-Identifier: MIT
// The optimizer window on the sample catalogue: a search, its result against
// the worn outfit, "Надеть" as one user action, and a cancelled search.
#include "CatalogueFixture.h"

#include "ui/FittingSettings.h"
#include "ui/OptimizerWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

class TestOptimizerWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void searchAndWear();
    void cancelledSearchKeepsNothing();
    void boundsAndBestOutfits();
    void budgetCurve();

private:
    // Rebuilt in init for every test from the data directory under FITTING_SOURCE_DIR.
    std::unique_ptr<OutfitSession> m_session;
    // Counts the session's changed signals, so each test can check that one user action produced
    // exactly one change.
    int m_actions = 0;
    std::unique_ptr<OptimizerWindow> makeWindow();
};

void TestOptimizerWindow::initTestCase()
{
    // Settings go to the test location, never to the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestOptimizerWindow::init()
{
    // Clearing the settings keeps choices saved by an earlier test from shaping the next window.
    fittingSettings().clear();
    const QDir data(qEnvironmentVariable("FITTING_SOURCE_DIR") + u"/data"_s);
    m_session = std::make_unique<OutfitSession>(data);
    QStringList errors;
    m_session->startUp([&](const QString &m) { errors << m; });
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; "_s)));
    // Connected after startUp and then reset, so only changes made by the test itself are counted.
    connect(m_session.get(), &OutfitSession::changed, this, [this] { ++m_actions; });
    m_actions = 0;
}

std::unique_ptr<OptimizerWindow> TestOptimizerWindow::makeWindow()
{
    return std::make_unique<OptimizerWindow>(*m_session);
}

void TestOptimizerWindow::searchAndWear()
{
    const auto window = makeWindow();
    window->show();
    // The search runs while the event loop turns; QTRY_VERIFY keeps polling until the search
    // stops.
    window->findChild<QPushButton *>(u"start"_s)->click();
    QTRY_VERIFY(!window->searching());
    QVERIFY(window->optimum());
    const Optimum optimum = *window->optimum();
    QCOMPARE(window->findChild<QLabel *>(u"status"_s)->text(), u"Лучший образ найден"_s);
    const QTableWidget *table = window->findChild<QTableWidget *>(u"result"_s);
    QCOMPARE(table->item(0, 0)->text(), u"Оценка"_s);
    // The score is shown with up to 15 significant digits, so it matches the optimum's value.
    QCOMPARE(table->item(0, 1)->text(), QString::number(optimum.score(), 'g', 15));
    if (qEnvironmentVariableIsSet("FITTING_SCREENSHOT"))
        window->grab().save(qEnvironmentVariable("FITTING_SCREENSHOT"));

    // Wearing the outfit must count as one change and leave the session's worn items and totals
    // equal to the optimum's.
    window->findChild<QPushButton *>(u"wear"_s)->click();
    QCOMPARE(m_actions, 1);
    QCOMPARE(m_session->wornItems(), optimum.slots);
    QCOMPARE(m_session->totals(), optimum.totals);
}

void TestOptimizerWindow::cancelledSearchKeepsNothing()
{
    const auto window = makeWindow();
    // Cancelling right after the start must leave no optimum and no change to the session.
    window->startSearch();
    QVERIFY(window->searching());
    window->cancelSearch();
    QTRY_VERIFY(!window->searching());
    QVERIFY(!window->optimum());
    QCOMPARE(window->findChild<QLabel *>(u"status"_s)->text(), u"Подбор отменён"_s);
    QCOMPARE(m_actions, 0);
}

// A bound no outfit meets shows what can be reached instead; within reach,
// the best few distinct outfits are listed best first.
void TestOptimizerWindow::boundsAndBestOutfits()
{
    const auto window = makeWindow();
    // The first bound set to 1000 is met by no outfit, so the list stays empty and the range text
    // shows what is reachable instead.
    window->findChild<QCheckBox *>(u"bound0"_s)->setChecked(true);
    auto *value = window->findChild<QSpinBox *>(u"boundValue0"_s); // "Защита ≥" as it starts
    value->setValue(1000);
    window->findChild<QSpinBox *>(u"count"_s)->setValue(3);
    window->startSearch();
    QTRY_VERIFY(!window->searching());
    QVERIFY(window->outfits().empty());
    QCOMPARE(window->findChild<QLabel *>(u"status"_s)->text(), u"Нет подходящего образа"_s);
    QVERIFY2(window->rangeText(0).startsWith(u"достижимо: от "_s), qPrintable(window->rangeText(0)));

    // A bound of 1 is reachable: three outfits must come back in non-increasing score, the first
    // being the optimum.
    value->setValue(1);
    window->startSearch();
    QTRY_VERIFY(!window->searching());
    QCOMPARE(window->outfits().size(), size_t(3));
    for (size_t i = 1; i < 3; ++i)
        QVERIFY(window->outfits()[i].scaledScore <= window->outfits()[i - 1].scaledScore);
    QCOMPARE(window->optimum()->slots, window->outfits()[0].slots);
    QVERIFY(window->outfits()[0].totals[vocab::Defence] >= 1);
    if (qEnvironmentVariableIsSet("FITTING_SCREENSHOTS"))
        window->grab().save(qEnvironmentVariable("FITTING_SCREENSHOTS") + u"/optimizer-best.png"_s);
}

// Owned items cost nothing; a step of the curve clicked is worn as one step,
// its purchases cheapest first.
void TestOptimizerWindow::budgetCurve()
{
    // Registered as owned before the window is created; the curve's first point must cost no gold
    // and wear that ring.
    keepOwnedItems({u"Медное кольцо"_s});
    const auto window = makeWindow();
    window->startCurve();
    QTRY_VERIFY(!window->searching());
    const std::vector<Optimum> curve = window->curve();
    QVERIFY(curve.size() >= 2);
    QCOMPARE(curve.front().cost[vocab::Gold], 0);
    QVERIFY(curve.front().slots[0] == u"Медное кольцо"_s || curve.front().slots[1] == u"Медное кольцо"_s);
    for (size_t i = 1; i < curve.size(); ++i) {
        QVERIFY(curve[i].cost[vocab::Gold] > curve[i - 1].cost[vocab::Gold]);
        QVERIFY(curve[i].scaledScore > curve[i - 1].scaledScore);
    }
    const SlotItems before = m_session->wornItems();
    // Choosing the last step must wear it as one change, list its purchases, and be undone by a
    // single undo.
    window->chooseStep(int(curve.size()) - 1);
    QCOMPARE(m_actions, 1);
    QCOMPARE(m_session->wornItems(), curve.back().slots);
    const QStringList bought = window->purchases();
    QVERIFY(!bought.isEmpty());
    int lastPrice = -1;
    for (const QString &line : bought) {
        // Takes the first word after " — " as the price, so a line "<name> — 150 …" gives 150;
        // prices must not decrease.
        const int price = line.section(u" — "_s, 1).section(u' ', 0, 0).toInt();
        QVERIFY(price >= lastPrice);
        lastPrice = price;
    }
    if (qEnvironmentVariableIsSet("FITTING_SCREENSHOTS"))
        window->grab().save(qEnvironmentVariable("FITTING_SCREENSHOTS") + u"/optimizer-curve.png"_s);
    m_session->undo();
    QCOMPARE(m_session->wornItems(), before);
}

QTEST_MAIN(TestOptimizerWindow)
#include "test_optimizer_window.moc"
