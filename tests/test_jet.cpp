// SPDX-License-Identifier: MIT
// Jet catalogues: read through the catalogue tool's own process, they behave
// exactly as the same catalogue in SQLite; every column type has its value;
// damaged files end in start-up errors; the tool converts and never
// overwrites by accident.
#include "catalogue/AppError.h"
#include "catalogue/CatalogueFile.h"
#include "CatalogueFixture.h"
#include "protocol/EvalProtocol.h"
#include "evaluation/OutfitSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>

#include <bit>
#include <csignal>
#include <cstring>

using namespace Qt::StringLiterals;

// Registers Value with the meta-type system so that values_data can hold it in a data column and
// values can QFETCH it.
Q_DECLARE_METATYPE(Value)

namespace {

QString sourcePath(const QString &relative)
{
    // If FITTING_SOURCE_DIR is unset, the result is "/" followed by the relative path.
    return qEnvironmentVariable("FITTING_SOURCE_DIR") + u'/' + relative;
}

QString fixture(const QString &name)
{
    return sourcePath(u"tests/data/jet/"_s + name);
}

// The sample pictures in the fixture's folder, and the given BASE.dat.
void useCatalogue(const CatalogueFixture &fx, const QByteArray &content)
{
    writeFile(fx.path(u"BASE.dat"_s), content);
    // QFile::link does not replace an existing entry, so any images folder already there is
    // removed first.
    QDir(fx.path(u"images"_s)).removeRecursively();
    // The images folder becomes a link to the shared sample pictures, so each catalogue under test
    // sees the same picture files.
    QVERIFY(QFile::link(sourcePath(u"data/images"_s), fx.path(u"images"_s)));
}

void useCatalogue(const CatalogueFixture &fx, const QString &file)
{
    // Same as the overload above, but copies the bytes of an existing file.
    useCatalogue(fx, readFile(file));
}

// Runs the lines through the fitting-eval protocol on a session started in
// the folder; the first output line is the start-up state.
QList<QByteArray> runScript(const QDir &dir, const QList<QByteArray> &lines)
{
    // A fresh session per call, so two runs of the same script start from the same state and their
    // outputs can be compared line for line.
    OutfitSession session(dir);
    QStringList errors;
    session.startUp([&](const QString &m) { errors << m; });
    // out[0] is the state line; each input line then appends exactly one output, so out[i + 1]
    // answers lines[i].
    QList<QByteArray> out{evalprotocol::stateLine(session, errors)};
    for (const QByteArray &line : lines)
        out << evalprotocol::handleLine(session, line);
    return out;
}

QByteArray action(const QJsonObject &o)
{
    // Compact form keeps each action on one line, as the line protocol needs.
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Every item of every slot's list put on in its slot, every set put on, a
// faction and spinner steps in between: made from what the catalogue lists.
QList<QByteArray> everythingScript(const QDir &dir)
{
    // A first pass only to learn the lists: choosing with cancel in each of the nine slots, and
    // closing the set dialog, puts nothing on.
    QList<QByteArray> listing;
    for (int slot = 0; slot < 9; ++slot)
        listing << action({{u"action"_s, u"choose"_s}, {u"slot"_s, slot}, {u"button"_s, u"cancel"_s}});
    listing << action({{u"action"_s, u"set"_s}, {u"button"_s, u"close"_s}});
    // By the one-output-per-line rule of runScript, lists[0] is the state line, lists[1] to
    // lists[9] answer slots 0 to 8, and lists[10] answers the set request.
    const QList<QByteArray> lists = runScript(dir, listing);

    QList<QByteArray> script{action({{u"action"_s, u"faction"_s}, {u"index"_s, 2}})};
    for (int slot = 0; slot < 9; ++slot) {
        // Puts on every entry the slot's listing named, in listing order.
        for (const QJsonValue &item : QJsonDocument::fromJson(lists[slot + 1]).object()[u"list"_s].toArray())
            script << action({{u"action"_s, u"choose"_s}, {u"slot"_s, slot}, {u"item"_s, item}});
        // slot % 7 keeps the spinner index between 0 and 6, so slots 7 and 8 step spinners 0 and 1
        // again.
        script << action({{u"action"_s, u"spin"_s}, {u"spinner"_s, slot % 7}, {u"step"_s, u"up"_s}});
    }
    for (const QJsonValue &set : QJsonDocument::fromJson(lists[10]).object()[u"list"_s].toArray())
        script << action({{u"action"_s, u"set"_s}, {u"name"_s, set}});
    return script;
}

// Runs the catalogue tool; its exit code, or -1 when it did not finish.
int runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(qEnvironmentVariable("FITTING_CATALOGUE"), arguments);
    // A tool that cannot start, runs past 60 seconds or dies on a signal all give -1, which no
    // expected exit code matches.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
        return -1;
    return tool.exitCode();
}

bool isSqlite(const QString &path)
{
    // Checks for the header that begins every SQLite database file.
    return readFile(path).startsWith("SQLite format 3");
}

QString startUpErrors(const QDir &dir)
{
    OutfitSession session(dir);
    QStringList errors;
    session.startUp([&](const QString &m) { errors << m; });
    // The joined form lets one string comparison check both the number and the order of messages,
    // as in "%1 | %1 | %1" for three.
    return errors.join(u" | "_s);
}

} // namespace

// Runs the Jet reader and the catalogue tool against fixture files, comparing results with the
// SQLite catalogue, checking stored values by kind, and checking how damaged input, hostile
// readers and existing output files are handled.
class TestJet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sameAsSqlite_data();
    void sameAsSqlite();
    void values_data();
    void values();
    void startUpFailures_data();
    void startUpFailures();
    void missingColumn();
    void readerFailures_data();
    void readerFailures();
    void notRegularFiles();
    void limitsFollowWhatTheFileHolds();
    void leftoversOfEndedRuns();
    void fullTemporaryFolder();
    void readerEndsWithItsParent();
    void convertWritesOnlyWhenAllowed_data();
    void convertWritesOnlyWhenAllowed();

private:
    // Lives as long as the test object, so the folder stays valid for the session built on it.
    CatalogueFixture m_types; // the catalogue with every column type
    // Started once in initTestCase and read by every values row.
    std::unique_ptr<OutfitSession> m_typesSession;
};

void TestJet::initTestCase()
{
    pinLocale("C");
    useCatalogue(m_types, fixture(u"types.mdb"_s));
    m_typesSession = std::make_unique<OutfitSession>(m_types.dir());
    QStringList errors;
    m_typesSession->startUp([&](const QString &m) { errors << m; });
    // Any start-up error here would make every values row meaningless, so the whole case stops.
    QCOMPARE(errors, QStringList());
}

void TestJet::sameAsSqlite_data()
{
    QTest::addColumn<bool>("convertedBack");
    QTest::addRow("the sample as Jet") << false;
    QTest::addRow("the Jet sample converted to SQLite") << true;
}

// Every item put on, every set, with the figures, lists and pictures of each
// step: the Jet copy of the sample shows what the SQLite sample shows.
void TestJet::sameAsSqlite()
{
    QFETCH(bool, convertedBack);
    CatalogueFixture sqlite, jet;
    useCatalogue(sqlite, sourcePath(u"data/BASE.dat"_s));
    useCatalogue(jet, fixture(u"sample.mdb"_s));
    // The Jet file is removed first, so convert writes a new file into the catalogue's place
    // rather than meeting an existing one.
    if (convertedBack) {
        QFile::remove(jet.path(u"BASE.dat"_s));
        QCOMPARE(runTool({u"convert"_s, fixture(u"sample.mdb"_s), jet.path(u"BASE.dat"_s)}), 0);
        // Without this check, a convert that left the Jet file or wrote nothing could still pass
        // the comparison.
        QVERIFY(isSqlite(jet.path(u"BASE.dat"_s)));
    }
    // The script is built from the SQLite catalogue's lists and then replayed unchanged on both
    // folders.
    const QList<QByteArray> script = everythingScript(sqlite.dir());
    // A short script would mean the listing came back empty, making the comparison hollow.
    QVERIFY(script.size() > 100);
    const QList<QByteArray> expected = runScript(sqlite.dir(), script);
    // An empty errors array serialises as "errors":[] and a non-empty one as "errors":[" followed
    // by text, so this rejects a reference run that failed at start-up.
    QVERIFY(!expected[0].contains("\"errors\":[\""));
    const QList<QByteArray> actual = runScript(jet.dir(), script);
    QCOMPARE(actual.size(), expected.size());
    // Comparing line by line reports the first step that differs instead of two whole lists.
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(actual[i], expected[i]);
}

void TestJet::values_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("column");
    QTest::addColumn<Value>("expected");
    const QString full = u"полный"_s, halves = u"половины"_s, minusHalf = u"минус половина"_s, exact = u"точная"_s,
                  empty = u"пустая"_s;
    QTest::addRow("byte") << full << u"Байт"_s << Value::integer(255);
    QTest::addRow("integer") << full << u"Целое"_s << Value::integer(-32768);
    QTest::addRow("long integer") << full << u"Длинное"_s << Value::integer(-2147483648LL);
    // The file stores a single, so the expected value is 0.1f widened to double, not the double
    // 0.1.
    QTest::addRow("single, exactly") << full << u"Одинарное"_s << Value::real(double(0.1f));
    // 2^-149 is the smallest subnormal float; it checks that widening keeps subnormals.
    QTest::addRow("single, smallest") << exact << u"Одинарное"_s << Value::real(double(0x1p-149f));
    QTest::addRow("double 0.1") << full << u"Двойное"_s << Value::real(0.1);
    // 1 + 2^-52 needs 17 significant digits, so any round trip through 16-digit text would lose
    // it.
    QTest::addRow("double beyond 16 digits") << exact << u"Двойное"_s << Value::real(0x1.0000000000001p0);
    QTest::addRow("double half") << halves << u"Двойное"_s << Value::real(2.5);
    // The column name is spelled in upper case here, and in lower case in the "no" and "memo over
    // several pages" rows, so lookups must ignore case.
    QTest::addRow("double minus half") << minusHalf << u"ДВОЙНОЕ"_s << Value::real(-2.5);
    // Currency is stored as a whole number scaled by 10000; 123456 reads back as 12.3456.
    QTest::addRow("currency") << full << u"Деньги"_s << Value::real(123456 / 10000.0);
    QTest::addRow("currency, smallest step") << halves << u"Деньги"_s << Value::real(-1 / 10000.0);
    // The largest scaled value divided by 10000, computed in double as the reader must.
    QTest::addRow("currency, largest") << minusHalf << u"Деньги"_s << Value::real(double(INT64_MAX) / 10000.0);
    // Jet stores true as -1, not 1.
    QTest::addRow("yes") << full << u"Флаг"_s << Value::integer(-1);
    QTest::addRow("no") << halves << u"флаг"_s << Value::integer(0);
    // 12.5 / 24 is the fraction of a day for half past noon.
    QTest::addRow("date and time: days since 1899-12-30") << full << u"Дата"_s << Value::real(45352.0 + 12.5 / 24);
    QTest::addRow("date zero") << halves << u"Дата"_s << Value::real(0.0);
    QTest::addRow("decimal") << full << u"Десятичное"_s << Value::real(-123.4567);
    QTest::addRow("compressed text, Latin and Cyrillic") << full << u"Текст"_s << Value::text(u"Кольцо of Fire 12"_s);
    QTest::addRow("number stored as text") << halves << u"Текст"_s << Value::text(u"12"_s);
    QTest::addRow("empty text") << exact << u"Текст"_s << Value::text(u""_s);
    QTest::addRow("uncompressed text") << full << u"Юникод"_s << Value::text(u"Щит дракона"_s);
    QTest::addRow("memo over several pages") << full << u"доп"_s << Value::text(u"Огненный урон +1. "_s.repeated(400));
    QTest::addRow("memo of a number") << halves << u"Доп"_s << Value::text(u"2.5"_s);
    QTest::addRow("uncompressed memo, ё") << full << u"Заметка"_s << Value::text(u"Заметка: ё and Ё"_s);
    QTest::addRow("empty memo") << halves << u"Заметка"_s << Value::text(u""_s);
    QTest::addRow("binary") << full << u"Двоичное"_s << Value::blob(QByteArray::fromHex("00ff10"));
    QTest::addRow("OLE object") << full << u"Объект"_s << Value::blob(QByteArray::fromHex("deadbeef"));
    QTest::addRow("replication ID") << full << u"Код"_s << Value::text(u"{12345678-9ABC-DEF0-1234-56789ABCDEF0}"_s);
    // The "пустая" row gives Null in every listed column, unlike the empty-text rows, which give a
    // Text of length zero.
    for (const QString &column : {u"Байт"_s, u"Двойное"_s, u"Деньги"_s, u"Дата"_s, u"Текст"_s, u"Доп"_s, u"Код"_s})
        QTest::addRow("empty cell: %s", qPrintable(column)) << empty << column << Value();
}

// Each column type of the Jet file gives its stored value, by the kind the
// conversions of the program see: whole numbers, doubles bit for bit, texts
// decoded, empty cells distinct from empty texts.
void TestJet::values()
{
    QFETCH(QString, row);
    QFETCH(QString, column);
    QFETCH(Value, expected);
    Dataset &table = m_typesSession->catalogue().ADOTable1;
    QVERIFY(table.Locate(u"Название"_s, row));
    const Value v = table.GetFieldValue(column);
    // Kinds must match first; a Text "12" must not pass as the Integer 12.
    QCOMPARE(v.kind(), expected.kind());
    switch (v.kind()) {
    case Value::Kind::Integer:
        QCOMPARE(v.asInteger(), expected.asInteger());
        break;
    case Value::Kind::Real:
        // QCOMPARE on doubles is fuzzy, so the bit patterns are compared to prove exact values.
        QCOMPARE(std::bit_cast<quint64>(v.asReal()), std::bit_cast<quint64>(expected.asReal()));
        break;
    case Value::Kind::Text:
        QCOMPARE(v.asText(), expected.asText());
        break;
    case Value::Kind::Blob:
        QCOMPARE(v.asBlob(), expected.asBlob());
        break;
    // Two Nulls carry nothing more to compare.
    case Value::Kind::Null:
        break;
    }
}

void TestJet::startUpFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("errors");
    const QString neither = u"BASE.dat is neither a Jet nor an SQLite database"_s;
    const QString threeTimes = u"%1 | %1 | %1"_s;
    // Text that only claims to be Jet is judged by its bytes and gets the same message as an empty
    // file.
    QTest::addRow("not a database") << QByteArray("Standard Jet DB, or so it says\n") << threeTimes.arg(neither);
    QTest::addRow("empty file") << QByteArray() << threeTimes.arg(neither);
    // Twenty bytes holding the signature and nothing after it: recognised as Jet but cut short.
    QTest::addRow("Jet signature only") << QByteArray("\0\1\0\0Standard Jet DB\0", 20)
                                        << threeTimes.arg(u"BASE.dat is damaged: the file is cut short"_s);
    // Only one message here: the connection and the tables that are present load.
    QTest::addRow("missing table") << readFile(fixture(u"missing-table.mdb"_s)) << u"no such table: TABLE2"_s;
    QTest::addRow("cut inside the table list")
        << readFile(fixture(u"truncated.mdb"_s)) << threeTimes.arg(u"BASE.dat is damaged: the file is cut short"_s);
    QTest::addRow("cut at a page boundary")
        << readFile(fixture(u"cut-short.mdb"_s))
        << threeTimes.arg(u"BASE.dat is damaged: table TABLE2 has 0 rows of the 15 it records"_s);
    QTest::addRow("page headers overwritten")
        << readFile(fixture(u"scrambled.mdb"_s))
        << threeTimes.arg(u"BASE.dat is damaged: the list of tables cannot be read"_s);
}

// A file that is no catalogue, or a damaged one, fails at start-up with one
// clear message for the connection and for each table; a missing table only
// for itself.
void TestJet::startUpFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, errors);
    CatalogueFixture fx;
    useCatalogue(fx, content);
    QCOMPARE(startUpErrors(fx.dir()), errors);
}

void TestJet::missingColumn()
{
    CatalogueFixture fx;
    useCatalogue(fx, fixture(u"missing-column.mdb"_s));
    OutfitSession session(fx.dir());
    QStringList errors;
    session.startUp([&](const QString &m) { errors << m; });
    QCOMPARE(errors, QStringList());
    // Start-up succeeds; the missing column only shows when RecalcOutfit reads it, and the message
    // names the dataset and the field.
    QCOMPARE(errorOf([&] { session.RecalcOutfit(); }), u"ADOTable1: Field 'Уровень' not found"_s);
}

void TestJet::readerFailures_data()
{
    QTest::addColumn<QByteArray>("reader");
    QTest::addColumn<QString>("error");
    // Each row's text becomes the body of a shell script that stands in for the catalogue tool.
    QTest::addRow("loops") << QByteArray("while :; do :; done") << u"BASE.dat is damaged: reading it does not end"_s;
    QTest::addRow("crashes") << QByteArray("kill -SEGV $$")
                             << u"BASE.dat is damaged: the Jet reader failed on it (signal 11)"_s;
    // stat prints the permission bits of the reader's third argument; the message appears as the
    // error text only because the script writes it and exits with 1.
    QTest::addRow("sees a private copy") << QByteArray("echo \"the copy is $(stat -c %a \"$3\")\"; exit 1")
                                         << u"the copy is 600"_s;
    // A gibibyte at once: past the memory bound long before any time bound.
    QTest::addRow("takes too much memory") << QByteArray("exec dd if=/dev/zero of=/dev/null bs=1G count=1")
                                           << u"BASE.dat is damaged: the Jet reader failed on it"_s;
}

// Whatever the reader of a Jet file does, the start-up ends in one error
// for the connection and each table, within the reader's limits.
void TestJet::readerFailures()
{
    QFETCH(QByteArray, reader);
    QFETCH(QString, error);
#if defined(__SANITIZE_ADDRESS__)
    // Under the address sanitizer the reader's memory is not limited, so this row is skipped.
    if (QByteArray(QTest::currentDataTag()) == "takes too much memory")
        QSKIP("the reader's memory is not limited under the address sanitizer");
#endif
    CatalogueFixture fx;
    useCatalogue(fx, fixture(u"sample.mdb"_s));
    const QString script = fx.path(u"reader.sh"_s);
    writeFile(script, "#!/bin/sh\n" + reader + '\n');
    // The script must be executable to be started in place of the tool.
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray tool = qgetenv("FITTING_CATALOGUE");
    qputenv("FITTING_CATALOGUE", script.toLocal8Bit());
    const QString errors = startUpErrors(fx.dir());
    // The tool path is restored before any check, so a failing row cannot leave later tests
    // running the script.
    qputenv("FITTING_CATALOGUE", tool);
    QVERIFY2(errors.startsWith(error), qPrintable(errors));
    // Two separators mean exactly three messages: the connection and each table.
    QCOMPARE(errors.count(u" | "_s), 2);
}

// A FIFO as the catalogue is refused at once instead of waiting for a writer.
void TestJet::notRegularFiles()
{
    CatalogueFixture fx;
    useCatalogue(fx, fixture(u"sample.mdb"_s));
    const QString base = fx.path(u"BASE.dat"_s);
    QVERIFY(QFile::remove(base));
    QCOMPARE(::mkfifo(QFile::encodeName(base).constData(), 0600), 0);
    QCOMPARE(startUpErrors(fx.dir()), u"%1 | %1 | %1"_s.arg(u"BASE.dat is not a regular file"_s));
    QTemporaryDir out;
    // Exit code 2 and no output file: convert refuses the FIFO without waiting on it.
    QCOMPARE(runTool({u"convert"_s, base, out.filePath(u"out.sqlite"_s)}), 2);
    QVERIFY(!QFileInfo::exists(out.filePath(u"out.sqlite"_s)));
}

// A sparse file showing a gibibyte gets the reader no more time or memory
// than the few pages it holds.
void TestJet::limitsFollowWhatTheFileHolds()
{
    QTemporaryDir dir;
    const QString dense = dir.filePath(u"dense.mdb"_s), sparse = dir.filePath(u"sparse.mdb"_s);
    writeFile(dense, readFile(fixture(u"sample.mdb"_s)));
    writeFile(sparse, readFile(fixture(u"sample.mdb"_s)));
    QFile grown(sparse);
    // Resizing to 1 << 30 bytes (one gibibyte) adds a hole, not data, so the file's apparent size
    // grows while its stored pages stay those of dense.mdb.
    QVERIFY(grown.resize(qint64(1) << 30));
    QVERIFY(cataloguefile::readingLimitsFor(sparse) == cataloguefile::readingLimitsFor(dense));
    QVERIFY(cataloguefile::readingLimitsFor(sparse).cpuSeconds < 10);
}

// What a killed run left, a temporary folder at start-up or convert's
// temporary file, goes with the next run; what a running one has stays.
void TestJet::leftoversOfEndedRuns()
{
    QProcess ended;
    ended.start(u"true"_s, QStringList());
    // The pid of a process that has already ended stands for a killed run.
    const qint64 gone = ended.processId();
    QVERIFY(ended.waitForFinished());
    // This test's own pid stands for a run that is still going.
    const qint64 running = QCoreApplication::applicationPid();

    CatalogueFixture fx;
    useCatalogue(fx, fixture(u"sample.mdb"_s));
    QTemporaryDir temporary;
    const QByteArray oldTemporary = qgetenv("TMPDIR");
    // Start-up makes its temporary folders under TMPDIR, so the leftovers are planted in a private
    // folder.
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const QDir folders(temporary.path());
    // A subfolder inside the leftover checks that it is removed with its contents.
    QVERIFY(folders.mkpath(u"fitting-room-%1.aB3dE9/sub"_s.arg(gone)));
    QVERIFY(folders.mkpath(u"fitting-room-%1.aB3dE9"_s.arg(running)));
    const QString errors = startUpErrors(fx.dir());
    qputenv("TMPDIR", oldTemporary);
    QCOMPARE(errors, QString());
    // Only the running run's folder is left; the session's own folder is also gone once
    // startUpErrors returns.
    QCOMPARE(folders.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{u"fitting-room-%1.aB3dE9"_s.arg(running)});

    QTemporaryDir out;
    // Convert's temporary file is hidden and named after the output and a pid, so the same ended
    // and running pids are planted beside OUT.
    writeFile(out.filePath(u".out.sqlite.%1.Xy12Zt"_s.arg(gone)), "half");
    writeFile(out.filePath(u".out.sqlite.%1.Xy12Zt"_s.arg(running)), "going on");
    QCOMPARE(runTool({u"convert"_s, fixture(u"sample.mdb"_s), out.filePath(u"out.sqlite"_s)}), 0);
    // Hidden is needed to list the kept dot file.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{u".out.sqlite.%1.Xy12Zt"_s.arg(running), u"out.sqlite"_s}));
}

// A copy that finds no room is no damaged catalogue: the error says where it failed.
void TestJet::fullTemporaryFolder()
{
    CatalogueFixture fx;
    useCatalogue(fx, fixture(u"sample.mdb"_s));
    QString errors;
    // The limit is 3 * 4096 = 12288 bytes, too little for the copy of sample.mdb.
    withFileSizeLimit(3 * 4096, [&] { errors = startUpErrors(fx.dir()); });
    QVERIFY2(errors.startsWith(u"BASE.dat cannot be copied to the temporary folder "_s), qPrintable(errors));
    QCOMPARE(errors.count(u" | "_s), 2);
}

// A reader whose program is killed does not run on until its own limits.
void TestJet::readerEndsWithItsParent()
{
    CatalogueFixture fx;
    useCatalogue(fx, fixture(u"sample.mdb"_s));
    const QString script = fx.path(u"reader.sh"_s), pidFile = fx.path(u"reader.pid"_s);
    // exec keeps the shell's pid, so the recorded pid is that of sleep.
    writeFile(script, "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/reader.pid\"\nexec sleep 60\n");
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess eval;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"FITTING_CATALOGUE"_s, script);
    eval.setProcessEnvironment(environment);
    eval.start(qEnvironmentVariable("FITTING_EVAL"), {u"--dir"_s, fx.dir().path()});
    // The trailing newline shows the pid was written in full before it is read.
    QTRY_VERIFY_WITH_TIMEOUT(readFile(pidFile).endsWith('\n'), 20000);
    const QByteArray readerPid = readFile(pidFile).trimmed();
    eval.kill();
    QVERIFY(eval.waitForFinished());
    // Gone, or a zombie that nobody has reaped yet.
    const auto running = [&] {
        const QByteArray status = readFile(u"/proc/%1/stat"_s.arg(QString::fromLatin1(readerPid)));
        // In /proc/<pid>/stat the state follows the command name in parentheses; " Z " marks a
        // zombie.
        return !status.isEmpty() && !status.contains(") Z ");
    };
    QTRY_VERIFY_WITH_TIMEOUT(!running(), 5000);
}

void TestJet::convertWritesOnlyWhenAllowed_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("existing"); // what OUT is before the run
    QTest::addColumn<bool>("force");
    QTest::addColumn<rlim_t>("fileSizeLimit"); // 0: none
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("converted");
    QTest::addColumn<QString>("complaint"); // a pattern of what standard error says, when it matters
    const QString jet = fixture(u"sample.mdb"_s), sqlite = sourcePath(u"data/BASE.dat"_s);
    // Three 4096-byte pages, 12288 bytes: room for a few pages of output but not a whole
    // catalogue.
    const rlim_t none = 0, fewPages = 3 * 4096;
    // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG, so the message must end
    // with that error's text.
    const QString diskFull = u"cannot be written: .*"_s + QString::fromLocal8Bit(std::strerror(EFBIG));
    QTest::addRow("Jet to a new file") << jet << QString() << false << none << 0 << true << QString();
    QTest::addRow("SQLite to a new file") << sqlite << QString() << false << none << 0 << true << QString();
    QTest::addRow("existing file kept") << jet << u"file"_s << false << none << 1 << false << u"exists"_s;
    QTest::addRow("existing file replaced with --force") << jet << u"file"_s << true << none << 0 << true << QString();
    QTest::addRow("FIFO kept despite --force")
        << jet << u"fifo"_s << true << none << 1 << false << u"is not a regular file"_s;
    QTest::addRow("link kept despite --force")
        << jet << u"dangling link"_s << true << none << 1 << false << u"is not a regular file"_s;
    // A link whose target does not exist still counts as an existing OUT.
    QTest::addRow("dangling link kept") << jet << u"dangling link"_s << false << none << 1 << false << u"exists"_s;
    QTest::addRow("Jet onto a full disk")
        << jet << u"file"_s << true << fewPages << 1 << false << u"out.sqlite cannot be written: "_s;
    QTest::addRow("SQLite onto a full disk") << sqlite << QString() << false << fewPages << 1 << false << diskFull;
    QTest::addRow("damaged input") << fixture(u"scrambled.mdb"_s) << u"file"_s << true << none << 2 << false
                                   << u"is damaged"_s;
    // An empty pattern matches any standard error, so only the exit code is checked.
    QTest::addRow("input no database") << fixture(u"missing-table.sql"_s) << QString() << false << none << 2 << false
                                       << QString();
    QTest::addRow("input missing") << fixture(u"missing.mdb"_s) << QString() << false << none << 2 << false
                                   << QString();
}

// convert writes a complete SQLite copy or nothing, replaces only a regular
// file and only when told to, says why it did not write; no temporary file
// stays behind.
void TestJet::convertWritesOnlyWhenAllowed()
{
    QFETCH(QString, input);
    QFETCH(QString, existing);
    QFETCH(bool, force);
    QFETCH(rlim_t, fileSizeLimit);
    QFETCH(int, exitCode);
    QFETCH(bool, converted);
    QFETCH(QString, complaint);
    QTemporaryDir dir;
    const QString out = dir.filePath(u"out.sqlite"_s);
    const QByteArray outName = QFile::encodeName(out);
    if (existing == u"file"_s)
        writeFile(out, "kept");
    else if (existing == u"fifo"_s)
        QCOMPARE(::mkfifo(outName.constData(), 0600), 0);
    else if (existing == u"dangling link"_s)
        QVERIFY(QFile::link(dir.filePath(u"nowhere"_s), out));
    QStringList arguments{u"convert"_s, input, out};
    if (force)
        arguments << u"--force"_s;

    QProcess tool;
    // Runs in the child after fork and before exec, so the limit applies to the tool alone.
    tool.setChildProcessModifier([fileSizeLimit] {
        if (fileSizeLimit == 0)
            return;
        // Files grow no further than this, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    tool.start(qEnvironmentVariable("FITTING_CATALOGUE"), arguments);
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromLocal8Bit(tool.readAllStandardError());
    QVERIFY2(errors.contains(QRegularExpression(complaint)), qPrintable(errors));
    QCOMPARE(tool.exitCode(), exitCode);

    // Zero-initialised so that when lstat fails, S_ISREG below is false.
    struct stat after {};
    // lstat does not follow links, so a dangling link counts as present.
    QCOMPARE(::lstat(outName.constData(), &after) == 0, converted || !existing.isEmpty());
    QCOMPARE(S_ISREG(after.st_mode) && isSqlite(out), converted);
    if (existing == u"file"_s && !converted)
        QCOMPARE(readFile(out), QByteArray("kept"));
    if (existing == u"fifo"_s)
        QVERIFY(S_ISFIFO(after.st_mode));
    if (existing == u"dangling link"_s)
        QVERIFY(S_ISLNK(after.st_mode));
    // System is included so FIFOs and broken links are listed; exactly one entry means no
    // temporary file stayed beside OUT.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
             converted || !existing.isEmpty() ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestJet)
#include "test_jet.moc"
