// SPDX-License-Identifier: MIT
// Opening the catalogue (the connection and both tables read whole) against
// stepping through every row of both tables with SQLite and reading every
// column.
#include "BenchMain.h"
#include "BenchSession.h"

#include <QCoreApplication>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Times Catalogue::open over the generated catalogue. Any error message becomes an exception, and
// reading RecordCount keeps the open's result observed.
void open(benchmark::State &state)
{
    const bench::GeneratedCatalogue &c = bench::catalogue(int(state.range(0)));
    for (auto _ : state) {
        Catalogue catalogue;
        catalogue.open(c.dir, [](const QString &message) { throw std::runtime_error(message.toStdString()); });
        benchmark::DoNotOptimize(catalogue.ADOTable1.RecordCount());
    }
}

// Reads every cell of a table as SQLite delivers it; returns a checksum.
quint64 readTable(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *s = nullptr;
    // A length of -1 makes SQLite read the statement up to its terminating NUL.
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    quint64 sum = 0;
    const int columns = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Each cell feeds the checksum by its type, so SQLite must deliver every value.
            // Integers and floats add their value (a float cut to an integer by the cast). Text
            // and blobs add their byte count plus their first byte, so a 3-byte blob starting with
            // byte 65 adds 68. NULL cells add nothing.
            switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
                sum += quint64(sqlite3_column_int64(s, c));
                break;
            case SQLITE_FLOAT:
                sum += quint64(sqlite3_column_double(s, c));
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                // The first byte is read only when n > 0, since an empty value may come back as a
                // null pointer.
                const auto *bytes = static_cast<const unsigned char *>(sqlite3_column_blob(s, c));
                const int n = sqlite3_column_bytes(s, c);
                sum += quint64(n) + (n > 0 ? bytes[0] : 0);
                break;
            }
            default:
                break;
            }
        }
    }
    // The loop ends at the first step result that is not SQLITE_ROW.
    sqlite3_finalize(s);
    return sum;
}

void openFloor(benchmark::State &state)
{
    const bench::GeneratedCatalogue &c = bench::catalogue(int(state.range(0)));
    // mode=ro and immutable=1 tell SQLite the file cannot change, so the floor does no locking or
    // change detection.
    const QByteArray uri = QUrl::fromLocalFile(c.dir.absoluteFilePath(u"BASE.dat"_s)).toEncoded()
        + "?mode=ro&immutable=1";
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        // A new connection is made and closed on every iteration, so the floor includes opening
        // the file, as the measured open does.
        if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + uri.toStdString());
        benchmark::DoNotOptimize(readTable(db, "SELECT * FROM \"TABLE1\""));
        benchmark::DoNotOptimize(readTable(db, "SELECT * FROM \"TABLE2\""));
        sqlite3_close(db);
    }
}

// For each size, the open must take at most twice the time of stepping through every row.
void judge(const bench::Results &r, bench::Table &t)
{
    for (int n : bench::kSizes)
        t.ratio("open catalogue", std::to_string(n), r.seconds("open", n), r.seconds("open_floor", n), 2.0,
                "<= 2 x sqlite3_step all rows");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int n : bench::kSizes) {
        benchmark::RegisterBenchmark("open", open)->Arg(n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("open_floor", openFloor)->Arg(n)->Unit(benchmark::kMillisecond);
    }
    return bench::runBenchmarks(argc, argv, judge);
}
