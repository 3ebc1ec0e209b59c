// SPDX-License-Identifier: MIT
// The outfit optimizer: small catalogues with a known best outfit, and random
// ones where it must score exactly as trying every outfit with the evaluator.
#include "CatalogueFixture.h"

#include "evaluation/OutfitComparison.h"
#include "optimizer/OutfitOptimizer.h"

#include <QRandomGenerator>
#include <QTest>

#include <chrono>
#include <functional>
#include <map>
#include <set>

using namespace Qt::StringLiterals;

namespace {

using Goal = OptimizerGoal;

// A catalogue row written as SQL, so that cells may hold halves and texts.
struct Row {
    QString name;
    QString kind;
    QString gold = u"0"_s;
    QString attack = u"0"_s;
    QString defence = u"0"_s;
    // Defaults to "10"; the rows of knownOptimum whose evaluation must fail set it to "0".
    QString durability = u"10"_s;
    // Matched against the number column of setSql rows: items with set 1 take the bonus of a row
    // with number 1.
    int set = 0;
    int level = 1;
    int ammo = 0;
};

// Builds one TABLE1 insert with name and kind quoted and every other cell spliced in unquoted, so
// a cell may be a half such as "2.5" or a quoted text such as "'много'". The first arg call fills
// %1 to %5; each later int arg fills the lowest placeholder left, so ammo, durability, set and
// level land in %6 to %9.
QString itemSql(const Row &r)
{
    return u"INSERT INTO TABLE1 VALUES ('%1', '%2', %3, 0, 0, 0, 0, 0, 0, %4, %5, 0, 0, 0, 0, 0, %6, 0, '', %7, %8, %9);"_s
        .arg(r.name, r.kind, r.gold, r.attack, r.defence)
        .arg(r.ammo)
        .arg(r.durability)
        .arg(r.set)
        .arg(r.level);
}

// Builds one TABLE2 row: a set's name, its number (which items point to through Row::set), the
// count of pieces the row asks for, and its attack and defence bonuses, spliced unquoted like
// itemSql's cells.
QString setSql(const QString &name, int number, int count, const QString &attack, const QString &defence = u"0"_s)
{
    return u"INSERT INTO TABLE2 VALUES ('%1', %2, %3, %4, %5, 0, 0, 0, 0, 0, '', '0', '0', '0', '0', '0', '0', '0', '0', '0');"_s
        .arg(name)
        .arg(number)
        .arg(count)
        .arg(attack, defence);
}

// Kind texts that everyAllowedOutfit compares with vocab::kSlotKinds; the tests find weapons in
// slot 2, helmets in slot 3 and rings in slots 0 and 1.
const QString kWeapon = u"Оружие"_s;
const QString kHelmet = u"Головной убор"_s;
const QString kRing = u"Кольцо"_s;

// The NONE row the empty slots find: set 40, level 0.
const QString kNoneSql
    = u"INSERT INTO TABLE1 VALUES ('NONE', 'Пусто', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '', 1, 40, 0);"_s;

// The catalogue is declared after the fixture, so it is destroyed first, while the fixture's
// database still exists.
struct Opened {
    CatalogueFixture fixture;
    Catalogue catalogue;
};

// Every catalogue gets the NONE row ahead of the given SQL. Open errors are only warned about,
// never failed on, because several tests load rows on purpose whose values do not parse.
std::unique_ptr<Opened> openCatalogue(const QString &sql)
{
    auto opened = std::make_unique<Opened>();
    opened->fixture.exec(kNoneSql + sql);
    QStringList errors;
    opened->catalogue.open(opened->fixture.dir(), [&](const QString &m) { errors << m; });
    if (!errors.isEmpty())
        qWarning() << errors;
    return opened;
}

// An outfit with kEmptySlot in every slot: nothing worn.
SlotItems emptySlots()
{
    SlotItems slots;
    slots.fill(vocab::kEmptySlot);
    return slots;
}

// Scales each goal weight with scaledWeight, so scores here compare exactly with
// Optimum::scaledScore as integers.
std::array<qint64, vocab::kParameterCount> scaledWeights(const Goal &goal)
{
    std::array<qint64, vocab::kParameterCount> w{};
    for (size_t p = 0; p < w.size(); ++p)
        w[p] = scaledWeight(goal.weights[p]);
    return w;
}

// An outfit the goal allows, as the evaluator rates it.
struct Tried {
    SlotItems slots;
    qint64 score = 0;
    Totals totals{};
    Prices cost{};
};

// The outfit whichever ring sits in which ring slot.
SlotItems unorderedRings(SlotItems slots)
{
    // Puts the smaller name in slot 0, so {B, A, …} and {A, B, …} become one key. distinctScores
    // and planningAsTryingEveryOutfit use this to count an outfit once whichever ring slot holds
    // which ring.
    if (slots[1] < slots[0])
        std::swap(slots[0], slots[1]);
    return slots;
}

// What the items of an outfit that the owned ones do not cover cost.
Prices priceToBuy(Catalogue &catalogue, const SlotItems &slots, const Goal &goal)
{
    // Only the items left after comparison::itemsNotOwned takes away the owned copies are priced.
    return OutfitEvaluator(catalogue).purchasePrice(comparison::itemsNotOwned(goal.owned, slots));
}

// Every outfit the goal allows, tried with the evaluator.
std::vector<Tried> everyAllowedOutfit(Catalogue &catalogue, const SlotItems &worn, const BaseParameters &base,
                                      const Goal &goal)
{
    // Collects each slot's candidates: a kept slot has only its worn item; any other slot has the
    // empty slot first, then each catalogue name of that slot's kind that is not excluded, not
    // NONE and not already listed. Two rows of one name therefore count once.
    std::array<QStringList, vocab::kSlotCount> options;
    Dataset &items = catalogue.ADOTable1;
    for (int slot = 0; slot < vocab::kSlotCount; ++slot) {
        if (goal.keep[size_t(slot)]) {
            options[size_t(slot)] << worn[size_t(slot)];
            continue;
        }
        options[size_t(slot)] << vocab::kEmptySlot;
        items.First();
        // Next() runs in the loop's increment, so every row from First() on is read exactly once.
        for (int row = 0; row < items.RecordCount(); ++row, items.Next()) {
            const QString name = conv::textForm(items.GetFieldValue(vocab::column::Name));
            if (conv::textForm(items.GetFieldValue(vocab::column::Kind)) == vocab::kSlotKinds[size_t(slot)]
                && !goal.exclude.contains(name) && name != vocab::kEmptySlot && !options[size_t(slot)].contains(name))
                options[size_t(slot)] << name;
        }
    }
    const auto weights = scaledWeights(goal);
    OutfitEvaluator evaluator(catalogue);
    std::vector<Tried> allowed;
    SlotItems slots;
    // Checks owned copies against use: when goal.owned holds "X" once and both ring slots hold
    // "X", the count of 2 exceeds 1 and the outfit is refused. A kept slot is not checked itself,
    // but its copy still counts toward the same name in other slots.
    const auto ownedEnough = [&] {
        for (int slot = 0; slot < vocab::kSlotCount; ++slot) {
            const QString &name = slots[size_t(slot)];
            if (!goal.keep[size_t(slot)] && name != vocab::kEmptySlot
                && std::count(slots.begin(), slots.end(), name) > goal.owned.count(name))
                return false;
        }
        return true;
    };
    // Depth-first over the slots: each option of a slot is set in turn before recursing to the
    // next slot, so every combination of options is tried once, both ring orders included.
    std::function<void(int)> pick = [&](int slot) {
        if (slot == vocab::kSlotCount) {
            // Two empty ring slots are allowed even when rings must differ.
            if (goal.distinctRings && slots[0] == slots[1] && slots[0] != vocab::kEmptySlot)
                return;
            if (goal.onlyOwned && !ownedEnough())
                return;
            const Evaluation e = evaluator.evaluate(slots, base);
            // Outfits the evaluator cannot finish are skipped, just as knownOptimum expects the
            // optimizer to skip them.
            if (!e.complete())
                return;
            const Prices cost = priceToBuy(catalogue, slots, goal);
            if (meetsLimits(e.totals, cost, goal))
                allowed.push_back({slots, scaledScore(e.totals, weights), e.totals, cost});
            return;
        }
        for (const QString &name : options[size_t(slot)]) {
            slots[size_t(slot)] = name;
            pick(slot + 1);
        }
    };
    pick(0);
    return allowed;
}

// The goal without its limits and bounds on one result.
Goal withoutBounds(Goal goal, int result)
{
    // Drops every limit that constrains this result's total: its atLeast and atMost, and the
    // matching price, level, per-battle or ammo limit. The range then spans what the rest of the
    // goal allows.
    goal.atLeast[size_t(result)].reset();
    goal.atMost[size_t(result)].reset();
    const vocab::Total total = results::kResults[size_t(result)].total;
    if (total >= vocab::kFirstResource && total < vocab::kFirstResource + vocab::kResourceCount)
        goal.price[size_t(total - vocab::kFirstResource)].reset();
    if (total == vocab::RequiredLevel)
        goal.level.reset();
    if (total == vocab::PricePerBattle)
        goal.perBattle.reset();
    if (total == vocab::AmmoPoints)
        goal.ammo.reset();
    return goal;
}

// Returns no value when no outfit is allowed; otherwise returns the largest score.
std::optional<qint64> bestScore(const std::vector<Tried> &allowed)
{
    std::optional<qint64> best;
    for (const Tried &t : allowed)
        best = std::max(best.value_or(std::numeric_limits<qint64>::min()), t.score);
    return best;
}

// The best score of every distinct outfit (the better order of its rings), best first.
std::vector<qint64> distinctScores(const std::vector<Tried> &allowed)
{
    // Keyed by the ring-normalised outfit; a second entry for the same key keeps the higher of the
    // two scores.
    std::map<SlotItems, qint64> best;
    for (const Tried &t : allowed) {
        const auto [it, added] = best.emplace(unorderedRings(t.slots), t.score);
        if (!added)
            it->second = std::max(it->second, t.score);
    }
    std::vector<qint64> scores;
    scores.reserve(best.size());
    for (const auto &entry : best)
        scores.push_back(entry.second);
    // Sorting through reverse iterators gives descending order.
    std::sort(scores.rbegin(), scores.rend());
    return scores;
}

// What the optimizer found must be what the evaluator gives for it.
void checkAgainstEvaluator(Catalogue &catalogue, const BaseParameters &base, const Goal &goal, const Optimum &optimum)
{
    // Re-evaluates the reported outfit from scratch. Totals, purchase cost, limits and scaled
    // score must all equal what the optimizer reported, and the rules on rings, exclusions and
    // owned items must hold.
    const Evaluation e = OutfitEvaluator(catalogue).evaluate(optimum.slots, base);
    QVERIFY2(e.complete(), qPrintable(e.error.value_or(QString())));
    QCOMPARE(e.totals, optimum.totals);
    QCOMPARE(priceToBuy(catalogue, optimum.slots, goal), optimum.cost);
    QVERIFY(meetsLimits(e.totals, optimum.cost, goal));
    QCOMPARE(scaledScore(e.totals, scaledWeights(goal)), optimum.scaledScore);
    if (goal.distinctRings && optimum.slots[0] != vocab::kEmptySlot)
        QVERIFY(optimum.slots[0] != optimum.slots[1]);
    for (const QString &name : goal.exclude)
        QVERIFY(std::find(optimum.slots.begin(), optimum.slots.end(), name) == optimum.slots.end());
    // Only checks that each chosen name is owned at all; the count of copies is covered by
    // comparing with everyAllowedOutfit, whose ownedEnough counts them.
    if (goal.onlyOwned)
        for (int slot = 0; slot < vocab::kSlotCount; ++slot)
            if (!goal.keep[size_t(slot)] && optimum.slots[size_t(slot)] != vocab::kEmptySlot)
                QVERIFY(goal.owned.contains(optimum.slots[size_t(slot)]));
}

// The catalogue is held by pointer so the case can be returned by move; worn starts with every
// slot empty.
struct RandomCase {
    std::unique_ptr<Opened> opened;
    SlotItems worn = emptySlots();
    BaseParameters base;
    Goal goal;
};

// A random small catalogue (names that begin other names or differ only in
// letter case, halves, failing rows, set tiers), random weights and limits;
// for planning, owned items and bounds on results as well.
RandomCase randomCase(QRandomGenerator &random, bool planning)
{
    const QStringList stems = {u"Кольцо"_s, u"кольцо"_s,      u"Кольцо силы"_s, u"Меч"_s, u"Меч огня"_s, u"МЕЧ"_s,
                               u"Шлем"_s,   u"Шлем ордена"_s, u"Сапоги"_s,      u"Щит"_s, u"Амулет"_s,   u"Плащ"_s};
    // Draws v in [lo, hi]; one time in five it appends ".5", so v = 3 gives "3.5" and v = -1 gives
    // "-1.5".
    const auto number = [&](int lo, int hi) {
        const int v = random.bounded(lo, hi + 1);
        return random.bounded(5) == 0 ? QString::number(v) + u".5"_s : QString::number(v);
    };
    QString sql;
    QStringList names;
    // Nine attempts. A name already used, or one attempt in three at random, is skipped, so the
    // catalogue can even be empty.
    for (int i = 0; i < 9; ++i) {
        // bounded(1, 9) gives kind indices 1 through 8, so the kind at index 0 is never drawn.
        const QString &kind = vocab::kSlotKinds[size_t(random.bounded(1, 9))];
        // Attempts 0, 3 and 6 append their index, e.g. "Меч огня 3"; the other attempts use the
        // bare stem and may collide and be skipped.
        const QString name = stems[random.bounded(int(stems.size()))] + (i % 3 ? QString() : u" %1"_s.arg(i));
        if (names.contains(name) || random.bounded(3) == 0)
            continue;
        names << name;
        // Gold is a multiple of 50 from 0 to 250.
        Row r{name, kind, QString::number(50 * random.bounded(0, 6)), number(-2, 6), number(-1, 5)};
        // One row in twelve has durability "0", a row whose evaluation fails.
        r.durability = random.bounded(12) == 0 ? u"0"_s : QString::number(random.bounded(1, 30));
        r.set = random.bounded(0, 4);
        r.level = random.bounded(0, 8);
        r.ammo = random.bounded(0, 4);
        sql += itemSql(r);
    }
    // Up to three set rows alternate between two names. A count of 0 gives a row that needs no
    // pieces, and repeated names give several tiers of one set.
    const int setRows = random.bounded(0, 4);
    for (int s = 0; s < setRows; ++s)
        sql += setSql(s % 2 ? u"Орден"_s : u"Орден II"_s, random.bounded(1, 4), random.bounded(0, 4), number(-1, 8),
                      number(0, 4));
    RandomCase c;
    c.opened = openCatalogue(sql);

    Goal &goal = c.goal;
    // Negative, zero and fractional weights, so scaling and the sign of a weight are both
    // exercised.
    const double choices[] = {-1, 0, 0.5, 1, 2, 1.25};
    for (double &w : goal.weights)
        w = choices[random.bounded(6)];
    if (random.bounded(2))
        goal.price[vocab::Gold] = 50 * random.bounded(0, 8);
    if (random.bounded(3) == 0)
        goal.perBattle = random.bounded(0, 40);
    if (random.bounded(3) == 0)
        goal.ammo = random.bounded(0, 6);
    if (random.bounded(3) == 0)
        goal.level = random.bounded(0, 8);
    goal.distinctRings = random.bounded(2);
    SlotItems &worn = c.worn;
    // One case in four keeps slot 2 with a random name, whatever that name's kind; the optimizer
    // must still leave it in place.
    if (random.bounded(4) == 0 && !names.isEmpty()) {
        worn[2] = names[random.bounded(int(names.size()))];
        goal.keep[2] = true;
    }
    // The check on worn[2] holds only when slot 2 is not kept, so the excluded name is never the
    // kept one.
    if (random.bounded(4) == 0 && !names.isEmpty() && !names.contains(worn[2]))
        goal.exclude << names[random.bounded(int(names.size()))];
    BaseParameters &base = c.base;
    base.spinners = {random.bounded(0, 3), 1, random.bounded(0, 3), 0};
    if (planning) {
        // Owned copies (a name twice now and then), and bounds on any result.
        for (int i = random.bounded(0, 4); i > 0 && !names.isEmpty(); --i)
            goal.owned << names[random.bounded(int(names.size()))];
        // Half the time this adds a second copy of the first owned name, or of the first catalogue
        // name when nothing is owned yet, so copy counting gets tested.
        if (random.bounded(2) && !names.isEmpty())
            goal.owned << goal.owned.value(0, names.first());
        goal.onlyOwned = random.bounded(4) == 0;
        for (int i = random.bounded(0, 3); i > 0; --i) {
            const int result = random.bounded(results::kCount);
            const vocab::Total total = results::kResults[size_t(result)].total;
            // Gold bounds are drawn in multiples of 50 and per-battle bounds up to 39, matching
            // the scale of those totals; other results get bounds from -1 to 8.
            const qint64 value = total == vocab::Gold ? 50 * random.bounded(0, 8)
                : total == vocab::PricePerBattle      ? random.bounded(0, 40)
                                                      : random.bounded(-1, 9);
            (random.bounded(2) ? goal.atLeast : goal.atMost)[size_t(result)] = value;
        }
    }
    return c;
}

// The outfit a search found against the best score of trying every outfit.
void checkBestOutfit(Catalogue &catalogue, const BaseParameters &base, const Goal &goal,
                     const std::optional<Optimum> &found, const std::optional<qint64> &expected, int round)
{
    // Both must agree on whether any outfit is allowed. The score is compared in scaled integers,
    // so it must match exactly, not merely be close.
    QCOMPARE(found.has_value(), expected.has_value());
    if (!found)
        return;
    QVERIFY2(found->scaledScore == *expected,
             qPrintable(u"round %1: %2 against %3"_s.arg(round).arg(found->scaledScore).arg(*expected)));
    checkAgainstEvaluator(catalogue, base, goal, *found);
}

} // namespace

class TestOptimizer : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void knownOptimum_data();
    void knownOptimum();
    void sameScoreAsTryingEveryOutfit();
    void planningAsTryingEveryOutfit();
    void keptSlotsStay();
    void differentRingsAgainstTryingEveryOutfit();
    void differentRingsAreDifferentNames_data();
    void differentRingsAreDifferentNames();
    void cancelStops();
};

// In the goal column the weights apply to attack and defence; scores add the base defence of 1 to
// the weighted totals.
void TestOptimizer::knownOptimum_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("goal"); // "attack,defence weights;gold limit" (empty: none)
    QTest::addColumn<QString>("weapon"); // expected weapon ("" for no outfit at all)
    QTest::addColumn<QString>("helmet");
    QTest::addColumn<double>("score"); // base defence 1 counts
    QTest::addColumn<QStringList>("owned");
    QTest::addColumn<int>("leastDefence"); // -1: no bound

    // The two plain items give attack 5 each. The two set pieces give only 3 each and belong to
    // set 1.
    const QString singles = itemSql({u"Меч"_s, kWeapon, u"0"_s, u"5"_s}) + itemSql({u"Шлем"_s, kHelmet, u"0"_s, u"5"_s})
        + itemSql({u"Клинок ордена"_s, kWeapon, u"0"_s, u"3"_s, u"0"_s, u"10"_s, 1})
        + itemSql({u"Шлем ордена"_s, kHelmet, u"0"_s, u"3"_s, u"0"_s, u"10"_s, 1});
    // Two set pieces with the 10 bonus give 3 + 3 + 10 + 1 = 17, beating the plain pair's 5 + 5 +
    // 1 = 11.
    QTest::newRow("a set bonus beats two better single items")
        << singles + setSql(u"Орден"_s, 1, 2, u"10"_s) << u"1,1;"_s << u"Клинок ордена"_s << u"Шлем ордена"_s << 17.0
        << QStringList() << -1;
    // Two pieces exceed the first row's count of 1; the expected 17 = 3 + 3 + 10 + 1 shows the
    // pair earns the 10 of the next row, not the 1.
    QTest::newRow("more pieces than its row asks step up to the next tier")
        << singles + setSql(u"Орден"_s, 1, 1, u"1"_s) + setSql(u"Орден"_s, 1, 3, u"10"_s) << u"1,1;"_s
        << u"Клинок ордена"_s << u"Шлем ордена"_s << 17.0 << QStringList() << -1;
    // The count-0 set adds 3 to any outfit and keeps set 1 from paying, so the plain pair wins
    // with 5 + 5 + 3 + 1 = 14 against 3 + 3 + 3 + 1 = 10.
    QTest::newRow("a set needing no pieces holds first and shuts the later set out")
        << singles + setSql(u"Всегда"_s, 7, 0, u"3"_s) + setSql(u"Орден"_s, 1, 2, u"10"_s) << u"1,1;"_s << u"Меч"_s
        << u"Шлем"_s << 14.0 << QStringList() << -1;
    // With gold capped at 500, the 1000-gold sword is out; the cheap one scores 4 + 1 = 5 and no
    // helmet exists.
    QTest::newRow("a gold limit excludes the obvious choice")
        << itemSql({u"Дорогой меч"_s, kWeapon, u"1000"_s, u"9"_s})
            + itemSql({u"Дешёвый меч"_s, kWeapon, u"100"_s, u"4"_s})
        << u"1,1;500"_s << u"Дешёвый меч"_s << u"NONE"_s << 5.0 << QStringList() << -1;
    // The weight -1 on attack gives the heavy sword -5 + 2 + 1 = -2, the staff 0 + 1 + 1 = 2 and
    // an empty weapon slot 1, so the staff wins.
    QTest::newRow("negative weights") << itemSql({u"Тяжёлый меч"_s, kWeapon, u"0"_s, u"5"_s, u"2"_s})
            + itemSql({u"Посох"_s, kWeapon, u"0"_s, u"0"_s, u"1"_s})
                                      << u"-1,1;"_s << u"Посох"_s << u"NONE"_s << 2.0 << QStringList() << -1;
    // The fragile sword has durability 0 and the helmet a text attack, so both fail to evaluate.
    // Defence weighs 0 here, so the score of 1 is the plain sword's attack.
    QTest::newRow("items whose evaluation fails are never chosen")
        << itemSql({u"Хрупкий меч"_s, kWeapon, u"10"_s, u"50"_s, u"0"_s, u"0"_s})
            + itemSql({u"Странный шлем"_s, kHelmet, u"0"_s, u"'много'"_s})
            + itemSql({u"Меч"_s, kWeapon, u"0"_s, u"1"_s})
        << u"1,0;"_s << u"Меч"_s << u"NONE"_s << 1.0 << QStringList() << -1;
    QTest::newRow("halves round after every addition")
        << itemSql({u"Меч"_s, kWeapon, u"0"_s, u"2.5"_s}) + itemSql({u"Шлем"_s, kHelmet, u"0"_s, u"2.5"_s})
            + itemSql({u"Шлем удачи"_s, kHelmet, u"0"_s, u"3"_s})
        << u"1,0;"_s << u"Меч"_s << u"Шлем удачи"_s << 5.0 << QStringList()
        << -1; // 2.5 then 2.5 gives 4, 2.5 then 3 gives 5
    // A gold limit of -1 is exceeded even by the all-empty outfit at cost 0, so no outfit is
    // allowed.
    QTest::newRow("nothing meets the limits") << itemSql({u"Меч"_s, kWeapon, u"10"_s, u"1"_s}) << u"1,1;-1"_s
                                              << QString() << QString() << 0.0 << QStringList() << -1;
    // The order's ring costs more than the gold allows, but the player owns it.
    const QString order = itemSql({u"Перстень ордена"_s, kRing, u"500"_s, u"1"_s, u"0"_s, u"10"_s, 1})
        + itemSql({u"Простое кольцо"_s, kRing, u"100"_s, u"3"_s})
        + itemSql({u"Клинок ордена"_s, kWeapon, u"0"_s, u"1"_s, u"0"_s, u"10"_s, 1})
        + setSql(u"Орден"_s, 1, 2, u"10"_s);
    // One plain ring plus the blade gives 3 + 1 + 1 = 5 for exactly 100 gold; a second plain ring
    // would cost 200.
    QTest::newRow("without the ring the gold buys one plain ring")
        << order << u"1,1;100"_s << u"Клинок ордена"_s << u"NONE"_s << 5.0 << QStringList() << -1;
    // The owned ring costs nothing, so the set is complete: 1 + 1 + 10 + 1, plus a plain ring's 3
    // for 100 gold, gives 16.
    QTest::newRow("an owned ring makes the costlier set free")
        << order << u"1,1;100"_s << u"Клинок ордена"_s << u"NONE"_s << 16.0 << QStringList{u"Перстень ордена"_s} << -1;
    // Here the set pieces and the set bonus add only defence, which the goal's weights ignore.
    const QString guard = itemSql({u"Меч"_s, kWeapon, u"0"_s, u"9"_s}) + itemSql({u"Шлем"_s, kHelmet, u"0"_s, u"9"_s})
        + itemSql({u"Клинок ордена"_s, kWeapon, u"0"_s, u"0"_s, u"3"_s, u"10"_s, 1})
        + itemSql({u"Шлем ордена"_s, kHelmet, u"0"_s, u"0"_s, u"3"_s, u"10"_s, 1})
        + setSql(u"Орден"_s, 1, 2, u"0"_s, u"10"_s);
    // The bound of 15 is met only by the set: 3 + 3 + 10 + 1 = 17 defence. Attack is the only
    // weight and the pieces have none, so the score is 0.
    QTest::newRow("a minimum only the set bonus reaches")
        << guard << u"1,0;"_s << u"Клинок ордена"_s << u"Шлем ордена"_s << 0.0 << QStringList() << 15;
    // 18 exceeds the 17 that the set reaches, so nothing is allowed.
    QTest::newRow("a minimum nothing reaches")
        << guard << u"1,0;"_s << QString() << QString() << 0.0 << QStringList() << 18;
}

void TestOptimizer::knownOptimum()
{
    QFETCH(QString, sql);
    QFETCH(QString, goal);
    QFETCH(QString, weapon);
    QFETCH(QString, helmet);
    QFETCH(double, score);
    QFETCH(QStringList, owned);
    QFETCH(int, leastDefence);

    const auto opened = openCatalogue(sql);
    Goal g;
    g.owned = owned;
    // Bounds the result found by the label "Label3", which the leastDefence column treats as
    // defence.
    if (leastDefence >= 0)
        g.atLeast[size_t(results::indexOf(u"Label3"))] = leastDefence;
    const QStringList parts = goal.split(u';');
    const QStringList weights = parts[0].split(u',');
    // Only the first two weights come from the row; the remaining five are 0.
    g.weights = {weights[0].toDouble(), weights[1].toDouble(), 0, 0, 0, 0, 0};
    if (!parts[1].isEmpty())
        g.price[vocab::Gold] = parts[1].toLongLong();
    const BaseParameters base;
    // Both search methods must reach the same outfit and score.
    for (auto method : {OutfitOptimizer::Method::BranchAndBound, OutfitOptimizer::Method::Exhaustive}) {
        const std::optional<Optimum> found
            = OutfitOptimizer(opened->catalogue, emptySlots(), base, g).solve(nullptr, {}, method);
        if (weapon.isEmpty()) {
            QVERIFY(!found);
            continue;
        }
        QVERIFY(found);
        QCOMPARE(found->slots[2], weapon);
        QCOMPARE(found->slots[3], helmet);
        // score() is the unscaled value compared with the row's double, e.g. 17.0.
        QCOMPARE(found->score(), score);
        checkAgainstEvaluator(opened->catalogue, base, g, *found);
    }
}

// Random small catalogues: the optimizer scores exactly as trying every outfit.
void TestOptimizer::sameScoreAsTryingEveryOutfit()
{
    // A fixed seed keeps every round reproducible.
    QRandomGenerator random(20261217);
    for (int round = 0; round < 24; ++round) {
        const RandomCase c = randomCase(random, false);
        const auto &[opened, worn, base, goal] = c;
        const std::optional<qint64> expected = bestScore(everyAllowedOutfit(opened->catalogue, worn, base, goal));
        for (auto method : {OutfitOptimizer::Method::BranchAndBound, OutfitOptimizer::Method::Exhaustive}) {
            const std::optional<Optimum> found
                = OutfitOptimizer(opened->catalogue, worn, base, goal).solve(nullptr, {}, method);
            checkBestOutfit(opened->catalogue, base, goal, found, expected, round);
            // Stops at the first failing round, so its message is the one reported and later
            // rounds add no noise.
            if (QTest::currentTestFailed())
                return;
            if (found && goal.keep[2])
                QCOMPARE(found->slots[2], worn[2]);
        }
        // A search within time: to its end it proves the optimum; cut short,
        // whatever it gives is a valid outfit no better than the optimum.
        const OutfitOptimizer optimizer(opened->catalogue, worn, base, goal);
        // A deadline an hour away lets the search finish, so it must report proven and the
        // exhaustive best. A deadline of now cuts it short at once.
        const auto now = std::chrono::steady_clock::now();
        const OutfitOptimizer::Outcome whole = optimizer.solveUntil(now + std::chrono::hours(1));
        QVERIFY(whole.proven);
        QCOMPARE(whole.best.has_value(), expected.has_value());
        if (whole.best)
            QCOMPARE(whole.best->scaledScore, *expected);
        const OutfitOptimizer::Outcome cut = optimizer.solveUntil(now);
        if (cut.best) {
            QVERIFY(cut.best->scaledScore <= *expected);
            checkAgainstEvaluator(opened->catalogue, base, goal, *cut.best);
        }
        // A cut search that still claims proof must agree with trying every outfit on whether any
        // outfit exists.
        QVERIFY(!cut.proven || cut.best.has_value() == expected.has_value());
    }
}

// Random small catalogues with owned items and bounds: the best n outfits,
// the range of each bounded result and every point of the budget curve are
// what trying every outfit gives.
void TestOptimizer::planningAsTryingEveryOutfit()
{
    using Method = OutfitOptimizer::Method;
    QRandomGenerator random(20261218);
    for (int round = 0; round < 40; ++round) {
        const RandomCase c = randomCase(random, true);
        const auto &[opened, worn, base, goal] = c;
        const QByteArray where = QByteArray("round ") + QByteArray::number(round);
        const std::vector<Tried> allowed = everyAllowedOutfit(opened->catalogue, worn, base, goal);
        const OutfitOptimizer optimizer(opened->catalogue, worn, base, goal);

        // Expected scores are the distinct outfits' best scores, truncated to the random count
        // asked of solveTop.
        std::vector<qint64> expected = distinctScores(allowed);
        const int count = random.bounded(1, 7);
        expected.resize(std::min(expected.size(), size_t(count)));
        for (auto method : {Method::BranchAndBound, Method::Exhaustive}) {
            const std::vector<Optimum> top = optimizer.solveTop(count, nullptr, {}, method);
            std::vector<qint64> scores;
            std::set<SlotItems> distinct;
            for (const Optimum &o : top) {
                scores.push_back(o.scaledScore);
                distinct.insert(unorderedRings(o.slots));
                checkAgainstEvaluator(opened->catalogue, base, goal, o);
            }
            QVERIFY2(scores == expected, where.constData());
            // Two results equal up to ring order would collapse in the set and fail this
            // comparison.
            QCOMPARE(distinct.size(), top.size());
        }

        // The range of each bounded result (and of one more) over what the rest of the goal allows.
        std::set<int> ranged = {random.bounded(results::kCount)};
        for (int r = 0; r < results::kCount; ++r)
            if (goal.atLeast[size_t(r)] || goal.atMost[size_t(r)])
                ranged.insert(r);
        for (int r : ranged) {
            std::optional<OutfitOptimizer::Range> range;
            for (const Tried &t : everyAllowedOutfit(opened->catalogue, worn, base, withoutBounds(goal, r))) {
                const qint64 v = resultValue(r, t.totals, t.cost);
                range = range ? OutfitOptimizer::Range{std::min(range->least, v), std::max(range->most, v)}
                              : OutfitOptimizer::Range{v, v};
            }
            const std::optional<OutfitOptimizer::Range> found = optimizer.range(r);
            QVERIFY2(found.has_value() == range.has_value(), where.constData());
            if (found) {
                QVERIFY2(found->least == range->least, where.constData());
                QVERIFY2(found->most == range->most, where.constData());
            }
        }

        // The curve is asked for the gold resource. Its points must rise strictly in both cost and
        // score.
        const std::optional<std::vector<Optimum>> frontier = optimizer.frontier(vocab::Gold - vocab::kFirstResource);
        QVERIFY(frontier);
        // Budgets to test are every gold cost of an allowed outfit and every cost on the curve.
        std::set<qint64> budgets;
        for (const Tried &t : allowed)
            budgets.insert(t.cost[vocab::Gold]);
        for (size_t i = 0; i < frontier->size(); ++i) {
            const Optimum &point = (*frontier)[i];
            checkAgainstEvaluator(opened->catalogue, base, goal, point);
            budgets.insert(point.cost[vocab::Gold]);
            if (i > 0) {
                QVERIFY(point.cost[vocab::Gold] > (*frontier)[i - 1].cost[vocab::Gold]);
                QVERIFY(point.scaledScore > (*frontier)[i - 1].scaledScore);
            }
        }
        // For every budget, the best outfit within it scores as the last point within it.
        for (qint64 budget : budgets) {
            std::vector<Tried> within;
            std::copy_if(allowed.begin(), allowed.end(), std::back_inserter(within),
                         [&](const Tried &t) { return t.cost[vocab::Gold] <= budget; });
            std::optional<qint64> step;
            for (const Optimum &point : *frontier)
                if (point.cost[vocab::Gold] <= budget)
                    step = point.scaledScore;
            QVERIFY2(step == bestScore(within),
                     qPrintable(u"%1, budget %2"_s.arg(QString::fromLatin1(where)).arg(budget)));
        }
    }
}

// The kept weapon slot stays empty even though a sword exists. With distinct rings both rings are
// worn; without, the better ring is worn twice.
void TestOptimizer::keptSlotsStay()
{
    const auto opened = openCatalogue(itemSql({u"Меч"_s, kWeapon, u"0"_s, u"5"_s})
                                      + itemSql({u"Перстень"_s, kRing, u"0"_s, u"2"_s})
                                      + itemSql({u"Кольцо"_s, kRing, u"0"_s, u"1"_s}));
    SlotItems worn = emptySlots();
    Goal goal;
    goal.keep[2] = true; // the empty weapon slot stays empty
    goal.distinctRings = true;
    const std::optional<Optimum> found = OutfitOptimizer(opened->catalogue, worn, BaseParameters{}, goal).solve();
    QVERIFY(found);
    QCOMPARE(found->slots[2], vocab::kEmptySlot);
    // Compared as sets, so either ring order passes.
    QCOMPARE(QSet<QString>({found->slots[0], found->slots[1]}), QSet<QString>({u"Перстень"_s, u"Кольцо"_s}));
    goal.distinctRings = false;
    const std::optional<Optimum> same = OutfitOptimizer(opened->catalogue, worn, BaseParameters{}, goal).solve();
    QVERIFY(same);
    QCOMPARE(same->slots[0], u"Перстень"_s);
    QCOMPARE(same->slots[1], u"Перстень"_s);
}

// Catalogues of rings, one often far better than the rest, with sets whose
// bonus may pay for a lesser ring: the bound that knows both ring slots
// cannot wear the best ring must still never cut the optimum.
void TestOptimizer::differentRingsAgainstTryingEveryOutfit()
{
    // Half the rounds give ring 0 an attack of 12, far above the others' 0 to 6, so its set bonus
    // competes with the best ring.
    QRandomGenerator random(17122026);
    for (int round = 0; round < 40; ++round) {
        QString sql;
        const int rings = random.bounded(2, 7);
        for (int i = 0; i < rings; ++i) {
            const bool best = i == 0 && random.bounded(2);
            Row r{u"Кольцо %1"_s.arg(i), kRing, QString::number(50 * random.bounded(0, 4)),
                  QString::number(best ? 12 : random.bounded(0, 7)), QString::number(random.bounded(-1, 4))};
            r.set = random.bounded(0, 3);
            r.ammo = random.bounded(0, 3);
            sql += itemSql(r);
        }
        Row weapon{u"Меч"_s, kWeapon, u"50"_s, QString::number(random.bounded(0, 5))};
        weapon.set = random.bounded(0, 3);
        sql += itemSql(weapon);
        // Each of the two sets appears with probability two in three, numbered 1 and 2 to match
        // the items' set field.
        for (int s = 1; s <= 2; ++s)
            if (random.bounded(3))
                sql += setSql(u"Круг %1"_s.arg(s), s, random.bounded(1, 4), QString::number(random.bounded(0, 15)),
                              QString::number(random.bounded(0, 4)));
        const auto opened = openCatalogue(sql);

        Goal goal;
        goal.distinctRings = true;
        const double choices[] = {-1, 0, 0.5, 1, 2};
        goal.weights = {choices[random.bounded(5)], choices[random.bounded(5)], 0, 0, 0, 0, 0};
        if (random.bounded(2))
            goal.price[vocab::Gold] = 50 * random.bounded(0, 6);
        if (random.bounded(3) == 0)
            goal.ammo = random.bounded(0, 5);
        const BaseParameters base;
        const std::optional<qint64> expected = bestScore(
            everyAllowedOutfit(opened->catalogue, emptySlots(), base, goal));
        const std::optional<Optimum> found = OutfitOptimizer(opened->catalogue, emptySlots(), base, goal).solve();
        checkBestOutfit(opened->catalogue, base, goal, found, expected, round);
        if (QTest::currentTestFailed())
            return;
    }
}

void TestOptimizer::differentRingsAreDifferentNames_data()
{
    // With two rows of the same name, that name still may not fill both ring slots.
    QTest::addColumn<bool>("twoRows"); // the better ring written twice
    QTest::addColumn<int>("keptSlot"); // the ring slot kept with the better ring, or -1
    QTest::addColumn<QString>("ring0");
    QTest::addColumn<QString>("ring1");

    QTest::newRow("neither kept") << false << -1 << u"Перстень"_s << u"Кольцо"_s;
    QTest::newRow("the first ring slot kept") << false << 0 << u"Перстень"_s << u"Кольцо"_s;
    // Slot 1 holds the kept better ring, so slot 0 can only take the other ring.
    QTest::newRow("the second ring slot kept") << false << 1 << u"Кольцо"_s << u"Перстень"_s;
    QTest::newRow("two rows of one name") << true << -1 << u"Перстень"_s << u"Кольцо"_s;
}

// "Different rings" means different names: not the kept ring again, nor a
// second row of the same name.
void TestOptimizer::differentRingsAreDifferentNames()
{
    QFETCH(bool, twoRows);
    QFETCH(int, keptSlot);
    QFETCH(QString, ring0);
    QFETCH(QString, ring1);

    const QString better = itemSql({u"Перстень"_s, kRing, u"0"_s, u"2"_s});
    const auto opened = openCatalogue(better + (twoRows ? better : QString())
                                      + itemSql({u"Кольцо"_s, kRing, u"0"_s, u"1"_s}));
    SlotItems worn = emptySlots();
    Goal goal;
    goal.distinctRings = true;
    if (keptSlot >= 0) {
        worn[size_t(keptSlot)] = u"Перстень"_s;
        goal.keep[size_t(keptSlot)] = true;
    }
    const BaseParameters base;
    for (auto method : {OutfitOptimizer::Method::BranchAndBound, OutfitOptimizer::Method::Exhaustive}) {
        const std::optional<Optimum> found
            = OutfitOptimizer(opened->catalogue, worn, base, goal).solve(nullptr, {}, method);
        QVERIFY(found);
        QCOMPARE(found->slots[0], ring0);
        QCOMPARE(found->slots[1], ring1);
        checkAgainstEvaluator(opened->catalogue, base, goal, *found);
    }
}

// Twelve items for each slot from 1 up gives a search large enough that a progress report comes
// before it ends.
void TestOptimizer::cancelStops()
{
    QString sql;
    for (int i = 0; i < 12; ++i)
        for (int slot = 1; slot < vocab::kSlotCount; ++slot)
            sql += itemSql(
                {u"Вещь %1-%2"_s.arg(slot).arg(i), vocab::kSlotKinds[size_t(slot)], u"0"_s, QString::number(i)});
    const auto opened = openCatalogue(sql);
    const OutfitOptimizer optimizer(opened->catalogue, emptySlots(), BaseParameters{}, Goal{});
    // A cancel flag set before the start yields no result.
    std::atomic<bool> cancel = true;
    QVERIFY(!optimizer.solve(&cancel));
    // Cancelled on the first report of a search that would take long.
    cancel = false;
    int reports = 0;
    // The progress callback raises the flag on its first call; exactly one report shows the search
    // stops without reporting again.
    const auto stop = [&](double) {
        ++reports;
        cancel = true;
    };
    QVERIFY(!optimizer.solve(&cancel, stop, OutfitOptimizer::Method::Exhaustive));
    QCOMPARE(reports, 1);
    cancel = false;
    // With the flag cleared, the same optimizer still finds an outfit.
    QVERIFY(optimizer.solve(&cancel));
    cancel = true;
    // Each entry point honours the flag: solveTop gives an empty list, frontier and range give no
    // value. The cancelled flag tells a cancelled range apart from a result with no range.
    QVERIFY(optimizer.solveTop(3, &cancel).empty());
    QVERIFY(!optimizer.frontier(vocab::Gold - vocab::kFirstResource, &cancel));
    bool cancelled = false;
    QVERIFY(!optimizer.range(0, &cancel, {}, &cancelled));
    QVERIFY(cancelled);
}

QTEST_GUILESS_MAIN(TestOptimizer)
#include "test_optimizer.moc"
