// SPDX-License-Identifier: MIT
#include "catalogue/AppError.h"
#include "CatalogueFixture.h"
#include "catalogue/Value.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

// Lets Value be a column type in the QTest data tables below.
Q_DECLARE_METATYPE(Value)

namespace {

// The outcome of a conversion as one text: the result, or the error message.
QString outcome(const std::function<QString()> &f)
{
    // Turns a result or a thrown AppError into one text, so a data row can expect either one.
    // Other exceptions are not caught.
    try {
        return f();
    } catch (const AppError &e) {
        return e.message();
    }
}

// Messages shared by several data rows. The overflow message names Double as its source type.
const QString nullToInteger = u"Could not convert variant of type (Null) into type (Integer)"_s;
const QString invalidOp = u"Invalid variant operation"_s;
const QString doubleOverflow = u"Overflow while converting variant of type (Double) into type (Integer)"_s;

} // namespace

class TestConversions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The decimal-comma locale makes "3,5" parse as 3.5 and 2.5 print as "2,5". cleanupTestCase
    // returns to "C" afterwards.
    void initTestCase() { pinLocale("de_DE"); }
    void cleanupTestCase() { pinLocale("C"); }

    void wholeNumber_data();
    void wholeNumber();
    void textForm_data();
    void textForm();
    void addToTotal_data();
    void addToTotal();
    void comparisons_data();
    void comparisons();
    void errorBoxFullStop_data();
    void errorBoxFullStop();
};

void TestConversions::wholeNumber_data()
{
    QTest::addColumn<Value>("cell");
    QTest::addColumn<QString>("expected");
    QTest::addRow("whole number") << Value::integer(7) << u"7"_s;
    QTest::addRow("negative") << Value::integer(-3) << u"-3"_s;
    // Exact halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. A
    // value just above a half, such as 2.5000001, rounds up to 3.
    QTest::addRow("half rounds to even, down") << Value::real(2.5) << u"2"_s;
    QTest::addRow("half rounds to even, up") << Value::real(3.5) << u"4"_s;
    QTest::addRow("negative half") << Value::real(-2.5) << u"-2"_s;
    QTest::addRow("not a half") << Value::real(2.5000001) << u"3"_s;
    QTest::addRow("text") << Value::text(u"12"_s) << u"12"_s;
    // "3,5" parses as 3.5 under the pinned locale and rounds to 4.
    QTest::addRow("text in the locale's form") << Value::text(u"3,5"_s) << u"4"_s;
    QTest::addRow("text with blanks") << Value::text(u" 12 "_s) << u"12"_s;
    QTest::addRow("text that is no number")
        << Value::text(u"abc"_s) << u"Could not convert variant of type (String) into type (Integer)"_s;
    // A dot would group thousands in this locale, but text containing it is still rejected.
    QTest::addRow("text with a group separator")
        << Value::text(u"1.000"_s) << u"Could not convert variant of type (String) into type (Integer)"_s;
    QTest::addRow("empty text") << Value::text(QString())
                                << u"Could not convert variant of type (String) into type (Integer)"_s;
    QTest::addRow("null") << Value() << nullToInteger;
    QTest::addRow("blob") << Value::blob("x")
                          << u"Could not convert variant of type (Array Byte) into type (Integer)"_s;
    // The limit is that of a 32-bit int. 2147483647 passes and one more overflows. The message
    // names the cell's own type: Int64, Double or String.
    QTest::addRow("largest") << Value::integer(2147483647) << u"2147483647"_s;
    QTest::addRow("beyond 32 bits") << Value::integer(2147483648LL)
                                    << u"Overflow while converting variant of type (Int64) into type (Integer)"_s;
    QTest::addRow("fraction beyond 32 bits") << Value::real(3e9) << doubleOverflow;
    QTest::addRow("infinite") << Value::real(HUGE_VAL) << doubleOverflow;
    QTest::addRow("text beyond 32 bits") << Value::text(u"99999999999"_s)
                                         << u"Overflow while converting variant of type (String) into type (Integer)"_s;
}

void TestConversions::wholeNumber()
{
    QFETCH(Value, cell);
    QFETCH(QString, expected);
    QCOMPARE(outcome([&] { return QString::number(conv::wholeNumber(cell)); }), expected);
}

void TestConversions::textForm_data()
{
    QTest::addColumn<Value>("cell");
    QTest::addColumn<QString>("expected");
    QTest::addRow("whole number") << Value::integer(7) << u"7"_s;
    QTest::addRow("negative") << Value::integer(-3) << u"-3"_s;
    QTest::addRow("text") << Value::text(u"Сопротивление магии"_s) << u"Сопротивление магии"_s;
    QTest::addRow("empty text") << Value::text(QString()) << QString();
    QTest::addRow("fraction, locale separator") << Value::real(2.5) << u"2,5"_s;
    // A fraction prints with 15 significant digits.
    QTest::addRow("fraction, 15 digits") << Value::real(1.0 / 3.0) << u"0,333333333333333"_s;
    QTest::addRow("large fraction") << Value::real(1e20) << u"1E20"_s;
    QTest::addRow("null") << Value() << u"Could not convert variant of type (Null) into type (String)"_s;
}

void TestConversions::textForm()
{
    QFETCH(Value, cell);
    QFETCH(QString, expected);
    QCOMPARE(outcome([&] { return conv::textForm(cell); }), expected);
}

void TestConversions::addToTotal_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<Value>("cell");
    QTest::addColumn<QString>("expected");
    QTest::addRow("whole") << 5 << Value::integer(-7) << u"-2"_s;
    // The sum is rounded, not the cell alone. 1 + 2.5 = 3.5 gives 4, 2 + 2.5 = 4.5 gives 4, and 3
    // + 2.5 = 5.5 gives 6. Rounding 2.5 first would give 3, 4 and 5.
    QTest::addRow("1 + 2.5 rounds to even") << 1 << Value::real(2.5) << u"4"_s;
    QTest::addRow("2 + 2.5 rounds to even") << 2 << Value::real(2.5) << u"4"_s;
    QTest::addRow("3 + 2.5 rounds to even") << 3 << Value::real(2.5) << u"6"_s;
    QTest::addRow("text") << 1 << Value::text(u"2,5"_s) << u"4"_s;
    QTest::addRow("text that is no number")
        << 1 << Value::text(u"x"_s) << u"Could not convert variant of type (String) into type (Double)"_s;
    // Null here gives "Invalid variant operation", not the Null-to-Integer message that
    // wholeNumber gives.
    QTest::addRow("null") << 1 << Value() << invalidOp;
    // A sum or cell past 32 bits reports the Double overflow even when the cell is an integer.
    QTest::addRow("sum beyond 32 bits") << 2147483647 << Value::integer(1) << doubleOverflow;
    QTest::addRow("negative sum beyond 32 bits") << -2147483647 - 1 << Value::integer(-1) << doubleOverflow;
    QTest::addRow("cell beyond 32 bits") << 0 << Value::integer(1LL << 40) << doubleOverflow;
}

void TestConversions::addToTotal()
{
    QFETCH(int, total);
    QFETCH(Value, cell);
    QFETCH(QString, expected);
    QCOMPARE(outcome([&] { return QString::number(conv::addToTotal(total, cell)); }), expected);
}

void TestConversions::comparisons_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<Value>("cell");
    QTest::addColumn<QString>("differs");
    QTest::addColumn<QString>("lessThan");
    // The "less" row shows that lessThan asks whether k is below the cell. 3 against 3.0000001
    // compares exactly, so it differs and is less. The text "3" equals 3.
    QTest::addRow("equal") << 3 << Value::integer(3) << u"false"_s << u"false"_s;
    QTest::addRow("less") << 2 << Value::integer(3) << u"true"_s << u"true"_s;
    QTest::addRow("fraction exactly") << 3 << Value::real(3.0000001) << u"true"_s << u"true"_s;
    QTest::addRow("text") << 3 << Value::text(u"3"_s) << u"false"_s << u"false"_s;
    // Null differs from k, but ordering against it throws.
    QTest::addRow("null") << 3 << Value() << u"true"_s << invalidOp;
}

void TestConversions::comparisons()
{
    QFETCH(int, k);
    QFETCH(Value, cell);
    QFETCH(QString, differs);
    QFETCH(QString, lessThan);
    auto text = [](bool b) { return b ? u"true"_s : u"false"_s; };
    QCOMPARE(outcome([&] { return text(conv::differs(k, cell)); }), differs);
    QCOMPARE(outcome([&] { return text(conv::lessThan(k, cell)); }), lessThan);
    // atLeast must be the negation of lessThan. This check is skipped for null, because lessThan
    // throws there.
    if (lessThan != invalidOp)
        QCOMPARE(conv::atLeast(k, cell), lessThan == u"false"_s);
}

void TestConversions::errorBoxFullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // The rows agree with adding a stop only when the last character's code is above that of '.'
    // (46). A letter or '5' (53) gets one, while ')' (41) and '.' itself do not. Empty text stays
    // empty.
    QTest::addRow("letter") << u"Invalid variant operation"_s << u"Invalid variant operation."_s;
    QTest::addRow("closing bracket sorts before the stop") << u"type (Integer)"_s << u"type (Integer)"_s;
    QTest::addRow("already a stop") << u"done."_s << u"done."_s;
    QTest::addRow("digit") << u"code 5"_s << u"code 5."_s;
    QTest::addRow("empty") << QString() << QString();
}

void TestConversions::errorBoxFullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(message), shown);
}

// Runs the private slots in their declared order without a GUI, so the locale is pinned first and
// restored last.
QTEST_GUILESS_MAIN(TestConversions)
#include "test_conversions.moc"
