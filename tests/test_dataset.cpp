// SPDX-License-Identifier: MIT
#include "catalogue/AppError.h"
#include "catalogue/Catalogue.h"
#include "CatalogueFixture.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The column that holds each item's name; the tests look rows up by it and read it back to see
// which row is current.
const QString kName = u"Название"_s;

// Reads the name column of whatever row the dataset stands on, in text form, so a test can tell
// where a move or a lookup left it.
QString currentName(const Dataset &table)
{
    return conv::textForm(table.GetFieldValue(kName));
}

// Opens the catalogue folder and gathers, in order, every message the open passes to its callback;
// an empty list means the open reported nothing.
QStringList openAndReport(Catalogue &catalogue, const QDir &dir)
{
    QStringList reported;
    catalogue.open(dir, [&](const QString &m) { reported << m; });
    return reported;
}

} // namespace

// Qt Test runs each private slot as a test, and each _data slot supplies the rows of the test with
// the same name.
class TestDataset : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void locate_data();
    void locate();
    void locateMissKeepsCurrentRow();
    void lookupsForgottenOnReopen();
    void listingPass_data();
    void listingPass();
    void recordOperations();
    void columnsIgnoreLetterCase();
    void startUpFailures_data();
    void startUpFailures();
    void neverCreatesOrChangesTheFile();
};

void TestDataset::locate_data()
{
    QTest::addColumn<QStringList>("names"); // in stored order
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expectedRow"); // -1: not found
    // A longer name that starts with another, that shorter name, and an unrelated one; with them
    // the rows show how Locate picks among names sharing a prefix, e.g. "кольцо" starts rows 0 and
    // 1 and row 1, the shorter, is expected.
    const QStringList ring{u"Кольцо силы мастера"_s, u"Кольцо силы"_s, u"Амулет"_s};
    QTest::addRow("exact name beats its extension") << ring << u"Кольцо силы"_s << 1;
    QTest::addRow("extension found by its own name") << ring << u"Кольцо силы мастера"_s << 0;
    QTest::addRow("other letter case, Cyrillic") << ring << u"КОЛЬЦО СИЛЫ"_s << 1;
    QTest::addRow("prefix of both finds the shorter") << ring << u"кольцо"_s << 1;
    QTest::addRow("extension stored second") << QStringList{u"Меч"_s, u"Меч рыцаря"_s} << u"меч"_s << 0;
    QTest::addRow("Latin letter case") << QStringList{u"x"_s, u"NONE"_s} << u"none"_s << 1;
    // Two names differing only in letter case: the one stored first, row 1, wins over row 2.
    QTest::addRow("equal names: stored order") << QStringList{u"b"_s, u"Дубль"_s, u"дубль"_s} << u"ДУБЛЬ"_s << 1;
    QTest::addRow("no candidate") << ring << u"Щит"_s << -1;
    // An empty key is not a prefix of every name here: with no empty name stored it finds nothing.
    QTest::addRow("empty key finds only an empty name") << ring << QString() << -1;
    QTest::addRow("empty key and an empty name") << QStringList{u"a"_s, QString()} << QString() << 1;
    QTest::addRow("key longer than every name") << ring << u"Кольцо силы мастера и"_s << -1;
}

void TestDataset::locate()
{
    QFETCH(QStringList, names);
    QFETCH(QString, key);
    QFETCH(int, expectedRow);
    // The fixture writes a fresh catalogue folder whose rows keep the order of the list.
    CatalogueFixture fx;
    for (const QString &n : names)
        fx.addItem({.name = n, .picture = false});
    Catalogue catalogue;
    // A clean open reports nothing; any message would mean the items table did not open.
    QCOMPARE(openAndReport(catalogue, fx.dir()), QStringList());
    Dataset &t = catalogue.ADOTable1;
    // The same lookup again, answered from the remembered outcome, agrees.
    for (int lookup = 0; lookup < 2; ++lookup) {
        // First resets the row before each lookup, so a miss can be seen to leave the row at 0
        // instead of moving it.
        t.First();
        QCOMPARE(t.Locate(kName, key), expectedRow >= 0);
        QCOMPARE(t.currentRow(), expectedRow >= 0 ? expectedRow : 0);
    }
}

void TestDataset::locateMissKeepsCurrentRow()
{
    CatalogueFixture fx;
    for (const QString &n : {u"a"_s, u"b"_s, u"c"_s})
        fx.addItem({.name = n, .picture = false});
    Catalogue catalogue;
    openAndReport(catalogue, fx.dir());
    Dataset &t = catalogue.ADOTable1;
    // The hit on "c" moves to row 2, and the miss that follows must not move it.
    QVERIFY(t.Locate(kName, u"c"_s));
    QVERIFY(!t.Locate(kName, u"NONE"_s));
    QCOMPARE(currentName(t), u"c"_s);
    QVERIFY(t.Locate(kName, u"a"_s));
    QVERIFY(!t.Locate(kName, u"NONE"_s)); // a remembered miss
    // The second miss is answered from memory yet must not restore the row it was first asked from
    // (row 2); the row stays on "a".
    QCOMPARE(currentName(t), u"a"_s);
}

void TestDataset::lookupsForgottenOnReopen()
{
    // "b" is row 1 in the first folder and row 0 in the second, and "c" exists only in the second,
    // so any outcome remembered across the reopen would give a wrong row or answer.
    CatalogueFixture first, second;
    for (const QString &n : {u"a"_s, u"b"_s})
        first.addItem({.name = n, .picture = false});
    for (const QString &n : {u"b"_s, u"c"_s})
        second.addItem({.name = n, .picture = false});
    Catalogue catalogue;
    QCOMPARE(openAndReport(catalogue, first.dir()), QStringList());
    Dataset &t = catalogue.ADOTable1;
    QVERIFY(t.Locate(kName, u"b"_s));
    QCOMPARE(t.currentRow(), 1);
    QVERIFY(!t.Locate(kName, u"c"_s));
    catalogue.close(); // as opening another catalogue folder does
    QCOMPARE(openAndReport(catalogue, second.dir()), QStringList());
    // After the reopen "b" must be at row 0, not at row 1 as in the first folder.
    QVERIFY(t.Locate(kName, u"b"_s));
    QCOMPARE(t.currentRow(), 0);
    // The miss of "c" from the first folder must not survive the reopen either.
    QVERIFY(t.Locate(kName, u"c"_s));
    QCOMPARE(t.currentRow(), 1);
}

void TestDataset::listingPass_data()
{
    QTest::addColumn<QString>("sql"); // applied to a table of six rings and weapons
    QTest::addColumn<QString>("valueColumn");
    // "SELECT 1" changes nothing, so the pass sees the kinds as stored; only rows 0, 3 and 4 equal
    // the kind exactly.
    QTest::addRow("kinds compared exactly") << u"SELECT 1"_s << kName;
    QTest::addRow("a null kind stops the pass") << u"UPDATE TABLE1 SET \"Тип\" = NULL WHERE rowid = 4"_s << kName;
    QTest::addRow("a number as kind") << u"UPDATE TABLE1 SET \"Тип\" = 7 WHERE rowid = 2"_s << kName;
    QTest::addRow("a null name of a listed row") << u"UPDATE TABLE1 SET \"Название\" = NULL WHERE rowid = 5"_s << kName;
    QTest::addRow("a fractional name") << u"UPDATE TABLE1 SET \"Название\" = 2.5 WHERE rowid = 1"_s << kName;
    // A value column that does not exist fails on the first matching row; the test needs the same
    // error and the same row from both passes.
    QTest::addRow("no such value column") << u"SELECT 1"_s << u"Цвет"_s;
}

// The one-call listing pass leaves the list, the error and the current row
// exactly as the pass written with GetFieldValue does.
void TestDataset::listingPass()
{
    QFETCH(QString, sql);
    QFETCH(QString, valueColumn);
    CatalogueFixture fx;
    // Row 2 differs from the compared kind only in letter case and row 5 only by a trailing space,
    // so an exact comparison lists neither.
    const QStringList kinds{u"Кольцо"_s, u"Оружие"_s, u"кольцо"_s, u"Кольцо"_s, u"Кольцо"_s, u"Кольцо "_s};
    for (int i = 0; i < kinds.size(); ++i)
        fx.addItem({.name = u"Вещь %1"_s.arg(i), .kind = kinds[i], .picture = false});
    // The SQL alters the file before the catalogue opens it, so the dataset reads the altered
    // cells.
    fx.exec(sql);
    Catalogue catalogue;
    openAndReport(catalogue, fx.dir());
    Dataset &items = catalogue.ADOTable1;
    const QString ring = u"Кольцо"_s;

    QStringList expected;
    items.First();
    // errorOf turns an error thrown inside the loop into text, so the reference pass stops where
    // it fails and that text becomes the expectation.
    const QString expectedError = errorOf([&] {
        for (int counter = 0; counter < items.RecordCount(); ++counter) {
            if (conv::textForm(items.GetFieldValue(u"Тип"_s)) == ring)
                expected.append(conv::textForm(items.GetFieldValue(valueColumn)));
            items.Next();
        }
    });
    // The row the reference left: the last row after a full pass, since Next stays there, or the
    // row where it failed.
    const int expectedRow = items.currentRow();

    QStringList listed;
    // Both passes must start from the same row for their end rows to be comparable.
    items.First();
    QCOMPARE(errorOf([&] { items.appendTextsWhere(u"Тип"_s, ring, valueColumn, listed); }), expectedError);
    QCOMPARE(listed, expected);
    QCOMPARE(items.currentRow(), expectedRow);
}

void TestDataset::recordOperations()
{
    CatalogueFixture fx;
    fx.addItem({.name = u"first"_s, .picture = false});
    fx.addItem({.name = u"last"_s, .picture = false});
    Catalogue catalogue;
    openAndReport(catalogue, fx.dir());
    Dataset &items = catalogue.ADOTable1;
    QCOMPARE(items.RecordCount(), 2);
    QCOMPARE(currentName(items), u"first"_s);
    // This Next reaches "last"; the second one would step past the end.
    items.Next();
    items.Next(); // stays on the last row
    QCOMPARE(currentName(items), u"last"_s);
    items.First();
    QCOMPARE(currentName(items), u"first"_s);

    // An empty table: no rows, reads give an empty cell, the columns still count.
    Dataset &sets = catalogue.ADOTable2;
    // The fixture adds no sets, so this table is open and empty.
    QCOMPARE(sets.RecordCount(), 0);
    sets.First();
    sets.Next();
    // On an empty table a known column reads as Null instead of failing, while an unknown column
    // still fails: the column check does not need a row.
    QCOMPARE(sets.GetFieldValue(kName).kind(), Value::Kind::Null);
    QCOMPARE(errorOf([&] { sets.GetFieldValue(u"Цвет"_s); }), u"ADOTable2: Field 'Цвет' not found"_s);
}

void TestDataset::columnsIgnoreLetterCase()
{
    CatalogueFixture fx;
    fx.addItem({.name = u"Кольцо"_s, .price = {350}, .picture = false});
    Catalogue catalogue;
    openAndReport(catalogue, fx.dir());
    // "ЗОЛОТО" finds the column filled with the price regardless of letter case, Cyrillic
    // included, and 350 comes back as a whole number.
    QCOMPARE(conv::wholeNumber(catalogue.ADOTable1.GetFieldValue(u"ЗОЛОТО"_s)), 350);
    QCOMPARE(conv::textForm(catalogue.ADOTable1.GetFieldValue(u"название"_s)), u"Кольцо"_s);
    // Letter case is ignored but nothing else: a trailing space makes the name unknown.
    QCOMPARE(errorOf([&] { catalogue.ADOTable1.GetFieldValue(u"Золото "_s); }),
             u"ADOTable1: Field 'Золото ' not found"_s);
}

void TestDataset::startUpFailures_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<QStringList>("reported");
    QTest::addColumn<bool>("itemsOpen");
    QTest::addColumn<bool>("setsOpen");
    // "{BASE.dat}" is replaced by the file's native path before comparing; with the file unusable
    // the same message comes three times and neither table opens.
    const QString notOpened = u"Cannot open catalogue {BASE.dat}: No such file or directory"_s;
    const QString notADatabase = u"BASE.dat is neither a Jet nor an SQLite database"_s;
    QTest::addRow("no file") << u"remove"_s << QStringList{notOpened, notOpened, notOpened} << false << false;
    QTest::addRow("not a database") << u"garbage"_s << QStringList{notADatabase, notADatabase, notADatabase} << false
                                    << false;
    const QString notAFile = u"BASE.dat is not a regular file"_s;
    QTest::addRow("a folder named BASE.dat")
        << u"folder"_s << QStringList{notAFile, notAFile, notAFile} << false << false;
    QTest::addRow("empty file") << u"empty"_s << QStringList{notADatabase, notADatabase, notADatabase} << false
                                << false;
    // Only the sets table is dropped, so the items table opens and the one message names the
    // missing table.
    QTest::addRow("sets table missing") << u"drop TABLE2"_s << QStringList{u"no such table: TABLE2"_s} << true << false;
    // A recursive view with no end takes the items table's name; the open refuses it as a view
    // instead of reading it, and only the sets table opens.
    QTest::addRow("an endless view as the items table")
        << u"view TABLE1"_s << QStringList{u"TABLE1 is a view, not a table"_s} << false << true;
    // A virtual column computed at every read, each value a very long hex text; the open refuses
    // the table over it.
    QTest::addRow("a column computed at each reading")
        << u"ALTER TABLE TABLE1 ADD COLUMN \"Дорого\" AS (hex(zeroblob(100000000))) VIRTUAL"_s
        << QStringList{u"TABLE1 has the computed column Дорого"_s} << false << true;
}

void TestDataset::startUpFailures()
{
    QFETCH(QString, setUp);
    QFETCH(QStringList, reported);
    QFETCH(bool, itemsOpen);
    QFETCH(bool, setsOpen);
    CatalogueFixture fx;
    const QString file = fx.path(u"BASE.dat"_s);
    // setUp picks the damage: SQL run on the file, a view in place of TABLE1, or the file replaced
    // by nothing, junk bytes, an empty file or a folder.
    if (setUp == u"drop TABLE2"_s || setUp.startsWith(u"ALTER"_s)) {
        fx.exec(setUp == u"drop TABLE2"_s ? u"DROP TABLE TABLE2"_s : setUp);
    } else if (setUp == u"view TABLE1"_s) {
        fx.exec(
            u"DROP TABLE TABLE1; CREATE VIEW TABLE1 AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
            "SELECT i AS \"Название\" FROM n"_s);
    } else {
        // The file is removed in every remaining case; "remove" leaves it absent and the others
        // put something else at its path.
        QVERIFY(QFile::remove(file));
        if (setUp == u"garbage"_s || setUp == u"empty"_s) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (setUp == u"garbage"_s)
                f.write(QByteArray(4096, 'x'));
        } else if (setUp == u"folder"_s) {
            QVERIFY(fx.dir().mkdir(u"BASE.dat"_s));
        }
    }
    Catalogue catalogue;
    reported.replaceInStrings(u"{BASE.dat}"_s, QDir::toNativeSeparators(file));
    QCOMPARE(openAndReport(catalogue, fx.dir()), reported);
    QCOMPARE(catalogue.ADOTable1.isOpen(), itemsOpen);
    QCOMPARE(catalogue.ADOTable2.isOpen(), setsOpen);
    // A closed table refuses both moving and looking up, with one message that names the table.
    if (!setsOpen) {
        QCOMPARE(errorOf([&] { catalogue.ADOTable2.First(); }),
                 u"ADOTable2: Cannot perform this operation on a closed dataset"_s);
        QCOMPARE(errorOf([&] { catalogue.ADOTable2.Locate(kName, u"x"_s); }),
                 u"ADOTable2: Cannot perform this operation on a closed dataset"_s);
    }
    if (setUp == u"remove"_s)
        QVERIFY(!QFile::exists(file)); // an absent catalogue is never created
}

void TestDataset::neverCreatesOrChangesTheFile()
{
    CatalogueFixture fx;
    fx.addItem({.name = u"a"_s, .picture = false});
    const QString file = fx.path(u"BASE.dat"_s);
    // Reads the whole file, or gives an empty array if it cannot be opened, so the bytes can be
    // compared before and after.
    auto contents = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    {
        Catalogue catalogue;
        openAndReport(catalogue, fx.dir());
        catalogue.ADOTable1.Locate(kName, u"a"_s);
        // Opening and a lookup leave every byte of the file as it was.
        QCOMPARE(contents(), before);
        // Another program can write the file while it is open here.
        fx.exec(u"INSERT INTO TABLE1 (\"Название\") VALUES ('b')"_s);
    }
    // The row written from outside while the first catalogue had the file open is there for a
    // fresh open: 2 rows.
    Catalogue again;
    openAndReport(again, fx.dir());
    QCOMPARE(again.ADOTable1.RecordCount(), 2);
}

QTEST_GUILESS_MAIN(TestDataset)
#include "test_dataset.moc"
