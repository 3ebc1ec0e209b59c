// SPDX-License-Identifier: MIT
// "Мои вещи": the owned list kept in the settings, copies, the worn outfit
// taken in, and the plain text file it goes to and comes from.
#include "CatalogueFixture.h"

#include "evaluation/OutfitSession.h"
#include "ui/ErrorBox.h"
#include "ui/FittingSettings.h"
#include "ui/OwnedItemsWindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Each test starts from init(): an empty owned list in the settings, no captured errors and a
// fresh session on the source tree's catalogue.
class TestOwnedItems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void addCopiesAndRemove();
    void takeWornAndFiles();

private:
    std::unique_ptr<OutfitSession> m_session;
    QStringList m_errors;
};

void TestOwnedItems::initTestCase()
{
    // Settings go to the test location, never to the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // Every error box shown during the run has its text appended to m_errors.
    errorbox::setInterceptor([this](const QString &text) { m_errors << text; });
}

void TestOwnedItems::init()
{
    // Clearing the settings before each test keeps a list saved by one test out of the next;
    // addCopiesAndRemove, for one, ends with two names saved.
    fittingSettings().clear();
    m_errors.clear();
    // The catalogue is the data folder under FITTING_SOURCE_DIR. startUp reports each problem
    // through the callback, and any problem fails init, so no test runs on a catalogue that loaded
    // with problems.
    const QDir data(qEnvironmentVariable("FITTING_SOURCE_DIR") + u"/data"_s);
    m_session = std::make_unique<OutfitSession>(data);
    QStringList errors;
    m_session->startUp([&](const QString &m) { errors << m; });
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; "_s)));
}

// A name added twice is two copies; the list outlives the window.
void TestOwnedItems::addCopiesAndRemove()
{
    // Held by pointer so that it can be replaced further down by a second window over the same
    // session.
    auto window = std::make_unique<OwnedItemsWindow>(*m_session);
    // The lower-case search "медное" still leaves exactly one catalogue row, "Медное кольцо".
    // addSelected adds that row, and calling it twice gives two copies of the same name.
    window->findChild<QLineEdit *>(u"search"_s)->setText(u"медное"_s);
    const QListWidget *catalogue = window->findChild<QListWidget *>(u"catalogue"_s);
    QCOMPARE(catalogue->count(), 1);
    QCOMPARE(catalogue->item(0)->text(), u"Медное кольцо"_s);
    window->addSelected();
    window->addSelected();
    // The full name narrows the catalogue to "Кольцо силы" alone, so the next addSelected adds
    // that ring.
    window->findChild<QLineEdit *>(u"search"_s)->setText(u"Кольцо силы"_s);
    window->addSelected();
    QCOMPARE(window->owned(), QStringList({u"Медное кольцо"_s, u"Медное кольцо"_s, u"Кольцо силы"_s}));
    // Removing row 0 takes out one copy of the ring, not both. ownedItems() reads the settings, so
    // the comparison shows the removal was saved while the window is still open.
    window->findChild<QListWidget *>(u"owned"_s)->setCurrentRow(0);
    window->removeSelected();
    QCOMPARE(ownedItems(), QStringList({u"Медное кольцо"_s, u"Кольцо силы"_s}));
    // Runs only when FITTING_SCREENSHOTS names a folder; the picture is saved there.
    if (qEnvironmentVariableIsSet("FITTING_SCREENSHOTS")) {
        window->findChild<QLineEdit *>(u"search"_s)->setText(u"кольцо"_s);
        window->grab().save(qEnvironmentVariable("FITTING_SCREENSHOTS") + u"/owned-items.png"_s);
    }
    // The new window reads its list from the settings, which is how the list outlives the first
    // window.
    window = std::make_unique<OwnedItemsWindow>(*m_session);
    QCOMPARE(window->owned(), QStringList({u"Медное кольцо"_s, u"Кольцо силы"_s}));
}

// The worn items not covered yet are added once; the file round trip keeps copies.
void TestOwnedItems::takeWornAndFiles()
{
    // The same ring is worn in slots 0 and 1 and one copy is already owned. takeWorn adds only the
    // copy not covered, giving two, and a second call finds both worn copies covered and adds
    // nothing.
    m_session->putOn(0, u"Медное кольцо"_s);
    m_session->putOn(1, u"Медное кольцо"_s);
    keepOwnedItems({u"Медное кольцо"_s});
    OwnedItemsWindow window(*m_session);
    window.takeWorn();
    QCOMPARE(window.owned(), QStringList({u"Медное кольцо"_s, u"Медное кольцо"_s}));
    window.takeWorn();
    QCOMPARE(window.owned().size(), 2);

    // Exported as UTF-8, one name per line, each line ending in a newline, copies kept.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"мои вещи.txt"_s);
    window.exportTo(path);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()), u"Медное кольцо\nМедное кольцо\n"_s);
    QFile edited(path);
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write(u"Кольцо силы\n\n  Медное кольцо \r\n"_s.toUtf8());
    edited.close();
    window.importFrom(path);
    QCOMPARE(window.owned(), QStringList({u"Кольцо силы"_s, u"Медное кольцо"_s}));
    QCOMPARE(ownedItems(), window.owned());
    // A file that does not exist gives a non-empty error message.
    QVERIFY(!errorOf([&] { window.importFrom(dir.filePath(u"нет.txt"_s)); }).isEmpty());
}

QTEST_MAIN(TestOwnedItems)
#include "test_owned_items.moc"
