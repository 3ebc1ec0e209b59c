// SPDX-License-Identifier: MIT
#include "ui/SetChooserDialog.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

// Checks the set chooser dialog in two ways: its layout when it opens on a three-name list, and
// which button and entry it reports for each way of closing it. Each test builds a dialog and
// passes its checks to runChooser. runChooser schedules them to run inside the modal choose call,
// so they act on the live window, and the test compares the value that choose returns after it
// ends. Registering SetChoice::Button here lets it serve as a QTest data column.
Q_DECLARE_METATYPE(SetChoice::Button)

namespace {

// The first name is repeated to check that equal names are listed as separate entries, not merged.
const QStringList kSets = {u"Стихии"_s, u"Латы"_s, u"Стихии"_s};

// Opens the chooser on kSets and runs `inside` once it shows; a guard ends
// the dialog if `inside` left it open, so a failed check cannot hang.
SetChoice runChooser(SetChooserDialog &dialog, const std::function<void()> &inside)
{
    // With a zero delay the callback runs only once choose has entered its event loop, so the
    // window exists and is shown when the checks run.
    QTimer::singleShot(0, &dialog, inside);
    QTimer guard;
    guard.setSingleShot(true);
    // qFail records the failure, and done(0) then ends choose, so the test returns instead of
    // hanging in the modal loop.
    QObject::connect(&guard, &QTimer::timeout, &dialog, [&dialog] {
        QTest::qFail("the set chooser was left open", __FILE__, __LINE__);
        dialog.done(0);
    });
    // The guard lives on this stack frame, so it is destroyed once choose returns and fires only
    // if the dialog is still open after ten seconds.
    guard.start(10000);
    return dialog.choose(kSets);
}

} // namespace

class TestSetChooser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void window();
    void closing_data();
    void closing();
};

void TestSetChooser::window()
{
    SetChooserDialog dialog;
    runChooser(dialog, [&] {
        auto *list = dialog.findChild<QListWidget *>(u"ListBox1"_s);
        QCOMPARE(dialog.windowTitle(), u"Выбор сета"_s);
        QCOMPARE(dialog.size(), QSize(198, 266));
        QCOMPARE(list->geometry(), QRect(0, 0, 201, 225));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(2)->text(), u"Стихии"_s); // equal names stay two entries
        // Row pitch: the top of item 1 minus the top of item 0 must be 16 px, the same as one
        // item's height.
        QCOMPARE(list->visualItemRect(list->item(1)).top() - list->visualItemRect(list->item(0)).top(), 16);
        QCOMPARE(list->visualItemRect(list->item(0)).height(), 16);
        // Nothing is selected on opening, so pressing OK without touching the list gives no entry,
        // as the "OK with no selection" row expects.
        QVERIFY(list->selectedItems().isEmpty());
        QCOMPARE(dialog.findChild<QPushButton *>(u"BitBtn1"_s)->geometry(), QRect(8, 232, 89, 25));
        QCOMPARE(dialog.findChild<QPushButton *>(u"BitBtn2"_s)->geometry(), QRect(96, 232, 97, 25));
        // Every path through this callback must close the dialog, or the guard fails the test
        // after ten seconds.
        dialog.done(0);
    });
}

void TestSetChooser::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("row"); // selected before closing; -1 for none
    QTest::addColumn<SetChoice::Button>("button");
    QTest::addColumn<QString>("entry"); // empty: no entry
    QTest::addRow("OK with a selection") << u"ok"_s << 1 << SetChoice::Ok << u"Латы"_s;
    QTest::addRow("OK with no selection") << u"ok"_s << -1 << SetChoice::Ok << QString();
    QTest::addRow("Enter") << u"enter"_s << 0 << SetChoice::Ok << u"Стихии"_s;
    QTest::addRow("No button") << u"no"_s << 1 << SetChoice::No << QString();
    QTest::addRow("Esc") << u"esc"_s << 1 << SetChoice::No << QString();
    QTest::addRow("close box") << u"close"_s << 1 << SetChoice::Close << QString();
}

void TestSetChooser::closing()
{
    QFETCH(QString, how);
    QFETCH(int, row);
    QFETCH(SetChoice::Button, button);
    QFETCH(QString, entry);
    SetChooserDialog dialog;
    const SetChoice choice = runChooser(dialog, [&] {
        if (row >= 0)
            dialog.findChild<QListWidget *>(u"ListBox1"_s)->setCurrentRow(row);
        // Any value of how that is not matched below falls through to dialog.close(), which is how
        // the "close" row reaches the window's close box.
        if (how == u"ok"_s)
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"BitBtn1"_s), Qt::LeftButton);
        else if (how == u"no"_s)
            QTest::mouseClick(dialog.findChild<QPushButton *>(u"BitBtn2"_s), Qt::LeftButton);
        else if (how == u"enter"_s)
            QTest::keyClick(&dialog, Qt::Key_Return);
        else if (how == u"esc"_s)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
    });
    QCOMPARE(choice.button, button);
    // value_or turns "no entry" into an empty string, so the next line separately requires that an
    // expected empty entry means no entry at all.
    QCOMPARE(choice.entry.value_or(QString()), entry);
    QCOMPARE(choice.entry.has_value(), !entry.isEmpty());
}

QTEST_MAIN(TestSetChooser)
#include "test_set_chooser.moc"
