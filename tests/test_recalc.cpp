// SPDX-License-Identifier: MIT
#include "catalogue/AppError.h"
#include "CatalogueFixture.h"
#include "evaluation/OutfitSession.h"
#include "evaluation/Presentation.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

using Item = CatalogueFixture::Item;
using Set = CatalogueFixture::Set;

// Starts a session on the fixture; any start-up error fails the test.
std::unique_ptr<OutfitSession> start(const CatalogueFixture &fx)
{
    // Each message that startUp reports is collected, and all of them are joined with "; " into
    // one failure. qFail only records the failure, so the session is still returned and the
    // calling test keeps running.
    auto session = std::make_unique<OutfitSession>(fx.dir());
    QStringList errors;
    session->startUp([&](const QString &m) { errors << m; });
    if (!errors.isEmpty())
        QTest::qFail(qPrintable(u"unexpected start-up errors: "_s + errors.join(u"; "_s)), __FILE__, __LINE__);
    return session;
}

// Adds up the per-set counters for set numbers 0 through kMaxSetNumber inclusive. The tests expect
// 9, one for each of the nine slots. Empty slots count too, through the row their "NONE" lookup
// lands on.
int setCounterSum(const OutfitSession &s)
{
    int sum = 0;
    for (int i = 0; i <= vocab::kMaxSetNumber; ++i)
        sum += s.totals()[size_t(vocab::setCounter(i))];
    return sum;
}

// A catalogue with a few items of every slot kind used below.
void addOutfitItems(CatalogueFixture &fx)
{
    fx.addBasics();
    // "Кольцо силы мастера" below begins with this ring's whole name, so the name lookup in the
    // outfit cases must tell a name apart from a longer name that extends it.
    fx.addItem({.name = u"Кольцо силы"_s,
                .price = {350, 0, 5},
                .params = {2},
                .ammo = 1,
                .repair = 40,
                .extra = u"Сила +1"_s,
                .durability = 50,
                .level = 5});
    fx.addItem({.name = u"Кольцо силы мастера"_s, .price = {900}, .params = {4}, .durability = 10, .level = 9});
    // Negative first and fifth parameters let the outfit cases check that negative totals are
    // shown with their sign.
    fx.addItem({.name = u"Проклятый меч"_s,
                .kind = u"Оружие"_s,
                .price = {20},
                .params = {-2, 0, 0, 0, -5},
                .durability = 1,
                .level = 3});
    // Only this item, of those added here, sets price columns beyond gold. It also sets several
    // non-zero parameters, so one helmet touches many result captions at once.
    fx.addItem({.name = u"Шлем"_s,
                .kind = u"Головной убор"_s,
                .price = {80, 1, 0, 0, 0, 0, 2},
                .params = {0, 3, 0, 0, 0, 1, 1},
                .ammo = 3,
                .repair = 7,
                .extra = u"Защита от стрел"_s,
                .durability = 2,
                .level = 3});
}

} // namespace

// A Qt Test class whose private slots run in declaration order. Each `_data` slot feeds rows to
// the slot of the same name. Every test builds its own CatalogueFixture, so no case depends on the
// catalogue state another case left behind.
class TestRecalc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // initTestCase runs once before the first test, so every case compares its shown text under
    // the same locale.
    void initTestCase() { pinLocale("C"); }

    void startState();
    void outfits_data();
    void outfits();
    void pricePerBattle_data();
    void pricePerBattle();
    void emptySlotsCountThroughTheirLookup();
    void setBonus_data();
    void setBonus();
    void factionsSpinnersAndReset();
    void missingPictureStopsTheRecalculation();
    void nullCellInTheItemPass();
    void setLabelAfterFailures_data();
    void setLabelAfterFailures();
    void currentRowsAfterAnEvaluation_data();
    void currentRowsAfterAnEvaluation();
    void currentRowAfterAPurchasePrice();
    void unreadableBaseOnEveryEvaluation();
    void mendedFaults_data();
    void mendedFaults();
    void closedCatalogue();
    void anotherCatalogueWithOtherColumns();
    void itemChooserList();
    void itemDetailsSignRule();
    void setChooser();
};

// A freshly started session has done no recalculation. Slot 0 holds "NONE", totals are all zero,
// nothing is shown and the slot picture is still unloaded; only the doll picture for the start
// faction is set.
void TestRecalc::startState()
{
    CatalogueFixture fx;
    addOutfitItems(fx);
    auto s = start(fx);
    QCOMPARE(s->wornItems()[0], u"NONE"_s);
    QCOMPARE(s->activeSlot(), 0);
    QCOMPARE(s->totals(), Totals{});
    QCOMPARE(shownResults(*s), QString());
    QCOMPARE(s->doll().path, u"images/kukla1.bmp"_s);
    QVERIFY(s->slotPicture(0).image.isNull());
}

void TestRecalc::outfits_data()
{
    // An empty list leaves all nine slots empty. Missing trailing entries count as empty.
    QTest::addColumn<QStringList>("items"); // slots 0-8, "" for empty
    QTest::addColumn<QString>("results");
    QTest::addColumn<QStringList>("memo");
    QTest::addRow("nothing worn") << QStringList{} << u"Label3=1 Label7=1"_s << QStringList{};
    QTest::addRow("one ring")
        << QStringList{u"Кольцо силы"_s}
        << u"Label27=350 Label17=5 Label30=2 Label3=1 Label7=1 Label19=1 Label12=5 Label10=40 Label21=6"_s
        << QStringList{u"Сила +1"_s};
    // Wearing the item twice doubles each summed figure: 350→700, 5→10, 2→4, 40→80 and 6→12.
    // Label12 stays at 5 because it shows the highest level, not a sum.
    QTest::addRow("the same ring in both ring slots counts twice")
        << QStringList{u"Кольцо силы"_s, u"Кольцо силы"_s}
        << u"Label27=700 Label17=10 Label30=4 Label3=1 Label7=1 Label19=2 Label12=5 Label10=80 Label21=12"_s
        << QStringList{u"Сила +1"_s, u"Сила +1"_s};
    // The sword sits in slot 2. Its negative values come out as -2 and -5%, so the Label6 caption
    // carries a percent sign.
    QTest::addRow("negative attack and initiative")
        << QStringList{u""_s, u""_s, u"Проклятый меч"_s}
        << u"Label27=20 Label30=-2 Label3=1 Label6=-5% Label7=1 Label12=3 Label21=7"_s << QStringList{};
    // Only the helmet has a memo line, so the master ring adds none. Label12=9 is the larger of
    // the levels 9 and 3.
    QTest::addRow("memo in slot order, highest level")
        << QStringList{u"Кольцо силы мастера"_s, u""_s, u""_s, u"Шлем"_s, u""_s, u""_s, u""_s, u""_s, u""_s}
        << u"Label27=980 Label22=1 Label23=2 Label30=4 Label3=4 Label7=2 Label8=1 Label19=3 Label12=9 Label10=7 Label21=111"_s
        << QStringList{u"Защита от стрел"_s};
    // Label27=1250 is 900 + 350. The lookup of "Кольцо силы" must land on that ring's own row, not
    // on "Кольцо силы мастера", which begins with the same name.
    QTest::addRow("a name finds its own item, not its extension")
        << QStringList{u"Кольцо силы мастера"_s, u"Кольцо силы"_s}
        << u"Label27=1250 Label17=5 Label30=6 Label3=1 Label7=1 Label19=1 Label12=9 Label10=40 Label21=90"_s
        << QStringList{u"Сила +1"_s};
}

void TestRecalc::outfits()
{
    QFETCH(QStringList, items);
    QFETCH(QString, results);
    QFETCH(QStringList, memo);
    CatalogueFixture fx;
    addOutfitItems(fx);
    auto s = start(fx);
    wearItems(*s, items);
    QCOMPARE(shownResults(*s), results);
    QCOMPARE(s->memo(), memo);
    // The counters add up to nine whatever is worn, because every slot, empty or not, adds one to
    // some set counter.
    QCOMPARE(setCounterSum(*s), 9);
    // Slot 0's picture path must be the store's relative path for whatever name slot 0 holds,
    // including "NONE".
    QCOMPARE(s->slotPicture(0).path, PictureStore::relativePath(s->wornItems()[0]));
}

void TestRecalc::pricePerBattle_data()
{
    // Each item is a gold value followed by a durability, read two at a time.
    QTest::addColumn<QList<int>>("goldAndDurability"); // pairs, one per item
    QTest::addColumn<int>("expected");
    QTest::addRow("20 / 1: the single-precision constant gives 7") << QList<int>{20, 1} << 7;
    QTest::addRow("80 / 2") << QList<int>{80, 2} << 27;
    QTest::addRow("100 / 50") << QList<int>{100, 50} << 1;
    // A single 100/50 item gives 1, so two such items give 2. Each step returns a whole running
    // total rather than carrying fractions forward.
    QTest::addRow("truncated after every item") << QList<int>{100, 50, 100, 50} << 2;
    QTest::addRow("free item") << QList<int>{0, 10} << 0;
    // A negative durability carries its sign through to a negative result.
    QTest::addRow("negative durability") << QList<int>{100, -2} << -66;
}

void TestRecalc::pricePerBattle()
{
    QFETCH(QList<int>, goldAndDurability);
    QFETCH(int, expected);
    // The running total goes through addPricePerBattleStep once per pair, and each call returns
    // the new total.
    qint32 sum = 0;
    // The condition i + 1 < size means a trailing odd value without a partner is ignored.
    for (qsizetype i = 0; i + 1 < goldAndDurability.size(); i += 2)
        sum = rules::addPricePerBattleStep(sum, goldAndDurability[i], goldAndDurability[i + 1]);
    QCOMPARE(sum, expected);
}

void TestRecalc::emptySlotsCountThroughTheirLookup()
{
    // No name begins with "NONE": every empty slot reads the first row.
    CatalogueFixture fx;
    // No addBasics here, so the catalogue has no "NONE" row; only the NONE picture exists.
    fx.writeDolls();
    fx.writePicture(u"NONE"_s);
    fx.addItem({.name = u"Первый"_s, .set = 2, .level = 4});
    auto s = start(fx);
    // Nothing is put on, so the recalculation is started directly rather than through wearItems.
    s->RecalcOutfit();
    // With "Первый" as the first row, all nine empty slots count toward its set 2. The required
    // level becomes its level, 4.
    QCOMPARE(s->totals()[size_t(vocab::setCounter(2))], 9);
    QCOMPARE(setCounterSum(*s), 9);
    QCOMPARE(s->totals()[vocab::RequiredLevel], 4);
}

void TestRecalc::setBonus_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("attack"); // Label30 after the bonus
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("lastMemoLine");
    // One piece of set 1 is below both of its tiers (counts 2 and 3). No bonus applies, and label
    // and memo stay empty.
    QTest::addRow("no set complete") << QStringList{u"A1"_s} << u"0"_s << QString() << QString();
    QTest::addRow("one-row set, exactly its count") << QStringList{u""_s, u""_s, u""_s, u"C1"_s, u"C2"_s, u"C3"_s}
                                                    << u"30"_s << u"Собран комплект\nТройка"_s << u"Тройка: огонь"_s;
    // A1 and A2 make set 1's counter 2, which matches the "Двойка" row: bonus attack 2 and no
    // extra line.
    QTest::addRow("two tiers, lower count")
        << QStringList{u"A1"_s, u"A2"_s} << u"2"_s << u"Собран комплект\nДвойка"_s << QString();
    // Three pieces reach the count-3 row of the same set, so its bonus 5 and its "Полный" line
    // apply instead of the lower tier's.
    QTest::addRow("two tiers, higher count")
        << QStringList{u"A1"_s, u"A2"_s, u"A3"_s} << u"5"_s << u"Собран комплект\nДвойка полная"_s << u"Полный"_s;
    // A fourth piece goes past the highest count of set 1, and the count-3 tier still applies.
    QTest::addRow("two tiers, beyond the higher count") << QStringList{u"A1"_s, u"A2"_s, u"A3"_s, u"A3"_s} << u"5"_s
                                                        << u"Собран комплект\nДвойка полная"_s << u"Полный"_s;
    // Set 1 and set 3 are both complete. The result follows set 1, whose rows come first in the
    // table, so Тройка's 30 never shows.
    QTest::addRow("two sets complete: the first in the table wins")
        << QStringList{u"A1"_s, u"A2"_s, u"A3"_s, u"C1"_s, u"C2"_s, u"C3"_s} << u"5"_s
        << u"Собран комплект\nДвойка полная"_s << u"Полный"_s;
    // Mended: one-row set worn with more pieces, the next row is another set's.
    QTest::addRow("one-row set, more pieces: its own row")
        << QStringList{u""_s, u""_s, u""_s, u"C1"_s, u"C2"_s, u"C3"_s, u"C3"_s} << u"30"_s
        << u"Собран комплект\nТройка"_s << u"Тройка: огонь"_s;
    // Mended: the set's only row is the table's last.
    QTest::addRow("last row, more pieces: its own row")
        << QStringList{u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"D1"_s, u"D1"_s} << u"100"_s
        << u"Собран комплект\nПоследний"_s << QString();
}

void TestRecalc::setBonus()
{
    QFETCH(QStringList, items);
    QFETCH(QString, attack);
    QFETCH(QString, label);
    QFETCH(QString, lastMemoLine);
    CatalogueFixture fx;
    fx.addBasics();
    // Rows are added in this order, and set detection follows that table order. This puts set 9's
    // row between set 3's and set 4's.
    for (const QString &n : {u"A1"_s, u"A2"_s, u"A3"_s})
        fx.addItem({.name = n, .set = 1});
    for (const QString &n : {u"C1"_s, u"C2"_s, u"C3"_s})
        fx.addItem({.name = n, .set = 3});
    fx.addItem({.name = u"D1"_s, .set = 4});
    fx.addSet({.name = u"Двойка"_s, .number = 1, .count = 2, .bonus = {2}});
    fx.addSet({.name = u"Двойка полная"_s, .number = 1, .count = 3, .bonus = {5}, .extra = u"Полный"_s});
    fx.addSet({.name = u"Тройка"_s, .number = 3, .count = 3, .bonus = {30}, .extra = u"Тройка: огонь"_s});
    fx.addSet({.name = u"Чужой"_s, .number = 9, .count = 5, .bonus = {1000}});
    fx.addSet({.name = u"Последний"_s, .number = 4, .count = 1, .bonus = {100}});
    auto s = start(fx);
    wearItems(*s, items);
    QCOMPARE(shownResult(*s, u"Label30"_s), attack);
    QCOMPARE(s->setLabel(), label);
    // An empty memo compares as a null string; otherwise only its last line is checked.
    QCOMPARE(s->memo().isEmpty() ? QString() : s->memo().last(), lastMemoLine);
}

void TestRecalc::factionsSpinnersAndReset()
{
    CatalogueFixture fx;
    addOutfitItems(fx);
    auto s = start(fx);
    // The doll file numbers in this test are the faction index plus one: 3→kukla4, 1→kukla2,
    // 4→kukla5.
    s->chooseFaction(3); // Эльф
    QCOMPARE(s->doll().path, u"images/kukla4.bmp"_s);
    QCOMPARE(shownResult(*s, u"Label6"_s), u"3%"_s);
    QCOMPARE(s->base().spinners, (std::array<int, 4>{0, 0, 0, 0}));

    // stepSpinner returns whether the value changed. Spinner 0 up by one shows attack 1.
    QVERIFY(s->stepSpinner(0, +1));
    QCOMPARE(shownResult(*s, u"Label30"_s), u"1"_s);
    QVERIFY(!s->stepSpinner(1, -1)); // at 0: nothing happens
    // Spinner 2 accepts exactly kSpinnerMax upward steps from 0, then refuses the next one and
    // stays at kSpinnerMax.
    for (int step = 0; step < vocab::kSpinnerMax; ++step)
        QVERIFY(s->stepSpinner(2, +1));
    QVERIFY(!s->stepSpinner(2, +1));
    QCOMPARE(s->base().spinners[2], vocab::kSpinnerMax);

    s->chooseFaction(1); // Некромант: attack back to 0, morale 0
    wearItems(*s, {u"Кольцо силы"_s});
    QCOMPARE(s->base().morale, u"0"_s);
    // reset puts "NONE" back in the slots while faction 1 stays chosen. Its doll, spinners
    // {0,0,0,1} and morale "0" remain, and only Label5=1 is shown.
    s->reset();
    QCOMPARE(s->wornItems()[0], u"NONE"_s);
    QCOMPARE(s->base().spinners, (std::array<int, 4>{0, 0, 0, 1}));
    QCOMPARE(s->base().morale, u"0"_s);
    QCOMPARE(s->doll().path, u"images/kukla2.bmp"_s);
    QCOMPARE(shownResults(*s), u"Label5=1"_s);

    // A missing doll picture stops the faction choice before its base values.
    QVERIFY(QFile::remove(fx.path(u"images/kukla5.bmp"_s)));
    QCOMPARE(errorOf([&] { s->chooseFaction(4); }), u"Cannot open file images/kukla5.bmp"_s);
    // The faction index is stored before the doll picture fails to load. The doll path and
    // spinners still hold faction 1's values.
    QCOMPARE(s->faction(), 4);
    QCOMPARE(s->doll().path, u"images/kukla2.bmp"_s);
    QCOMPARE(s->base().spinners, (std::array<int, 4>{0, 0, 0, 1}));
}

void TestRecalc::missingPictureStopsTheRecalculation()
{
    CatalogueFixture fx;
    addOutfitItems(fx);
    auto s = start(fx);
    wearItems(*s, {u"Кольцо силы"_s});
    const QString before = shownResults(*s);
    // Slots are refreshed in order, so the failure at slot 4 comes after slots 0 and 3 already
    // took their new pictures.
    QVERIFY(QFile::remove(fx.path(u"images/Шлем.bmp"_s)));
    QCOMPARE(errorOf([&] {
                 wearItems(*s, {u"Кольцо силы мастера"_s, u""_s, u""_s, u""_s, u"Шлем"_s});
             }),
             u"Cannot open file images/Шлем.bmp"_s);
    QCOMPARE(s->slotPicture(0).path, u"images/Кольцо силы мастера.bmp"_s);
    // Slot 3 is empty in this outfit, so it shows the NONE picture.
    QCOMPARE(s->slotPicture(3).path, u"images/NONE.bmp"_s);
    QCOMPARE(s->slotPicture(4).path, u"images/NONE.bmp"_s); // kept
    // The failed pass shows none of its totals, and the memo keeps the single ring's line from
    // before.
    QCOMPARE(shownResults(*s), before);
    QCOMPARE(s->memo(), QStringList{u"Сила +1"_s});
}

void TestRecalc::nullCellInTheItemPass()
{
    CatalogueFixture fx;
    addOutfitItems(fx);
    // A NULL luck cell makes the helmet's row fail when its values are summed.
    fx.exec(u"UPDATE TABLE1 SET \"Удача\" = NULL WHERE \"Название\" = 'Шлем'"_s);
    auto s = start(fx);
    wearItems(*s, {u"Кольцо силы"_s});
    const QString before = shownResults(*s);
    QCOMPARE(errorOf([&] {
                 wearItems(*s, {u"Кольцо силы"_s, u""_s, u""_s, u"Шлем"_s});
             }),
             u"Invalid variant operation"_s);
    QCOMPARE(s->memo(), QStringList{u"Сила +1"_s}); // the ring's line, written before the helmet failed
    QCOMPARE(shownResults(*s), before);
    // 430 is the ring's 350 gold plus the helmet's 80. The helmet's gold is added before its NULL
    // luck cell stops the pass.
    QCOMPARE(s->totals()[vocab::Gold], 430); // partial sums nothing shows
}

void TestRecalc::setLabelAfterFailures_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("label");
    // The NULL count on the only complete row fails before any label is written, so the evaluation
    // leaves the label unset.
    QTest::addRow("null count on the first row keeps the old label")
        << u"UPDATE TABLE2 SET \"Число предметов\" = NULL WHERE rowid = 1"_s << u"Invalid variant operation"_s
        << u"Собран комплект\nПервый"_s;
    // Row 1 now needs 5 pieces against the one A1. The scan goes on to row 2, whose NULL set
    // number fails conversion after an empty label was produced.
    QTest::addRow("a failing later row leaves the label empty")
        << u"UPDATE TABLE2 SET \"Число предметов\" = 5 WHERE rowid = 1; UPDATE TABLE2 SET \"Номер сета\" = NULL WHERE rowid = 2"_s
        << u"Could not convert variant of type (Null) into type (Integer)"_s << QString();
    // A NULL bonus cell on the complete row fails the evaluation too. The label still compares
    // equal to "Первый".
    QTest::addRow("null bonus cell") << u"UPDATE TABLE2 SET \"Удача\" = NULL WHERE rowid = 1"_s
                                     << u"Invalid variant operation"_s << u"Собран комплект\nПервый"_s;
}

void TestRecalc::setLabelAfterFailures()
{
    QFETCH(QString, sql);
    QFETCH(QString, error);
    QFETCH(QString, label);
    CatalogueFixture fx;
    fx.addBasics();
    fx.addItem({.name = u"A1"_s, .set = 1});
    fx.addSet({.name = u"Первый"_s, .number = 1, .count = 1, .bonus = {1}});
    fx.addSet({.name = u"Второй"_s, .number = 2, .count = 1});
    fx.exec(sql);
    auto s = start(fx);
    // The evaluation writes a label only when set detection gets that far;
    // otherwise the label shown before stays.
    SlotItems worn = s->wornItems();
    // Only a copy of the session's slots is changed, so the direct evaluation below does not put
    // A1 on in the session.
    worn[0] = u"A1"_s;
    const Evaluation evaluation = OutfitEvaluator(s->catalogue()).evaluate(worn, s->base());
    QCOMPARE(evaluation.error.value_or(QString()), error);
    // setLabel without a value stands for "keep what was shown", so value_or substitutes the label
    // a complete pass would have left.
    const QString shownBefore = u"Собран комплект\nПервый"_s; // as a complete recalculation left it
    QCOMPARE(evaluation.setLabel.value_or(shownBefore), label);
    // The session shows what the evaluation left, over its start label.
    QCOMPARE(errorOf([&] { wearItems(*s, {u"A1"_s}); }), error);
    // When the evaluation left no label, the session shows an empty one, because it started with
    // no label.
    QCOMPARE(s->setLabel(), evaluation.setLabel.value_or(QString()));
}

namespace {

// Items NONE, A1, A2, B (rows 0-3); sets "Двойка" and "Двойка полная" of
// set 1 (rows 0, 1) and "Другой" (row 2). The current rows start on B and
// "Другой", where no evaluation leaves them.
std::unique_ptr<OutfitSession> startOnRowsNoEvaluationLeaves(CatalogueFixture &fx)
{
    fx.addBasics();
    fx.addItem({.name = u"A1"_s, .set = 1});
    fx.addItem({.name = u"A2"_s, .set = 1});
    fx.addItem({.name = u"B"_s});
    fx.addSet({.name = u"Двойка"_s, .number = 1, .count = 2});
    fx.addSet({.name = u"Двойка полная"_s, .number = 1, .count = 3});
    fx.addSet({.name = u"Другой"_s, .number = 2, .count = 5});
    auto s = start(fx);
    // The current rows are moved away from any row an evaluation ends on, so each case can see
    // whether the evaluation moved them.
    s->catalogue().ADOTable1.Locate(vocab::column::Name, u"B"_s);
    s->catalogue().ADOTable2.Locate(vocab::column::Name, u"Другой"_s);
    return s;
}

} // namespace

void TestRecalc::currentRowsAfterAnEvaluation_data()
{
    QTest::addColumn<QStringList>("items"); // slots 0-8, the rest empty
    QTest::addColumn<int>("itemRow");
    QTest::addColumn<int>("setRow");
    // With nothing worn, the item table ends on the NONE row (row 0). The set scan reads every row
    // and ends on the last one, 2.
    QTest::addRow("empty: the last lookup of NONE, the last set row read") << QStringList{} << 0 << 2;
    // Set 1's counter of 2 completes "Двойка" on row 0, and the set table stays there.
    QTest::addRow("a set held on its own row") << QStringList{u"A1"_s, u"A2"_s} << 0 << 0;
    // A counter of 3 goes on to the count-3 tier on row 1.
    QTest::addRow("the step to the next tier") << QStringList{u"A1"_s, u"A2"_s, u"A2"_s} << 0 << 1;
    // The failed lookup leaves the item table on A1 (row 1), the last row found. The set scan is
    // never reached, so it stays on 2.
    QTest::addRow("an unknown item: the last found, sets untouched") << QStringList{u"A1"_s, u"Нет такой"_s} << 1 << 2;
    // The first lookup already fails, so neither table moves from 3 and 2.
    QTest::addRow("an unknown first item: both untouched") << QStringList{u"Нет такой"_s, u"A1"_s} << 3 << 2;
}

// The session's evaluation leaves the current rows where the record
// operations of the recalculation would; one over the catalogue as const
// comes to the same evaluation and leaves them alone.
void TestRecalc::currentRowsAfterAnEvaluation()
{
    QFETCH(QStringList, items);
    QFETCH(int, itemRow);
    QFETCH(int, setRow);
    CatalogueFixture fx;
    auto s = startOnRowsNoEvaluationLeaves(fx);
    Catalogue &catalogue = s->catalogue();
    SlotItems worn = s->wornItems();
    std::copy(items.begin(), items.end(), worn.begin());

    // An evaluator over the const catalogue must leave the current rows where they were, 3 and 2.
    const Evaluation aside = OutfitEvaluator(std::as_const(catalogue)).evaluate(worn, s->base());
    QCOMPARE(catalogue.ADOTable1.currentRow(), 3);
    QCOMPARE(catalogue.ADOTable2.currentRow(), 2);
    const Evaluation e = OutfitEvaluator(catalogue).evaluate(worn, s->base());
    QCOMPARE(catalogue.ADOTable1.currentRow(), itemRow);
    QCOMPARE(catalogue.ADOTable2.currentRow(), setRow);
    // Both evaluations must agree on totals, bonus row and error whether or not they move the
    // current rows.
    QCOMPARE(aside.totals, e.totals);
    QCOMPARE(aside.bonusRow, e.bonusRow);
    QCOMPARE(aside.error, e.error);
}

void TestRecalc::currentRowAfterAPurchasePrice()
{
    CatalogueFixture fx;
    auto s = startOnRowsNoEvaluationLeaves(fx);
    OutfitEvaluator evaluator(s->catalogue());
    QCOMPARE(errorOf([&] {
                 // The price lookup stops at the first unknown name, leaving ADOTable1 on A2 (row
                 // 2), the last row found.
                 evaluator.purchasePrice({u"A2"_s, u"Нет такой"_s});
             }),
             u"ADOTable1: no item named \"Нет такой\""_s);
    QCOMPARE(s->catalogue().ADOTable1.currentRow(), 2);
    evaluator.purchasePrice({u"A1"_s});
    QCOMPARE(s->catalogue().ADOTable1.currentRow(), 1);
    // A price lookup touches only the item table; the set table stays on "Другой".
    QCOMPARE(s->catalogue().ADOTable2.currentRow(), 2);
}

// The base's totals are read once while the base stays the same; a base that
// cannot be read is an error each time, and does not replace the last good one.
void TestRecalc::unreadableBaseOnEveryEvaluation()
{
    CatalogueFixture fx;
    auto s = startOnRowsNoEvaluationLeaves(fx);
    OutfitEvaluator evaluator(s->catalogue());
    const SlotItems worn = s->wornItems();
    const BaseParameters good = s->base();
    BaseParameters bad = good;
    // A morale text that is not a number makes the base unreadable.
    bad.morale = u"много"_s;
    const Evaluation before = evaluator.evaluate(worn, good);
    QVERIFY(before.complete());
    // Two bad evaluations in a row show the error is raised again each time, not remembered once.
    for (int i = 0; i < 2; ++i)
        QVERIFY(evaluator.evaluate(worn, bad).error.has_value());
    const Evaluation after = evaluator.evaluate(worn, good);
    QVERIFY(after.complete());
    QCOMPARE(after.totals, before.totals);
    bad = good;
    // A changed base is read again: raising spinner 0 by 5 raises the attack total by exactly 5.
    bad.spinners[0] += 5;
    QCOMPARE(evaluator.evaluate(worn, bad).totals[vocab::Attack], before.totals[vocab::Attack] + 5);
}

void TestRecalc::mendedFaults_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("error");
    // Set numbers must lie within 0..40 in both tables. The message names the table, the value and
    // the row's name.
    QTest::addRow("set number 41 in the items")
        << u"UPDATE TABLE1 SET \"Номер сета\" = 41 WHERE \"Название\" = 'A1'"_s << QStringList{u"A1"_s}
        << u"TABLE1: set number 41 of \"A1\" is outside 0..40"_s;
    QTest::addRow("set number -1 in the sets") << u"UPDATE TABLE2 SET \"Номер сета\" = -1"_s << QStringList{u"A1"_s}
                                               << u"TABLE2: set number -1 of \"Первый\" is outside 0..40"_s;
    // With both gold and durability at 0, the price per battle fails with the 0/0 message.
    QTest::addRow("durability 0 and gold 0") << u"UPDATE TABLE1 SET \"Прочность\" = 0 WHERE \"Название\" = 'A1'"_s
                                             << QStringList{u"A1"_s} << u"Invalid floating point operation"_s;
    // A non-zero gold over zero durability gives the division-by-zero message instead.
    QTest::addRow("durability 0 with a price")
        << u"UPDATE TABLE1 SET \"Прочность\" = 0, \"Золото\" = 5 WHERE \"Название\" = 'A1'"_s << QStringList{u"A1"_s}
        << u"Floating point division by zero"_s;
    // "SELECT 1" leaves the catalogue as it is. The picture for "Пропавший" exists, so the failure
    // comes from the item lookup, not from loading the picture.
    QTest::addRow("a worn name no item begins with")
        << u"SELECT 1"_s << QStringList{u"A1"_s, u"Пропавший"_s} << u"ADOTable1: no item named \"Пропавший\""_s;
}

void TestRecalc::mendedFaults()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, items);
    QFETCH(QString, error);
    CatalogueFixture fx;
    fx.addBasics();
    fx.addItem({.name = u"A1"_s, .set = 1});
    fx.writePicture(u"Пропавший"_s);
    fx.addSet({.name = u"Первый"_s, .number = 1, .count = 5, .bonus = {1}});
    fx.exec(sql);
    auto s = start(fx);
    QCOMPARE(errorOf([&] { wearItems(*s, items); }), error);
    // The only recalculation failed, so nothing was ever shown.
    QCOMPARE(shownResults(*s), QString()); // never shown
}

void TestRecalc::closedCatalogue()
{
    CatalogueFixture fx;
    fx.addBasics();
    // Without BASE.dat both tables stay closed. Start-up reports three messages, and later table
    // operations report the closed-dataset error.
    QVERIFY(QFile::remove(fx.path(u"BASE.dat"_s)));
    OutfitSession s(fx.dir());
    QStringList errors;
    s.startUp([&](const QString &m) { errors << m; });
    QCOMPARE(errors.size(), 3);
    QCOMPARE(errorOf([&] { s.chooseFaction(2); }), u"ADOTable1: Cannot perform this operation on a closed dataset"_s);
    // Picture lookups still work, so every slot shows the NONE picture.
    QCOMPARE(s.slotPicture(8).path, u"images/NONE.bmp"_s);
    QCOMPARE(shownResults(s), QString());
    QCOMPARE(errorOf([&] { itemEntries(s, 0); }), u"ADOTable1: Cannot perform this operation on a closed dataset"_s);
    QCOMPARE(errorOf([&] { setNames(s); }), u"ADOTable2: Cannot perform this operation on a closed dataset"_s);
}

// The recalculation keeps the columns it found; another catalogue, with
// the columns elsewhere or missing, must be read by its own.
void TestRecalc::anotherCatalogueWithOtherColumns()
{
    CatalogueFixture first, moved, lacking;
    for (CatalogueFixture *fx : {&first, &moved, &lacking}) {
        fx->addBasics();
        fx->addItem({.name = u"Кольцо"_s, .price = {100, 2}, .params = {3, 4}, .set = 1, .level = 2});
        fx->addSet({.name = u"Одно кольцо"_s, .number = 1, .count = 1, .bonus = {0, 0, 1}});
    }
    // Every column one place to the right.
    for (const char *table : {"TABLE1", "TABLE2"})
        moved.exec(uR"(ALTER TABLE %1 RENAME TO old; CREATE TABLE %1 AS SELECT 0 AS "Лишний", * FROM old;
                       DROP TABLE old)"_s.arg(QLatin1StringView(table)));
    // The moved catalogue's attack is set to 5. Label30=5 then shows the columns were read by name
    // in the new catalogue, not at the positions found in the first one.
    moved.exec(uR"(UPDATE TABLE1 SET "Нападение" = 5 WHERE "Название" = 'Кольцо')"_s);
    lacking.exec(uR"(ALTER TABLE TABLE1 DROP COLUMN "Защита")"_s);
    const QString firstResults = u"Label27=100 Label22=2 Label30=3 Label3=5 Label4=1 Label7=1 Label12=2 Label21=35"_s;

    auto s = start(first);
    wearItems(*s, {u"Кольцо"_s});
    QCOMPARE(shownResults(*s), firstResults);
    QCOMPARE(s->setLabel(), presentation::completedSetText(u"Одно кольцо"_s));
    // Any error reported while reopening fails the test at once.
    const auto report = [](const QString &m) { QFAIL(qPrintable(m)); };

    s->reopen(moved.dir(), report);
    wearItems(*s, {u"Кольцо"_s});
    QCOMPARE(shownResults(*s), u"Label27=100 Label22=2 Label30=5 Label3=5 Label4=1 Label7=1 Label12=2 Label21=35"_s);

    s->reopen(lacking.dir(), report);
    // Dropping "Защита" makes the recalculation fail by that field name instead of reading another
    // column.
    QCOMPARE(errorOf([&] { wearItems(*s, {u"Кольцо"_s}); }), u"ADOTable1: Field 'Защита' not found"_s);

    s->reopen(first.dir(), report);
    wearItems(*s, {u"Кольцо"_s});
    // Reopening the first catalogue gives exactly the first results again.
    QCOMPARE(shownResults(*s), firstResults);
}

void TestRecalc::itemChooserList()
{
    CatalogueFixture fx;
    fx.addBasics();
    fx.addItem({.name = u"Б"_s});
    fx.addItem({.name = u"Меч"_s, .kind = u"Оружие"_s});
    fx.addItem({.name = u"А"_s});
    fx.addItem({.name = u"Б"_s});
    fx.addItem({.name = u"малое"_s, .kind = u"кольцо"_s});
    fx.addItem({.name = u"пробел"_s, .kind = u"Кольцо "_s});
    auto s = start(fx);
    // Slot 1 lists the items added without a kind, in table order and with duplicates kept.
    // "кольцо" and "Кольцо " differ in case or trailing space and are left out.
    QCOMPARE(itemEntries(*s, 1), (QStringList{u"Б"_s, u"А"_s, u"Б"_s}));
    // Listing a slot's items also makes that slot the active one.
    QCOMPARE(s->activeSlot(), 1);
    QCOMPARE(itemEntries(*s, 2), QStringList{u"Меч"_s});
    QCOMPARE(itemEntries(*s, 8), QStringList{});

    // The list is opened again so that the closes below apply to slot 1.
    itemEntries(*s, 1);
    s->closeItemChooser({ItemChoice::Cancel, u"А"_s});
    QCOMPARE(s->wornItems()[1], u"NONE"_s);
    // Cancel changes nothing and starts no recalculation, so slot 1's picture is never loaded.
    QVERIFY(s->slotPicture(1).path.isEmpty()); // no recalculation
    s->closeItemChooser({ItemChoice::Ok, u"А"_s});
    QCOMPARE(s->wornItems()[1], u"А"_s);
    // Ok without a name keeps the current item.
    s->closeItemChooser({ItemChoice::Ok, std::nullopt});
    QCOMPARE(s->wornItems()[1], u"А"_s);
    // Remove puts "NONE" in the slot and recalculates, which loads the NONE picture.
    s->closeItemChooser({ItemChoice::Remove, std::nullopt});
    QCOMPARE(s->wornItems()[1], u"NONE"_s);
    QCOMPARE(s->slotPicture(1).path, u"images/NONE.bmp"_s);
}

void TestRecalc::itemDetailsSignRule()
{
    CatalogueFixture fx;
    fx.addBasics();
    fx.addItem({.name = u"Кольцо"_s,
                .params = {5, -2, 0, 0, 3, 0, 0},
                .ammo = 4,
                .extra = u"Огонь"_s,
                .durability = 30,
                .level = 0});
    fx.addItem({.name = u"Кольцо дальнее"_s, .params = {1}, .level = -3});
    // Luck gets a non-numeric text and knowledge an empty one, to show how each cell kind is
    // captioned.
    fx.exec(u"UPDATE TABLE1 SET \"Удача\" = '1-2', \"Знания\" = '' WHERE \"Название\" = 'Кольцо'"_s);
    auto s = start(fx);
    ItemDetails details;
    s->showItemDetails(u"Кольцо"_s, details);
    QStringList shown;
    for (const Caption &c : details.captions)
        shown << c.control + u'=' + c.text;
    // Numeric parameters of zero or more get a leading "+", including "+0", and negatives keep
    // their "-". Luck's "1-2" is shown as stored, the empty knowledge cell shows just "+", and
    // Label6 adds "%". Level, ammo and durability get no sign.
    QCOMPARE(
        shown.join(u' '),
        u"Label26=0 Label23=4 Label30=+5 Label3=-2 Label4=+0 Label5=+ Label6=+3% Label7=+0 Label8=1-2 Label17=30"_s);
    QCOMPARE(details.memo, QStringList{u"Огонь"_s});
    s->showItemDetails(u"Кольцо дальнее"_s, details);
    // The level caption shows -3 without a sign rule applied.
    QCOMPARE(captionOf(details.captions, u"Label26"_s), u"-3"_s);
}

void TestRecalc::setChooser()
{
    CatalogueFixture fx;
    fx.addBasics();
    fx.addItem({.name = u"Кольцо"_s});
    fx.addItem({.name = u"Шапка"_s, .kind = u"Головной убор"_s});
    Set set{.name = u"Пара"_s, .number = 1, .count = 2};
    // Nine pieces, one per slot; "0" marks a slot without a piece.
    set.pieces = {u"Кольцо"_s, u"Кольцо"_s, u"0"_s, u"NONE"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s};
    fx.addSet(set);
    Set odd{.name = u"Странный"_s, .number = 2, .count = 9};
    odd.pieces = {u"00"_s, u" 0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s};
    fx.addSet(odd);
    // Pictures for the odd names exist, so the later failure comes from the item lookup.
    fx.writePicture(u"00"_s);
    fx.writePicture(u" 0"_s);
    auto s = start(fx);
    s->putOn(3, u"Шапка"_s);
    QCOMPARE(setNames(*s), (QStringList{u"Пара"_s, u"Странный"_s}));
    // Answering No keeps the outfit, with the hat still in slot 3.
    s->closeSetChooser({SetChoice::No, u"Пара"_s});
    QCOMPARE(s->wornItems()[3], u"Шапка"_s);
    s->closeSetChooser({SetChoice::Ok, u"Пара"_s});
    // Ok replaces all nine slots. Slot 3's "NONE" and every "0" leave "NONE", so the hat is
    // removed.
    QCOMPARE(s->wornItems(),
             (std::array<QString, 9>{u"Кольцо"_s, u"Кольцо"_s, u"NONE"_s, u"NONE"_s, u"NONE"_s, u"NONE"_s, u"NONE"_s,
                                     u"NONE"_s, u"NONE"_s}));
    QCOMPARE(s->slotPicture(1).path, u"images/Кольцо.bmp"_s);
    // Only a lone "0" means no piece; the odd names are stored and then not found.
    QCOMPARE(errorOf([&] {
                 s->closeSetChooser({SetChoice::Ok, u"Странный"_s});
             }),
             u"ADOTable1: no item named \"00\""_s);
    // The odd names are put on before the recalculation fails, so the slots keep them.
    QCOMPARE(s->wornItems()[0], u"00"_s);
    QCOMPARE(s->wornItems()[1], u" 0"_s);
}

QTEST_GUILESS_MAIN(TestRecalc)
#include "test_recalc.moc"
