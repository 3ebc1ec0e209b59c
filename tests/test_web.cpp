// SPDX-License-Identifier: MIT
// fitting-web run as a program and asked over HTTP.
#include "CatalogueFixture.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

#include <httplib.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A fitting-web on a free loopback port, stopped with SIGTERM at the end.
class Server {
public:
    // Starts the program named by the FITTING_WEB environment variable on port 0, so the system
    // picks a free port. The port is then read back from the first line the server prints. If that
    // line does not match, port stays 0 and client stays null, and initTestCase fails on that.
    explicit Server(const QDir &dir)
    {
        m_process.start(qEnvironmentVariable("FITTING_WEB"),
                        {u"--dir"_s, dir.path(), u"--listen"_s, u"127.0.0.1:0"_s, u"--threads"_s, u"2"_s});
        // Waits up to 30 s for output. Only the first line is read, so the server must print its
        // listening line before anything else on stdout.
        m_process.waitForReadyRead(30000);
        const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
        // The pattern is anchored at both ends and needs the trailing slash; the single capture is
        // the port's digits.
        const QRegularExpressionMatch m
            = QRegularExpression(u"^Listening on http://127\\.0\\.0\\.1:(\\d+)/$"_s).match(line);
        if (m.hasMatch()) {
            port = m.captured(1).toInt();
            client = std::make_unique<httplib::Client>("127.0.0.1", port);
        }
    }
    ~Server() { stop(); }
    // Sends SIGTERM only while the process still runs, then returns its exit code. A second call
    // sees NotRunning and just returns the code again, so badCatalogue's explicit stop and the
    // later destructor can both call it.
    int stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            m_process.waitForFinished(30000);
        }
        return m_process.exitCode();
    }

    // Stays 0 when the listening line was not seen.
    int port = 0;
    std::unique_ptr<httplib::Client> client;

private:
    QProcess m_process;
};

// Runs the tool named by FITTING_EVAL on the same catalogue directory, with input as its stdin.
// Only stdout is returned; stderr is dropped. evalEqualsFittingEval uses the result as the
// reference answer.
QByteArray runEval(const QDir &dir, const QByteArray &input)
{
    QProcess process;
    process.start(qEnvironmentVariable("FITTING_EVAL"), {u"--dir"_s, dir.path()});
    process.waitForStarted();
    process.write(input);
    // Closing stdin is how the tool sees the end of the script; without it the tool would keep
    // waiting and waitForFinished would time out after 60 s.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// A failed request has no response, so this gives an empty string instead of dereferencing it;
// comparisons against it then fail normally.
QString text(const httplib::Result &r)
{
    return r ? QString::fromStdString(r->body) : QString();
}

// The text of the element carrying data-control="name".
QString control(const QString &html, const QString &name)
{
    // The name is inserted into the pattern unescaped, so it must not contain regex
    // metacharacters. The capture stops at the first '<', and a control that is absent yields an
    // empty string.
    const QRegularExpression re(u"data-control=\"%1\"[^>]*>([^<]*)<"_s.arg(name));
    return re.match(html).captured(1);
}

// Follows a redirect by hand, so that the test sees its address.
QString follow(httplib::Client &client, const std::string &path, QString *location = nullptr)
{
    // Returns empty unless the first answer is a 303. The status of the second request is not
    // checked, only its body.
    const auto r = client.Get(path);
    if (!r || r->status != 303)
        return {};
    const std::string next = r->get_header_value("Location");
    // The Location is stored before the second request, so the caller gets the address even if
    // fetching it fails.
    if (location)
        *location = QString::fromStdString(next);
    return text(client.Get(next));
}

// Percent-encodes the outfit code and names before they go into a query string; letters, digits
// and "-._~" stay as they are.
std::string enc(const QString &s)
{
    return QUrl::toPercentEncoding(s).toStdString();
}

} // namespace

class TestWeb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void routes_data();
    void routes();
    void clicksLeadToAddresses();
    void concurrentRequestsGetTheirOwnPages();
    void evalEqualsFittingEval();
    void limits();
    void caching();
    void badCatalogue();

private:
    // Declared before m_server, so it is destroyed after it: the server is stopped before the
    // fixture's directory goes away.
    std::unique_ptr<CatalogueFixture> m_fx;
    std::unique_ptr<Server> m_server;
};

void TestWeb::initTestCase()
{
    // The catalogue gets the element rings before the server starts, because the server reads the
    // directory at start-up.
    m_fx = std::make_unique<CatalogueFixture>();
    addElementRings(*m_fx);
    m_server = std::make_unique<Server>(m_fx->dir());
    QVERIFY(m_server->client);
}

// Each row gives a path, the expected status, a prefix of Content-Type and a piece of the body. An
// empty piece always matches, because every string contains the empty string.
void TestWeb::routes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("contains");
    QTest::addRow("health") << u"/healthz"_s << 200 << u"text/plain"_s << u"ok"_s;
    QTest::addRow("start page") << u"/"_s << 200 << u"text/html"_s << u"data-control=\"Label29\""_s;
    QTest::addRow("about") << u"/about"_s << 200 << u"text/html"_s << u"Каталог от"_s;
    QTest::addRow("style") << u"/style.css"_s << 200 << u"text/css"_s << u".slot"_s;
    QTest::addRow("icon") << u"/icons/gold.png"_s << 200 << u"image/png"_s << QString();
    QTest::addRow("doll") << u"/images/kukla1.png"_s << 200 << u"image/png"_s << QString();
    QTest::addRow("unknown route") << u"/nowhere"_s << 404 << u"text/html"_s << u"ничего нет"_s;
    // %2F is an encoded slash, so this name tries to step out of the pictures folder to BASE.dat;
    // the server must answer 404.
    QTest::addRow("picture outside") << u"/images/..%2FBASE.dat.png"_s << 404 << u"text/html"_s << QString();
    QTest::addRow("no such picture") << u"/images/nothing.png"_s << 404 << u"text/html"_s << QString();
    QTest::addRow("picture not png") << u"/images/kukla1.bmp"_s << 404 << u"text/html"_s << QString();
    // %25%25 decodes to "%%", which is not a valid code, so the answer is 400.
    QTest::addRow("damaged code") << u"/?outfit=1.%25%25"_s << 400 << u"text/html"_s << u"повреждён"_s;
    // A well-formed code whose slot names item X, which the catalogue lacks; the error page must
    // name it.
    QTest::addRow("unknown item") << u"/?outfit="_s
            + u"1.eyJmYWN0aW9uIjowLCJzbG90cyI6WyJYIixudWxsLG51bGwsbnVsbCxudWxsLG51"
              "bGwsbnVsbCxudWxsLG51bGxdLCJzcGlubmVycyI6WzAsMSwwLDBdfQ"_s
                                  << 400 << u"text/html"_s << u"В каталоге нет вещи «X»"_s;
    QTest::addRow("bad slot") << u"/choose?slot=9"_s << 400 << u"text/html"_s << u"места"_s;
    QTest::addRow("unknown action") << u"/do?action=optimize"_s << 400 << u"text/html"_s << u"действия"_s;
    QTest::addRow("bad action field") << u"/do?action=spin&spinner=7&step=up"_s << 400 << u"text/html"_s
                                      << u"повреждено"_s;
    QTest::addRow("browser") << u"/browse?slot=0&sort=Label27&descending=1"_s << 200 << u"text/html"_s
                             << u"data-item=\"Кольцо огня\""_s;
    QTest::addRow("bad browser field") << u"/browse?maxLevel=x"_s << 400 << u"text/html"_s << u"неверно"_s;
    QTest::addRow("optimizer") << u"/optimize?run=1"_s << 200 << u"text/html"_s << u"Лучший образ найден"_s;
    QTest::addRow("comparison form") << u"/compare"_s << 200 << u"text/html"_s << u"Сравнение образов"_s;
    QTest::addRow("set chooser") << u"/sets"_s << 200 << u"text/html"_s << u"data-set=\"Стихии\""_s;
    // The item name is given percent-encoded, as a browser would send it.
    QTest::addRow("details") << u"/choose?slot=0&item=%D0%9A%D0%BE%D0%BB%D1%8C%D1%86%D0%BE%20%D0%BB%D1%8C%D0%B4%D0%B0"_s
                             << 200 << u"text/html"_s << u"Холод"_s;
}

// Beyond status and body, every answer, including 404 and 400 pages, must carry nosniff and a
// Content-Security-Policy without unsafe-inline. startsWith lets the type carry a charset suffix.
void TestWeb::routes()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QString, type);
    QFETCH(QString, contains);
    const auto r = m_server->client->Get(path.toStdString());
    QVERIFY(r);
    QCOMPARE(r->status, status);
    QVERIFY2(QString::fromStdString(r->get_header_value("Content-Type")).startsWith(type),
             r->get_header_value("Content-Type").c_str());
    QVERIFY(text(r).contains(contains));
    QCOMPARE(r->get_header_value("X-Content-Type-Options"), std::string("nosniff"));
    QVERIFY(!QString::fromStdString(r->get_header_value("Content-Security-Policy")).contains(u"unsafe-inline"_s));
    // Pictures are also decoded to check that transparency survived.
    if (type == u"image/png"_s) {
        const QImage png = QImage::fromData(QByteArray::fromStdString(r->body), "PNG");
        QVERIFY(png.hasAlphaChannel());
        // pixel(0, height - 1) is the bottom-left corner.
        QCOMPARE(qAlpha(png.pixel(0, png.height() - 1)), 0); // the bottom-left colour is transparent
    }
}

// A slot opens its chooser, an item's link puts it on, a set and the faction
// do what the desktop program does, and each ends at the next outfit's address.
void TestWeb::clicksLeadToAddresses()
{
    // Walks the chain a user clicks through: start page, the chooser for slot 0, the ring's link,
    // then the 303 redirect. Links in HTML carry &amp;, which must be turned back into & before
    // the request.
    httplib::Client &c = *m_server->client;
    const QString start = text(c.Get("/"));
    const QString chooser = text(c.Get(QRegularExpression(u"href=\"(/choose\\?[^\"]*slot=0)\""_s)
                                           .match(start)
                                           .captured(1)
                                           .replace(u"&amp;"_s, u"&"_s)
                                           .toStdString()));
    QString itemLink = QRegularExpression(u"data-item=\"Кольцо огня\" href=\"([^\"]*)\""_s).match(chooser).captured(1);
    QVERIFY(!itemLink.isEmpty());
    QString address;
    const QString worn = follow(c, itemLink.replace(u"&amp;"_s, u"&"_s).toStdString(), &address);
    QVERIFY(address.startsWith(u"/?outfit=1."_s));
    // With only the ring on, Label27 reads 350 and Label30 reads 1.
    QCOMPARE(control(worn, u"Label27"_s), u"350"_s);
    QCOMPARE(control(worn, u"Label30"_s), u"1"_s);
    QVERIFY(worn.contains(u"data-control=\"Image2\" src=\"/images/"_s));
    // The address alone gives the same page: a bookmark or a friend's browser.
    QCOMPARE(text(c.Get(address.toStdString())), worn);

    // Strips "/?outfit=" to leave the bare code; enc then re-escapes it for use inside other
    // queries.
    const QString plainCode = address.mid(int(strlen("/?outfit=")));
    const std::string code = enc(plainCode);
    // The start outfit's code is taken from a chooser link on the start page, up to the first &,
    // already in URL form.
    const QString start0 = QRegularExpression(u"/choose\\?outfit=([^&]*)&"_s).match(start).captured(1);
    // Comparing the empty start outfit (a) with the ring outfit (b) gives Diff_Label27 = +350.
    const QString compared = text(c.Get("/compare?a=" + start0.toStdString() + "&b=" + code));
    QCOMPARE(control(compared, u"Diff_Label27"_s), u"+350"_s);
    QCOMPARE(control(compared, u"Cost0"_s), u"350"_s);
    // Each action starts from the same ring-only code and is not chained. So the set gives 550,
    // and removing slot 0 or resetting gives 0.
    const QString elf = follow(c, "/do?outfit=" + code + "&action=faction&index=3");
    QCOMPARE(control(elf, u"Label20"_s), u"3%"_s);
    QCOMPARE(control(elf, u"Label27"_s), u"350"_s);
    const QString set = follow(c, "/do?outfit=" + code + "&action=set&name=" + enc(u"Стихии"_s));
    QCOMPARE(control(set, u"Label27"_s), u"550"_s);
    QVERIFY(!control(set, u"Label29"_s).isEmpty());
    const QString up = follow(c, "/do?outfit=" + code + "&action=spin&spinner=1&step=up");
    QCOMPARE(control(up, u"Edit1"_s), u"1"_s);
    const QString removed = follow(c, "/do?outfit=" + code + "&action=choose&slot=0&button=remove");
    QCOMPARE(control(removed, u"Label27"_s), u"0"_s);
    const QString reset = follow(c, "/do?outfit=" + code + "&action=reset");
    QCOMPARE(control(reset, u"Label27"_s), u"0"_s);
}

// Many connections share the server's two sessions: each answer is still
// the page of its own address.
void TestWeb::concurrentRequestsGetTheirOwnPages()
{
    // Builds four addresses: the start page, and three outfits reached by following actions
    // without an outfit parameter. Each page is then fetched once, one after another, as the
    // reference.
    httplib::Client &c = *m_server->client;
    std::vector<std::string> addresses{"/"};
    for (const char *action : {"action=faction&index=3", "action=set&name=%D0%A1%D1%82%D0%B8%D1%85%D0%B8%D0%B8",
                               "action=spin&spinner=2&step=up"}) {
        QString location;
        follow(c, "/do?" + std::string(action), &location);
        QVERIFY(!location.isEmpty());
        addresses.push_back(location.toStdString());
    }
    std::vector<std::string> pages;
    pages.reserve(addresses.size());
    for (const std::string &address : addresses)
        pages.push_back(c.Get(address)->body);

    // The threads only count mismatches; the single QCOMPARE afterwards keeps the test macros on
    // the test's own thread.
    std::atomic<int> wrong{0};
    constexpr int kConnections = 16;
    std::vector<std::thread> connections;
    connections.reserve(kConnections);
    for (int t = 0; t < kConnections; ++t)
        connections.emplace_back([&, t] {
            // Each thread opens its own client, so its requests run alongside those of the other
            // threads.
            httplib::Client own("127.0.0.1", m_server->port);
            for (int i = 0; i < 12; ++i) {
                // Request i of thread t takes address (t + i) % 4; for example t = 5, i = 2 gives
                // 3. The 16 × 12 = 192 requests are therefore spread over all four pages.
                const size_t which = size_t(t + i) % addresses.size();
                const auto r = own.Get(addresses[which]);
                if (!r || r->body != pages[which])
                    ++wrong;
            }
        });
    for (std::thread &connection : connections)
        connection.join();
    QCOMPARE(wrong.load(), 0);
}

void TestWeb::evalEqualsFittingEval()
{
    // Besides valid actions, the script holds an unknown action, a line that is not JSON, an empty
    // line and a damaged code, so the error answers must match too.
    const QByteArray script = R"({"action":"faction","index":3}
{"action":"choose","slot":0,"item":"Кольцо огня"}
{"action":"spin","spinner":1,"step":"up"}
{"action":"pin"}
{"action":"set","name":"Стихии"}
{"action":"clear","slot":1}
{"action":"choose","slot":1,"button":"cancel"}
{"action":"undo"}
{"action":"redo"}
{"action":"code"}
{"action":"sets"}
{"action":"browse"}
{"action":"optimize","weights":{"Нападение":1}}
{"action":"reset"}
{"action":"dance"}
not json

{"action":"load","code":"1.bad"}
)";
    const QByteArray expected = runEval(m_fx->dir(), script);
    // At least 17 lines guards against a reference run that failed and printed little or nothing.
    QVERIFY(expected.count('\n') >= 17);
    // Twice: each request starts from a fresh session.
    for (int i = 0; i < 2; ++i) {
        const auto r = m_server->client->Post("/api/eval", script.toStdString(), "application/x-ndjson");
        QVERIFY(r);
        QCOMPARE(r->status, 200);
        QCOMPARE(r->get_header_value("Content-Type"), std::string("application/x-ndjson"));
        // The comparison is byte for byte, including error lines and line endings.
        QCOMPARE(QByteArray::fromStdString(r->body), expected);
    }
}

// Each request crosses one limit. 1001 lines give 413 with a JSON error object, and a body of
// 1,048,577 bytes also gives 413. A 5000-character address gives 414, four 5000-byte headers give
// 431, and a POST to the GET-only /healthz gives 404.
void TestWeb::limits()
{
    httplib::Client &c = *m_server->client;
    std::string lines;
    for (int i = 0; i < 1001; ++i)
        lines += "{\"action\":\"reset\"}\n";
    auto r = c.Post("/api/eval", lines, "application/x-ndjson");
    QVERIFY(r);
    QCOMPARE(r->status, 413);
    QVERIFY(QJsonDocument::fromJson(QByteArray::fromStdString(r->body)).object().contains(u"error"_s));
    r = c.Post("/api/eval", std::string(1024 * 1024 + 1, ' '), "application/x-ndjson");
    QVERIFY(r);
    QCOMPARE(r->status, 413);
    r = c.Get("/?outfit=" + std::string(5000, 'a'));
    QVERIFY(r);
    QCOMPARE(r->status, 414);
    // Each header within the library's line limit, together over the server's.
    const std::string padding(5000, 'a');
    r = c.Get("/", {{"X-A", padding}, {"X-B", padding}, {"X-C", padding}, {"X-D", padding}});
    QVERIFY(r);
    QCOMPARE(r->status, 431);
    r = c.Post("/healthz", "", "text/plain");
    QVERIFY(r);
    QCOMPARE(r->status, 404);
}

// The ETag from /about also validates /images/kukla1.png, so the same tag is accepted across
// resources. A tag that does not match gets the full page with status 200.
void TestWeb::caching()
{
    httplib::Client &c = *m_server->client;
    const auto first = c.Get("/about");
    QVERIFY(first);
    const std::string tag = first->get_header_value("ETag");
    QVERIFY(!tag.empty());
    QVERIFY(QString::fromStdString(first->get_header_value("Cache-Control")).startsWith(u"public"_s));
    const auto again = c.Get("/images/kukla1.png", {{"If-None-Match", tag}});
    QVERIFY(again);
    QCOMPARE(again->status, 304);
    QVERIFY(again->body.empty());
    const auto other = c.Get("/about", {{"If-None-Match", "\"0-other\""}});
    QVERIFY(other);
    QCOMPARE(other->status, 200);
    // The About page names the catalogue by the hash in the ETag.
    QVERIFY(text(first).contains(QString::fromStdString(tag).section(u'-', -1).chopped(1)));
}

// Runs a second server on an empty directory, so BASE.dat is missing. It must exit with code 1
// within 30 s and name the file's full path on stderr.
void TestWeb::badCatalogue()
{
    QTemporaryDir empty;
    QProcess process;
    process.start(qEnvironmentVariable("FITTING_WEB"), {u"--dir"_s, empty.path(), u"--listen"_s, u"127.0.0.1:0"_s});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardError().contains(QDir(empty.path()).filePath(u"BASE.dat"_s).toUtf8()));
    // This is the last slot, so nothing uses the shared server after it is stopped here.
    QCOMPARE(m_server->stop(), 0); // SIGTERM ends the server cleanly
}

QTEST_GUILESS_MAIN(TestWeb)
#include "test_web.moc"
