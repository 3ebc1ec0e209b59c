// SPDX-License-Identifier: MIT
// The web server's main page of a random nine-item outfit, answered in
// process (no network): decoding the address, checking and wearing the
// outfit, recalculating and forming the page. Every item has its picture,
// as in a real catalogue, so that each page is a whole recalculation.
#include "BenchMain.h"
#include "BenchSession.h"

#include "evaluation/OutfitCode.h"
#include "web/WebApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <random>
#include <stdexcept>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The names of the catalogue's items of one kind.
QStringList namesOfKind(const QDir &dir, const QString &kind)
{
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(dir.filePath(u"BASE.dat"_s));
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("the benchmark catalogue cannot be read");
    }
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(db, &sqlite3_close);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "select \"Название\" from TABLE1 where \"Тип\" = ?", -1, &statement, nullptr);
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statementGuard(statement, &sqlite3_finalize);
    const QByteArray kindUtf8 = kind.toUtf8();
    sqlite3_bind_text(statement, 1, kindUtf8.constData(), int(kindUtf8.size()), SQLITE_TRANSIENT);
    QStringList names;
    while (sqlite3_step(statement) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    return names;
}

// Gives every item without a picture one, as hard links to a few copies of
// the empty slot's picture (a file takes a bounded number of links).
void giveEveryItemAPicture(const QDir &dir, const std::map<QString, QStringList> &namesByKind)
{
    constexpr int kLinksPerFile = 30000;
    int linked = 0;
    QByteArray source;
    for (const auto &[kind, names] : namesByKind) {
        for (const QString &name : names) {
            const QString picture = dir.filePath(u"images/"_s + name + u".bmp"_s);
            if (QFile::exists(picture))
                continue;
            if (linked % kLinksPerFile == 0) {
                const QString copy = dir.filePath(u"images/shared-%1.bmp"_s.arg(linked / kLinksPerFile));
                if (!QFile::copy(dir.filePath(u"images/NONE.bmp"_s), copy))
                    throw std::runtime_error("the shared picture cannot be written");
                source = QFile::encodeName(copy);
            }
            if (::link(source.constData(), QFile::encodeName(picture).constData()) != 0)
                throw std::runtime_error("a picture cannot be linked");
            ++linked;
        }
    }
}

// A web application over a catalogue of `items` items, and the addresses of
// 2,000 random outfits of it.
struct WebSite {
    QTemporaryDir folder;
    std::unique_ptr<WebApp> app;
    std::vector<WebRequest> pages;

    explicit WebSite(int items)
    {
        const bench::GeneratedCatalogue catalogue = bench::generate(QDir(folder.filePath(u"site"_s)), items);
        std::map<QString, QStringList> namesByKind;
        for (const QString &kind : vocab::kSlotKinds)
            namesByKind[kind] = namesOfKind(catalogue.dir, kind);
        giveEveryItemAPicture(catalogue.dir, namesByKind);
        app = std::make_unique<WebApp>(catalogue.dir, 1, u"bench"_s);

        std::mt19937 random(1);
        for (int i = 0; i < 2000; ++i) {
            Outfit outfit;
            outfit.faction = int(random() % vocab::kFactions.size());
            for (size_t slot = 0; slot < outfit.slots.size(); ++slot) {
                const QStringList &names = namesByKind[vocab::kSlotKinds[slot]];
                outfit.slots[slot] = names[qsizetype(random() % size_t(names.size()))];
            }
            pages.push_back({"GET", "/", {{"outfit", outfitcode::encode(outfit).toStdString()}}, {}});
        }
        // Each item read once, as a server that has run a while has.
        for (const WebRequest &page : pages)
            if (app->handle(page).status != 200)
                throw std::runtime_error("a benchmark outfit is not answered");
    }
};

WebSite &site(int items)
{
    static std::map<int, std::unique_ptr<WebSite>> sites;
    auto &s = sites[items];
    if (!s)
        s = std::make_unique<WebSite>(items);
    return *s;
}

void mainPage(benchmark::State &state)
{
    WebSite &s = site(int(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.app->handle(s.pages[next]).body.size());
        next = (next + 1) % s.pages.size();
    }
}

// The page's own cost at which bench/web-run met its goal (a third of the
// HTTP floor's pages a second) on the project's machine: 58 us passed, 62 us
// did not. Catalogue size drives it through the lookups of the nine names.
void judge(const bench::Results &r, bench::Table &t)
{
    t.limit("web main page, random outfit", "100000", r.seconds("web_main_page", 100000), 60e-6,
            "<= 60 us (web-run's 1/3)");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int n : {100, 100000})
        benchmark::RegisterBenchmark("web_main_page", mainPage)->Arg(n)->Unit(benchmark::kMicrosecond);
    return bench::runBenchmarks(argc, argv, judge);
}
