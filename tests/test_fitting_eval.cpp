// SPDX-License-Identifier: MIT
#include "CatalogueFixture.h"
#include "protocol/EvalProtocol.h"
#include "evaluation/OutfitSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the real fitting-eval on the input lines and returns its output lines.
QList<QJsonObject> runEval(const QDir &dir, const QStringList &lines)
{
    // Runs the program named by the FITTING_EVAL environment variable on the fixture folder.
    QProcess process;
    process.start(qEnvironmentVariable("FITTING_EVAL"), {u"--dir"_s, dir.path()});
    // An empty result makes every size check of the caller fail.
    if (!process.waitForStarted())
        return {};
    // All lines go in one write, joined by newlines with one at the end; closing the input then
    // lets the program reach its end.
    process.write(lines.join(u'\n').toUtf8() + '\n');
    process.closeWriteChannel();
    // Waits up to 60 seconds; whatever was written by then is read.
    process.waitForFinished(60000);
    QList<QJsonObject> out;
    // Each non-empty output line is parsed as one JSON object; a line that is not one becomes an
    // empty object.
    for (const QByteArray &line : process.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            out << QJsonDocument::fromJson(line).object();
    return out;
}

} // namespace

// The slots drive the evaluator either as the separate program, through runEval, or in this
// process through evalprotocol::handleLine.
class TestFittingEval : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip();
    void badInput_data();
    void badInput();
    void framing();
    void endsWhenItsOutputFails();
    void saveAndOpenFiles();
    void startUpErrors();
    void optimize();
    void planning();
};

void TestFittingEval::roundTrip()
{
    CatalogueFixture fx;
    addElementRings(fx);
    const QList<QJsonObject> out = runEval(fx.dir(),
                                           {
                                               uR"({"action":"faction","index":3})"_s,
                                               uR"({"action":"choose","slot":0,"item":"Кольцо огня"})"_s,
                                               uR"({"action":"spin","spinner":1,"step":"up"})"_s,
                                               uR"({"action":"set","name":"Стихии"})"_s,
                                               uR"({"action":"clear","slot":1})"_s,
                                               uR"({"action":"choose","slot":1,"button":"cancel"})"_s,
                                               uR"({"action":"reset"})"_s,
                                           });
    // Seven actions give eight lines: a state line at start before any input, then one per action.
    QCOMPARE(out.size(), 8);
    // The start state has no errors, shows the doll picture, an empty slot 0 and "0" in Label3.
    const QJsonObject &startState = out[0];
    QCOMPARE(startState[u"errors"_s].toArray().size(), 0);
    QCOMPARE(startState[u"doll"_s].toString(), u"images/kukla1.bmp"_s);
    QVERIFY(startState[u"slots"_s].toArray()[0].isNull());
    QCOMPARE(startState[u"labels"_s][u"Label3"_s].toString(), u"0"_s);

    // Faction 3 shows 3% both in the labels and in the base.
    QCOMPARE(out[1][u"faction"_s].toInt(), 3);
    QCOMPARE(out[1][u"labels"_s][u"Label6"_s].toString(), u"3%"_s);
    QCOMPARE(out[1][u"base"_s][u"Label20"_s].toString(), u"3%"_s);
    // Choosing lists the two rings slot 0 accepts, shows the chosen ring's picture and its price
    // of 350 in Label27.
    QCOMPARE(out[2][u"list"_s].toArray(), QJsonArray({u"Кольцо огня"_s, u"Кольцо льда"_s}));
    QCOMPARE(out[2][u"slots"_s][0].toString(), u"images/Кольцо огня.bmp"_s);
    QCOMPARE(out[2][u"labels"_s][u"Label27"_s].toString(), u"350"_s);
    // Spinner 1 stepped up raises Edit1 from 0 to 1.
    QCOMPARE(out[3][u"base"_s][u"Edit1"_s].toString(), u"1"_s);
    QCOMPARE(out[3][u"labels"_s][u"Label30"_s].toString(), u"2"_s);
    // After the set action its line carries the set text, 2 in Label4 and one memo entry.
    QCOMPARE(out[4][u"set"_s].toString(), u"Собран комплект\nСтихии"_s);
    QCOMPARE(out[4][u"labels"_s][u"Label4"_s].toString(), u"2"_s);
    QCOMPARE(out[4][u"memo"_s].toArray(), QJsonArray({u"Холод"_s}));
    // Clearing slot 1 empties the set text and shows the NONE picture there.
    QCOMPARE(out[5][u"set"_s].toString(), QString());
    QCOMPARE(out[5][u"slots"_s][1].toString(), u"images/NONE.bmp"_s);
    // Cancelling the choice for slot 1 changes no label.
    QCOMPARE(out[6][u"labels"_s], out[5][u"labels"_s]);
    // Reset puts slot 0 back to NONE and Edit1 back to 0.
    QCOMPARE(out[7][u"slots"_s][0].toString(), u"images/NONE.bmp"_s);
    QCOMPARE(out[7][u"base"_s][u"Edit1"_s].toString(), u"0"_s);
}

void TestFittingEval::badInput_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("error"); // the error line, or an error of the action
    // The parser's offset and reason are part of the message.
    QTest::addRow("not JSON") << u"{action"_s << u"Bad JSON at offset 2: unterminated object"_s;
    QTest::addRow("not an object") << u"[1]"_s << u"An action must be a JSON object"_s;
    QTest::addRow("unknown action") << uR"({"action":"dance"})"_s << u"Unknown action \"dance\""_s;
    QTest::addRow("missing action") << u"{}"_s << u"\"action\" must be a text"_s;
    QTest::addRow("slot out of range") << uR"({"action":"clear","slot":9})"_s
                                       << u"\"slot\" must be a whole number from 0 to 8"_s;
    QTest::addRow("slot not a number") << uR"({"action":"clear","slot":"1"})"_s
                                       << u"\"slot\" must be a whole number from 0 to 8"_s;
    QTest::addRow("fractional spinner") << uR"({"action":"spin","spinner":1.5,"step":"up"})"_s
                                        << u"\"spinner\" must be a whole number from 1 to 4"_s;
    QTest::addRow("bad step") << uR"({"action":"spin","spinner":1,"step":"sideways"})"_s
                              << u"\"step\" must be \"up\" or \"down\""_s;
    QTest::addRow("faction out of range")
        << uR"({"action":"faction","index":7})"_s << u"\"index\" must be a whole number from 0 to 6"_s;
    // Rows whose error starts with "action: " pass the checks but fail in the action itself: slot
    // 2 does not list this ring.
    QTest::addRow("item not in the list")
        << uR"({"action":"choose","slot":2,"item":"Кольцо огня"})"_s << u"action: \"Кольцо огня\" is not in the list"_s;
    QTest::addRow("set not in the list") << uR"({"action":"set","name":"Нет"})"_s
                                         << u"action: \"Нет\" is not in the list"_s;
    // Weights and bounds must name known columns; unknown names are refused.
    QTest::addRow("optimize: unknown weight")
        << uR"({"action":"optimize","weights":{"Сила":1}})"_s << u"\"Сила\" is no parameter column"_s;
    QTest::addRow("optimize: fractional limit")
        << uR"({"action":"optimize","limits":{"gold":1.5}})"_s << u"limit \"gold\" must be a whole number"_s;
    QTest::addRow("optimize: no time") << uR"({"action":"optimize","timeLimit":0})"_s
                                       << u"\"timeLimit\" must be a number of seconds above 0"_s;
    QTest::addRow("optimize: time as text")
        << uR"({"action":"optimize","timeLimit":"5"})"_s << u"\"timeLimit\" must be a number of seconds above 0"_s;
    QTest::addRow("optimize: a bound on no result")
        << uR"({"action":"optimize","min":{"Сила":1}})"_s << u"\"Сила\" is no result to bound"_s;
    QTest::addRow("optimize: a fractional bound")
        << uR"({"action":"optimize","max":{"repair":0.5}})"_s << u"limit \"repair\" must be a whole number"_s;
    QTest::addRow("optimize: too many") << uR"({"action":"optimize","top":21})"_s
                                        << u"\"top\" must be a whole number from 1 to 20"_s;
    // "top" and "timeLimit" cannot be given together.
    QTest::addRow("optimize: top within a time")
        << uR"({"action":"optimize","top":2,"timeLimit":5})"_s << u"\"timeLimit\" does not go with \"top\""_s;
    QTest::addRow("optimize: owned as text")
        << uR"({"action":"optimize","owned":"Кольцо огня"})"_s << u"\"owned\" must be an array"_s;
    // "apply" takes true, false or a zero-based index, so -1 is refused.
    QTest::addRow("frontier: negative apply")
        << uR"({"action":"frontier","apply":-1})"_s << u"\"apply\" must be true, false or a whole number from 0"_s;
    QTest::addRow("frontier: no resource")
        << uR"({"action":"frontier","resource":"Дерево"})"_s << u"\"resource\" must be a resource column"_s;
}

// Each bad line is answered in the protocol itself, and the session goes on.
void TestFittingEval::badInput()
{
    QFETCH(QString, line);
    QFETCH(QString, error);
    CatalogueFixture fx;
    addElementRings(fx);
    OutfitSession session(fx.dir());
    // Start-up must report nothing; any message fails the test at once.
    session.startUp([](const QString &m) { QTest::qFail(qPrintable(m), __FILE__, __LINE__); });
    // Feeds one line through the protocol in this process, without the program, and parses the
    // reply.
    const auto handle = [&](const QString &input) {
        return QJsonDocument::fromJson(evalprotocol::handleLine(session, input.toUtf8())).object();
    };
    const QJsonObject answer = handle(line);
    // Action errors come in a normal state line: the "action: " prefix (8 characters) is cut and a
    // full stop is added; every other bad line gets a bare error object.
    if (error.startsWith(u"action: "_s)) {
        QCOMPARE(answer[u"errors"_s].toArray(), QJsonArray({error.mid(8) + u'.'}));
        // Slot 0 still null shows the refused action changed nothing.
        QVERIFY(answer[u"slots"_s][0].isNull()); // nothing recalculated
    } else {
        QCOMPARE(answer, QJsonObject({{u"error"_s, error}}));
    }
    // A valid choice after the bad line still works: the ice ring's 200 shows in Label27.
    const QJsonObject next = handle(uR"({"action":"choose","slot":0,"item":"Кольцо льда"})"_s);
    QCOMPARE(next[u"labels"_s][u"Label27"_s].toString(), u"200"_s);
}

// What only the program does: it caps a line's length, skips blank lines and
// refuses unknown arguments.
void TestFittingEval::framing()
{
    CatalogueFixture fx;
    addElementRings(fx);
    // One line over the 1048576-byte cap, an empty line, a line of spaces and a tab, then a valid
    // clear.
    const QList<QJsonObject> out = runEval(fx.dir(),
                                           {u"{\"action\":\""_s + QString(1100000, u'x') + u"\"}"_s, QString(),
                                            u" \t"_s, uR"({"action":"clear","slot":0})"_s});
    // Three lines out: the start state, the error for the long line and the clear's state; blank
    // lines get no answer.
    QCOMPARE(out.size(), 3);
    QCOMPARE(out[1], QJsonObject({{u"error"_s, u"Line longer than 1048576 bytes"_s}}));
    QCOMPARE(out[2][u"slots"_s][0].toString(), u"images/NONE.bmp"_s);

    // An unknown argument ends the program with exit code 2 and the usage text on standard error.
    QProcess usage;
    usage.start(qEnvironmentVariable("FITTING_EVAL"), {u"--bogus"_s});
    QVERIFY(usage.waitForFinished(60000));
    QCOMPARE(usage.exitCode(), 2);
    QCOMPARE(usage.readAllStandardError(), QByteArray("usage: fitting-eval [--dir DIR] [--help | --version]\n"));
}

// The first line that cannot be written ends the program, even while its
// input goes on (and with SIGPIPE ignored a vanished reader is such a failure).
void TestFittingEval::endsWhenItsOutputFails()
{
    CatalogueFixture fx;
    addElementRings(fx);
    QProcess eval;
    // Every write to /dev/full fails, so the start state line already cannot be written.
    eval.setStandardOutputFile(u"/dev/full"_s);
    eval.start(qEnvironmentVariable("FITTING_EVAL"), {u"--dir"_s, fx.dir().path()});
    QVERIFY(eval.waitForStarted());
    // The input channel is never closed, so only the failed output can end the program.
    eval.write(R"({"action":"clear","slot":0})"
               "\n");
    QVERIFY(eval.waitForFinished(10000)); // the input is still open
    QCOMPARE(eval.exitCode(), 1);
}

// Files are saved and opened as the window does; a failure is in the state
// line's errors and changes nothing.
void TestFittingEval::saveAndOpenFiles()
{
    CatalogueFixture fx;
    addElementRings(fx);
    QTemporaryDir folder;
    // "nowhere" lies in a folder that does not exist, so saving and opening there fail.
    const QString path = folder.filePath(u"образ.outfit"_s), nowhere = folder.filePath(u"нет/образ.outfit"_s);
    const QList<QJsonObject> out = runEval(
        fx.dir(),
        {uR"({"action":"choose","slot":0,"item":"Кольцо огня"})"_s, uR"({"action":"save","path":"%1"})"_s.arg(path),
         uR"({"action":"save","path":"%1"})"_s.arg(nowhere), uR"({"action":"clear","slot":0})"_s,
         uR"({"action":"open","path":"%1"})"_s.arg(nowhere), uR"({"action":"open","path":"%1"})"_s.arg(path)});
    // Six actions plus the start state give seven lines.
    QCOMPARE(out.size(), 7);
    // Saving to the real path reports no error and leaves a file there.
    QCOMPARE(out[2][u"errors"_s].toArray(), QJsonArray());
    QVERIFY(QFileInfo(path).isFile());
    // The failed save names the path in its error and leaves the slots as they were.
    const QString error = out[3][u"errors"_s].toArray().first().toString();
    QVERIFY2(error.startsWith(u"Cannot write %1: "_s.arg(nowhere)), qPrintable(error));
    QCOMPARE(out[3][u"slots"_s], out[2][u"slots"_s]);
    // Opening the missing file gives one error and keeps the cleared slots.
    QCOMPARE(out[5][u"errors"_s].toArray().size(), 1);
    QCOMPARE(out[5][u"slots"_s], out[4][u"slots"_s]);
    // Opening the saved file brings back the slots it held when saved.
    QCOMPARE(out[6][u"errors"_s].toArray(), QJsonArray());
    QCOMPARE(out[6][u"slots"_s], out[2][u"slots"_s]);
}

void TestFittingEval::startUpErrors()
{
    CatalogueFixture fx;
    fx.addBasics();
    // With the database and the doll picture both gone, start-up reports the catalogue message
    // three times and then the missing picture, each ending in a full stop.
    QVERIFY(QFile::remove(fx.path(u"BASE.dat"_s)));
    QVERIFY(QFile::remove(fx.path(u"images/kukla1.bmp"_s)));
    const QList<QJsonObject> out = runEval(fx.dir(), {uR"({"action":"faction","index":1})"_s});
    QCOMPARE(out.size(), 2);
    const QString notOpened = u"Cannot open catalogue %1: No such file or directory."_s.arg(fx.path(u"BASE.dat"_s));
    QCOMPARE(out[0][u"errors"_s].toArray(),
             QJsonArray({notOpened, notOpened, notOpened, u"Cannot open file images/kukla1.bmp."_s}));
    QVERIFY(out[0][u"doll"_s].isNull());
    // An action that reads the closed items table reports that as an error, and Label3 stays "0".
    QCOMPARE(out[1][u"errors"_s].toArray(),
             QJsonArray({u"ADOTable1: Cannot perform this operation on a closed dataset."_s}));
    QCOMPARE(out[1][u"labels"_s][u"Label3"_s].toString(), u"0"_s);
}

void TestFittingEval::optimize()
{
    CatalogueFixture fx;
    addElementRings(fx);
    const QList<QJsonObject> out = runEval(
        fx.dir(),
        {
            uR"({"action":"optimize","weights":{"Сила магии":1},"limits":{"gold":500}})"_s,
            uR"({"action":"optimize","limits":{"gold":-1}})"_s,
            uR"({"action":"optimize","weights":{"нападение":1,"Сила магии":1},"distinctRings":true,"apply":true})"_s,
            uR"({"action":"optimize","weights":{"Сила магии":1},"limits":{"gold":500},"timeLimit":60})"_s,
        });
    // Four actions plus the start state give five lines.
    QCOMPARE(out.size(), 5);
    // The same ring twice completes the set within the purse; nothing is worn.
    const QJsonObject optimum = out[1][u"optimum"_s].toObject();
    QCOMPARE(optimum[u"slots"_s].toArray()[0].toString(), u"Кольцо льда"_s);
    QCOMPARE(optimum[u"slots"_s].toArray()[1].toString(), u"Кольцо льда"_s);
    QVERIFY(optimum[u"slots"_s].toArray()[2].isNull());
    QCOMPARE(optimum[u"score"_s].toDouble(), 2.0);
    // Two ice rings at 200 each cost 400, within the limit of 500, and Label27 shows 400.
    QCOMPARE(optimum[u"labels"_s][u"Label27"_s].toString(), u"400"_s);
    QCOMPARE(optimum[u"set"_s].toString(), u"Собран комплект\nСтихии"_s);
    // Without "apply" the state itself is untouched: slot 0 stays empty.
    QVERIFY(out[1][u"slots"_s][0].isNull());
    // A negative gold limit leaves no outfit, so the optimum is null.
    QVERIFY(out[2][u"optimum"_s].isNull());
    // Two different rings, worn.
    QCOMPARE(out[3][u"optimum"_s][u"score"_s].toDouble(), 3.0);
    // With "apply" the worn outfit's labels equal the optimum's.
    QCOMPARE(out[3][u"labels"_s][u"Label30"_s].toString(), u"1"_s);
    QCOMPARE(out[3][u"labels"_s][u"Label4"_s].toString(), u"2"_s);
    QCOMPARE(out[3][u"labels"_s], out[3][u"optimum"_s][u"labels"_s]);
    QCOMPARE(out[3][u"errors"_s].toArray().size(), 0);
    // A search that finishes within its time says its optimum is proven.
    for (int line = 1; line <= 4; ++line)
        QCOMPARE(out[line][u"proven"_s], QJsonValue(true));
    // The same search with a 60-second limit finds the same optimum.
    QCOMPARE(out[4][u"optimum"_s], out[1][u"optimum"_s]);
}

// Owned rings, bounds, the best few outfits and the budget curve, each as a line.
void TestFittingEval::planning()
{
    CatalogueFixture fx;
    addElementRings(fx);
    const QString weights = uR"("weights":{"Нападение":1,"Сила магии":1})"_s;
    const QList<QJsonObject> out = runEval(
        fx.dir(),
        {
            uR"({"action":"optimize",%1,"owned":["Кольцо огня"],"limits":{"gold":200}})"_s.arg(weights),
            uR"({"action":"optimize","weights":{"Сила магии":1},"owned":["Кольцо льда","Кольцо льда"],"onlyOwned":true})"_s,
            uR"({"action":"optimize","weights":{"Нападение":1},"min":{"Сила магии":2},"max":{"level":4}})"_s,
            uR"({"action":"optimize",%1,"top":3,"apply":1})"_s.arg(weights),
            uR"({"action":"frontier",%1,"apply":1})"_s.arg(weights),
            uR"({"action":"frontier",%1,"resource":"золото","owned":["Кольцо огня"]})"_s.arg(weights),
            uR"({"action":"frontier",%1,"max":{"Сила магии":1}})"_s.arg(weights),
        });
    QCOMPARE(out.size(), 8);
    // The names in the first two slots of an outfit, the only slots these rings fill here.
    const auto slots = [](const QJsonValue &outfit) {
        QStringList names;
        for (const QJsonValue name : outfit[u"slots"_s].toArray())
            names << name.toString();
        return names.mid(0, 2);
    };
    // Each frontier point as its cost and score.
    const auto points = [](const QJsonObject &line) {
        QList<QPair<int, double>> steps;
        for (const QJsonValue point : line[u"frontier"_s].toArray())
            steps.append({point[u"cost"_s].toInt(), point[u"score"_s].toDouble()});
        return steps;
    };
    using Steps = QList<QPair<int, double>>;
    // The owned fire ring is free, so the gold buys the ice ring beside it.
    QCOMPARE(out[1][u"optimum"_s][u"score"_s].toDouble(), 3.0);
    QCOMPARE(QSet<QString>(QSet<QString>{slots(out[1][u"optimum"_s])[0], slots(out[1][u"optimum"_s])[1]}),
             QSet<QString>({u"Кольцо огня"_s, u"Кольцо льда"_s}));
    // Two owned ice rings, and nothing else.
    QCOMPARE(slots(out[2][u"optimum"_s]), QStringList({u"Кольцо льда"_s, u"Кольцо льда"_s}));
    // Spell power 2 only with the set, level 4 at most: two ice rings.
    QCOMPARE(slots(out[3][u"optimum"_s]), QStringList({u"Кольцо льда"_s, u"Кольцо льда"_s}));
    // The three best distinct outfits; the second is worn.
    const QJsonArray optima = out[4][u"optima"_s].toArray();
    // With "top" the line carries "optima" instead of "optimum", best first; "apply": 1 wears the
    // second, index 1.
    QVERIFY(!out[4].contains(u"optimum"_s));
    QCOMPARE(optima.size(), 3);
    QCOMPARE(optima[0][u"score"_s].toDouble(), 4.0);
    QCOMPARE(optima[1][u"score"_s].toDouble(), 3.0);
    QCOMPARE(optima[2][u"score"_s].toDouble(), 2.0);
    QCOMPARE(out[4][u"slots"_s][0].toString().isEmpty(), false);
    QCOMPARE(out[4][u"labels"_s], optima[1][u"labels"_s]);
    // The budget curve in gold; its second point is worn.
    QCOMPARE(points(out[5]), Steps({{0, 0.0}, {350, 1.0}, {400, 2.0}, {550, 3.0}, {700, 4.0}}));
    // "apply": 1 wears the point at 350: one fire ring, 350 in Label27.
    QCOMPARE(out[5][u"labels"_s][u"Label30"_s].toString(), u"1"_s);
    QCOMPARE(out[5][u"labels"_s][u"Label27"_s].toString(), u"350"_s);
    // A frontier point lists all 9 slots, empty ones included.
    QCOMPARE(out[5][u"frontier"_s][1][u"slots"_s].toArray().size(), 9);
    // With the fire ring owned, and with a maximum the set would pass.
    QCOMPARE(points(out[6]), Steps({{0, 1.0}, {200, 3.0}, {350, 4.0}}));
    // The spell power bound of 1 cuts the curve after its first bought point.
    QCOMPARE(points(out[7]), Steps({{0, 0.0}, {350, 1.0}}));
    QCOMPARE(out[6][u"labels"_s], out[5][u"labels"_s]); // unchanged without "apply"
}

QTEST_GUILESS_MAIN(TestFittingEval)
#include "test_fitting_eval.moc"
