// SPDX-License-Identifier: MIT
#include "CatalogueFixture.h"
#include "protocol/EvalProtocol.h"
#include "evaluation/OutfitSession.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Basics plus two rings that make up the set "Стихии", a helmet of another kind, and a ring whose
// picture is never written. Any recalculation that wears that ring fails with "Cannot open file".
void addCatalogue(CatalogueFixture &fx)
{
    fx.addBasics();
    fx.addItem({.name = u"Кольцо огня"_s, .price = {350, 0, 2}, .params = {1}, .durability = 50, .set = 1, .level = 5});
    fx.addItem({.name = u"Кольцо льда"_s, .price = {200, 1}, .params = {0, 2}, .durability = 20, .set = 1, .level = 3});
    fx.addItem({.name = u"Шлем"_s, .kind = u"Головной убор"_s, .price = {80}, .params = {0, 3}, .durability = 2});
    fx.addItem({.name = u"Кольцо без картинки"_s, .durability = 5, .picture = false});
    // The set has number 1, which both rings carry in their .set field, and two pieces, filled in
    // below.
    CatalogueFixture::Set set{.name = u"Стихии"_s, .number = 1, .count = 2, .bonus = {0, 0, 2}};
    set.pieces[0] = u"Кольцо огня"_s;
    set.pieces[1] = u"Кольцо льда"_s;
    fx.addSet(set);
}

// A session on the fixture after one recalculation, so that every later
// state line shows computed results.
struct Session {
    // Messages from startUp are only printed as warnings. chooseFaction(0) runs the first
    // recalculation, after which every summary starts as "0 0 1 0 0".
    explicit Session(CatalogueFixture &fx) : session(fx.dir())
    {
        session.startUp([](const QString &message) { qWarning() << message; });
        session.chooseFaction(0);
    }
    // Sends one protocol line and parses the reply. A reply that is not a JSON object becomes an
    // empty object.
    QJsonObject send(const QString &line)
    {
        return QJsonDocument::fromJson(evalprotocol::handleLine(session, line.toUtf8())).object();
    }
    QByteArray stateLine() const { return evalprotocol::stateLine(session, {}); }

    OutfitSession session;
};

// The outfit of a state line in a few words: faction, spinners, worn items.
QString summary(const QJsonObject &line)
{
    // A reply with an "error" key becomes "error: <text>". Otherwise it gives the faction, Edit1
    // to Edit4, the picture names of the worn slots and each error prefixed with "!". For example,
    // faction 3 with nothing worn is "3 0 0 0 0".
    if (line.contains(u"error"_s))
        return u"error: "_s + line[u"error"_s].toString();
    // toVariant() turns the JSON number 3 into "3", not "3.0".
    QStringList words{line[u"faction"_s].toVariant().toString()};
    for (int i = 1; i <= 4; ++i)
        words << line[u"base"_s][u"Edit%1"_s.arg(i)].toString();
    // Slots whose picture ends in NONE.bmp are empty and are skipped. completeBaseName drops the
    // folder and ".bmp", so ".../Кольцо огня.bmp" gives "Кольцо огня".
    for (const QJsonValue slot : line[u"slots"_s].toArray())
        if (!slot.toString().endsWith(u"NONE.bmp"_s))
            words << QFileInfo(slot.toString()).completeBaseName();
    for (const QJsonValue error : line[u"errors"_s].toArray())
        words << u"!"_s + error.toString();
    return words.join(u' ');
}

QString codeOf(const Outfit &outfit)
{
    return outfitcode::encode(outfit);
}

// The code of an outfit wearing only the helmet.
QString helmetCode(int faction, const std::array<int, vocab::kSpinnerCount> &spinners)
{
    // Every slot is emptied and only slot 3 gets the helmet, so the code is valid for any faction
    // and spinner values that lie in range.
    SlotItems slots;
    slots.fill(vocab::kEmptySlot);
    slots[3] = u"Шлем"_s;
    return codeOf({faction, spinners, slots});
}

// Sends each action and compares the state line with what was expected after it.
void playActions(CatalogueFixture &fx)
{
    // Reads the columns of the calling data-driven test. states needs one entry per action, since
    // it is indexed by the action's position.
    QFETCH(QStringList, actions);
    QFETCH(QStringList, states); // summary() after each action
    Session s(fx);
    for (qsizetype i = 0; i < actions.size(); ++i)
        QCOMPARE(summary(s.send(actions[i])), states[i]);
}

} // namespace

class TestPlanning : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void undoRedo_data();
    void undoRedo();
    void stepsOfFailedActions_data();
    void stepsOfFailedActions();
    void undoReturnsEveryStateLine();
    void codeRoundTrip();
    void badCodes_data();
    void badCodes();
    void codesWrittenOtherwise_data();
    void codesWrittenOtherwise();
    void files_data();
    void files();
    void comparison();
    void itemsToBuy_data();
    void itemsToBuy();
    void reopenAnotherFolder();
};

void TestPlanning::undoRedo_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("states"); // summary() after each action
    // Faction 3 shows spinners 0 0 0 0. Undo brings back the starting "0 0 1 0 0", redo brings
    // faction 3 back, and a second redo finds nothing to redo.
    QTest::addRow("faction, undo, redo") << QStringList{uR"({"action":"faction","index":3})"_s,
                                                        uR"({"action":"undo"})"_s, uR"({"action":"redo"})"_s,
                                                        uR"({"action":"redo"})"_s}
                                         << QStringList{u"3 0 0 0 0"_s, u"0 0 1 0 0"_s, u"3 0 0 0 0"_s,
                                                        u"error: There is nothing to redo"_s};
    // Each action here leaves the outfit as it was: a spin down from 0, a cancelled choice, a set
    // refused, the faction already chosen. None of them becomes a step, so the undo that follows
    // has nothing to undo.
    QTest::addRow("nothing changed is no step")
        << QStringList{uR"({"action":"spin","spinner":1,"step":"down"})"_s,
                       uR"({"action":"choose","slot":0,"button":"cancel"})"_s, uR"({"action":"set","button":"no"})"_s,
                       uR"({"action":"faction","index":0})"_s, uR"({"action":"undo"})"_s}
        << QStringList{u"0 0 1 0 0"_s, u"0 0 1 0 0"_s, u"0 0 1 0 0"_s, u"0 0 1 0 0"_s,
                       u"error: There is nothing to undo"_s};
    // A spin made after an undo drops the undone choice from the redo list. Undo then goes back to
    // the state before the spin.
    QTest::addRow("a new step clears the redo list")
        << QStringList{uR"({"action":"choose","slot":0,"item":"Кольцо огня"})"_s, uR"({"action":"undo"})"_s,
                       uR"({"action":"spin","spinner":2,"step":"up"})"_s, uR"({"action":"redo"})"_s,
                       uR"({"action":"undo"})"_s}
        << QStringList{u"0 0 1 0 0 Кольцо огня"_s, u"0 0 1 0 0"_s, u"0 0 2 0 0"_s, u"error: There is nothing to redo"_s,
                       u"0 0 1 0 0"_s};
    // Spin, set, clear and reset are four steps. The four undos walk back through them in reverse
    // order, each one giving the state line that came before its step.
    QTest::addRow("set, clear and reset undone in turn")
        << QStringList{uR"({"action":"spin","spinner":3,"step":"up"})"_s,
                       uR"({"action":"set","name":"Стихии"})"_s,
                       uR"({"action":"clear","slot":1})"_s,
                       uR"({"action":"reset"})"_s,
                       uR"({"action":"undo"})"_s,
                       uR"({"action":"undo"})"_s,
                       uR"({"action":"undo"})"_s,
                       uR"({"action":"undo"})"_s}
        << QStringList{u"0 0 1 1 0"_s,
                       u"0 0 1 1 0 Кольцо огня Кольцо льда"_s,
                       u"0 0 1 1 0 Кольцо огня"_s,
                       u"0 0 1 0 0"_s,
                       u"0 0 1 1 0 Кольцо огня"_s,
                       u"0 0 1 1 0 Кольцо огня Кольцо льда"_s,
                       u"0 0 1 1 0"_s,
                       u"0 0 1 0 0"_s};
    // A choice whose recalculation fails is still a step. Redo repeats the same error, with its
    // trailing full stop.
    QTest::addRow("a step whose recalculation failed")
        << QStringList{uR"({"action":"choose","slot":1,"item":"Кольцо без картинки"})"_s, uR"({"action":"undo"})"_s,
                       uR"({"action":"redo"})"_s}
        << QStringList{u"0 0 1 0 0 !Cannot open file images/Кольцо без картинки.bmp."_s, u"0 0 1 0 0"_s,
                       u"0 0 1 0 0 !Cannot open file images/Кольцо без картинки.bmp."_s};
    // Faction 4, spinners 7 0 0 3 and the helmet come in as a single step, so one undo returns to
    // the start.
    const QString code = helmetCode(4, {7, 0, 0, 3});
    QTest::addRow("a loaded code is one step")
        << QStringList{uR"({"action":"load","code":"%1"})"_s.arg(code), uR"({"action":"undo"})"_s}
        << QStringList{u"4 7 0 0 3 Шлем"_s, u"0 0 1 0 0"_s};
}

void TestPlanning::undoRedo()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    playActions(fx);
}

void TestPlanning::stepsOfFailedActions_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("states"); // summary() after each action
    const QString missingDoll = u"!Cannot open file images/kukla6.bmp."_s;
    // The doll picture was removed in stepsOfFailedActions. Faction 5 is still taken and stays one
    // step, and redo shows the same error again.
    QTest::addRow("a faction whose doll is missing")
        << QStringList{uR"({"action":"faction","index":5})"_s, uR"({"action":"undo"})"_s, uR"({"action":"redo"})"_s}
        << QStringList{u"5 0 1 0 0 "_s + missingDoll, u"0 0 1 0 0"_s, u"5 0 1 0 0 "_s + missingDoll};
    // A loaded outfit is put on whole even though its doll cannot be read: faction, spinners and
    // helmet all show beside the error.
    const QString code = helmetCode(5, {2, 0, 0, 0});
    QTest::addRow("a loaded code whose doll is missing")
        << QStringList{uR"({"action":"load","code":"%1"})"_s.arg(code), uR"({"action":"undo"})"_s}
        << QStringList{u"5 2 0 0 0 Шлем "_s + missingDoll, u"0 0 1 0 0"_s};
    // The set fails while being read, yet it is a step: after the next spin the fire ring it put
    // on shows. One undo removes the spin and a second removes the set.
    QTest::addRow("a set with a piece that cannot be read")
        << QStringList{uR"({"action":"set","name":"Обрывок"})"_s, uR"({"action":"spin","spinner":1,"step":"up"})"_s,
                       uR"({"action":"undo"})"_s, uR"({"action":"undo"})"_s}
        << QStringList{u"0 0 1 0 0 !Could not convert variant of type (Null) into type (String)"_s,
                       u"0 1 1 0 0 Кольцо огня"_s, u"0 0 1 0 0 Кольцо огня"_s, u"0 0 1 0 0"_s};
}

// An action that changes the outfit and then fails is one step all the same,
// and what it changed is consistent: an outfit is put on whole even when
// its faction's doll cannot be read; a set leaves no slot named "0".
void TestPlanning::stepsOfFailedActions()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    // Removes the picture named in missingDoll, so recalculating with that faction fails.
    QVERIFY(QFile::remove(fx.path(u"images/kukla6.bmp"_s)));
    CatalogueFixture::Set torn{.name = u"Обрывок"_s};
    torn.pieces[0] = u"Кольцо огня"_s;
    fx.addSet(torn);
    // Sets the "Оружие" column of this set's row to NULL, so reading the set fails on a null where
    // a string was expected.
    fx.exec(uR"(UPDATE TABLE2 SET "Оружие" = NULL WHERE "Название" = 'Обрывок')"_s);
    playActions(fx);
}

// Undo after any action returns exactly the state line before it, redo the
// one after it; after many steps, undoing all of them returns to the start.
void TestPlanning::undoReturnsEveryStateLine()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Session s(fx);
    const QByteArray start = s.stateLine();
    // A fixed seed gives the same sequence of actions on every run, so a failure can be
    // reproduced.
    QRandomGenerator random(11);
    const QStringList items{u"Кольцо огня"_s, u"Кольцо льда"_s};
    auto randomAction = [&]() -> QString {
        // bounded(6) gives 0 to 5; case 5 falls to default, the set. Factions are drawn from 0 to
        // 6, spinners from 1 to 4 and slots from 0 to 1.
        switch (random.bounded(6)) {
        case 0:
            return uR"({"action":"faction","index":%1})"_s.arg(random.bounded(7));
        case 1:
            return uR"({"action":"spin","spinner":%1,"step":"%2"})"_s.arg(random.bounded(1, 5))
                .arg(random.bounded(2) ? u"up"_s : u"down"_s);
        case 2:
            return uR"({"action":"reset"})"_s;
        case 3:
            return uR"({"action":"clear","slot":%1})"_s.arg(random.bounded(2));
        case 4:
            return uR"({"action":"choose","slot":%1,"item":"%2"})"_s.arg(random.bounded(2))
                .arg(items[random.bounded(2)]);
        default:
            return uR"({"action":"set","name":"Стихии"})"_s;
        }
    };
    int steps = 0;
    for (int i = 0; steps < 1000 && i < 5000; ++i) {
        const QByteArray before = s.stateLine();
        const int index = s.session.history().index();
        const QString action = randomAction();
        s.send(action);
        const QByteArray after = s.stateLine();
        // An unchanged history index means the action made no step, and its state line must then
        // be byte for byte the one before it.
        if (s.session.history().index() == index) {
            QCOMPARE(after, before);
            continue;
        }
        ++steps;
        // Undo and redo are called on the session directly and compared byte for byte with the
        // lines before and after; the action's text is printed on a mismatch.
        s.session.undo();
        QVERIFY2(s.stateLine() == before, qPrintable(action));
        s.session.redo();
        QVERIFY2(s.stateLine() == after, qPrintable(action));
    }
    QVERIFY(steps >= 1000);
    // Undoing every step must lead back exactly to the line taken after the first recalculation.
    while (s.session.history().canUndo())
        s.session.undo();
    QCOMPARE(s.stateLine(), start);
}

void TestPlanning::codeRoundTrip()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    Session a(fx);
    a.send(uR"({"action":"faction","index":5})"_s);
    a.send(uR"({"action":"spin","spinner":2,"step":"up"})"_s);
    a.send(uR"({"action":"set","name":"Стихии"})"_s);
    a.send(uR"({"action":"choose","slot":3,"item":"Шлем"})"_s);
    // The code is read from the reply's "code" field; the regular expression allows only letters,
    // digits, '.', '_' and '-'.
    const QString code = a.send(uR"({"action":"code"})"_s)[u"code"_s].toString();
    QVERIFY(QRegularExpression(u"^[A-Za-z0-9._-]+$"_s).match(code).hasMatch());

    Session b(fx);
    // A second session on the same catalogue loads the code with no errors. It then has an equal
    // outfit and the same state line, computed results included.
    const QJsonObject loaded = b.send(uR"({"action":"load","code":"%1"})"_s.arg(code));
    QCOMPARE(loaded[u"errors"_s].toArray(), QJsonArray());
    QCOMPARE(b.session.outfit(), a.session.outfit());
    QCOMPARE(b.stateLine(), a.stateLine());
}

void TestPlanning::badCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("error");
    const QString problems = u"Образ нельзя надеть: "_s;
    // The code of a default outfit. The rows below damage it: five characters cut off, the first
    // character changed to "2", a '$' put in.
    const QString good = codeOf({});
    QTest::addRow("not a code") << u"привет"_s << problems + u"код образа повреждён."_s;
    QTest::addRow("cut short") << good.left(good.size() - 5) << problems + u"код образа повреждён."_s;
    QTest::addRow("unknown version") << u"2"_s + good.mid(1) << problems + u"неизвестная версия образа 2."_s;
    QTest::addRow("not base64") << u"1.abc$"_s << problems + u"код образа повреждён."_s;
    // Shapes refused as damaged: no version, a long version, an empty payload, two dots, a prefix
    // before the version.
    for (const QString &shape : {u".abc"_s, u"1234567.abc"_s, u"1."_s, u"1.ab.cd"_s, u"x1.abc"_s})
        QTest::addRow("shape %s", qPrintable(shape)) << shape << problems + u"код образа повреждён."_s;
    // Every problem is reported in one message, joined with "; ". The faction comes first, then
    // the spinners out of range, numbered from 1 (101 is parameter 2, -1 is parameter 4), then the
    // names by slot.
    Outfit bad;
    bad.slots.fill(u"NONE"_s);
    bad.spinners = {0, 101, 0, -1};
    bad.slots[4] = u"Меч-кладенец"_s;
    bad.slots[6] = u"Кольцо"_s; // only the beginning of a name
    bad.faction = 9;
    QTest::addRow("every problem named") << codeOf(bad)
                                         << problems
            + u"фракция должна быть целым числом от 0 до 6; начальный параметр 2 должен быть целым числом от 0 до 100; "
              "начальный параметр 4 должен быть целым числом от 0 до 100; в каталоге нет вещи \"Меч-кладенец\"; "
              "в каталоге нет вещи \"Кольцо\""_s;
    bad = {};
    bad.slots.fill(u"NONE"_s);
    bad.slots[4] = u"Меч-кладенец"_s;
    bad.slots[6] = u"Кольцо"_s;
    QTest::addRow("names the catalogue lacks")
        << codeOf(bad) << problems + u"в каталоге нет вещи \"Меч-кладенец\"; в каталоге нет вещи \"Кольцо\""_s;
    bad = {};
    // Slot 4 holds an unknown name, which is reported as missing, not as the wrong kind. Slot 3 is
    // not named, since the helmet fits there.
    bad.slots.fill(u"Шлем"_s); // a helmet fits only slot 3
    bad.slots[4] = u"Меч-кладенец"_s;
    QTest::addRow("items in slots of another kind") << codeOf(bad)
                                                    << problems
            + u"\"Шлем\" не подходит для слота 0 (Кольцо); \"Шлем\" не подходит для слота 1 (Кольцо); \"Шлем\" не "
              "подходит для слота 2 (Оружие); в каталоге нет вещи \"Меч-кладенец\"; \"Шлем\" не подходит для слота 5 "
              "(Обувь); \"Шлем\" не подходит для слота 6 (Предмет на шею); \"Шлем\" не подходит для слота 7 (Плащ); "
              "\"Шлем\" не подходит для слота 8 (Щит)"_s;
}

void TestPlanning::badCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, error);
    CatalogueFixture fx;
    addCatalogue(fx);
    Session s(fx);
    s.send(uR"({"action":"choose","slot":0,"item":"Кольцо огня"})"_s);
    const QByteArray before = s.stateLine();
    // The code goes in as a JSON string. Serialising a one-element array and cutting off the
    // brackets gives the code quoted and escaped.
    const QJsonObject line = s.send(uR"({"action":"load","code":%1})"_s.arg(
        QString::fromUtf8(QJsonDocument(QJsonArray{code}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    // A refused load leaves the state line as it was and adds no step; the history count stays at
    // what the one choice gave.
    QCOMPARE(line[u"errors"_s].toArray(), QJsonArray{error});
    QCOMPARE(s.stateLine(), before);
    QCOMPARE(s.session.history().count(), 1);
}

// A code holds JSON, which the program writes in one compact form; any other
// spelling of the same outfit reads the same, and any fault is a problem.
void TestPlanning::codesWrittenOtherwise_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<Outfit>>("expected"); // nullopt: a problem
    Outfit outfit;
    outfit.faction = 6;
    outfit.spinners = {100, 0, 7, 42};
    outfit.slots[0] = u"Кольцо огня"_s;
    outfit.slots[8] = u"Щит"_s;
    // Drops the "1." prefix and decodes the base64url payload, giving the compact JSON the program
    // writes itself.
    const QByteArray compact = QByteArray::fromBase64(outfitcode::encode(outfit).mid(2).toLatin1(),
                                                      QByteArray::Base64UrlEncoding);
    // Empty slots are written as null, eight commas for nine slots.
    const QByteArray slots = R"(["Кольцо огня",null,null,null,null,null,null,null,"Щит"])";
    QTest::addRow("compact") << compact << std::optional(outfit);
    QTest::addRow("spaced, keys reordered")
        << QByteArray(R"( { "spinners" : [100, 0, 7, 42], "slots" : )" + slots + R"(, "faction" : 6 } )")
        << std::optional(outfit);
    // 6.0 and 7.0 are read as the integers 6 and 7.
    QTest::addRow("numbers with a fraction")
        << QByteArray(R"({"faction":6.0,"slots":)" + slots + R"(,"spinners":[100,0,7.0,42]})") << std::optional(outfit);
    QTest::addRow("a name spelled with escapes")
        << QByteArray(R"({"faction":6,"slots":["\u041aольцо огня",null,null,null,null,null,null,null,"Щит"],)"
                      R"("spinners":[100,0,7,42]})")
        << std::optional(outfit);
    Outfit quoted = outfit;
    quoted.slots[1] = u"Кольцо \"Луна\" \\ 2"_s;
    // Round-trips a name containing a quote and a backslash, which the writer has to escape.
    QTest::addRow("a name with a quote and a backslash")
        << QByteArray::fromBase64(outfitcode::encode(quoted).mid(2).toLatin1(), QByteArray::Base64UrlEncoding)
        << std::optional(quoted);
    const auto broken = [&](const char *name, const QByteArray &json) {
        QTest::addRow("%s", name) << json << std::optional<Outfit>();
    };
    // Each broken form is a text replacement on a copy of the compact JSON; replace changes its
    // object in place.
    broken("a leading zero", QByteArray(compact).replace(R"("faction":6)", R"("faction":06)"));
    broken("a spinner above its maximum", QByteArray(compact).replace("[100,", "[101,"));
    broken("a faction past the last", QByteArray(compact).replace(R"("faction":6)", R"("faction":7)"));
    broken("three spinners", QByteArray(compact).replace("[100,", "["));
    // replace removes every match. All seven "null," go, leaving ["Кольцо огня","Щит"], that is
    // two slots.
    broken("two slots", QByteArray(compact).replace("null,", ""));
    broken("an empty name", QByteArray(compact).replace("null,", R"("",)"));
    // Puts bytes that are not valid UTF-8 in place of "огня".
    broken("a name that is no UTF-8", QByteArray(compact).replace("огня", "\xd0\xd0"));
    broken("text after the outfit", compact + "1");
}

void TestPlanning::codesWrittenOtherwise()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<Outfit>, expected);
    QStringList problems;
    // Builds a code as "1." followed by the JSON in base64url without trailing '=' padding.
    const QString code = u"1."_s
        + QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const Outfit read = outfitcode::decode(code, problems);
    if (expected) {
        QCOMPARE(problems, QStringList());
        QCOMPARE(read, *expected);
    } else {
        QVERIFY(!problems.isEmpty());
    }
}

void TestPlanning::files_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addRow("whole") << QString();
    QTest::addRow("truncated") << u"truncate"_s;
    QTest::addRow("read-only folder") << u"read-only"_s;
    QTest::addRow("folder is a file") << u"file as folder"_s;
    QTest::addRow("disk full") << u"disk full"_s;
    QTest::addRow("FIFO") << u"fifo"_s;
}

void TestPlanning::files()
{
    QFETCH(QString, damage);
    CatalogueFixture fx;
    addCatalogue(fx);
    Session a(fx);
    a.send(uR"({"action":"faction","index":2})"_s);
    a.send(uR"({"action":"choose","slot":1,"item":"Кольцо льда"})"_s);
    QTemporaryDir folder;
    QString path = folder.filePath(u"мой образ.outfit"_s);
    if (damage == u"read-only"_s) {
        // Leaves the owner only read and execute rights. If the folder is still writable, as it
        // can be for a privileged user, the row is skipped.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(folder.path()).isWritable())
            QSKIP("the folder stays writable with these rights");
    } else if (damage == u"file as folder"_s) {
        // A plain file named "file" stands where the path needs a folder.
        writeFile(folder.filePath(u"file"_s), "x");
        path = folder.filePath(u"file/образ.outfit"_s);
    }
    const QString saveError = errorOf([&] { a.session.saveOutfitFile(path); });
    if (damage == u"read-only"_s || damage == u"file as folder"_s) {
        // The rights are restored so the temporary folder can be removed. The listing shows the
        // failed save left no file behind: nothing in the read-only folder, only "file" in the
        // other.
        QVERIFY(saveError.startsWith(u"Cannot write "_s + path));
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 damage == u"read-only"_s ? QStringList() : QStringList{u"file"_s});
        return;
    }
    QCOMPARE(saveError, QString());
    // The saved file is JSON whose "code" equals the session's outfitCode().
    const QJsonObject saved = QJsonDocument::fromJson(readFile(path)).object();
    QCOMPARE(saved[u"code"_s].toString(), a.session.outfitCode());
    if (damage == u"disk full"_s) {
        // Writes past a few bytes fail as on a full disk: the old file stays whole.
        const QByteArray old = readFile(path);
        a.send(uR"({"action":"choose","slot":0,"item":"Кольцо огня"})"_s);
        QString error;
        // Inside withFileSizeLimit(16), a write past 16 bytes fails with EFBIG. The old file must
        // keep its content, and the listing, hidden files included, must show no other file left
        // behind.
        withFileSizeLimit(16, [&] { error = errorOf([&] { a.session.saveOutfitFile(path); }); });
        QCOMPARE(error, u"Cannot write %1: %2"_s.arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
        QCOMPARE(readFile(path), old);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
        return;
    }
    // The name of faction 2 as the fixture defines it.
    QCOMPARE(saved[u"factionName"_s].toString(), u"Маг"_s);

    Session b(fx);
    const QByteArray before = b.stateLine();
    // A FIFO takes the file's place. Opening it must return at once with "not a regular file",
    // leaving the session unchanged.
    if (damage == u"fifo"_s) { // opened without waiting for a writer that never comes
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QCOMPARE(errorOf([&] { b.session.openOutfitFile(path); }),
                 u"Образ нельзя надеть: не удаётся открыть %1: it is not a regular file"_s.arg(path));
        QCOMPARE(b.stateLine(), before);
        return;
    }
    if (damage == u"truncate"_s) {
        const QByteArray bytes = readFile(path);
        // Keeps only the first half of the bytes, so the JSON is cut off and refused without
        // changing the session.
        writeFile(path, bytes.left(bytes.size() / 2));
        QCOMPARE(errorOf([&] { b.session.openOutfitFile(path); }),
                 u"Образ нельзя надеть: %1 не файл образа или повреждён"_s.arg(path));
        QCOMPARE(b.stateLine(), before);
        return;
    }
    b.session.openOutfitFile(path);
    QCOMPARE(b.session.outfit(), a.session.outfit());
    // An opened file becomes one step, and its undo text is the file's name.
    QCOMPARE(b.session.history().undoText(), u"мой образ.outfit"_s);
}

void TestPlanning::comparison()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    // Durability 0 makes its evaluation fail with a division by zero, as the failed comparison
    // below shows.
    fx.addItem({.name = u"Кольцо трещины"_s, .price = {5}, .durability = 0});
    Session s(fx);
    s.send(uR"({"action":"choose","slot":0,"item":"Кольцо огня"})"_s);
    s.send(uR"({"action":"choose","slot":3,"item":"Шлем"})"_s);
    // There is no comparison until pin. The outfit pinned then, fire ring and helmet, becomes A.
    QVERIFY(!s.send(uR"({"action":"code"})"_s).contains(u"compare"_s));
    QVERIFY(s.send(uR"({"action":"pin"})"_s).contains(u"compare"_s));
    s.send(uR"({"action":"clear","slot":3})"_s);
    s.send(uR"({"action":"choose","slot":1,"item":"Кольцо огня"})"_s);
    // A: fire ring and helmet; B: two fire rings, one of them to buy.
    const QJsonObject compare = s.send(uR"({"action":"choose","slot":2,"button":"cancel"})"_s)[u"compare"_s].toObject();
    QCOMPARE(compare[u"A"_s][u"Label3"_s].toString(), u"4"_s);
    QCOMPARE(compare[u"B"_s][u"Label3"_s].toString(), u"1"_s);
    QCOMPARE(compare[u"B"_s][u"Label30"_s].toString(), u"2"_s);
    const QJsonObject difference = compare[u"difference"_s].toObject();
    // The difference is B minus A: Label3 is 1 − 4 = −3, and Label30 is 2 minus A's 1 = 1.
    QCOMPARE(difference[u"Label3"_s].toInt(), -3);
    QCOMPARE(difference[u"Label30"_s].toInt(), 1);
    QCOMPARE(difference[u"Label27"_s].toInt(), 270);
    QCOMPARE(difference[u"Label21"_s].toInt(), 6 - 27);
    QCOMPARE(difference[u"Label12"_s].toInt(), 0);
    const QJsonObject cost = compare[u"cost"_s].toObject();
    // The cost is the price of the second fire ring, {350, 0, 2}, which only B wears.
    QCOMPARE(cost[u"Золото"_s].toInt(), 350);
    QCOMPARE(cost[u"Руда"_s].toInt(), 2);
    QCOMPARE(cost[u"Древесина"_s].toInt(), 0);
    // Two owned fire rings: nothing to buy. A bad list changes nothing.
    const QJsonObject owned
        = s.send(uR"({"action":"code","owned":["Кольцо огня","Кольцо огня"]})"_s)[u"compare"_s].toObject();
    QCOMPARE(owned[u"cost"_s][u"Золото"_s].toInt(), 0);
    QCOMPARE(owned[u"cost"_s][u"Руда"_s].toInt(), 0);
    // An "owned" that is not an array is refused as an error, and the outfit stays as it was.
    QCOMPARE(s.send(uR"({"action":"clear","slot":1,"owned":"Кольцо огня"})"_s)[u"error"_s].toString(),
             u"\"owned\" must be an array"_s);
    QCOMPARE(s.session.outfit().slots[1], u"Кольцо огня"_s);

    // B whose evaluation fails: its partial totals are neither shown nor compared.
    const QJsonObject failed
        = s.send(uR"({"action":"choose","slot":1,"item":"Кольцо трещины"})"_s)[u"compare"_s].toObject();
    // B's evaluation fails: errorB is set and B's values are empty. The differences are null while
    // A's values still show.
    QCOMPARE(failed[u"errorB"_s].toString(), u"Floating point division by zero."_s);
    QVERIFY(!failed.contains(u"errorA"_s));
    QCOMPARE(failed[u"A"_s][u"Label3"_s].toString(), u"4"_s);
    QCOMPARE(failed[u"B"_s][u"Label3"_s].toString(), QString());
    QVERIFY(failed[u"difference"_s][u"Label27"_s].isNull());

    using comparison::Verdict;
    // A positive difference counts as better for Luck but worse for Gold, a negative one is better
    // for RequiredLevel, and zero is the same.
    QCOMPARE(comparison::verdict(vocab::Luck, 1), Verdict::Better);
    QCOMPARE(comparison::verdict(vocab::Gold, 1), Verdict::Worse);
    QCOMPARE(comparison::verdict(vocab::RequiredLevel, -2), Verdict::Better);
    QCOMPARE(comparison::verdict(vocab::AmmoPoints, 0), Verdict::Same);
}

void TestPlanning::itemsToBuy_data()
{
    QTest::addColumn<QStringList>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QStringList>("owned");
    QTest::addColumn<QStringList>("toBuy");

    const QString x = u"x"_s, y = u"y"_s, z = u"z"_s, none = u"NONE"_s;
    // "NONE" slots are never bought. Of B's y, z, z, A covers the y, leaving z twice.
    QTest::addRow("what A lacks, empty slots aside")
        << QStringList{x, none, y} << QStringList{y, z, z, none} << QStringList() << QStringList{z, z};
    QTest::addRow("an owned item is not bought")
        << QStringList{x} << QStringList{x, y} << QStringList{y} << QStringList();
    QTest::addRow("a copy worn in A and owned is one copy")
        << QStringList{x} << QStringList{x, x} << QStringList{x} << QStringList{x};
    QTest::addRow("two owned copies cover two worn")
        << QStringList() << QStringList{x, x} << QStringList{x, x} << QStringList();
    // x is covered by max(2 in A, 1 owned) = 2 of B's three, so one x is bought. The owned y
    // covers y and z is bought, giving {x, z}.
    QTest::addRow("owned beside A") << QStringList{x, x} << QStringList{x, x, x, y, z} << QStringList{x, y}
                                    << QStringList{x, z};
}

// Each copy B wears is covered once, by A's copies or the owned ones, whichever are more.
void TestPlanning::itemsToBuy()
{
    QFETCH(QStringList, a);
    QFETCH(QStringList, b);
    QFETCH(QStringList, owned);
    QFETCH(QStringList, toBuy);
    // The names fill the first slots in order and the rest stay empty.
    auto outfit = [](const QStringList &names) {
        SlotItems slots;
        slots.fill(vocab::kEmptySlot);
        std::copy(names.begin(), names.end(), slots.begin());
        return slots;
    };
    QCOMPARE(comparison::itemsToBuy(outfit(a), outfit(b), owned), toBuy);
}

void TestPlanning::reopenAnotherFolder()
{
    CatalogueFixture fx;
    addCatalogue(fx);
    CatalogueFixture other;
    other.addBasics();
    other.addItem({.name = u"Шапка"_s, .kind = u"Головной убор"_s, .price = {5}});
    Session s(fx);
    s.send(uR"({"action":"choose","slot":0,"item":"Кольцо огня"})"_s);
    s.session.pin();
    QStringList errors;
    // Reopening on another folder clears the history and the pin and resets the outfit. The new
    // catalogue's helmet can then be chosen.
    s.session.reopen(other.dir(), [&](const QString &message) { errors << message; });
    QCOMPARE(errors, QStringList());
    QVERIFY(!s.session.history().canUndo());
    QVERIFY(!s.session.pinned());
    QCOMPARE(s.session.outfit(), Outfit{});
    QCOMPARE(summary(s.send(uR"({"action":"choose","slot":3,"item":"Шапка"})"_s)), u"0 0 1 0 0 Шапка"_s);

    // With BASE.dat gone, the reopen reports three messages (the list was empty before) and the
    // helmet slot stays "NONE".
    QVERIFY(QFile::remove(fx.path(u"BASE.dat"_s)));
    s.session.reopen(fx.dir(), [&](const QString &message) { errors << message; });
    QCOMPARE(errors.size(), 3);
    QCOMPARE(s.session.outfit().slots[3], u"NONE"_s);
}

QTEST_GUILESS_MAIN(TestPlanning)
#include "test_planning.moc"
