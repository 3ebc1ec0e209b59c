// SPDX-License-Identifier: MIT
#include "check/CatalogueCheck.h"
#include "CatalogueFixture.h"
#include "catalogue/PictureStore.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using cataloguecheck::Finding;
using cataloguecheck::Severity;

namespace {

// Collects one run of the check command: the status it returned and all text written to standard
// output and standard error. The status starts at -1, which is none of the 0, 1 or 2 that the
// tests below expect.
struct CommandRun {
    int status = -1;
    QString out;
    QString err;
};

// Points two text streams at the strings inside the returned struct, so the command writes
// straight into them. Both streams are flushed before the struct is returned, so the strings hold
// everything that was written.
CommandRun runCheck(const QStringList &args)
{
    CommandRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = cataloguecheck::runCheckCommand(args, out, err);
    out.flush();
    err.flush();
    return run;
}

// A catalogue with one planted fault of every kind the check knows.
void plant(CatalogueFixture &c)
{
    using Item = CatalogueFixture::Item;
    using Set = CatalogueFixture::Set;
    // The trailing numbers give each row's rowid in TABLE1. The later UPDATEs and the findings
    // rows below refer to these numbers, so rows must be added in exactly this order.
    c.addNoneRow(); // 1
    // The UPDATE has no WHERE clause. It can still touch only the empty slot, because that is the
    // only row in TABLE1 at this point.
    c.exec(u"UPDATE TABLE1 SET \"Номер сета\" = 7, \"Уровень\" = 2"_s); // the empty slot counts for set 7, level 2
    c.writeDolls();
    // Removing one doll picture plants the single finding of table "images". It is reported with
    // row 0.
    QFile::remove(c.path(u"images/kukla3.bmp"_s));
    // Rows 2 and 3 differ only in letter case, so row 3, the later one, gets the error. Row 4
    // begins with row 2's name, so row 2 gets the name-prefix warning. Row 4 keeps set 0, which
    // the first set row relies on.
    c.addItem(Item{.name = u"Кольцо силы"_s, .set = 1}); // 2
    c.addItem(Item{.name = u"кольцо СИЛЫ"_s, .set = 1, .picture = false}); // 3
    c.addItem(Item{.name = u"Кольцо силы мастера"_s}); // 4
    // The trailing blank in the kind is what makes no slot accept it.
    c.addItem(Item{.name = u"Меч"_s, .kind = u"Оружие "_s}); // 5
    c.addItem(Item{.name = u"Шлем"_s, .kind = u"Головной убор"_s, .picture = false}); // 6
    // The picture is written only under the lowercase name. The findings test therefore asserts
    // that "Шлем.bmp" is never mentioned.
    c.writePicture(u"шлем"_s); // found whatever the letter case
    c.addItem(Item{.name = u"Кираса"_s, .kind = u"Броня"_s}); // 7
    c.addItem(Item{.name = u"Сапоги"_s, .kind = u"Обувь"_s}); // 8
    c.addItem(Item{.name = u"Плащ"_s, .kind = u"Плащ"_s}); // 9
    // A durability of 0 plants the division-by-zero finding.
    c.addItem(Item{.name = u"Амулет"_s, .kind = u"Предмет на шею"_s, .price = {30}, .durability = 0}); // 10
    c.addItem(Item{.name = u"Щит"_s, .kind = u"Щит"_s, .set = 41}); // 11
    c.addItem(Item{.name = u"Посох"_s, .kind = u"Оружие"_s, .picture = false}); // 12
    c.addItem(Item{.name = u"Кольцо тьмы"_s, .set = 2, .picture = false}); // 13
    // Row 13 gets a file that the check reports as "Bitmap image is not valid".
    writeFile(c.path(u"images/Кольцо тьмы.bmp"_s), claimedBitmap(50, 50));
    c.addItem(Item{.name = u"Кулон"_s, .kind = u"Предмет на шею"_s}); // 14
    // Row 15 carries set 5, so set row 9 (number 5) is worn. Its name equals row 8's when letter
    // case is ignored, so row 8's bonus is the one added.
    c.addItem(Item{.name = u"Перстень"_s, .set = 5}); // 15
    // Each UPDATE targets a rowid from the numbering above. Row 8's text "3,5" reads as 3.5 under
    // the decimal-comma locale and rounds half to even to 4.
    c.exec(u"UPDATE TABLE1 SET \"Золото\" = NULL WHERE rowid = 6;"
           u"UPDATE TABLE1 SET \"Защита\" = 2.5 WHERE rowid = 7;"
           u"UPDATE TABLE1 SET \"Удача\" = '3,5' WHERE rowid = 8;"
           u"UPDATE TABLE1 SET \"Знания\" = 'много' WHERE rowid = 9;"
           u"UPDATE TABLE1 SET \"Доп\" = NULL WHERE rowid = 14"_s);

    // The findings below tie pieces[2] to the «Оружие» column and pieces[3] to the «Шляпа» column.
    Set strength{.name = u"Сила"_s, .number = 1, .count = 2};
    strength.pieces[0] = u"Кольцо силы"_s;
    strength.pieces[1] = u"Кольцо силы мастера"_s; // carries set 0
    strength.pieces[2] = u"Секира"_s; // no such item
    strength.pieces[3] = u"Кираса"_s; // armour in the hat slot
    c.addSet(strength); // 1
    // The copy keeps number 1 and follows row 1. Choosing it therefore puts on row 1's pieces,
    // which gives the "never put on" warning.
    Set fullStrength = strength;
    fullStrength.count = 3;
    fullStrength.pieces[2] = u"0"_s;
    c.addSet(fullStrength); // 2: listed, never put on
    c.addSet(Set{.name = u"Тьма"_s, .number = 2, .count = 1}); // 3
    c.addSet(Set{.name = u"Иное"_s, .number = 3, .count = 2}); // 4: no item carries set 3
    // Row 4 (set 3) sits between rows 3 and 5 of set 2. That plants both the "rows apart" error
    // and the "earlier row holds first" warning on row 5.
    c.addSet(Set{.name = u"Тьма-2"_s, .number = 2, .count = 2}); // 5: apart from row 3
    // Set 7 is the number given to the empty slot. This gives TABLE1 row 1 its "set number 7,
    // which row 6" error.
    c.addSet(Set{.name = u"Пустые"_s, .number = 7, .count = 5}); // 6: the empty slot's set
    c.addSet(Set{.name = u"Вне"_s, .number = -1, .count = 1}); // 7
    c.addSet(Set{.name = u"Общее"_s, .number = 4, .count = 1}); // 8
    c.addSet(Set{.name = u"общее"_s, .number = 5, .count = 1}); // 9: looks up row 8
}

// Gives one line per finding for failure messages. The two-argument arg fills %1 and %2; the
// chained calls fill %3 and %4.
QString describe(const Finding &f)
{
    return u"%1 %2 %3 %4"_s.arg(f.severity == Severity::Error ? u"error"_s : u"warning"_s, f.table)
        .arg(f.row)
        .arg(f.message);
}

} // namespace

class TestCatalogueCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void findings_data();
    void findings();
    void emptySlotRowMissing();
    void judgedAsTheProgramReads();
    void sampleCatalogue();
    void exitStatus_data();
    void exitStatus();
    void jsonLines();
    void textLines_data();
    void textLines();

private:
    // The planted catalogue, written once, and what the check finds in it.
    std::unique_ptr<CatalogueFixture> m_planted;
    // Computed once in initTestCase and shared by findings and jsonLines. Both rely on
    // initTestCase running before them.
    cataloguecheck::Report m_report;
};

// Texts are read as numbers in the user's locale: here one with a decimal comma.
void TestCatalogueCheck::initTestCase()
{
    // The locale must be pinned before the check runs. The decimal comma decides how "3,5" is read
    // and how 2.5 is printed in messages.
    pinLocale("de_DE");
    m_planted = std::make_unique<CatalogueFixture>();
    plant(*m_planted);
    m_report = cataloguecheck::checkCatalogue(m_planted->dir());
}

// Each data row names one finding that must exist: its severity, table, row and a fragment of its
// message. Row 0 stands for a finding that is not tied to a table row.
void TestCatalogueCheck::findings_data()
{
    QTest::addColumn<Severity>("severity");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("fragment");
    const Severity E = Severity::Error, W = Severity::Warning;
    QTest::addRow("empty slot's level") << E << u"TABLE1"_s << 1 << u"requires level 2"_s;
    QTest::addRow("empty slot's set used by a set") << E << u"TABLE1"_s << 1 << u"set number 7, which row 6"_s;
    QTest::addRow("names equal ignoring case")
        << E << u"TABLE1"_s << 3 << u"\"Кольцо силы\" of row 2 when letter case is ignored"_s;
    QTest::addRow("name begins another")
        << W << u"TABLE1"_s << 2
        << u"the name begins \"Кольцо силы мастера\" (row 4); the lookup by name of \"Кольцо силы\" finds this row"_s;
    QTest::addRow("kind no slot accepts") << W << u"TABLE1"_s << 5 << u"\"Оружие \" is accepted by no slot"_s;
    QTest::addRow("empty cell") << E << u"TABLE1"_s << 6
                                << u"«Золото» is empty: the program stops with \"Invalid variant operation\""_s;
    QTest::addRow("fraction") << W << u"TABLE1"_s << 7 << u"«Защита» holds the fraction 2,5: the program uses 2"_s;
    QTest::addRow("number as text")
        << W << u"TABLE1"_s << 8
        << u"«Удача» holds the text \"3,5\" where a number belongs: the program reads it as 4"_s;
    QTest::addRow("text that is no number")
        << E << u"TABLE1"_s << 9 << u"Could not convert variant of type (String) into type (Double)"_s;
    QTest::addRow("durability 0")
        << E << u"TABLE1"_s << 10
        << u"«Прочность» is 0: wearing this item stops the program with \"Floating point division by zero\""_s;
    QTest::addRow("set number out of range, items") << E << u"TABLE1"_s << 11 << u"«Номер сета» is 41, outside 0..40"_s;
    QTest::addRow("item picture missing")
        << E << u"TABLE1"_s << 12 << u"no picture images/Посох.bmp: the program cannot open it when the item is worn"_s;
    QTest::addRow("item picture not decodable") << E << u"TABLE1"_s << 13 << u"\"Bitmap image is not valid\""_s;
    QTest::addRow("empty extra cell") << E << u"TABLE1"_s << 14 << u"not an empty cell"_s;
    QTest::addRow("piece of another set")
        << E << u"TABLE2"_s << 1 << u"\"Кольцо силы мастера\", which carries set number 0, not 1"_s;
    QTest::addRow("piece missing from items")
        << E << u"TABLE2"_s << 1 << u"«Оружие» names \"Секира\", which no item of TABLE1 is called"_s;
    QTest::addRow("piece of the wrong kind") << W << u"TABLE2"_s << 1 << u"«Шляпа» names \"Кираса\", a \"Броня\""_s;
    QTest::addRow("set entry never put on") << W << u"TABLE2"_s << 2 << u"choosing it puts on the pieces of row 1"_s;
    QTest::addRow("tier without items") << W << u"TABLE2"_s << 4
                                        << u"never added: no item that a slot takes carries set number 3"_s;
    QTest::addRow("rows of a set apart") << E << u"TABLE2"_s << 5
                                         << u"rows of set 2 are apart: this row does not follow its row 3"_s;
    QTest::addRow("tier that never applies")
        << W << u"TABLE2"_s << 5 << u"never added: an earlier row of set 2 holds first"_s;
    QTest::addRow("set number out of range, sets") << E << u"TABLE2"_s << 7 << u"«Номер сета» is -1, outside 0..40"_s;
    QTest::addRow("bonus of another set") << E << u"TABLE2"_s << 9 << u"bonus of row 8 (\"Общее\", set 4) is added"_s;
    QTest::addRow("doll picture missing") << E << u"images"_s << 0 << u"no picture images/kukla3.bmp"_s;
}

void TestCatalogueCheck::findings()
{
    QFETCH(Severity, severity);
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(QString, fragment);
    // All findings are described first, so that any failure prints the whole report.
    const cataloguecheck::Report &report = m_report;
    QStringList all;
    for (const Finding &f : report.findings)
        all << describe(f);
    // Takes the first finding that matches table, row and fragment. Only that finding's severity
    // is compared, so two findings sharing a row stay apart only through their fragments.
    const auto hit = std::find_if(report.findings.begin(), report.findings.end(), [&](const Finding &f) {
        return f.table == table && f.row == row && f.message.contains(fragment);
    });
    QVERIFY2(hit != report.findings.end(), qPrintable(all.join(u'\n')));
    QCOMPARE(hit->severity, severity);
    // Pictures are found whatever their letter case; the empty slot's own kind is no fault.
    QVERIFY2(!all.join(u'\n').contains(u"Шлем.bmp"_s), qPrintable(all.join(u'\n')));
    QVERIFY2(!all.join(u'\n').contains(u"Пусто"_s), qPrintable(all.join(u'\n')));
}

// The check judges what the program does: a level below 0 is never read as
// a whole number; of two pictures differing in letter case, the one the
// program would open, whatever order the folder lists them in.
void TestCatalogueCheck::judgedAsTheProgramReads()
{
    CatalogueFixture c;
    c.addBasics();
    // "Ab" has no picture of its own. Two files differ from its name only in letter case: a valid
    // one named "AB" and a garbage one named "aB".
    c.addItem(CatalogueFixture::Item{.name = u"Ab"_s, .picture = false});
    // The level is below 0 and beyond 32 bits. No finding may mention «Уровень».
    c.addItem(CatalogueFixture::Item{.name = u"Глубь"_s, .level = -3000000000LL});
    c.writePicture(u"AB"_s);
    writeFile(c.path(u"images/aB.bmp"_s), "BMgarbage");
    const cataloguecheck::Report report = cataloguecheck::checkCatalogue(c.dir());
    QStringList all;
    for (const Finding &f : report.findings)
        all << describe(f);
    QVERIFY2(!all.join(u'\n').contains(u"Уровень"_s), qPrintable(all.join(u'\n')));
    // Loads the picture as the program does. A non-empty text from errorOf is taken as a failed
    // load.
    const bool programFails = !errorOf([&] { (void)PictureStore(c.dir()).load(u"Ab"_s); }).isEmpty();
    // The check must report images/Ab.bmp exactly when the real load fails, whichever of the two
    // files the folder lists first.
    QCOMPARE(all.join(u'\n').contains(u"images/Ab.bmp"_s), programFails);
}

void TestCatalogueCheck::emptySlotRowMissing()
{
    // This fixture gets no addBasics. There is no empty-slot row, only the dolls and a NONE
    // picture.
    CatalogueFixture c;
    c.writeDolls();
    c.writePicture(u"NONE"_s);
    c.addItem({.name = u"Меч"_s, .kind = u"Оружие"_s, .level = 4});
    const cataloguecheck::Report report = cataloguecheck::checkCatalogue(c.dir());
    // Exactly two findings, and in this order. The missing empty slot is reported first, under row
    // 1, and then the finding about the item's level 4.
    QCOMPARE(report.findings.size(), size_t(2));
    QCOMPARE(report.findings[0].row, 1);
    QVERIFY(report.findings[0].message.contains(u"no name begins with \"NONE\""_s));
    QVERIFY(report.findings[1].message.contains(u"requires level 4"_s));
}

// The sample catalogue keeps to every rule; it has names that begin other
// names, for the lookup to show, and nothing else to report.
void TestCatalogueCheck::sampleCatalogue()
{
    // The sample catalogue is read from the source tree named by FITTING_SOURCE_DIR. It must give
    // at least one finding, and each one must be a name-prefix warning on TABLE1.
    const cataloguecheck::Report report = cataloguecheck::checkCatalogue(
        QDir(qEnvironmentVariable("FITTING_SOURCE_DIR") + u"/data"_s));
    QVERIFY(!report.findings.empty());
    for (const Finding &f : report.findings) {
        QVERIFY2(f.severity == Severity::Warning && f.table == u"TABLE1"_s && f.message.contains(u"the name begins"_s),
                 qPrintable(describe(f)));
    }
}

// Status 0 means no findings, 1 means errors, and 2 means the folder or options could not be used.
// The summary is checked only when the status is not 2.
void TestCatalogueCheck::exitStatus_data()
{
    QTest::addColumn<QString>("setup"); // how the folder is filled
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("summary"); // the last line of standard output
    QTest::addRow("clean") << u"clean"_s << QStringList() << 0 << u"0 errors, 0 warnings in 2 items and 0 set rows"_s;
    // The "planted" catalogue has one item with durability 0, which gives one error and a singular
    // "error". The two items are the basics plus this one.
    QTest::addRow("an error") << u"planted"_s << QStringList() << 1 << u"1 error, 0 warnings in 2 items"_s;
    QTest::addRow("no BASE.dat") << u"empty"_s << QStringList() << 2 << QString();
    QTest::addRow("not a database") << u"garbage"_s << QStringList() << 2 << QString();
    QTest::addRow("unknown option") << u"clean"_s << QStringList{u"--fix"_s} << 2 << QString();
}

void TestCatalogueCheck::exitStatus()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, extra);
    QFETCH(int, status);
    QFETCH(QString, summary);
    CatalogueFixture c;
    if (setup == u"clean"_s) {
        c.addBasics();
        c.addItem({.name = u"Меч"_s, .kind = u"Оружие"_s});
    } else if (setup == u"planted"_s) {
        c.addBasics();
        c.addItem({.name = u"Меч"_s, .kind = u"Оружие"_s, .durability = 0});
    } else {
        // Removing BASE.dat must succeed, which proves the fixture had created it. The "garbage"
        // setup then writes text that is no database in its place.
        QVERIFY(QFile::remove(c.path(u"BASE.dat"_s)));
        if (setup == u"garbage"_s)
            writeFile(c.path(u"BASE.dat"_s), "not a catalogue at all");
    }
    // The folder path comes first and any extra options follow it.
    const CommandRun run = runCheck(QStringList{c.dir().path()} + extra);
    QCOMPARE(run.status, status);
    // When the command gives up, nothing may reach standard output and some message must reach
    // standard error.
    if (status == 2) {
        QVERIFY(run.out.isEmpty());
        QVERIFY(!run.err.isEmpty());
    } else {
        // After trimming, section with -1 takes the last line, the summary.
        QVERIFY2(run.out.trimmed().section(u'\n', -1).contains(summary), qPrintable(run.out));
    }
}

void TestCatalogueCheck::jsonLines()
{
    // The planted catalogue has errors, so the run must end with status 1.
    const CommandRun run = runCheck({u"--json"_s, m_planted->dir().path()});
    QCOMPARE(run.status, 1);
    const QStringList lines = run.out.trimmed().split(u'\n');
    const cataloguecheck::Report &report = m_report;
    // Each finding is one JSON line, in the report's order, followed by one summary line.
    QCOMPARE(lines.size(), qsizetype(report.findings.size()) + 1);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(lines[i].toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const Finding &f = report.findings[size_t(i)];
        QCOMPARE(o.value(u"severity"_s).toString(), f.severity == Severity::Error ? u"error"_s : u"warning"_s);
        QCOMPARE(o.value(u"table"_s).toString(), f.table);
        QCOMPARE(o.value(u"row"_s).toInt(), f.row);
        QCOMPARE(o.value(u"name"_s).toString(), f.name);
        QCOMPARE(o.value(u"message"_s).toString(), f.message);
    }
    const QJsonObject summary = QJsonDocument::fromJson(lines.last().toUtf8()).object().value(u"summary"_s).toObject();
    QCOMPARE(summary.value(u"errors"_s).toInt(), report.count(Severity::Error));
    QCOMPARE(summary.value(u"warnings"_s).toInt(), report.count(Severity::Warning));
    // The counts of 15 items and 9 set rows match the rows that plant() adds to TABLE1 and TABLE2.
    QCOMPARE(summary.value(u"items"_s).toInt(), 15);
    QCOMPARE(summary.value(u"setRows"_s).toInt(), 9);
}

// Builds a main without a GUI that runs the private slots in the order they are declared.
QTEST_GUILESS_MAIN(TestCatalogueCheck)
// The text lines say what the report says, and a file receives them as UTF-8,
// the same text a stream into memory receives.
void TestCatalogueCheck::textLines_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addRow("planted") << u"planted"_s;
    QTest::addRow("names of 2-, 3- and 4-byte characters") << u"wide"_s;
}

void TestCatalogueCheck::textLines()
{
    QFETCH(QString, catalogue);
    // The wide fixture is built for both data rows but read only for "wide".
    CatalogueFixture wide;
    wide.addBasics();
    // Each name mixes UTF-8 widths: Cyrillic letters take 2 bytes, "№" and "—" take 3, and "𝔄"
    // takes 4. The second name begins with the first, which gives a name-prefix warning.
    wide.addItem({.name = u"Кольцо №1"_s, .picture = false});
    wide.addItem({.name = u"Кольцо №1 — II"_s, .picture = false});
    wide.addItem({.name = u"Кольцо 𝔄"_s, .picture = false});
    const QDir dir = catalogue == u"planted"_s ? m_planted->dir() : wide.dir();

    const CommandRun toText = runCheck({dir.path()});
    QByteArray bytes;
    // The same command writes into a byte buffer through a default QTextStream, which Qt 6 encodes
    // as UTF-8. Decoding the bytes as UTF-8 must give back the in-memory text.
    QBuffer file(&bytes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QTextStream out(&file);
    QString err;
    QTextStream errStream(&err);
    QCOMPARE(cataloguecheck::runCheckCommand({dir.path()}, out, errStream), toText.status);
    out.flush();
    QCOMPARE(QString::fromUtf8(bytes), toText.out);

    const cataloguecheck::Report report = cataloguecheck::checkCatalogue(dir);
    QStringList expected;
    for (const Finding &f : report.findings) {
        // Rebuilds each line: severity, table, " row N" only for positive rows, the quoted name
        // when there is a name or a positive row, then ": " and the message. A finding with row 0
        // and no name gives "error images: message".
        QString line = (f.severity == Severity::Error ? u"error "_s : u"warning "_s) + f.table;
        if (f.row > 0)
            line += u" row %1"_s.arg(f.row);
        if (!f.name.isEmpty() || f.row > 0)
            line += u" \"%1\""_s.arg(f.name);
        expected << line + u": "_s + f.message;
    }
    QStringList lines = toText.out.split(u'\n', Qt::SkipEmptyParts);
    // Drops the last non-empty line, which holds the counts and has no finding behind it.
    lines.removeLast(); // the summary
    QCOMPARE(lines, expected);
    if (catalogue == u"wide"_s)
        QVERIFY2(toText.out.contains(u"no picture images/Кольцо 𝔄.bmp"_s), qPrintable(toText.out));
}

#include "test_catalogue_check.moc"
