// SPDX-License-Identifier: MIT
// The optimizer window on the sample catalogue: a search, its result against
// the worn outfit, "Надеть" as one user action, and a cancelled search.
#include "CatalogueFixture.h"

#include "ui/OptimizerWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

class TestOptimizerWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void searchAndWear();
    void cancelledSearchKeepsNothing();

private:
    std::unique_ptr<OutfitSession> m_session;
    int m_actions = 0;
    std::unique_ptr<OptimizerWindow> makeWindow();
};

void TestOptimizerWindow::init()
{
    const QDir data(qEnvironmentVariable("FITTING_SOURCE_DIR") + u"/data"_s);
    m_session = std::make_unique<OutfitSession>(data);
    QStringList errors;
    m_session->startUp([&](const QString &m) { errors << m; });
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; "_s)));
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
    window->findChild<QPushButton *>(u"start"_s)->click();
    QTRY_VERIFY(!window->searching());
    QVERIFY(window->optimum());
    const Optimum optimum = *window->optimum();
    QCOMPARE(window->findChild<QLabel *>(u"status"_s)->text(), u"Лучший образ найден"_s);
    const QTableWidget *table = window->findChild<QTableWidget *>(u"result"_s);
    QCOMPARE(table->item(0, 0)->text(), u"Оценка"_s);
    QCOMPARE(table->item(0, 1)->text(), QString::number(optimum.score(), 'g', 15));
    if (qEnvironmentVariableIsSet("FITTING_SCREENSHOT"))
        window->grab().save(qEnvironmentVariable("FITTING_SCREENSHOT"));

    window->findChild<QPushButton *>(u"wear"_s)->click();
    QCOMPARE(m_actions, 1);
    QCOMPARE(m_session->wornItems(), optimum.slots);
    QCOMPARE(m_session->totals(), optimum.totals);
    QCOMPARE(table->item(1, 3)->text(), QString()); // nothing left to change
}

void TestOptimizerWindow::cancelledSearchKeepsNothing()
{
    const auto window = makeWindow();
    window->startSearch();
    QVERIFY(window->searching());
    window->cancelSearch();
    QTRY_VERIFY(!window->searching());
    QVERIFY(!window->optimum());
    QCOMPARE(window->findChild<QLabel *>(u"status"_s)->text(), u"Подбор отменён"_s);
    QCOMPARE(m_actions, 0);
}

QTEST_MAIN(TestOptimizerWindow)
#include "test_optimizer_window.moc"
