// SPDX-License-Identifier: MIT
#include "catalogue/AppError.h"
#include "evaluation/CatalogueBrowser.h"
#include "CatalogueFixture.h"
#include "protocol/EvalProtocol.h"
#include "evaluation/OutfitSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;
using namespace browsing;

namespace {

using Item = CatalogueFixture::Item;
using Set = CatalogueFixture::Set;

// Rings of one set, a ring of none, a ring whose price per battle divides by
// zero, and a hero set of three pieces with a tier for two and for three.
void addCatalogue(CatalogueFixture &fx)
{
    fx.addBasics();
    // Both rings belong to set 1 and cost 350 and 200 gold. Those prices order the gold sorts and
    // decide which rings pass a gold limit. Level 5 keeps this ring out of the "maximum level"
    // case, whose limit is 3.
    fx.addItem({.name = u"Кольцо силы"_s, .price = {350}, .params = {2}, .durability = 50, .set = 1, .level = 5});
    fx.addItem({.name = u"Кольцо ловкости"_s,
                .price = {200},
                .params = {0, 1},
                .extra = u"Ловкость"_s,
                .durability = 10,
                .set = 1,
                .level = 3});
    // Set 0 is no set, so the "only items of a set" case leaves this ring out. Its one parameter
    // is the 1 that noChangesWhileTheOutfitFails reads back under Label8.
    fx.addItem({.name = u"Кольцо удачи"_s, .price = {100}, .params = {0, 0, 0, 0, 0, 0, 1}, .set = 0});
    // Its evaluation fails, so every listing expects it last or marked as an error. The lower-case
    // initial is kept; the name sort expects it first.
    fx.addItem({.name = u"битое кольцо"_s, .price = {5}, .durability = 0});
    // The hero pieces are of other kinds, so a ring slot lists them only when every kind is asked
    // for.
    fx.addItem({.name = u"Меч героя"_s, .kind = u"Оружие"_s, .price = {1000}, .params = {3}, .set = 2, .level = 8});
    fx.addItem({.name = u"Шлем героя"_s, .kind = u"Головной убор"_s, .params = {0, 2}, .set = 2, .level = 6});
    fx.addItem({.name = u"Сапоги героя"_s, .kind = u"Обувь"_s, .params = {0, 0, 0, 0, 5}, .set = 2});
    // Fractional and negative knowledge, for a sort that cannot go by whole numbers.
    fx.exec(uR"(UPDATE TABLE1 SET "Знания" = 2.5 WHERE "Название" = 'Кольцо удачи')"_s);
    // With -1 the broken ring ends the descending knowledge sort: luck at 2.5 first, then the two
    // strength rings in table order, then this ring.
    fx.exec(uR"(UPDATE TABLE1 SET "Знания" = -1 WHERE "Название" = 'битое кольцо')"_s);
    // The bonus of 3 adds to the ring's own 2. With both rings on, the browse case reads Label30
    // as 5.
    Set strength{.name = u"Сила"_s, .number = 1, .count = 2, .bonus = {3}};
    // The index into pieces is the slot the piece goes in. The sets line reports the helm under
    // slot 3 for that reason.
    strength.pieces[0] = u"Кольцо силы"_s;
    strength.pieces[1] = u"Кольцо ловкости"_s;
    fx.addSet(strength);
    // Two pieces are enough for this tier.
    Set hero{.name = u"Герой"_s, .number = 2, .count = 2, .bonus = {0, 1}};
    hero.pieces[2] = u"Меч героя"_s;
    hero.pieces[3] = u"Шлем героя"_s;
    fx.addSet(hero);
    // It shares set number 2 with the row above but needs three pieces, so wearing the boots as
    // well moves the label from "Герой" to "Герой+".
    Set heroFull{.name = u"Герой+"_s, .number = 2, .count = 3, .bonus = {0, 3}, .extra = u"Слава"_s};
    // Copying the pieces lets the higher tier also hold the sword and the helm; the boots in slot
    // 5 are its third piece.
    heroFull.pieces = hero.pieces;
    heroFull.pieces[5] = u"Сапоги героя"_s;
    fx.addSet(heroFull);
}

// Any start-up message fails the case at once, so each case begins from a catalogue that opened
// without complaint.
std::unique_ptr<OutfitSession> start(const CatalogueFixture &fx)
{
    auto session = std::make_unique<OutfitSession>(fx.dir());
    session->startUp([](const QString &m) { QFAIL(qPrintable(m)); });
    return session;
}

// Every slot is written, so anything worn before and not listed comes off. An empty string or a
// slot past the list's end gets the empty slot. For example, {"", "", sword, helm} wears only
// slots 2 and 3. The outfit is applied in one call, not piece by piece.
void wear(OutfitSession &s, const QStringList &items)
{
    Outfit o = s.outfit();
    for (int slot = 0; slot < vocab::kSlotCount; ++slot)
        o.slots[size_t(slot)] = slot < items.size() && !items[slot].isEmpty() ? items[slot] : vocab::kEmptySlot;
    s.applyOutfit(o);
}

// Keeps the order of the rows, so comparing the result also checks the sort order.
QStringList names(CatalogueBrowser &b, const std::vector<int> &rows)
{
    QStringList out;
    for (int row : rows)
        out << b.name(row);
    return out;
}

// Text that is not a JSON object parses to an empty object, which then fails the comparisons that
// follow.
QJsonObject parsed(const QByteArray &line)
{
    return QJsonDocument::fromJson(line).object();
}

} // namespace

// init builds a fresh catalogue and session before each case, so no outfit carries over. Cases
// that alter the catalogue build their own fixture instead.
class TestBrowser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all cases; the expected number texts, such as "5" and "+200", assume this
    // locale.
    void initTestCase() { pinLocale("C"); }
    void init()
    {
        m_fx = std::make_unique<CatalogueFixture>();
        addCatalogue(*m_fx);
        m_session = start(*m_fx);
    }

    void changesMatchPuttingOn_data();
    void changesMatchPuttingOn();
    void noChangesWhileTheOutfitFails();
    void filterAndSort_data();
    void filterAndSort();
    void setProgressAgreesWithTheSetLabel();
    void browseAndSetsChangeNothing();
    void unreadableKeysSortLast_data();
    void unreadableKeysSortLast();
    void noBonusUnlessAddedWhole_data();
    void noBonusUnlessAddedWhole();
    void anotherCatalogueOfTheSameSize();
    void ownedItemsCostNothing_data();
    void ownedItemsCostNothing();

private:
    std::unique_ptr<CatalogueFixture> m_fx;
    std::unique_ptr<OutfitSession> m_session;
};

void TestBrowser::changesMatchPuttingOn_data()
{
    QTest::addColumn<QStringList>("worn");
    QTest::addColumn<int>("slot");
    // Each row says what is worn, which slot is browsed, and the set label expected with the first
    // candidate on.
    QTest::addColumn<QString>("setAfterBest"); // the set label with the first candidate on

    // No set piece is on, so the first ring completes nothing and the label stays empty.
    QTest::addRow("nothing worn") << QStringList() << 0 << QString();
    // The first candidate for slot 1 is the strength ring again, which puts two set-1 rings on.
    QTest::addRow("second ring gains the set")
        << QStringList{u"Кольцо силы"_s} << 1 << presentation::completedSetText(u"Сила"_s);
    // The strength ring replaces the agility ring in slot 0. The agility ring in slot 1 keeps two
    // set-1 rings on.
    QTest::addRow("replacing a ring loses the set")
        << QStringList{u"Кольцо ловкости"_s, u"Кольцо ловкости"_s} << 0 << presentation::completedSetText(u"Сила"_s);
    // The sword and the helm already reach the two-piece tier; the boots in slot 5 make three.
    QTest::addRow("boots step to the next tier")
        << QStringList{{}, {}, u"Меч героя"_s, u"Шлем героя"_s} << 5 << presentation::completedSetText(u"Герой+"_s);
}

// Every candidate's change against putting it on for real.
void TestBrowser::changesMatchPuttingOn()
{
    QFETCH(QStringList, worn);
    QFETCH(int, slot);
    QFETCH(QString, setAfterBest);
    OutfitSession &s = *m_session;
    wear(s, worn);
    const Outfit before = s.outfit();
    const Totals totalsBefore = s.totals();
    // Both tables start on their first row, so the later check can tell whether browsing moved
    // them.
    s.catalogue().ADOTable1.First();
    s.catalogue().ADOTable2.First();

    CatalogueBrowser browser(s);
    // false keeps the list to the slot's own kind.
    const std::vector<int> rows = browser.candidates(slot, false);
    QVERIFY(!rows.empty());
    std::vector<CandidateEffect> effects;
    std::vector<std::array<std::optional<qint64>, results::kCount>> deltas;
    // Every effect and delta is taken before anything is put on, so all of them are measured
    // against the same outfit.
    for (int row : rows) {
        effects.push_back(browser.effect(slot, row));
        deltas.emplace_back();
        for (int r = 0; r < results::kCount; ++r)
            deltas.back()[size_t(r)] = browser.delta(slot, row, r);
    }
    QCOMPARE(s.catalogue().ADOTable1.currentRow(), 0); // browsing leaves the tables where they were
    QCOMPARE(s.catalogue().ADOTable2.currentRow(), 0);
    QCOMPARE(effects[0].setLabel, setAfterBest);

    for (size_t i = 0; i < rows.size(); ++i) {
        const QString name = browser.name(rows[i]);
        // errorOf yields an empty text when putting on succeeds. That is why a missing effect
        // error compares as an empty string.
        const QString error = errorOf([&] { s.putOn(slot, name); });
        QCOMPARE(effects[i].error.value_or(QString()), error);
        if (error.isEmpty()) {
            // The effect lists results in kResults order, while totals are indexed by
            // vocab::Total. Each result is therefore written at its total's index before the
            // captions are built from it.
            Totals shown{};
            for (int r = 0; r < results::kCount; ++r) {
                const vocab::Total total = results::kResults[size_t(r)].total;
                shown[size_t(total)] = effects[i].results[size_t(r)];
                // A delta must equal the real change of that total against the totals taken before
                // anything was put on.
                QCOMPARE(deltas[i][size_t(r)],
                         std::optional<qint64>(s.totals()[size_t(total)] - totalsBefore[size_t(total)]));
            }
            for (size_t c = 0; c < s.resultCaptions().size(); ++c)
                QCOMPARE(presentation::resultCaptions(shown)[c].text, s.resultCaptions()[c].text);
            QCOMPARE(effects[i].setLabel, s.setLabel());
        } else {
            // A failing candidate has no change to report.
            QCOMPARE(deltas[i][0], std::nullopt);
        }
        // Restoring the outfit lets the next candidate start from the same outfit its effect was
        // measured on.
        s.applyOutfit(before);
    }
}

// An outfit whose own evaluation fails has no figures to change from: a
// candidate that would mend it shows its figures, but no change.
void TestBrowser::noChangesWhileTheOutfitFails()
{
    OutfitSession &s = *m_session;
    // The broken ring on slot 0 leaves the outfit without figures.
    QCOMPARE(errorOf([&] { wear(s, {u"битое кольцо"_s}); }), u"Floating point division by zero"_s);
    CatalogueBrowser browser(s);
    const std::vector<int> rings = browser.candidates(0, false);
    const auto luck = std::find_if(rings.begin(), rings.end(),
                                   [&](int row) { return browser.name(row) == u"Кольцо удачи"_s; });
    QVERIFY(luck != rings.end());
    // The luck ring replaces the broken one on slot 0, so its own evaluation succeeds.
    const CandidateEffect &effect = browser.effect(0, *luck);
    QVERIFY(!effect.error);
    QCOMPARE(effect.results[size_t(results::indexOf(u"Label8"))], 1); // luck
    QVERIFY(!effect.changes);
    QCOMPARE(browser.delta(0, *luck, 0), std::nullopt);
    // changes gives NaN, not a number, when there is no base to subtract from.
    QVERIFY(std::isnan(browser.changes(0, {*luck}, 0)[0]));
}

void TestBrowser::filterAndSort_data()
{
    QTest::addColumn<bool>("allKinds");
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<int>("maxLevel"); // -1: no limit
    QTest::addColumn<int>("maxGold");
    QTest::addColumn<bool>("onlySets");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("expected");

    const QString force = u"Кольцо силы"_s, agility = u"Кольцо ловкости"_s, luck = u"Кольцо удачи"_s,
                  broken = u"битое кольцо"_s;
    QTest::addRow("a ring slot in table order")
        << false << QString() << -1 << -1 << false << QString() << false << QStringList{force, agility, luck, broken};
    // Only "Кольцо силы" contains "кольцо с" once case is ignored.
    QTest::addRow("fragment ignores case")
        << false << u"КОЛЬЦО С"_s << -1 << -1 << false << QString() << false << QStringList{force};
    QTest::addRow("maximum level") << false << QString() << 3 << -1 << false << QString() << false
                                   << QStringList{agility, luck, broken};
    // Only the 100 and 5 gold rings are at or below 150.
    QTest::addRow("maximum gold") << false << QString() << -1 << 150 << false << QString() << false
                                  << QStringList{luck, broken};
    QTest::addRow("only items of a set") << false << QString() << -1 << -1 << true << QString() << false
                                         << QStringList{force, agility};
    QTest::addRow("all kinds") << true << u"героя"_s << -1 << -1 << false << QString() << false
                               << QStringList{u"Меч героя"_s, u"Шлем героя"_s, u"Сапоги героя"_s};
    QTest::addRow("gold ascending") << false << QString() << -1 << -1 << false << u"Золото"_s << false
                                    << QStringList{broken, luck, agility, force};
    // The column is named in lower case here, yet the same order comes back as with the
    // capitalised name.
    QTest::addRow("gold descending") << false << QString() << -1 << -1 << false << u"золото"_s << true
                                     << QStringList{force, agility, luck, broken};
    QTest::addRow("fractional numbers, ties in table order")
        << false << QString() << -1 << -1 << false << u"Знания"_s << true << QStringList{luck, force, agility, broken};
    QTest::addRow("names by the catalogue's collation") << false << QString() << -1 << -1 << false << u"Название"_s
                                                        << false << QStringList{broken, agility, force, luck};
    // Only the strength ring raises Label30. The next two tie and keep table order, and the
    // failing ring ends the list even in descending order.
    QTest::addRow("attack change, ties in table order, failures last")
        << false << QString() << -1 << -1 << false << u"Label30"_s << true << QStringList{force, agility, luck, broken};
    // The limit of 300 drops the 350 gold ring. The luck ring leads the Label8 sort, and the
    // failing ring comes last.
    QTest::addRow("filtered and sorted by luck change")
        << false << u"кольцо"_s << -1 << 300 << false << u"Label8"_s << true << QStringList{luck, agility, broken};
}

void TestBrowser::filterAndSort()
{
    QFETCH(bool, allKinds);
    QFETCH(QString, fragment);
    QFETCH(int, maxLevel);
    QFETCH(int, maxGold);
    QFETCH(bool, onlySets);
    QFETCH(QString, sort);
    QFETCH(bool, descending);
    QFETCH(QStringList, expected);

    CatalogueBrowser browser(*m_session);
    // A negative value in the data means no limit, so it becomes nullopt.
    Filter filter{fragment, maxLevel < 0 ? std::nullopt : std::optional(maxLevel),
                  maxGold < 0 ? std::nullopt : std::optional(maxGold), onlySets};
    std::vector<int> rows = browser.filtered(browser.candidates(0, allKinds), filter);
    // An empty sort column keeps the order the filter returned.
    if (!sort.isEmpty())
        browser.sortBy(rows, 0, sort, descending);
    QCOMPARE(names(browser, rows), expected);
}

// Over random outfits the set rows agree with the set label, count what set
// detection counts, and putting a row's missing pieces on wears them all.
void TestBrowser::setProgressAgreesWithTheSetLabel()
{
    OutfitSession &s = *m_session;
    CatalogueBrowser browser(s);
    // The set number each item should count toward, kept apart from the browser, so the worn
    // counts are checked against an independent tally.
    std::map<QString, int> setOf{{u"Кольцо силы"_s, 1},
                                 {u"Кольцо ловкости"_s, 1},
                                 {u"Меч героя"_s, 2},
                                 {u"Шлем героя"_s, 2},
                                 {u"Сапоги героя"_s, 2}};
    // The fixed seed makes the 200 outfits the same on every run.
    QRandomGenerator random(12);
    int reachedWithoutBonus = 0;
    for (int round = 0; round < 200; ++round) {
        Outfit o = s.outfit();
        for (int slot = 0; slot < vocab::kSlotCount; ++slot) {
            // The empty slot is one of the choices, so partial sets come up as well.
            QStringList choices{vocab::kEmptySlot};
            for (int row : browser.candidates(slot, false))
                if (browser.name(row) != u"битое кольцо"_s)
                    choices << browser.name(row);
            o.slots[size_t(slot)] = choices[random.bounded(int(choices.size()))];
        }
        s.applyOutfit(o);

        const std::vector<SetRowProgress> rows = browser.setProgress();
        // One row per set-table row: Сила, Герой and Герой+.
        QCOMPARE(rows.size(), size_t(3));
        int bonusRows = 0;
        for (const SetRowProgress &row : rows) {
            int worn = 0;
            for (const QString &item : o.slots)
                worn += setOf.count(item) && setOf[item] == row.number ? 1 : 0;
            QCOMPARE(row.worn, worn);
            QCOMPARE(row.reached, row.worn >= *row.count);
            if (row.bonus) {
                ++bonusRows;
                QCOMPARE(s.setLabel(), presentation::completedSetText(row.name));
            }
            // Wearing the sword, helm and boots reaches both hero tiers, yet the label names only
            // one. Rounds like that are what the last check needs at least one of.
            reachedWithoutBonus += row.reached && !row.bonus;
        }
        // At most one row carries the bonus, and exactly one when the label is not empty.
        QCOMPARE(bonusRows, s.setLabel().isEmpty() ? 0 : 1);

        const SetRowProgress &pick = rows[size_t(random.bounded(3))];
        // withMissingPieces returns an outfit with the picked row's absent pieces added.
        // Afterwards every piece of that row must show as worn.
        s.applyOutfit(browser.withMissingPieces(pick));
        const std::vector<SetRowProgress> after = browser.setProgress();
        for (const SetPiece &piece : after[size_t(pick.row)].pieces)
            QVERIFY2(piece.worn, qPrintable(piece.name));
    }
    QVERIFY(reachedWithoutBonus > 0);
}

void TestBrowser::browseAndSetsChangeNothing()
{
    OutfitSession &s = *m_session;
    wear(s, {u"Кольцо силы"_s});
    // The state line taken before browsing is the reference for what browsing must not change.
    const QJsonObject before = parsed(evalprotocol::stateLine(s, {}));

    QJsonObject browse = parsed(evalprotocol::handleLine(
        s, R"({"action":"browse","slot":1,"filter":"кольцо","sort":"Label3","descending":true})"));
    // Removing the browse list leaves the rest of the reply, which must match the state before.
    const QJsonArray list = browse.take(u"browse"_s).toArray();
    QCOMPARE(browse, before);
    // The lower-case filter matches all four rings.
    QCOMPARE(list.size(), 4);
    const QJsonObject agility = list[0].toObject();
    QCOMPARE(agility[u"name"_s].toString(), u"Кольцо ловкости"_s);
    QCOMPARE(agility[u"set"_s].toString(), presentation::completedSetText(u"Сила"_s));
    QCOMPARE(agility[u"results"_s].toObject()[u"Label30"_s].toString(), u"5"_s);
    QCOMPARE(agility[u"results"_s].toObject()[u"Label3"_s].toString(), u"2"_s);
    QCOMPARE(list[3].toObject()[u"name"_s].toString(), u"битое кольцо"_s);
    QCOMPARE(list[3].toObject()[u"error"_s].toString(), u"Floating point division by zero."_s);

    // Both hero pieces reach the two-piece "Герой" tier, yet only Сила gets the bonus. That is the
    // reached-without-bonus case.
    wear(s, {u"Кольцо силы"_s, u"Кольцо ловкости"_s, u"Меч героя"_s, u"Шлем героя"_s});
    QJsonObject sets = parsed(evalprotocol::handleLine(s, R"({"action":"sets"})"));
    const QJsonArray rows = sets.take(u"sets"_s).toArray();
    QCOMPARE(sets, parsed(evalprotocol::stateLine(s, {})));
    QStringList bonus;
    for (const QJsonValue row : rows)
        if (row[u"bonus"_s].toBool())
            bonus << row[u"name"_s].toString();
    QCOMPARE(bonus, QStringList{u"Сила"_s});
    QCOMPARE(s.setLabel(), presentation::completedSetText(u"Сила"_s));
    // Row 1 is "Герой". Its second piece is the helm, listed at slot 3.
    const QJsonObject hero = rows[1].toObject();
    QCOMPARE(hero[u"worn"_s].toInt(), 2);
    QCOMPARE(hero[u"count"_s].toInt(), 2);
    QCOMPARE(hero[u"pieces"_s].toArray()[1].toObject(),
             (QJsonObject{{u"slot"_s, 3}, {u"name"_s, u"Шлем героя"_s}, {u"worn"_s, true}}));
}

// Cells without a key sort last either way: a text the recalculation cannot
// read as a number ("1,000", "inf") in a number column, a name that is no text.
void TestBrowser::unreadableKeysSortLast_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("expected"); // "" for the row without a name

    // The text " 7 " still reads as 7. "1,000" and "inf" give no key, so those rows follow in
    // table order.
    QTest::newRow("numbers ascending") << u"Ртуть"_s << false
                                       << QStringList{u"Плащ огня"_s, u"Плащ ветра"_s, u"Плащ тени"_s, QString()};
    QTest::newRow("numbers descending") << u"Ртуть"_s << true
                                        << QStringList{u"Плащ ветра"_s, u"Плащ огня"_s, u"Плащ тени"_s, QString()};
    // The row whose name was set to NULL has no key, so it sorts after the others.
    QTest::newRow("names ascending") << u"Название"_s << false
                                     << QStringList{u"Плащ ветра"_s, u"Плащ огня"_s, u"Плащ тени"_s, QString()};
    QTest::newRow("names descending") << u"Название"_s << true
                                      << QStringList{u"Плащ тени"_s, u"Плащ огня"_s, u"Плащ ветра"_s, QString()};
}

void TestBrowser::unreadableKeysSortLast()
{
    QFETCH(QString, column);
    QFETCH(bool, descending);
    QFETCH(QStringList, expected);
    CatalogueFixture fx;
    fx.addBasics();
    for (const QString &name : {u"Плащ огня"_s, u"Плащ ветра"_s, u"Плащ тени"_s, u"Плащ звёзд"_s})
        fx.addItem({.name = name, .kind = u"Плащ"_s});
    // Mixes a number, a padded number text, a text with a comma and "inf" in one number column.
    fx.exec(uR"(UPDATE TABLE1 SET "Ртуть" = CASE "Название" WHEN 'Плащ огня' THEN 3 WHEN 'Плащ ветра' THEN ' 7 '
                WHEN 'Плащ тени' THEN '1,000' WHEN 'Плащ звёзд' THEN 'inf' ELSE 0 END;
                UPDATE TABLE1 SET "Название" = NULL WHERE "Название" = 'Плащ звёзд')"_s);
    const auto session = start(fx);
    CatalogueBrowser browser(*session);
    // Slot 7 lists the four cloaks, as every expected list shows.
    std::vector<int> rows = browser.candidates(7, false);
    browser.sortBy(rows, 7, column, descending);
    QCOMPARE(names(browser, rows), expected);
}

void TestBrowser::noBonusUnlessAddedWhole_data()
{
    QTest::addColumn<QString>("sql");
    // A text where the set table holds a bonus number.
    QTest::newRow("a text in a bonus column") << uR"(UPDATE TABLE2 SET "Защита" = 'x' WHERE "Название" = 'Сила')"_s;
    // Without the extra column the set row cannot be added whole.
    QTest::newRow("no extra column in the set table") << uR"(ALTER TABLE TABLE2 DROP COLUMN "Доп")"_s;
}

// A set bonus that fails while it is added is not received: no set row is
// marked, and the sets line says that the outfit could not be evaluated.
void TestBrowser::noBonusUnlessAddedWhole()
{
    QFETCH(QString, sql);
    CatalogueFixture fx;
    addCatalogue(fx);
    fx.exec(sql);
    const auto session = start(fx);
    OutfitSession &s = *session;
    // Both strength rings reach the Сила set, whose bonus then fails to be added.
    const QString error = errorOf([&] { wear(s, {u"Кольцо силы"_s, u"Кольцо ловкости"_s}); });
    QVERIFY(!error.isEmpty());

    CatalogueBrowser browser(s);
    // -1 marks that no set row holds the bonus.
    QCOMPARE(browser.current().bonusRow, -1);
    const QJsonObject line = parsed(evalprotocol::handleLine(s, R"({"action":"sets"})"));
    // The sets line carries the same failure, in the error box's wording.
    QCOMPARE(line[u"evaluationError"_s].toString(), errorBoxText(error));
    const QJsonArray rows = line[u"sets"_s].toArray();
    QCOMPARE(rows.size(), 3);
    for (const QJsonValue row : rows)
        QVERIFY2(!row[u"bonus"_s].toBool(), qPrintable(row[u"name"_s].toString()));
}

// A catalogue folder opened again, its items renamed but as many: the
// browser reads the new names and evaluates them, nothing of the old kept.
void TestBrowser::anotherCatalogueOfTheSameSize()
{
    OutfitSession &s = *m_session;
    CatalogueBrowser browser(s);
    // The strength ring is the first candidate for slot 1. Its row number is reused after the
    // catalogue is reopened.
    const int ring = browser.candidates(1, false).front();
    QCOMPARE(browser.name(ring), u"Кольцо силы"_s);
    QVERIFY(!browser.effect(1, ring).error);

    CatalogueFixture other;
    addCatalogue(other);
    // Every name changes except the NONE row's, so the row count stays the same.
    other.exec(uR"(UPDATE TABLE1 SET "Название" = "Название" || ' II' WHERE "Название" <> 'NONE')"_s);
    s.reopen(other.dir(), [](const QString &m) { QFAIL(qPrintable(m)); });
    QCOMPARE(browser.candidates(1, false).front(), ring); // listed again, as the window does
    QCOMPARE(browser.name(ring), u"Кольцо силы II"_s);
    const CandidateEffect effect = browser.effect(1, ring);
    QVERIFY2(!effect.error, qPrintable(effect.error.value_or(QString())));
    // Worn for real: its picture is not in that folder, the slot holds it all the same.
    QCOMPARE(errorOf([&] { s.putOn(1, browser.name(ring)); }), u"Cannot open file images/Кольцо силы II.bmp"_s);
    // The figures shown before the ring was put on match the figures after it is worn.
    QCOMPARE(browser.currentResults(), effect.results);
}

void TestBrowser::ownedItemsCostNothing_data()
{
    QTest::addColumn<QStringList>("worn");
    QTest::addColumn<QStringList>("owned");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("maxGold"); // -1: no limit
    QTest::addColumn<QStringList>("expected"); // per listed ring: name, gold, its change

    const QString force = u"Кольцо силы"_s, agility = u"Кольцо ловкости"_s;
    // The strength ring at 350 fails the 300 limit. The agility ring shows the outfit's gold 350 +
    // 200 = 550 and its own +200, so the limit applies to the item, not the outfit.
    QTest::addRow("nothing owned: catalogue prices")
        << QStringList{force} << QStringList() << 1 << 300
        << QStringList{u"Кольцо ловкости 550 +200"_s, u"Кольцо удачи 450 +100"_s, u"битое кольцо error"_s};
    // The owned strength ring costs 0, so it passes the 150 limit. The 200 gold agility ring does
    // not.
    QTest::addRow("an owned ring is free and passes the price limit")
        << QStringList() << QStringList{force} << 0 << 150
        << QStringList{u"Кольцо силы 0 +0"_s, u"Кольцо удачи 100 +100"_s, u"битое кольцо error"_s};
    // The one owned copy pays for the worn ring, so a second strength ring costs its 350.
    QTest::addRow("one owned copy covers one worn copy")
        << QStringList{force} << QStringList{force} << 1 << -1
        << QStringList{u"Кольцо силы 350 +350"_s, u"Кольцо ловкости 200 +200"_s, u"Кольцо удачи 100 +100"_s,
                       u"битое кольцо error"_s};
    // Replacing the bought 200 gold agility ring with an owned ring takes the outfit to 0, a
    // change of -200. The luck ring gives 100, a change of -100.
    QTest::addRow("an owned ring replacing a bought one")
        << QStringList{agility} << QStringList{force, force} << 0 << 100
        << QStringList{u"Кольцо силы 0 -200"_s, u"Кольцо удачи 100 -100"_s, u"битое кольцо error"_s};
}

// Prices count only the items to buy, in the browser and in fitting-eval's browse alike.
void TestBrowser::ownedItemsCostNothing()
{
    QFETCH(QStringList, worn);
    QFETCH(QStringList, owned);
    QFETCH(int, slot);
    QFETCH(int, maxGold);
    QFETCH(QStringList, expected);
    OutfitSession &s = *m_session;
    wear(s, worn);
    // The result index whose figure the expected entries list as gold.
    const int gold = results::indexOf(u"Label27");

    CatalogueBrowser browser(s);
    // Ownership is set before any effect is taken, so prices and the gold filter both see it.
    browser.setOwned(owned);
    const Filter filter{{}, std::nullopt, maxGold < 0 ? std::nullopt : std::optional(maxGold), false};
    QStringList listed;
    for (int row : browser.filtered(browser.candidates(slot, false), filter)) {
        const CandidateEffect &effect = browser.effect(slot, row);
        if (effect.error) {
            listed << browser.name(row) + u" error"_s;
            continue;
        }
        // This outfit evaluates, so a successful candidate always has a change to dereference.
        const qint64 change = *effect.change(gold);
        // A "+" goes before zero too, so an unchanged total prints as "+0".
        listed << u"%1 %2 %3%4"_s.arg(browser.name(row), QString::number(effect.results[size_t(gold)]),
                                      change >= 0 ? u"+"_s : QString(), QString::number(change));
    }
    QCOMPARE(listed, expected);

    // Sends the same owned list and limit through the evaluation protocol.
    QJsonObject line{{u"action"_s, u"browse"_s}, {u"slot"_s, slot}, {u"owned"_s, QJsonArray::fromStringList(owned)}};
    if (maxGold >= 0)
        line.insert(u"maxGold"_s, maxGold);
    QStringList fromEval;
    for (const QJsonValue item :
         parsed(evalprotocol::handleLine(s, QJsonDocument(line).toJson()))[u"browse"_s].toArray())
        fromEval << item[u"name"_s].toString() + u' '
                + (item[u"error"_s].isString() ? u"error"_s : item[u"results"_s][u"Label27"_s].toString());
    QStringList expectedFromEval;
    for (const QString &entry : expected)
        expectedFromEval << entry.section(u' ', 0, entry.endsWith(u"error"_s) ? -1 : -2);
    QCOMPARE(fromEval, expectedFromEval);
}

QTEST_GUILESS_MAIN(TestBrowser)
#include "test_browser.moc"
