// SPDX-License-Identifier: MIT
// Resident memory of the fitting room with a large catalogue open, each
// figure taken in a fresh process: the peak with the catalogue open and one
// recalculation done (so the lookup view exists), above the same with an
// empty catalogue, against the size of the catalogue's file; and whether a
// long series of recalculations leaves resident memory where it was.
//
//   bench_memory [--size=N] [--recalcs=N]
#include "BenchMain.h"
#include "BenchSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// VmHWM and VmRSS of this process, in bytes.
struct Resident {
    qint64 peak = 0;
    qint64 now = 0;
};

Resident resident()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read /proc/self/status");
    Resident r;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const auto kib = [&] { return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024; };
        if (line.startsWith("VmHWM:"))
            r.peak = kib();
        else if (line.startsWith("VmRSS:"))
            r.now = kib();
    }
    return r;
}

// In the child: open the catalogue, recalculate once, then `recalcs` more
// times; prints the peak, the resident memory after the first 100 further
// recalculations and after all of them.
int probe(int items, int recalcs)
{
    const bench::GeneratedCatalogue &c = bench::catalogue(items);
    const std::unique_ptr<OutfitSession> session = bench::openSession(c);
    session->RecalcOutfit();
    const Resident opened = resident();
    const int warmUp = std::min(recalcs, 100);
    for (int i = 0; i < warmUp; ++i)
        session->RecalcOutfit();
    const Resident warm = resident();
    for (int i = warmUp; i < recalcs; ++i)
        session->RecalcOutfit();
    const Resident done = resident();
    std::printf("%lld %lld %lld\n", opened.peak, warm.now, done.now);
    return 0;
}

struct Probe {
    qint64 peak = 0, warm = 0, done = 0;
};

Probe runProbe(int items, int recalcs)
{
    bench::catalogue(items); // made here, so the child only reads it
    QProcess child;
    QStringList arguments{u"--probe"_s, QString::number(items), QString::number(recalcs)};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"FITTING_BENCH_DATA"_s, bench::dataFolder().path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("the measuring process failed");
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3)
        throw std::runtime_error("the measuring process gave no figures");
    return {fields[0].toLongLong(), fields[1].toLongLong(), fields[2].toLongLong()};
}

int argument(const QStringList &arguments, const QString &name, int fallback)
{
    for (const QString &a : arguments)
        if (a.startsWith(name + u'='))
            return a.mid(name.size() + 1).toInt();
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    try {
        if (arguments.size() == 4 && arguments[1] == u"--probe"_s)
            return probe(arguments[2].toInt(), arguments[3].toInt());

        const int items = argument(arguments, u"--size"_s, bench::kSizes[std::size(bench::kSizes) - 1]);
        const int recalcs = argument(arguments, u"--recalcs"_s, 10000);
        const Probe empty = runProbe(0, 0);
        const Probe full = runProbe(items, 0);
        const Probe series = runProbe(items, recalcs);
        const qint64 file = bench::catalogue(items).fileBytes;
        std::printf("peak resident: %lld KiB with the empty catalogue, %lld KiB with %d items; BASE.dat %lld KiB\n",
                    empty.peak / 1024, full.peak / 1024, items, file / 1024);
        std::printf("resident after 100 recalculations %lld KiB, after %d: %lld KiB\n", series.warm / 1024, recalcs,
                    series.done / 1024);

        bench::Table table;
        table.ratio("peak RSS above empty", std::to_string(items), double(full.peak - empty.peak), double(file), 4.0,
                    "<= 4 x BASE.dat size", bench::Unit::Mebibytes);
        table.limit("RSS growth, " + std::to_string(recalcs) + " recalcs", std::to_string(items),
                    double(series.done - series.warm), 64 * 1024, "flat (<= 64 KiB)", bench::Unit::Kibibytes);
        table.publish();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
