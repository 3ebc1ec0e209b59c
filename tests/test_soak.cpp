// SPDX-License-Identifier: MIT
// Long random runs of user actions through the session, on the sample
// catalogue and on a randomly broken copy of it, checking after every action
// what must always hold. FITTING_SOAK_ACTIONS sets the number of actions per
// catalogue (100000 by default).
#include "AppError.h"
#include "CatalogueFixture.h"
#include "OutfitSession.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Which entry of Totals each result label shows.
const std::array<std::pair<QString, int>, 18> kLabelTotals = {{
    {u"Label27"_s, 0}, {u"Label22"_s, 1}, {u"Label17"_s, 2}, {u"Label28"_s, 3}, {u"Label25"_s, 4},
    {u"Label26"_s, 5}, {u"Label23"_s, 6}, {u"Label30"_s, 7}, {u"Label3"_s, 8}, {u"Label4"_s, 9},
    {u"Label5"_s, 10}, {u"Label6"_s, 11}, {u"Label7"_s, 12}, {u"Label8"_s, 13}, {u"Label19"_s, 14},
    {u"Label12"_s, 58}, {u"Label10"_s, 16}, {u"Label21"_s, 15}}};

int soakActions()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("FITTING_SOAK_ACTIONS", &ok);
    return ok && n > 0 ? n : 100000;
}

// The sample catalogue and its pictures, copied into the fixture's folder.
void copySample(CatalogueFixture &fx)
{
    const QString data = qEnvironmentVariable("FITTING_SOURCE_DIR") + u"/data"_s;
    QVERIFY(QFile::remove(fx.path(u"BASE.dat"_s)));
    QVERIFY(QFile::copy(data + u"/BASE.dat"_s, fx.path(u"BASE.dat"_s)));
    QVERIFY(QFile::setPermissions(fx.path(u"BASE.dat"_s), QFile::ReadOwner | QFile::WriteOwner));
    QDirIterator it(data + u"/images"_s, {u"*.bmp"_s}, QDir::Files);
    int copied = 0;
    while (it.hasNext()) {
        it.next();
        QVERIFY(QFile::copy(it.filePath(), fx.path(u"images/"_s + it.fileName())));
        ++copied;
    }
    QVERIFY(copied > 9);
}

// Breaks the copy at random places: empty cells, set numbers outside
// 0..40 in both tables, and one missing picture.
void breakCopy(CatalogueFixture &fx, QRandomGenerator &rng)
{
    const QStringList itemColumns{u"Золото"_s, u"Защита"_s, u"Удача"_s, u"Цена ремонта"_s, u"Доп"_s,
                                  u"Прочность"_s, u"Номер сета"_s, u"Уровень"_s, u"Тип"_s};
    const QStringList setColumns{u"Число предметов"_s, u"Нападение"_s, u"Доп"_s, u"Шляпа"_s, u"Название"_s};
    QString sql;
    // Row 1 is the empty slot's row; it stays intact so that some outfits still complete.
    for (int i = 0; i < 6; ++i)
        sql += u"UPDATE TABLE1 SET \"%1\" = NULL WHERE rowid = %2;"_s
                   .arg(itemColumns[rng.bounded(int(itemColumns.size()))])
                   .arg(2 + rng.bounded(90));
    for (int i = 0; i < 3; ++i)
        sql += u"UPDATE TABLE2 SET \"%1\" = NULL WHERE rowid = %2;"_s
                   .arg(setColumns[rng.bounded(int(setColumns.size()))])
                   .arg(2 + rng.bounded(14));
    sql += u"UPDATE TABLE1 SET \"Номер сета\" = 41 WHERE rowid = %1;"_s.arg(2 + rng.bounded(90));
    sql += u"UPDATE TABLE1 SET \"Номер сета\" = -1 WHERE rowid = %1;"_s.arg(2 + rng.bounded(90));
    sql += u"UPDATE TABLE2 SET \"Номер сета\" = 99 WHERE rowid = %1;"_s.arg(2 + rng.bounded(14));
    fx.exec(sql);

    QDirIterator it(fx.path(u"images"_s), {u"*.bmp"_s}, QDir::Files);
    QStringList items;
    while (it.hasNext()) {
        it.next();
        if (it.fileName() != u"NONE.bmp"_s && !it.fileName().startsWith(u"kukla"_s))
            items << it.filePath();
    }
    items.sort();
    QVERIFY(QFile::remove(items[rng.bounded(int(items.size()))]));
}

QStringList labelTexts(const OutfitSession &s)
{
    QStringList texts;
    for (const Caption &c : s.resultLabels)
        texts << c.text;
    return texts;
}

struct Tally {
    int actions = 0;
    int completed = 0; // recalculations that ran to their end
    int errors = 0;
};

// Runs random actions; with `validMustWork` an error from an action a user
// can really make fails the test (and no made-up names are put on, since
// they would make every later recalculation fail).
Tally soak(const QDir &dir, quint32 seed, int actions, bool validMustWork)
{
    Tally tally;
    OutfitSession s(dir);
    QStringList startErrors;
    s.startUp([&](const QString &m) { startErrors << m; });
    if (!startErrors.isEmpty()) {
        qWarning() << "start-up errors:" << startErrors;
        return tally;
    }
    QRandomGenerator rng(seed);
    auto pick = [&](const QStringList &list) -> std::optional<QString> {
        if (list.isEmpty() || rng.bounded(20) == 0)
            return std::nullopt;
        return list[rng.bounded(int(list.size()))];
    };

    for (int n = 0; n < actions; ++n) {
        const QStringList before = labelTexts(s);
        bool recalculates = false;
        bool valid = true;
        QString what;
        try {
            const int roll = rng.bounded(100);
            if (roll < 6) {
                const int index = rng.bounded(50) == 0 ? (rng.bounded(2) ? -1 : 7) : rng.bounded(7);
                what = u"faction %1"_s.arg(index);
                valid = index >= 0 && index < 7;
                recalculates = true;
                s.chooseFaction(index);
            } else if (roll < 30) {
                const int spinner = rng.bounded(4);
                const int delta = rng.bounded(2) ? 1 : -1;
                what = u"spinner %1 by %2"_s.arg(spinner).arg(delta);
                recalculates = s.stepSpinner(spinner, delta);
            } else if (roll < 33) {
                what = u"reset"_s;
                recalculates = true;
                s.reset();
            } else if (roll < 43) {
                const int slot = rng.bounded(9);
                what = u"clear %1"_s.arg(slot);
                recalculates = true;
                s.clearSlot(slot);
            } else if (roll < 58) {
                const int slot = rng.bounded(9);
                what = u"item chooser %1"_s.arg(slot);
                s.openItemChooser(slot);
            } else if (roll < 64) {
                const auto entry = pick(s.itemList);
                what = u"details of "_s + entry.value_or(u"nothing"_s);
                if (entry)
                    s.showItemDetails(*entry);
            } else if (roll < 84) {
                ItemChoice choice;
                const int button = rng.bounded(10);
                choice.button = button < 7 ? ItemChoice::Ok : button < 9 ? ItemChoice::Remove : ItemChoice::Cancel;
                if (choice.button == ItemChoice::Ok) {
                    choice.entry = pick(s.itemList);
                    if (!validMustWork && choice.entry && rng.bounded(50) == 0) { // a name no item has
                        choice.entry = choice.entry->left(3);
                        valid = false;
                    }
                }
                what = u"close item chooser %1 %2"_s.arg(int(choice.button)).arg(choice.entry.value_or(u"-"_s));
                recalculates = choice.button != ItemChoice::Cancel;
                s.closeItemChooser(choice);
            } else if (roll < 90) {
                what = u"set chooser"_s;
                s.openSetChooser();
            } else {
                SetChoice choice;
                const int button = rng.bounded(10);
                choice.button = button < 8 ? SetChoice::Ok : button < 9 ? SetChoice::No : SetChoice::Close;
                if (choice.button == SetChoice::Ok)
                    choice.entry = pick(s.setList);
                what = u"close set chooser %1 %2"_s.arg(int(choice.button)).arg(choice.entry.value_or(u"-"_s));
                recalculates = choice.button == SetChoice::Ok;
                s.closeSetChooser(choice);
            }
        } catch (const AppError &e) {
            ++tally.errors;
            if (validMustWork && valid) {
                QTest::qFail(qPrintable(u"action %1 (%2): %3"_s.arg(n).arg(what, e.message())), __FILE__, __LINE__);
                return tally;
            }
            if (labelTexts(s) != before) {
                QTest::qFail(qPrintable(u"action %1 (%2) failed but changed the result labels"_s.arg(n).arg(what)),
                             __FILE__, __LINE__);
                return tally;
            }
            ++tally.actions;
            continue;
        }
        ++tally.actions;

        if (!recalculates) {
            if (labelTexts(s) != before) {
                QTest::qFail(qPrintable(u"action %1 (%2) changed the result labels without a recalculation"_s.arg(n).arg(what)),
                             __FILE__, __LINE__);
                return tally;
            }
            continue;
        }
        ++tally.completed;
        int worn = 0;
        for (int i = 0; i <= vocab::kMaxSetNumber; ++i)
            worn += s.Totals[size_t(vocab::SetCounterBase + i)];
        QStringList shown;
        for (const auto &[control, total] : kLabelTotals)
            shown << QString::number(s.Totals[size_t(total)]) + (control == u"Label6"_s ? u"%"_s : QString());
        QStringList paths;
        for (const QString &item : s.SlotItem)
            paths << PictureStore::relativePath(item);
        QStringList shownPaths;
        for (const Picture &p : s.slotPictures)
            shownPaths << p.path;
        const bool consistent = worn == vocab::kSlotCount && labelTexts(s) == shown && shownPaths == paths
                                && (s.setLabel.isEmpty() || s.setLabel.startsWith(u"Собран комплект\n"_s))
                                && s.memo.size() <= vocab::kSlotCount + 1;
        if (!consistent) {
            QTest::qFail(qPrintable(u"after action %1 (%2): set counters add up to %3, labels %4, Totals %5"_s.arg(n)
                                        .arg(what).arg(worn).arg(labelTexts(s).join(u' '), shown.join(u' '))),
                         __FILE__, __LINE__);
            return tally;
        }
    }
    return tally;
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { pinLocale("C"); }
    void sampleCatalogue();
    void brokenCopy();
};

void TestSoak::sampleCatalogue()
{
    CatalogueFixture fx;
    copySample(fx);
    const int actions = soakActions();
    const Tally t = soak(fx.dir(), 20240611, actions, true);
    QCOMPARE(t.actions, actions);
    QVERIFY(t.completed > actions / 3);
    qInfo("%d actions, %d complete recalculations, %d errors", t.actions, t.completed, t.errors);
}

void TestSoak::brokenCopy()
{
    CatalogueFixture fx;
    copySample(fx);
    QRandomGenerator rng(77);
    breakCopy(fx, rng);
    const int actions = soakActions();
    const Tally t = soak(fx.dir(), 4242, actions, false);
    QCOMPARE(t.actions, actions);
    QVERIFY(t.completed > 0);
    QVERIFY(t.errors > 0);
    qInfo("%d actions, %d complete recalculations, %d errors", t.actions, t.completed, t.errors);
}

QTEST_GUILESS_MAIN(TestSoak)
#include "test_soak.moc"
