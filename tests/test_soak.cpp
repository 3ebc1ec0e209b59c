// SPDX-License-Identifier: MIT
// Long random runs of user actions through the session, on the sample
// catalogue and on a randomly broken copy of it, checking after every action
// what must always hold. FITTING_SOAK_ACTIONS sets the number of actions per
// catalogue (100000 by default).
#include "catalogue/AppError.h"
#include "CatalogueFixture.h"
#include "evaluation/OutfitSession.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// These tests build a catalogue folder with copySample, optionally corrupt it with breakCopy, and
// then let soak drive one OutfitSession through weighted random actions, checking its labels,
// totals and pictures after each one. TestSoak runs soak twice with fixed seeds: once on the
// intact sample, where any error from a realistic action fails, and once on a broken copy, where
// errors are allowed but must leave the labels untouched. Tally carries the counts back so the
// slots can require enough recalculations and, for the broken copy, some errors. soakActions falls
// back to 100000 when the variable is unset, not a number, or not positive.
int soakActions()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("FITTING_SOAK_ACTIONS", &ok);
    return ok && n > 0 ? n : 100000;
}

// The sample catalogue and its pictures, copied into the fixture's folder.
void copySample(CatalogueFixture &fx)
{
    // FITTING_SOURCE_DIR must name the source tree, whose data folder holds the sample catalogue
    // and its images.
    const QString data = qEnvironmentVariable("FITTING_SOURCE_DIR") + u"/data"_s;
    // The fixture already holds a BASE.dat, and QFile::copy does not overwrite an existing file,
    // so it is removed first.
    QVERIFY(QFile::remove(fx.path(u"BASE.dat"_s)));
    QVERIFY(QFile::copy(data + u"/BASE.dat"_s, fx.path(u"BASE.dat"_s)));
    // Owner read and write are set so the fixture can change the copied file, as breakCopy does
    // with its UPDATEs.
    QVERIFY(QFile::setPermissions(fx.path(u"BASE.dat"_s), QFile::ReadOwner | QFile::WriteOwner));
    QDirIterator it(data + u"/images"_s, {u"*.bmp"_s}, QDir::Files);
    int copied = 0;
    while (it.hasNext()) {
        it.next();
        QVERIFY(QFile::copy(it.filePath(), fx.path(u"images/"_s + it.fileName())));
        ++copied;
    }
    // Requiring more than nine pictures catches a wrong or empty source folder before the soak
    // runs on it.
    QVERIFY(copied > 9);
}

// Breaks the copy at random places: empty cells, set numbers outside
// 0..40 in both tables, and one missing picture.
void breakCopy(CatalogueFixture &fx, QRandomGenerator &rng)
{
    using namespace vocab;
    // Each array index is an enum value minus the first of its kind, e.g. Defence -
    // kFirstParameter picks Defence's column.
    const QStringList itemColumns{kResourceColumns[Gold - kFirstResource],
                                  kParameterColumns[Defence - kFirstParameter],
                                  kParameterColumns[Luck - kFirstParameter],
                                  column::RepairPrice,
                                  column::Extra,
                                  column::Durability,
                                  column::SetNumber,
                                  column::Level,
                                  column::Kind};
    const QStringList setColumns{column::PieceCount, kParameterColumns[Attack - kFirstParameter], column::Extra,
                                 kSetPieceColumns[3], column::Name};
    QString sql;
    // Row 1 is the empty slot's row; it stays intact so that some outfits still complete.
    for (int i = 0; i < 6; ++i)
        sql += u"UPDATE TABLE1 SET \"%1\" = NULL WHERE rowid = %2;"_s
                   .arg(itemColumns[rng.bounded(int(itemColumns.size()))])
                   .arg(2 + rng.bounded(90));
    // Three NULLs go into TABLE2 rows 2..15.
    for (int i = 0; i < 3; ++i)
        sql += u"UPDATE TABLE2 SET \"%1\" = NULL WHERE rowid = %2;"_s
                   .arg(setColumns[rng.bounded(int(setColumns.size()))])
                   .arg(2 + rng.bounded(14));
    // The set numbers 41 and -1 fall just outside 0..40 in TABLE1, and 99 falls far outside in
    // TABLE2.
    sql += u"UPDATE TABLE1 SET \"%1\" = 41 WHERE rowid = %2;"_s.arg(column::SetNumber).arg(2 + rng.bounded(90));
    sql += u"UPDATE TABLE1 SET \"%1\" = -1 WHERE rowid = %2;"_s.arg(column::SetNumber).arg(2 + rng.bounded(90));
    sql += u"UPDATE TABLE2 SET \"%1\" = 99 WHERE rowid = %2;"_s.arg(column::SetNumber).arg(2 + rng.bounded(14));
    // The whole batch of statements runs in one exec call.
    fx.exec(sql);

    QDirIterator it(fx.path(u"images"_s), {u"*.bmp"_s}, QDir::Files);
    QStringList items;
    while (it.hasNext()) {
        it.next();
        // The empty-slot picture and the pictures whose names start with kukla are kept, so only
        // item pictures can go missing.
        if (it.fileName() != u"NONE.bmp"_s && !it.fileName().startsWith(u"kukla"_s))
            items << it.filePath();
    }
    // Sorting makes the deleted file depend only on the generator, not on directory listing order,
    // so seed 77 always removes the same picture.
    items.sort();
    QVERIFY(QFile::remove(items[rng.bounded(int(items.size()))]));
}

QStringList labelTexts(const OutfitSession &s)
{
    QStringList texts;
    for (const Caption &c : s.resultCaptions())
        texts << c.text;
    return texts;
}

struct Tally {
    int actions = 0;
    int completed = 0; // recalculations that ran to their end
    // Actions that threw AppError; they are still counted in actions.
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
    // Start-up messages are collected rather than shown; any message fails the test, because the
    // soak needs a catalogue that loads.
    s.startUp([&](const QString &m) { startErrors << m; });
    if (!startErrors.isEmpty()) {
        QTest::qFail(qPrintable(u"start-up errors: "_s + startErrors.join(u"; "_s)), __FILE__, __LINE__);
        return tally;
    }
    QRandomGenerator rng(seed);
    // pick returns nothing for an empty list and also one time in 20, so closing with OK and no
    // selection is exercised.
    auto pick = [&](const QStringList &list) -> std::optional<QString> {
        if (list.isEmpty() || rng.bounded(20) == 0)
            return std::nullopt;
        return list[rng.bounded(int(list.size()))];
    };
    // What the chooser windows hold between actions.
    QStringList itemList;
    ItemDetails itemDetails;
    QStringList setList;

    for (int n = 0; n < actions; ++n) {
        const QStringList before = labelTexts(s);
        bool recalculates = false;
        bool valid = true;
        QString what;
        try {
            // Weights out of 100: faction 6, spinner 24, reset 3, clear 10, open item chooser 15,
            // details 6, close item chooser 20, open set chooser 6, close set chooser 10.
            const int roll = rng.bounded(100);
            if (roll < 6) {
                // One time in 50 the index is -1 or 7, just outside 0..6, and is marked invalid so
                // its error is tolerated.
                const int index = rng.bounded(50) == 0 ? (rng.bounded(2) ? -1 : 7) : rng.bounded(7);
                what = u"faction %1"_s.arg(index);
                valid = index >= 0 && index < 7;
                recalculates = true;
                s.chooseFaction(index);
            } else if (roll < 30) {
                const int spinner = rng.bounded(4);
                const int delta = rng.bounded(2) ? 1 : -1;
                what = u"spinner %1 by %2"_s.arg(spinner).arg(delta);
                // Only stepSpinner's own answer says whether labels may change after this step.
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
                // Opening a chooser only fills itemList; it must not change the labels.
                s.openItemChooser(slot, itemList);
            } else if (roll < 64) {
                const auto entry = pick(itemList);
                what = u"details of "_s + entry.value_or(u"nothing"_s);
                if (entry)
                    s.showItemDetails(*entry, itemDetails);
            } else if (roll < 84) {
                ItemChoice choice;
                const int button = rng.bounded(10);
                // Values 0–6 give OK (70%), 7–8 give Remove, and 9 gives Cancel.
                choice.button = button < 7 ? ItemChoice::Ok : button < 9 ? ItemChoice::Remove : ItemChoice::Cancel;
                if (choice.button == ItemChoice::Ok) {
                    choice.entry = pick(itemList);
                    // Only on the broken copy: one OK in 50 takes the first three characters of a
                    // listed name and is marked invalid.
                    if (!validMustWork && choice.entry && rng.bounded(50) == 0) { // a name no item has
                        choice.entry = choice.entry->left(3);
                        valid = false;
                    }
                }
                what = u"close item chooser %1 %2"_s.arg(int(choice.button)).arg(choice.entry.value_or(u"-"_s));
                // Both OK and Remove recalculate; only Cancel leaves the labels as they were.
                recalculates = choice.button != ItemChoice::Cancel;
                s.closeItemChooser(choice);
            } else if (roll < 90) {
                what = u"set chooser"_s;
                s.openSetChooser(setList);
            } else {
                SetChoice choice;
                const int button = rng.bounded(10);
                // Values 0–7 give OK, 8 gives No, and 9 gives Close; only OK recalculates.
                choice.button = button < 8 ? SetChoice::Ok : button < 9 ? SetChoice::No : SetChoice::Close;
                if (choice.button == SetChoice::Ok)
                    choice.entry = pick(setList);
                what = u"close set chooser %1 %2"_s.arg(int(choice.button)).arg(choice.entry.value_or(u"-"_s));
                recalculates = choice.button == SetChoice::Ok;
                s.closeSetChooser(choice);
            }
        } catch (const AppError &e) {
            ++tally.errors;
            // On the sample, an error is allowed only from an action marked invalid, such as
            // faction 7.
            if (validMustWork && valid) {
                QTest::qFail(qPrintable(u"action %1 (%2): %3"_s.arg(n).arg(what, e.message())), __FILE__, __LINE__);
                return tally;
            }
            // A failed action must leave the result labels exactly as they were before it.
            if (labelTexts(s) != before) {
                QTest::qFail(qPrintable(u"action %1 (%2) failed but changed the result labels"_s.arg(n).arg(what)),
                             __FILE__, __LINE__);
                return tally;
            }
            // Failed actions still count, so t.actions equals the requested number whenever no
            // check failed.
            ++tally.actions;
            continue;
        }
        ++tally.actions;

        if (!recalculates) {
            if (labelTexts(s) != before) {
                QTest::qFail(
                    qPrintable(u"action %1 (%2) changed the result labels without a recalculation"_s.arg(n).arg(what)),
                    __FILE__, __LINE__);
                return tally;
            }
            continue;
        }
        ++tally.completed;
        // Each label shows the total it names, initiative with its percent
        // sign; every eighth time the totals are checked against a fresh
        // evaluation of the same outfit.
        if (tally.completed % 8 == 0) {
            // A from-scratch evaluation of the same catalogue, worn items and base must complete
            // and give exactly the session's totals.
            const Evaluation fresh = OutfitEvaluator(s.catalogue()).evaluate(s.wornItems(), s.base());
            if (!fresh.complete() || fresh.totals != s.totals()) {
                QTest::qFail(qPrintable(u"after action %1 (%2): a fresh evaluation differs"_s.arg(n).arg(what)),
                             __FILE__, __LINE__);
                return tally;
            }
        }
        int worn = 0;
        // Summing the counters for set numbers 0..kMaxSetNumber must give kSlotCount, so each slot
        // is counted in exactly one set.
        for (int i = 0; i <= vocab::kMaxSetNumber; ++i)
            worn += s.totals()[size_t(vocab::setCounter(i))];
        QStringList shown;
        // Builds each label's expected text from its total in kResults order; initiative gets a
        // "%" suffix.
        for (const results::Result &result : results::kResults)
            shown << QString::number(s.totals()[size_t(result.total)])
                    + (result.total == vocab::Initiative ? u"%"_s : QString());
        QStringList paths;
        for (const QString &item : s.wornItems())
            paths << PictureStore::relativePath(item);
        QStringList shownPaths;
        for (int slot = 0; slot < vocab::kSlotCount; ++slot)
            shownPaths << s.slotPicture(slot).path;
        const bool consistent = worn == vocab::kSlotCount && labelTexts(s) == shown && shownPaths == paths
            && (s.setLabel().isEmpty() || s.setLabel().startsWith(u"Собран комплект\n"_s))
            && s.memo().size() <= vocab::kSlotCount + 1;
        if (!consistent) {
            QTest::qFail(qPrintable(u"after action %1 (%2): set counters add up to %3, labels %4, Totals %5"_s.arg(n)
                                        .arg(what)
                                        .arg(worn)
                                        .arg(labelTexts(s).join(u' '), shown.join(u' '))),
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
    // Fixed seeds make any failure reproducible; true makes errors from realistic actions fatal.
    const Tally t = soak(fx.dir(), 20240611, actions, true);
    QCOMPARE(t.actions, actions);
    // More than a third of the actions must have run a full recalculation, or the soak barely
    // exercised evaluation.
    QVERIFY(t.completed > actions / 3);
    qInfo("%d actions, %d complete recalculations, %d errors", t.actions, t.completed, t.errors);
}

void TestSoak::brokenCopy()
{
    CatalogueFixture fx;
    copySample(fx);
    // One seed drives the damage and a different one drives the actions, so both are repeatable.
    QRandomGenerator rng(77);
    breakCopy(fx, rng);
    const int actions = soakActions();
    const Tally t = soak(fx.dir(), 4242, actions, false);
    QCOMPARE(t.actions, actions);
    QVERIFY(t.completed > 0);
    // The damaged copy must actually cause errors, or breakCopy had no effect on the run.
    QVERIFY(t.errors > 0);
    qInfo("%d actions, %d complete recalculations, %d errors", t.actions, t.completed, t.errors);
}

QTEST_GUILESS_MAIN(TestSoak)
#include "test_soak.moc"
