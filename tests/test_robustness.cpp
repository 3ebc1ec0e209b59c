// SPDX-License-Identifier: MIT
// Bad input of every kind: broken catalogues, hostile picture files and
// malformed fitting-eval lines. Each case checks the error at the point it
// arises, what survives of the state, and that the next valid action works.
#include "catalogue/AppError.h"
#include "CatalogueFixture.h"
#include "protocol/EvalProtocol.h"
#include "evaluation/OutfitSession.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QtEndian>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Drives an outfit session through damaged catalogues, unusual cell values, picture files that
// cannot be shown and malformed eval lines, and pins down the exact error and the state that
// survives each one. Each test builds a catalogue folder with CatalogueFixture, usually through
// addStandard, and damages it with SQL or by rewriting files. It then opens an OutfitSession
// through start(), which gathers the start-up reports, and compares error texts, shown labels,
// memo, set label and slot pictures. Each _data slot adds rows whose columns its namesake reads
// back with QFETCH, in the same order. The constants below hold expected error texts and the
// labels the standard catalogue shows.
const QString kNullToString = u"Could not convert variant of type (Null) into type (String)"_s;
const QString kNullToInteger = u"Could not convert variant of type (Null) into type (Integer)"_s;
const QString kTextToInteger = u"Could not convert variant of type (String) into type (Integer)"_s;
const QString kTextToDouble = u"Could not convert variant of type (String) into type (Double)"_s;
const QString kInvalidOp = u"Invalid variant operation"_s;
// badCell expects this Double form for summed columns such as price, repair, durability and set
// bonuses, and the Int64 form below for whole values in level and set-number cells.
const QString kDoubleOverflow = u"Overflow while converting variant of type (Double) into type (Integer)"_s;
const QString kInt64Overflow = u"Overflow while converting variant of type (Int64) into type (Integer)"_s;
// Expected in slotPicture when a header claims huge dimensions or the pixel data is cut short.
const QString kNotABitmap = u"Bitmap image is not valid"_s;

// The columns of each table that the recalculation adds to a total.
QStringList itemTotalColumns()
{
    // Resource columns first, then parameters, then ammo points and repair price; the order only
    // decides the order of the generated data rows.
    QStringList columns;
    for (const QString &c : vocab::kResourceColumns)
        columns << c;
    for (const QString &c : vocab::kParameterColumns)
        columns << c;
    // The stream operator returns the list itself, so appending and returning happen in one step.
    return columns << vocab::column::AmmoPoints << vocab::column::RepairPrice;
}
// The vocab values number resources and parameters in one sequence; subtracting the first value of
// each group turns a value into an index into that group's column list.
const QString kGoldColumn = vocab::kResourceColumns[vocab::Gold - vocab::kFirstResource];
const QString kLuckColumn = vocab::kParameterColumns[vocab::Luck - vocab::kFirstParameter];
const QString kAttackColumn = vocab::kParameterColumns[vocab::Attack - vocab::kFirstParameter];
const QString kDefenceColumn = vocab::kParameterColumns[vocab::Defence - vocab::kFirstParameter];
const QStringList kItemTotals = itemTotalColumns();
// The set table's bonus columns are the same parameter columns the items have, so one list names
// both.
const QStringList kSetBonuses(vocab::kParameterColumns.begin(), vocab::kParameterColumns.end());

// The session is held on the heap, so it stays at one address when a Started is returned and
// moved.
struct Started {
    std::unique_ptr<OutfitSession> session;
    // Start-up reports in the order they arrived; an intact catalogue leaves this empty.
    QStringList errors;
};

Started start(const QDir &dir)
{
    // Each message startUp reports is appended to errors through the callback; tests compare the
    // whole list, so both count and order matter.
    Started s{std::make_unique<OutfitSession>(dir), {}};
    s.session->startUp([&](const QString &m) { s.errors << m; });
    return s;
}

QStringList slotPaths(const OutfitSession &s)
{
    QStringList paths;
    // One path per slot, indexed by slot number; tests read index 0 and 1 for the rings, 3 for the
    // helmet slot and the last slot.
    for (int slot = 0; slot < vocab::kSlotCount; ++slot)
        paths << s.slotPicture(slot).path;
    return paths;
}

// One ring "A1" of set 1 and a second ring; the set table has a row that
// holds only while every slot is empty, then the 2-piece set of "A1".
void addStandard(CatalogueFixture &fx)
{
    // Besides the basics, a cheap ring "Б0" of level 0 is added, so every ring chooser lists two
    // entries: "Б0" and "A1".
    fx.addBasics();
    fx.addItem({.name = u"Б0"_s, .price = {1}, .level = 0});
    fx.addItem({.name = u"A1"_s,
                .price = {100},
                .params = {1},
                .ammo = 1,
                .repair = 10,
                .extra = u"огонь"_s,
                .durability = 10,
                .set = 1,
                .level = 2});
    // The seventh bonus column (luck, shown as Label8) holds 1, which is where the Label8=1 of
    // kBaseline and kAfterReset comes from.
    fx.addSet({.name = u"Пустота"_s, .number = 40, .count = 9, .bonus = {0, 0, 0, 0, 0, 0, 1}});
    // Third bonus column 5 shows as Label4=5 once both rings are worn; its memo "бонус" follows
    // the two "огонь" entries of the rings.
    CatalogueFixture::Set pair{.name = u"Одиночка"_s, .number = 1, .count = 2, .bonus = {0, 0, 5}, .extra = u"бонус"_s};
    pair.pieces[0] = pair.pieces[1] = u"A1"_s;
    fx.addSet(pair);
}

// What the standard catalogue shows after the first spinner step (attack 1)
// with nothing worn, and after reset.
const QString kBaseline = u"Label30=1 Label3=1 Label7=1 Label8=1"_s;
// Reset drops the attack step, so Label30 is gone while the empty-outfit set still supplies
// Label8=1.
const QString kAfterReset = u"Label3=1 Label7=1 Label8=1"_s;
const QString kEmptyOutfitLabel = u"Собран комплект\nПустота"_s;
const QString kPairLabel = u"Собран комплект\nОдиночка"_s;
// "A1" in both ring slots on top of the baseline.
const QString kPairWorn
    = u"Label27=200 Label30=3 Label3=1 Label4=5 Label7=1 Label19=2 Label12=2 Label10=20 Label21=18"_s;
// Worked from A1: gold 2 x 100 = 200, attack 1 + 1 + 1 = 3, ammo 2 x 1 = 2, repair 2 x 10 = 20,
// level 2; Label8 of the empty-outfit set is not shown because that set no longer holds.
const QString kPairWornNoBonus = u"Label27=200 Label30=3 Label3=1 Label7=1 Label19=2 Label12=2 Label10=20 Label21=18"_s;

void wearPair(OutfitSession &s)
{
    wearItems(s, {u"A1"_s, u"A1"_s});
}

QString quotedSql(const QString &text)
{
    // Double quotes make a column name with spaces or Cyrillic letters, such as "Номер сета", a
    // single SQL identifier; none of the names used holds a double quote.
    return u'"' + text + u'"';
}

QString rowOf(const QString &table)
{
    // TABLE1 is narrowed to the "A1" row and any other table to the "Одиночка" set row, the two
    // rows the standard outfit uses.
    return table == u"TABLE1"_s ? u"\"Название\" = 'A1'"_s : u"\"Название\" = 'Одиночка'"_s;
}

QJsonObject parsed(const QByteArray &line)
{
    // Text that does not parse as a JSON object yields an empty object, so a failed lookup
    // compares unequal instead of throwing.
    return QJsonDocument::fromJson(line).object();
}

} // namespace

class TestRobustness : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test function, so every case shares the same locale.
    void initTestCase() { pinLocale("C"); }

    // QtTest runs each test slot once per row that its _data slot adds, naming failures by the row
    // name.
    void truncatedCatalogue_data();
    void truncatedCatalogue();
    void lastPageCutInHalf();
    void missingColumn_data();
    void missingColumn();
    void badCell_data();
    void badCell();
    void badCellInAChooser_data();
    void badCellInAChooser();
    void sameNames_data();
    void sameNames();
    void emptySetTable();
    void emptyItemTable();
    void slotPicture_data();
    void slotPicture();
    void evalInput_data();
    void evalInput();
};

// --- catalogues

void TestRobustness::truncatedCatalogue_data()
{
    QTest::addColumn<int>("keep"); // bytes kept; negative: the file's size minus that many
    // SQLite's file header is 100 bytes, so 50 cuts inside it and 100 keeps exactly the header and
    // nothing of the first page's contents.
    QTest::addRow("inside the header") << 50;
    QTest::addRow("header only") << 100;
    QTest::addRow("first page only") << 4096;
    // With 4096-byte pages, -4096 drops exactly the last page.
    QTest::addRow("all but the last page") << -4096;
}

// A file cut short of whole pages does not open: three reports at start-up,
// then every catalogue action reports the closed dataset. The file itself is
// only read, so the full copy put back opens in a new session.
void TestRobustness::truncatedCatalogue()
{
    QFETCH(int, keep);
    CatalogueFixture fx;
    addStandard(fx);
    // The page size only takes effect when VACUUM rewrites the file, which puts every cut below on
    // a page boundary.
    fx.exec(u"PRAGMA page_size = 4096; VACUUM"_s);
    const QString file = fx.path(u"BASE.dat"_s);
    const QByteArray full = readFile(file);
    // Three pages or more, so "first page only" and "all but the last page" cut at different
    // places and both leave a shortened file.
    QVERIFY(full.size() >= 3 * qsizetype(4096));
    // For a 12288-byte file, keep -4096 writes the first 8192 bytes and keep 100 writes the first
    // 100.
    writeFile(file, full.left(keep >= 0 ? keep : full.size() + keep));

    Started st = start(fx.dir());
    const QString malformed = u"database disk image is malformed"_s;
    // Each of the three start-up reads fails the same way; none of them stops start-up, so a
    // session still exists.
    QCOMPARE(st.errors, (QStringList{malformed, malformed, malformed}));
    OutfitSession &s = *st.session;
    QCOMPARE(errorOf([&] { s.chooseFaction(3); }), u"ADOTable1: Cannot perform this operation on a closed dataset"_s);
    QCOMPARE(s.doll().path, u"images/kukla4.bmp"_s); // loaded before the recalculation
    QCOMPARE(slotPaths(s).last(), u"images/NONE.bmp"_s);
    // No recalculation completed, so no label shows a value.
    QCOMPARE(shownResults(s), QString());
    QCOMPARE(errorOf([&] { setNames(s); }), u"ADOTable2: Cannot perform this operation on a closed dataset"_s);
    // The file still has its cut length after all these actions.
    QCOMPARE(readFile(file).size(), keep >= 0 ? keep : full.size() + keep);

    writeFile(file, full);
    // The restored bytes open cleanly in a fresh session; the earlier failures left nothing behind
    // in the folder.
    Started again = start(fx.dir());
    QCOMPARE(again.errors, QStringList());
    again.session->stepSpinner(0, +1);
    QCOMPARE(shownResults(*again.session), kBaseline);
}

// Cutting into the last page keeps the file openable; the rows whose cells
// lay in the lost half read as empty cells.
void TestRobustness::lastPageCutInHalf()
{
    CatalogueFixture fx;
    addStandard(fx);
    // The recursive CTE counts i from 0 to 119, inserting 120 rings "Кольцо 000" to "Кольцо 119"
    // whose long description fills several pages.
    fx.exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 119) "
            u"INSERT INTO TABLE1 SELECT printf('Кольцо %03d', i), 'Кольцо', i, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,"
            u" 0, 0, 'длинное описание свойств этого кольца', 10, 0, 1 FROM n"_s);
    fx.writePicture(u"Кольцо 000"_s);
    const QString file = fx.path(u"BASE.dat"_s);
    const QByteArray full = readFile(file);
    // Whole pages, so cutting 2048 bytes removes the second half of the last page.
    QCOMPARE(full.size() % 4096, 0);

    Started intact = start(fx.dir());
    const QStringList allRings = itemEntries(*intact.session, 0);
    // 120 generated rings plus "Б0" and "A1" make 122 entries.
    QCOMPARE(allRings.size(), 122);

    writeFile(file, full.left(full.size() - 2048));
    Started st = start(fx.dir());
    QCOMPARE(st.errors, QStringList());
    OutfitSession &s = *st.session;
    QStringList listed;
    // The chooser lists rows until it reaches one whose name cell lies in the lost half and reads
    // as null; the entries gathered so far remain in listed.
    QCOMPARE(errorOf([&] { s.openItemChooser(0, listed); }), kNullToString);
    QVERIFY(!listed.isEmpty());
    QVERIFY(listed.size() < allRings.size());
    // The entries read before the failure match the start of the intact listing, in the same
    // order.
    QCOMPARE(listed, allRings.first(listed.size())); // filled up to the broken row

    // Rows of the intact pages still work.
    s.closeItemChooser({ItemChoice::Ok, u"Кольцо 000"_s});
    // No spinner was stepped in this session, so unlike kBaseline there is no Label30.
    QCOMPARE(shownResults(s), u"Label3=1 Label7=1 Label12=1"_s);
}

void TestRobustness::missingColumn_data()
{
    // A table of cases: one row to a line.
    // clang-format off
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("memo");     // when the error comes
    QTest::addColumn<bool>("emptyOutfitWorks"); // whether the column is read with every slot empty
    const QStringList one{u"огонь"_s};
    const QStringList two{u"огонь"_s, u"огонь"_s};
    // Total columns are read only per worn item, so an outfit with every slot empty still
    // recalculates.
    for (const QString &c : kItemTotals)
        QTest::addRow("TABLE1 %s", qPrintable(c)) << u"TABLE1"_s << c << QStringList() << true;
    QTest::addRow("TABLE1 Доп") << u"TABLE1"_s << vocab::column::Extra << QStringList() << true;
    // The memo holds one "огонь": the first ring's extra text was taken before its durability cell
    // was read.
    QTest::addRow("TABLE1 Прочность") << u"TABLE1"_s << vocab::column::Durability << one << true;
    // Set number and level are read in a pass after both rings, when the memo already has both
    // entries, and that pass runs even with every slot empty.
    QTest::addRow("TABLE1 Номер сета") << u"TABLE1"_s << vocab::column::SetNumber << two << false;
    QTest::addRow("TABLE1 Уровень") << u"TABLE1"_s << vocab::column::Level << two << false;
    // The name column fails before any memo entry and even for an empty outfit, where the empty
    // slots are looked up by name.
    QTest::addRow("TABLE1 Название") << u"TABLE1"_s << vocab::column::Name << QStringList() << false;
    // Every set-table column is read while scanning set rows, which happens on each recalculation,
    // so none works with an empty outfit.
    for (const QString &c : kSetBonuses)
        QTest::addRow("TABLE2 %s", qPrintable(c)) << u"TABLE2"_s << c << two << false;
    QTest::addRow("TABLE2 Доп") << u"TABLE2"_s << vocab::column::Extra << two << false;
    QTest::addRow("TABLE2 Номер сета") << u"TABLE2"_s << vocab::column::SetNumber << two << false;
    QTest::addRow("TABLE2 Число предметов") << u"TABLE2"_s << vocab::column::PieceCount << two << false;
    QTest::addRow("TABLE2 Название") << u"TABLE2"_s << vocab::column::Name << two << false;
    // clang-format on
}

// A column the recalculation reads is missing: "ADOTable1: Field 'X' not
// found" (ADOTable2 for the set table) where it is first read; the result
// labels keep what the last complete recalculation showed.
void TestRobustness::missingColumn()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QStringList, memo);
    QFETCH(bool, emptyOutfitWorks);
    CatalogueFixture fx;
    addStandard(fx);
    // ALTER TABLE ... DROP COLUMN removes the column from the shown table only.
    fx.exec(u"ALTER TABLE %1 DROP COLUMN %2"_s.arg(table, quotedSql(column)));
    Started st = start(fx.dir());
    QCOMPARE(st.errors, QStringList());
    OutfitSession &s = *st.session;
    // The prefix names the table object: ADOTable1 for items and ADOTable2 for sets.
    const QString error = (table == u"TABLE1"_s ? u"ADOTable1"_s : u"ADOTable2"_s)
        + u": Field '%1' not found"_s.arg(column);

    if (emptyOutfitWorks) {
        // This path starts with a complete recalculation, so the later failures are compared
        // against kBaseline.
        QVERIFY(s.stepSpinner(0, +1));
        QCOMPARE(shownResults(s), kBaseline);
        QCOMPARE(errorOf([&] { wearPair(s); }), error);
        QCOMPARE(s.memo(), memo);
        // The failed wear leaves the labels of the last complete recalculation and the
        // empty-outfit set label.
        QCOMPARE(shownResults(s), kBaseline);
        QCOMPARE(s.setLabel(), kEmptyOutfitLabel);
        s.reset(); // empties the slots: the column is not read any more
        QCOMPARE(shownResults(s), kAfterReset);
    } else {
        // Even an empty outfit reads it (the set table is scanned, the empty
        // slots looked up): every recalculation stops there.
        QCOMPARE(errorOf([&] { s.stepSpinner(0, +1); }), error);
        // The spinner value already moved to 1 before the recalculation threw.
        QCOMPARE(s.base().spinners[0], 1);
        // No recalculation ever completed, so no label shows a value.
        QCOMPARE(shownResults(s), QString());
        QCOMPARE(errorOf([&] { wearPair(s); }), error);
        QCOMPARE(s.memo(), memo);
        QCOMPARE(shownResults(s), QString());
        QCOMPARE(s.setLabel(), QString());
    }
    // The choosers read other columns and still work.
    if (!(table == u"TABLE1"_s && column == u"Название"_s)) {
        // Slot 1 lists both rings in stored order.
        QCOMPARE(itemEntries(s, 1), (QStringList{u"Б0"_s, u"A1"_s}));
    }
    if (!(table == u"TABLE2"_s && column == u"Название"_s)) {
        QCOMPARE(setNames(s), (QStringList{u"Пустота"_s, u"Одиночка"_s}));
    }
}

void TestRobustness::badCell_data()
{
    // A table of cases: one row to a line.
    // clang-format off
    QTest::addColumn<QString>("table");   // the cell is in "A1" of TABLE1 or "Одиночка" of TABLE2
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("literal"); // SQL
    QTest::addColumn<QString>("error");   // empty: the recalculation completes
    QTest::addColumn<QString>("results"); // when it completes
    QTest::addColumn<QStringList>("memo");
    QTest::addColumn<QString>("setLabel");
    const QString t1 = u"TABLE1"_s;
    const QString t2 = u"TABLE2"_s;
    const QStringList none;
    const QStringList one{u"огонь"_s};
    const QStringList two{u"огонь"_s, u"огонь"_s};
    // Both rings' memo texts followed by the set's "бонус", the memo of a complete recalculation
    // with the pair set.
    const QStringList withBonus{u"огонь"_s, u"огонь"_s, u"бонус"_s};
    // An item error keeps the set label of the last complete recalculation; a
    // set row error comes after the first row failed its test, which emptied it.
    const QString kept = kEmptyOutfitLabel;

    // Empty cells, each column the recalculation reads.
    for (const QString &c : kItemTotals)
        QTest::addRow("TABLE1 null %s", qPrintable(c)) << t1 << c << u"NULL"_s << kInvalidOp << QString() << none << kept;
    QTest::addRow("TABLE1 null Доп") << t1 << vocab::column::Extra << u"NULL"_s << kNullToString << QString() << none << kept;
    QTest::addRow("TABLE1 null Прочность") << t1 << vocab::column::Durability << u"NULL"_s << kNullToInteger << QString() << one << kept;
    QTest::addRow("TABLE1 null Номер сета") << t1 << vocab::column::SetNumber << u"NULL"_s << kNullToInteger << QString() << two << kept;
    QTest::addRow("TABLE1 null Уровень") << t1 << vocab::column::Level << u"NULL"_s << kInvalidOp << QString() << two << kept;
    // With no name, the lookup by the worn name finds no row.
    QTest::addRow("TABLE1 null Название") << t1 << vocab::column::Name << u"NULL"_s
                                          << u"ADOTable1: no item named \"A1\""_s << QString() << none << kept;
    QTest::addRow("TABLE2 null Название") << t2 << vocab::column::Name << u"NULL"_s << kNullToString << QString() << two << QString();
    // Only the first six bonus columns get a null row.
    for (const QString &c : kSetBonuses.first(6))
        QTest::addRow("TABLE2 null %s", qPrintable(c)) << t2 << c << u"NULL"_s << kInvalidOp << QString() << two << QString();
    QTest::addRow("TABLE2 null Доп") << t2 << vocab::column::Extra << u"NULL"_s << kNullToString << QString() << two << QString();

    // Texts and other kinds where a number is needed.
    QTest::addRow("price is a word") << t1 << kGoldColumn << u"'много'"_s << kTextToDouble << QString() << none << kept;
    QTest::addRow("luck is an empty text") << t1 << kLuckColumn << u"''"_s << kTextToDouble << QString() << none << kept;
    QTest::addRow("price is a blob") << t1 << kGoldColumn << u"X'01'"_s
                                     << u"Could not convert variant of type (Array Byte) into type (Double)"_s
                                     << QString() << none << kept;
    QTest::addRow("durability is a word") << t1 << vocab::column::Durability << u"'много'"_s << kTextToInteger << QString() << one << kept;
    QTest::addRow("set number is a word") << t1 << vocab::column::SetNumber << u"'много'"_s << kTextToInteger << QString() << two << kept;
    // Level fails as Double, unlike durability and set number, which convert to Integer.
    QTest::addRow("level is a word") << t1 << vocab::column::Level << u"'много'"_s << kTextToDouble << QString() << two << kept;
    // A text that reads as a number is accepted: defence 1 + 12 + 12 = 25 shows as Label3=25.
    QTest::addRow("defence is a numeric text") << t1 << kDefenceColumn << u"'12'"_s << QString()
                                               << u"Label27=200 Label30=3 Label3=25 Label4=5 Label7=1 Label19=2 Label12=2 Label10=20 Label21=18"_s
                                               << withBonus << kPairLabel;
    QTest::addRow("set bonus is a word") << t2 << kAttackColumn << u"'x'"_s << kTextToDouble << QString() << two << QString();
    QTest::addRow("set count is a word") << t2 << vocab::column::PieceCount << u"'два'"_s << kTextToDouble << QString() << two << QString();
    // The text '2' matches the two rings worn, so the pair set applies as if the cell held the
    // number 2.
    QTest::addRow("set count is a numeric text") << t2 << vocab::column::PieceCount << u"'2'"_s << QString() << kPairWorn
                                                 << withBonus << kPairLabel;
    QTest::addRow("set's set number is a word") << t2 << vocab::column::SetNumber << u"'один'"_s << kTextToInteger << QString() << two << QString();
    QTest::addRow("set's set number is a numeric text") << t2 << vocab::column::SetNumber << u"'1'"_s << QString() << kPairWorn
                                                        << withBonus << kPairLabel;

    // Numbers beyond 32 bits: never cut down to their low bits.
    QTest::addRow("price 2^31") << t1 << kGoldColumn << u"2147483648"_s << kDoubleOverflow << QString() << none << kept;
    // 2147483647 fits once, but the second ring brings the sum to 4294967294, after the first
    // ring's memo text was taken.
    QTest::addRow("price sum beyond 32 bits") << t1 << kGoldColumn << u"2147483647"_s << kDoubleOverflow << QString() << one << kept;
    // -2147483648 fits once; twice it is -4294967296, below the 32-bit range.
    QTest::addRow("negative repair sum beyond 32 bits") << t1 << vocab::column::RepairPrice << u"-2147483648"_s << kDoubleOverflow
                                                        << QString() << one << kept;
    // The text '1e10' converts to 10000000000, which overflows like a number.
    QTest::addRow("price text 1e10") << t1 << kGoldColumn << u"'1e10'"_s << kDoubleOverflow << QString() << none << kept;
    QTest::addRow("durability 1e10 + 0.5") << t1 << vocab::column::Durability << u"10000000000.5"_s << kDoubleOverflow << QString() << one << kept;
    // Level and set number are read after both rings, so their overflow leaves two memo texts.
    QTest::addRow("level 2^32") << t1 << vocab::column::Level << u"4294967296"_s << kInt64Overflow << QString() << two << kept;
    QTest::addRow("set number 2^32 + 1") << t1 << vocab::column::SetNumber << u"4294967297"_s << kInt64Overflow << QString() << two << kept;
    QTest::addRow("set bonus 2^40") << t2 << kDefenceColumn << u"1099511627776"_s << kDoubleOverflow << QString() << two << QString();
    QTest::addRow("set's set number 2^32 + 1") << t2 << vocab::column::SetNumber << u"4294967297"_s << kInt64Overflow << QString() << two << QString();
    // No error arises here: the set row does not apply, so the outfit shows no bonus and no set
    // label.
    QTest::addRow("set count 2^32 + 2 is not reached") << t2 << vocab::column::PieceCount << u"4294967298"_s << QString()
                                                       << kPairWornNoBonus << two << QString();

    // Fractions: rounded half to even after every single addition.
    QTest::addRow("defence 2.5: 1, 3.5 -> 4, 6.5 -> 6") << t1 << kDefenceColumn << u"2.5"_s << QString()
        << u"Label27=200 Label30=3 Label3=6 Label4=5 Label7=1 Label19=2 Label12=2 Label10=20 Label21=18"_s << withBonus << kPairLabel;
    QTest::addRow("luck 2.5: 2.5 -> 2, 4.5 -> 4") << t1 << kLuckColumn << u"2.5"_s << QString()
        << u"Label27=200 Label30=3 Label3=1 Label4=5 Label7=1 Label8=4 Label19=2 Label12=2 Label10=20 Label21=18"_s << withBonus << kPairLabel;
    QTest::addRow("attack -2.5: -1.5 -> -2, -4.5 -> -4") << t1 << kAttackColumn << u"-2.5"_s << QString()
        << u"Label27=200 Label30=-4 Label3=1 Label4=5 Label7=1 Label19=2 Label12=2 Label10=20 Label21=18"_s << withBonus << kPairLabel;
    QTest::addRow("gold 3.5: 4, 7.5 -> 8; battle price from 4") << t1 << kGoldColumn << u"3.5"_s << QString()
        << u"Label27=8 Label30=3 Label3=1 Label4=5 Label7=1 Label19=2 Label12=2 Label10=20"_s << withBonus << kPairLabel;
    // Label21 moves from 18 to 66 when both rings' durability is 2.5.
    QTest::addRow("durability 2.5 divides as 2") << t1 << vocab::column::Durability << u"2.5"_s << QString()
        << u"Label27=200 Label30=3 Label3=1 Label4=5 Label7=1 Label19=2 Label12=2 Label10=20 Label21=66"_s << withBonus << kPairLabel;
    QTest::addRow("level 3.5 -> 4") << t1 << vocab::column::Level << u"3.5"_s << QString()
        << u"Label27=200 Label30=3 Label3=1 Label4=5 Label7=1 Label19=2 Label12=4 Label10=20 Label21=18"_s << withBonus << kPairLabel;
    // The set number rounds to 2, which matches no set row, so no bonus and an empty set label.
    QTest::addRow("set number 1.5 -> 2: no set") << t1 << vocab::column::SetNumber << u"1.5"_s << QString() << kPairWornNoBonus
                                                 << two << QString();
    QTest::addRow("set bonus 2.5 -> 2") << t2 << u"Сила магии"_s << u"2.5"_s << QString()
        << u"Label27=200 Label30=3 Label3=1 Label4=2 Label7=1 Label19=2 Label12=2 Label10=20 Label21=18"_s << withBonus << kPairLabel;
    // The piece count is not rounded, so 2.5 never equals the two rings worn.
    QTest::addRow("set count 2.5 is compared exactly") << t2 << vocab::column::PieceCount << u"2.5"_s << QString()
                                                       << kPairWornNoBonus << two << QString();
    QTest::addRow("set's set number 1.5 -> 2") << t2 << vocab::column::SetNumber << u"1.5"_s << QString() << kPairWornNoBonus
                                               << two << QString();

    // Negative prices add up and give a negative price per battle, cut toward zero.
    QTest::addRow("gold -100") << t1 << kGoldColumn << u"-100"_s << QString()
        << u"Label27=-200 Label30=3 Label3=1 Label4=5 Label7=1 Label19=2 Label12=2 Label10=20 Label21=-18"_s << withBonus << kPairLabel;
    // A gem cost of -1 per ring shows as Label23=-2; zero values do not appear, which is why
    // Label23 is otherwise absent.
    QTest::addRow("gems -1") << t1 << u"Самоцветы"_s << u"-1"_s << QString()
        << u"Label27=200 Label23=-2 Label30=3 Label3=1 Label4=5 Label7=1 Label19=2 Label12=2 Label10=20 Label21=18"_s << withBonus << kPairLabel;
    // clang-format on
}

// One cell of the worn ring or of its set row holds something unusual; the
// ring is worn in both ring slots on top of a complete recalculation.
void TestRobustness::badCell()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, literal);
    QFETCH(QString, error);
    QFETCH(QString, results);
    QFETCH(QStringList, memo);
    QFETCH(QString, setLabel);
    CatalogueFixture fx;
    addStandard(fx);
    // The literal goes into the statement as SQL, so NULL, quoted texts, blobs and bare numbers
    // all reach the cell with their own SQLite type.
    fx.exec(u"UPDATE %1 SET %2 = %3 WHERE %4"_s.arg(table, quotedSql(column), literal, rowOf(table)));
    Started st = start(fx.dir());
    QCOMPARE(st.errors, QStringList());
    OutfitSession &s = *st.session;
    // A complete recalculation comes first, so a failure can be compared against kBaseline and the
    // empty-outfit set label.
    QVERIFY(s.stepSpinner(0, +1));
    QCOMPARE(shownResults(s), kBaseline);
    QCOMPARE(s.setLabel(), kEmptyOutfitLabel);

    QCOMPARE(errorOf([&] { wearPair(s); }), error);
    // On failure the labels keep the baseline; on success they show the row's expected results.
    QCOMPARE(shownResults(s), error.isEmpty() ? results : kBaseline);
    QCOMPARE(s.memo(), memo);
    QCOMPARE(s.setLabel(), setLabel);
    // The second ring slot shows A1's picture for every row, whether the recalculation completed
    // or not.
    QCOMPARE(slotPaths(s)[1], u"images/A1.bmp"_s);

    // Reset empties both slots and clears memo and set label again, so each bad cell leaves a
    // usable session.
    s.reset();
    QCOMPARE(shownResults(s), kAfterReset);
    QCOMPARE(s.setLabel(), kEmptyOutfitLabel);
    QCOMPARE(s.memo(), QStringList());
}

void TestRobustness::badCellInAChooser_data()
{
    // A table of cases: one row to a line.
    // clang-format off
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("state"); // what the action leaves, see below
    QTest::addRow("kind, item list") << u"TABLE1"_s << vocab::column::Kind << u"items"_s << u"Б0"_s;
    QTest::addRow("name, item list") << u"TABLE1"_s << vocab::column::Name << u"items"_s << u"Б0"_s;
    // Level is the first caption read, so a null there leaves every caption at its zero default.
    QTest::addRow("first details caption") << u"TABLE1"_s << vocab::column::Level << u"details"_s
                                           << u"0 0 0 0 0 0 0% 0 0 0 | "_s;
    // Durability is the last caption read: the earlier captions show A1's values, and the
    // durability caption stays 0.
    QTest::addRow("last details caption") << u"TABLE1"_s << vocab::column::Durability << u"details"_s
                                          << u"2 1 1 0 0 0 0% 0 0 0 | "_s;
    // A null extra fails after all captions, including durability 10, but before any memo text is
    // added.
    QTest::addRow("details memo, signs not yet added") << u"TABLE1"_s << vocab::column::Extra << u"details"_s
                                                       << u"2 1 1 0 0 0 0% 0 0 10 | "_s;
    QTest::addRow("set list") << u"TABLE2"_s << vocab::column::Name << u"sets"_s << u"Пустота"_s;
    // The pair set names "A1" in its first two pieces, so those slots are filled before the null
    // third piece fails.
    QTest::addRow("third piece of a set") << u"TABLE2"_s << u"Оружие"_s << u"put on set"_s
                                          << u"A1 A1 NONE NONE NONE NONE NONE NONE NONE"_s;
    // The free third slot ("0") read before the failing fourth is emptied, not left named "0".
    QTest::addRow("fourth piece of a set") << u"TABLE2"_s << u"Шляпа"_s << u"put on set"_s
                                           << u"A1 A1 NONE NONE NONE NONE NONE NONE NONE"_s;
    // clang-format on
}

// The choosers read columns the recalculation does not; an empty cell there
// stops the chooser action half-way and nothing is recalculated.
void TestRobustness::badCellInAChooser()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, action);
    QFETCH(QString, state);
    CatalogueFixture fx;
    addStandard(fx);
    // NULL is written into the chosen column of "A1" or of the "Одиночка" set row.
    fx.exec(u"UPDATE %1 SET %2 = NULL WHERE %3"_s.arg(table, quotedSql(column), rowOf(table)));
    Started st = start(fx.dir());
    OutfitSession &s = *st.session;
    QVERIFY(s.stepSpinner(0, +1));

    QString left;
    if (action == u"items"_s) {
        QStringList entries;
        // Whatever entries the chooser read before the failure stay in entries.
        QCOMPARE(errorOf([&] { s.openItemChooser(0, entries); }), kNullToString);
        left = entries.join(u' ');
    } else if (action == u"details"_s) {
        ItemDetails details;
        QCOMPARE(errorOf([&] { s.showItemDetails(u"A1"_s, details); }), kNullToString);
        QStringList captions;
        for (const Caption &c : details.captions)
            captions << c.text;
        left = captions.join(u' ') + u" | "_s + details.memo.join(u' ');
    } else if (action == u"sets"_s) {
        QStringList names;
        QCOMPARE(errorOf([&] { s.openSetChooser(names); }), kNullToString);
        left = names.join(u' ');
    } else {
        // Opens the set chooser so that closing it with OK acts on a listed set.
        setNames(s);
        QCOMPARE(errorOf([&] { s.closeSetChooser({SetChoice::Ok, u"Одиночка"_s}); }), kNullToString);
        // Worn names are joined in slot order; empty slots read as NONE.
        left = QStringList(s.wornItems().begin(), s.wornItems().end()).join(u' ');
    }
    QCOMPARE(left, state);
    // The chooser failure leaves the labels of the earlier spinner step.
    QCOMPARE(shownResults(s), kBaseline);
    // Slot 0 keeps the empty picture even when the worn list names A1, since nothing was
    // recalculated.
    QCOMPARE(slotPaths(s)[0], u"images/NONE.bmp"_s);

    s.reset();
    QCOMPARE(shownResults(s), kAfterReset);
}

void TestRobustness::sameNames_data()
{
    QTest::addColumn<QStringList>("names"); // rings in stored order, gold 100, 200, ...
    QTest::addColumn<QString>("worn");
    QTest::addColumn<QString>("gold");
    // Expected gold is 100 times the stored position plus one of the row that counts.
    QTest::addRow("duplicate name: the first stored")
        << QStringList{u"Кольцо"_s, u"Кольцо"_s} << u"Кольцо"_s << u"100"_s;
    // "кольцо" is stored first with gold 100 and counts although "Кольцо" was chosen.
    QTest::addRow("letter case only, exact spelling second")
        << QStringList{u"кольцо"_s, u"Кольцо"_s} << u"Кольцо"_s << u"100"_s;
    QTest::addRow("letter case only, exact spelling first")
        << QStringList{u"КОЛЬЦО"_s, u"кольцо"_s} << u"кольцо"_s << u"100"_s;
    // "Кольцо силы" at position 0 does not match; the first "Кольцо" is at position 1 with gold
    // 200.
    QTest::addRow("a duplicate after a longer name")
        << QStringList{u"Кольцо силы"_s, u"Кольцо"_s, u"Кольцо"_s} << u"Кольцо"_s << u"200"_s;
}

// Names that the case-insensitive lookup cannot tell apart: every one is
// listed, the picture follows the chosen spelling, the first stored row counts.
void TestRobustness::sameNames()
{
    QFETCH(QStringList, names);
    QFETCH(QString, worn);
    QFETCH(QString, gold);
    CatalogueFixture fx;
    fx.addBasics();
    for (qsizetype i = 0; i < names.size(); ++i)
        fx.addItem({.name = names[i], .price = {100 * (i + 1)}, .durability = 1000, .level = 0});
    Started st = start(fx.dir());
    OutfitSession &s = *st.session;
    // Every spelling is listed, in stored order, duplicates included.
    QCOMPARE(itemEntries(s, 0), names);
    s.closeItemChooser({ItemChoice::Ok, worn});
    QCOMPARE(shownResult(s, u"Label27"_s), gold);
    // The picture path is built from the chosen spelling, not from the row that counts.
    QCOMPARE(s.slotPicture(0).path, u"images/"_s + worn + u".bmp"_s);
}

void TestRobustness::emptySetTable()
{
    CatalogueFixture fx;
    addStandard(fx);
    fx.exec(u"DELETE FROM TABLE2"_s);
    Started st = start(fx.dir());
    OutfitSession &s = *st.session;
    QVERIFY(s.stepSpinner(0, +1));
    wearPair(s);
    // With no set rows the rings add no bonus and raise no error.
    QCOMPARE(shownResults(s), kPairWornNoBonus);
    QCOMPARE(s.setLabel(), QString());
    // Only the two ring memo texts: no set row adds "бонус".
    QCOMPARE(s.memo(), (QStringList{u"огонь"_s, u"огонь"_s}));
    QCOMPARE(setNames(s), QStringList());
    s.closeSetChooser({SetChoice::Ok, std::nullopt}); // OK with nothing selected: the outfit stays
    QCOMPARE(shownResults(s), kPairWornNoBonus);
    s.reset();
    // The only difference from kAfterReset is Label8=1, which the deleted "Пустота" row's bonus
    // supplied.
    QCOMPARE(shownResults(s), u"Label3=1 Label7=1"_s);
    QCOMPARE(s.setLabel(), QString());
}

// No items at all: the empty slots' lookup has no row to read, every
// recalculation stops at the set-and-level pass.
void TestRobustness::emptyItemTable()
{
    CatalogueFixture fx;
    addStandard(fx);
    fx.exec(u"DELETE FROM TABLE1"_s);
    Started st = start(fx.dir());
    OutfitSession &s = *st.session;
    // The empty slots' lookup reads a null from the missing row and fails the conversion to
    // Integer.
    QCOMPARE(errorOf([&] { s.chooseFaction(2); }), kNullToInteger);
    // The faction is stored before the recalculation throws.
    QCOMPARE(s.faction(), 2);
    QCOMPARE(shownResults(s), QString());
    QCOMPARE(s.slotPicture(0).path, u"images/NONE.bmp"_s);
    QCOMPARE(itemEntries(s, 0), QStringList());
    ItemDetails details;
    // Asking for details of a name that has no row fails on the first text cell read.
    QCOMPARE(errorOf([&] { s.showItemDetails(u"A1"_s, details); }), kNullToString);
    // The set chooser reads only TABLE2 and still lists both sets.
    QCOMPARE(setNames(s), (QStringList{u"Пустота"_s, u"Одиночка"_s}));
}

// --- pictures

void TestRobustness::slotPicture_data()
{
    QTest::addColumn<QString>("name"); // a set's helmet
    QTest::addColumn<QString>("setUp"); // how its picture file is made
    QTest::addColumn<QString>("error");
    // A one-character string holding the NUL character.
    const QString nul = QString(QChar(0));
    QTest::addRow("parent folder") << u"../outside"_s << u"outside"_s << u"Cannot open file images/../outside.bmp"_s;
    // The name depends on the temporary folder, so it is filled in by the test from the setUp
    // value.
    QTest::addRow("absolute path") << QString() << u"absolute"_s << QString();
    QTest::addRow("subfolder") << u"sub/Шлем"_s << u"subfolder"_s << u"Cannot open file images/sub/Шлем.bmp"_s;
    // The error names the whole string including the NUL, so the shorter existing name
    // "images/A1.bmp" is not opened.
    QTest::addRow("NUL before the end of an existing name")
        << u"A1.bmp"_s + nul << QString() << u"Cannot open file images/A1.bmp"_s + nul + u".bmp"_s;
    QTest::addRow("a folder with the picture's name")
        << u"Шлем"_s << u"folder"_s << u"Cannot open file images/Шлем.bmp"_s;
    QTest::addRow("header claims 100000 x 100000") << u"Шлем"_s << u"huge"_s << kNotABitmap;
    // One column more than 4096 x 4096.
    QTest::addRow("header claims 4097 x 4096") << u"Шлем"_s << u"over the pixel cap"_s << kNotABitmap;
    QTest::addRow("truncated pixel data") << u"Шлем"_s << u"truncated"_s << kNotABitmap;
}

// A set whose helmet picture cannot be shown is put on: the recalculation
// stops at the helmet's slot; the slots before it show their new pictures,
// it and the slots after it keep theirs, and nothing else changes. Emptying
// the slot recovers.
void TestRobustness::slotPicture()
{
    QFETCH(QString, name);
    QFETCH(QString, setUp);
    QFETCH(QString, error);
    CatalogueFixture fx;
    addStandard(fx);
    // A headwear item whose yellow picture fills slot 3 before the set is put on.
    fx.addItem({.name = u"Шапка"_s, .kind = u"Головной убор"_s, .price = {5}});
    fx.writePicture(u"Шапка"_s, QSize(50, 50), Qt::yellow);
    // The "Шлемы" set names no piece except the helmet set below.
    fx.addSet({.name = u"Шлемы"_s, .number = 5, .count = 9});
    QImage black(50, 50, QImage::Format_RGB32);
    black.fill(Qt::black);
    const QString picture = fx.path(u"images/Шлем.bmp"_s);
    if (setUp == u"outside"_s) {
        QVERIFY(black.save(fx.path(u"outside.bmp"_s), "BMP"));
    } else if (setUp == u"absolute"_s) {
        QVERIFY(black.save(fx.path(u"outside.bmp"_s), "BMP"));
        // An absolute path to a real bitmap, still looked up under images/, as the expected error
        // shows.
        name = fx.dir().absoluteFilePath(u"outside"_s);
        error = u"Cannot open file images/"_s + name + u".bmp"_s;
    } else if (setUp == u"subfolder"_s) {
        QVERIFY(fx.dir().mkpath(u"images/sub"_s));
        QVERIFY(black.save(fx.path(u"images/sub/Шлем.bmp"_s), "BMP"));
    } else if (setUp == u"folder"_s) {
        // A directory named like the bitmap, so the path exists but opens as no file.
        QVERIFY(fx.dir().mkpath(u"images/Шлем.bmp"_s));
    } else if (setUp == u"huge"_s) {
        // A header claiming huge dimensions followed by only 4096 bytes of filler.
        writeFile(picture, claimedBitmap(100000, 100000) + QByteArray(4096, '\x55'));
    } else if (setUp == u"over the pixel cap"_s) {
        writeFile(picture, claimedBitmap(4097, 4096) + QByteArray(4096, '\x55'));
    } else if (setUp == u"truncated"_s) {
        QVERIFY(black.save(picture, "BMP"));
        const QByteArray whole = readFile(picture);
        // A valid bitmap cut to half its length, keeping its header.
        writeFile(picture, whole.left(whole.size() / 2));
    }
    // The NUL is built with SQL char(0) and appended to 'A1.bmp' instead of being put in the
    // statement text.
    const QString literal = name.contains(QChar(0)) ? u"'A1.bmp' || char(0)"_s : u'\'' + name + u'\'';
    fx.exec(u"UPDATE TABLE2 SET \"Шляпа\" = %1 WHERE \"Название\" = 'Шлемы'"_s.arg(literal));

    Started st = start(fx.dir());
    OutfitSession &s = *st.session;
    // Opens the chooser for slot 0 before closing it with "A1"; the same is done for slot 3 below.
    itemEntries(s, 0);
    s.closeItemChooser({ItemChoice::Ok, u"A1"_s});
    itemEntries(s, 3);
    s.closeItemChooser({ItemChoice::Ok, u"Шапка"_s});
    const QString before = shownResults(s);
    // Gold 100 + 5 = 105; repair 10, ammo 1 and level 2 come from "A1" alone.
    QCOMPARE(before, u"Label27=105 Label30=1 Label3=1 Label7=1 Label19=1 Label12=2 Label10=10 Label21=10"_s);
    const QImage helmet = s.slotPicture(3).image;

    setNames(s);
    QCOMPARE(errorOf([&] { s.closeSetChooser({SetChoice::Ok, u"Шлемы"_s}); }), error);
    // The helmet's name is already recorded in slot 3 when its picture fails.
    QCOMPARE(s.wornItems()[3], name);
    // Slots 0 to 2 take the set's empty pictures, slot 3 keeps "Шапка" and the later slots keep
    // theirs, which were empty already.
    QStringList expectedPaths(9, u"images/NONE.bmp"_s);
    expectedPaths[3] = u"images/Шапка.bmp"_s;
    QCOMPARE(slotPaths(s), expectedPaths);
    QVERIFY(s.slotPicture(3).image == helmet);
    QCOMPARE(shownResults(s), before);
    // The memo of the last complete recalculation, with A1's "огонь", survives.
    QCOMPARE(s.memo(), QStringList{u"огонь"_s});

    // Clearing the helmet slot leaves every slot empty, so the empty-outfit set holds and the
    // labels equal kAfterReset.
    s.clearSlot(3);
    QCOMPARE(shownResults(s), kAfterReset);
    QCOMPARE(slotPaths(s)[3], u"images/NONE.bmp"_s);
}

// --- fitting-eval lines

void TestRobustness::evalInput_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("error");
    const QString actionText = u"\"action\" must be a text"_s;
    const QString indexRange = u"\"index\" must be a whole number from 0 to 6"_s;
    const QString spinnerRange = u"\"spinner\" must be a whole number from 1 to 4"_s;
    const QString slotRange = u"\"slot\" must be a whole number from 0 to 8"_s;

    // Wrong types, field by field.
    QTest::addRow("action a number") << QByteArray(R"({"action":5})") << actionText;
    QTest::addRow("action null") << QByteArray(R"({"action":null})") << actionText;
    QTest::addRow("action an array") << QByteArray(R"({"action":["reset"]})") << actionText;
    QTest::addRow("action nested") << QByteArray(R"({"action":{"action":"reset"}})") << actionText;
    // Action names match only in their exact letter case.
    QTest::addRow("action in other letter case")
        << QByteArray(R"({"action":"RESET"})") << u"Unknown action \"RESET\""_s;
    QTest::addRow("index a text") << QByteArray(R"({"action":"faction","index":"1"})") << indexRange;
    QTest::addRow("index null") << QByteArray(R"({"action":"faction","index":null})") << indexRange;
    QTest::addRow("index true") << QByteArray(R"({"action":"faction","index":true})") << indexRange;
    QTest::addRow("index an array") << QByteArray(R"({"action":"faction","index":[1]})") << indexRange;
    QTest::addRow("index an object") << QByteArray(R"({"action":"faction","index":{"i":1}})") << indexRange;
    // A missing index gets the same message as a wrong type.
    QTest::addRow("index missing") << QByteArray(R"({"action":"faction"})") << indexRange;
    QTest::addRow("spinner null") << QByteArray(R"({"action":"spin","spinner":null,"step":"up"})") << spinnerRange;
    QTest::addRow("spinner 0") << QByteArray(R"({"action":"spin","spinner":0,"step":"up"})") << spinnerRange;
    QTest::addRow("step a number") << QByteArray(R"({"action":"spin","spinner":1,"step":1})")
                                   << u"\"step\" must be a text"_s;
    QTest::addRow("step null") << QByteArray(R"({"action":"spin","spinner":1,"step":null})")
                               << u"\"step\" must be a text"_s;
    QTest::addRow("step in other letter case")
        << QByteArray(R"({"action":"spin","spinner":1,"step":"UP"})") << u"\"step\" must be \"up\" or \"down\""_s;
    QTest::addRow("slot null") << QByteArray(R"({"action":"clear","slot":null})") << slotRange;
    QTest::addRow("slot true") << QByteArray(R"({"action":"clear","slot":true})") << slotRange;
    QTest::addRow("slot an object") << QByteArray(R"({"action":"choose","slot":{},"item":"A1"})") << slotRange;
    QTest::addRow("item a number") << QByteArray(R"({"action":"choose","slot":0,"item":5})")
                                   << u"\"item\" must be a text or null"_s;
    QTest::addRow("item an array") << QByteArray(R"({"action":"choose","slot":0,"item":["A1"]})")
                                   << u"\"item\" must be a text or null"_s;
    QTest::addRow("choose with neither") << QByteArray(R"({"action":"choose","slot":0})")
                                         << u"\"choose\" needs \"item\" or \"button\""_s;
    QTest::addRow("choose button null") << QByteArray(R"({"action":"choose","slot":0,"button":null})")
                                        << u"\"button\" must be a text"_s;
    // The choose button accepts only "remove" or "cancel".
    QTest::addRow("choose button unknown") << QByteArray(R"({"action":"choose","slot":0,"button":"ok"})")
                                           << u"\"button\" must be \"remove\" or \"cancel\""_s;
    QTest::addRow("set name a number") << QByteArray(R"({"action":"set","name":1})")
                                       << u"\"name\" must be a text or null"_s;
    QTest::addRow("set name an object") << QByteArray(R"({"action":"set","name":{"name":"Одиночка"}})")
                                        << u"\"name\" must be a text or null"_s;
    QTest::addRow("set button a number") << QByteArray(R"({"action":"set","button":0})")
                                         << u"\"button\" must be a text"_s;
    QTest::addRow("set with neither") << QByteArray(R"({"action":"set"})") << u"\"set\" needs \"name\" or \"button\""_s;

    // Huge numbers: never wrapped into range. (Fuzzing found the whole-number
    // test converting the number to 64 bits before the range test, which is
    // undefined beyond 2^63; the float-cast-overflow sanitizer reports it.)
    QTest::addRow("slot 2^32") << QByteArray(R"({"action":"clear","slot":4294967296})") << slotRange;
    QTest::addRow("slot -2^32") << QByteArray(R"({"action":"clear","slot":-4294967296})") << slotRange;
    QTest::addRow("slot 2^64") << QByteArray(R"({"action":"clear","slot":18446744073709551616})") << slotRange;
    QTest::addRow("index 1e300") << QByteArray(R"({"action":"faction","index":1e300})") << indexRange;
    QTest::addRow("index -1e300") << QByteArray(R"({"action":"faction","index":-1e300})") << indexRange;
    // 1e400 exceeds the double range, so the JSON parser itself rejects it before any field is
    // checked.
    QTest::addRow("index 1e400") << QByteArray(R"({"action":"faction","index":1e400})")
                                 << u"Bad JSON at offset 33: illegal number"_s;

    // Garbage around and inside the object.
    QTest::addRow("empty line") << QByteArray() << u"Bad JSON at offset 0: illegal value"_s;
    // A bare null or text is rejected already as JSON, before any field is checked.
    QTest::addRow("null") << QByteArray("null") << u"Bad JSON at offset 1: illegal value"_s;
    QTest::addRow("a bare text") << QByteArray(R"("reset")") << u"Bad JSON at offset 1: illegal value"_s;
    QTest::addRow("two objects") << QByteArray(R"({"action":"reset"} {"action":"reset"})")
                                 << u"Bad JSON at offset 19: garbage at the end of the document"_s;
    // The explicit size of 20 keeps the NUL and the 'x' after the 18-byte object; offset 18 is the
    // first byte after the closing brace.
    QTest::addRow("NUL after the object") << QByteArray(R"({"action":"reset"})"
                                                        "\0x",
                                                        20)
                                          << u"Bad JSON at offset 18: garbage at the end of the document"_s;
    // A 0xFF byte is never valid in UTF-8.
    QTest::addRow("invalid UTF-8") << QByteArray("{\"action\":\"\xff\"}")
                                   << u"Bad JSON at offset 11: invalid UTF8 string"_s;
    QTest::addRow("deep nesting") << QByteArray(2000, '[') + QByteArray(2000, ']')
                                  << u"Bad JSON at offset 1025: too deeply nested document"_s;
    QTest::addRow("deep nesting inside a valid action")
        << QByteArray(R"({"action":"reset","x":)") + QByteArray(2000, '[') + QByteArray(2000, ']') + '}'
        << u"Bad JSON at offset 1046: too deeply nested document"_s;
}

// A line that is no valid action gets an error line, changes nothing, and the
// next line works.
void TestRobustness::evalInput()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, error);
    CatalogueFixture fx;
    addStandard(fx);
    Started st = start(fx.dir());
    OutfitSession &s = *st.session;
    QVERIFY(s.stepSpinner(0, +1));
    // A snapshot of the full state before the bad line.
    const QByteArray before = evalprotocol::stateLine(s, {});

    // The reply is exactly the error line built from the expected message.
    QCOMPARE(evalprotocol::handleLine(s, line), evalprotocol::errorLine(error));
    // The bad line changed nothing the state line reports.
    QCOMPARE(evalprotocol::stateLine(s, {}), before);

    // The next valid line still works: one A1 in slot 0 gives Label27=100, its price.
    const QJsonObject next = parsed(evalprotocol::handleLine(s, R"({"action":"choose","slot":0,"item":"A1"})"));
    QCOMPARE(next[u"errors"_s].toArray().size(), 0);
    QCOMPARE(next[u"labels"_s][u"Label27"_s].toString(), u"100"_s);
}

// Runs the test class with a core application object, so no display is needed.
QTEST_GUILESS_MAIN(TestRobustness)
#include "test_robustness.moc"
