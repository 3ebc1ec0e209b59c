// SPDX-License-Identifier: MIT
// Opening a Jet catalogue (the catalogue tool's process reading it into a
// private SQLite copy, then both tables read whole) against mdb-export
// writing the same two tables to /dev/null. Wall time: most of the work is
// done in the child processes.
#include "BenchMain.h"

#include "catalogue/Catalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The Jet file measured: FITTING_BENCH_JET, else the small sample the smoke
// test uses.
QString jetFile()
{
    const QString configured = qEnvironmentVariable("FITTING_BENCH_JET");
    return configured.isEmpty() ? QStringLiteral(FITTING_SAMPLE_JET) : configured;
}

// A folder with the Jet file as BASE.dat, made once.
const QDir &catalogueFolder()
{
    static QTemporaryDir folder;
    static const bool copied = QFile::copy(jetFile(), folder.filePath(u"BASE.dat"_s));
    if (!copied)
        throw std::runtime_error("cannot copy " + jetFile().toStdString());
    static const QDir dir(folder.path());
    return dir;
}

int g_items = 0; // rows of TABLE1, for the table

void openJet(benchmark::State &state)
{
    const QDir &dir = catalogueFolder();
    for (auto _ : state) {
        Catalogue catalogue;
        catalogue.open(dir, [](const QString &message) { throw std::runtime_error(message.toStdString()); });
        g_items = catalogue.ADOTable1.RecordCount();
    }
}

void exportFloor(benchmark::State &state)
{
    const QString tool = QStandardPaths::findExecutable(u"mdb-export"_s);
    if (tool.isEmpty()) {
        state.SkipWithError("mdb-export is not installed (Debian package mdbtools)");
        return;
    }
    const QString file = catalogueFolder().filePath(u"BASE.dat"_s);
    for (auto _ : state) {
        for (const QString &table : {u"TABLE1"_s, u"TABLE2"_s}) {
            QProcess process;
            process.setStandardOutputFile(QProcess::nullDevice());
            process.start(tool, {file, table});
            if (!process.waitForFinished(-1) || process.exitCode() != 0)
                throw std::runtime_error("mdb-export failed");
        }
    }
}

void judge(const bench::Results &r, bench::Table &t)
{
    t.ratio("open Jet catalogue", std::to_string(g_items), r.seconds("open_jet", 0), r.seconds("open_jet_floor", 0),
            2.0, "<= 2 x mdb-export (wall)");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsEmpty("FITTING_CATALOGUE"))
        qputenv("FITTING_CATALOGUE", FITTING_CATALOGUE_TOOL);
    benchmark::RegisterBenchmark("open_jet", openJet)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("open_jet_floor", exportFloor)->UseRealTime()->Unit(benchmark::kMillisecond);
    return bench::runBenchmarks(argc, argv, judge);
}
