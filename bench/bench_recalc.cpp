// SPDX-License-Identifier: MIT
// The recalculation after every change of the outfit: whole (with its nine
// picture files) against reading and decoding those files alone, and the
// evaluation after the pictures (totals, set, results) at the smallest and
// the largest catalogue; and with nine pictures of the largest size, which
// are decoded once while their files stay the same.
#include "BenchMain.h"
#include "BenchSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

void recalc(benchmark::State &state)
{
    OutfitSession &s = bench::sharedSession(int(state.range(0)));
    for (auto _ : state)
        s.RecalcOutfit();
    benchmark::DoNotOptimize(s.totals().data());
}

void recalcFloor(benchmark::State &state)
{
    const bench::GeneratedCatalogue &c = bench::catalogue(int(state.range(0)));
    const QStringList files = bench::pictureFiles(c, QStringList(c.worn.begin(), c.worn.end()));
    for (auto _ : state)
        for (const QString &file : files)
            benchmark::DoNotOptimize(bench::readAndDecode(file));
}

// The largest picture the program takes: 4096 x 4096, 24 bits, 48 MiB.
const QString &heavyPicture()
{
    static const QTemporaryDir folder;
    static const QString file = [] {
        QImage heavy(4096, 4096, QImage::Format_RGB888);
        heavy.fill(Qt::darkRed);
        QString path = folder.filePath(u"heavy.bmp"_s);
        if (!heavy.save(path, "BMP"))
            throw std::runtime_error("the heavy picture cannot be written");
        return path;
    }();
    return file;
}

// A catalogue whose nine worn items show the heavy picture: one file under
// the nine names (hard links, as a symbolic link would be refused), so that
// the disk holds it once.
OutfitSession &heavySession()
{
    static const QTemporaryDir folder;
    static const std::unique_ptr<OutfitSession> session = [] {
        const bench::GeneratedCatalogue c = bench::generate(QDir(folder.filePath(u"heavy"_s)), 100);
        for (const QString &file : bench::pictureFiles(c, QStringList(c.worn.begin(), c.worn.end())))
            if (!QFile::remove(file)
                || ::link(QFile::encodeName(heavyPicture()).constData(), QFile::encodeName(file).constData()) != 0)
                throw std::runtime_error("the heavy picture cannot be linked");
        std::unique_ptr<OutfitSession> s = bench::openSession(c);
        s->RecalcOutfit();
        return s;
    }();
    return *session;
}

// Every change recalculates with the nine pictures; unchanged, they are not read again.
void heavyPictures(benchmark::State &state)
{
    OutfitSession &s = heavySession();
    for (auto _ : state)
        s.RecalcOutfit();
    benchmark::DoNotOptimize(s.totals().data());
}

void heavyPictureFloor(benchmark::State &state)
{
    const QString &file = heavyPicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::readAndDecode(file));
}

void evaluation(benchmark::State &state)
{
    OutfitSession &s = bench::sharedSession(int(state.range(0)));
    for (auto _ : state)
        s.recalcTotals();
    benchmark::DoNotOptimize(s.totals().data());
}

void judge(const bench::Results &r, bench::Table &t)
{
    for (int n : bench::kSizes)
        t.ratio("recalc", std::to_string(n), r.seconds("recalc", n), r.seconds("recalc_floor", n), 1.3,
                "<= 1.3 x decode 9 pictures");
    t.ratio("recalc, nine heavy pictures", "100", r.seconds("recalc_heavy", 100), r.seconds("decode_heavy", 100), 0.1,
            "<= 0.1 x decode 1 heavy picture");
    t.ratio("evaluation (no pictures)", "100000", r.seconds("evaluation", 100000), r.seconds("evaluation", 100), 2.0,
            "<= 2 x at 100 items");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int n : bench::kSizes) {
        benchmark::RegisterBenchmark("recalc", recalc)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("recalc_floor", recalcFloor)->Arg(n)->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("recalc_heavy", heavyPictures)->Arg(100)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("decode_heavy", heavyPictureFloor)->Arg(100)->Unit(benchmark::kMillisecond);
    for (int n : {100, 100000})
        benchmark::RegisterBenchmark("evaluation", evaluation)->Arg(n)->Unit(benchmark::kMicrosecond);
    return bench::runBenchmarks(argc, argv, judge);
}
