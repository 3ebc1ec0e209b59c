// SPDX-License-Identifier: MIT
// Painting the five visible rows of the item chooser for a ring slot against
// decoding the five pictures those rows show.
#include "BenchMain.h"
#include "BenchSession.h"
#include "ui/ItemChooserDialog.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Each row is 50 pixels high, so the five rows fill a 361 x 250 canvas.
constexpr int kVisibleRows = 5;
constexpr int kRowHeight = 50;
constexpr int kListWidth = 361;

// Members are destroyed in reverse order, so form, which is built over *session, goes before
// session.
struct Chooser {
    std::unique_ptr<OutfitSession> session;
    std::unique_ptr<ItemChooserDialog> form;
};

// Windows must go before the application object does.
std::map<int, Chooser> &choosers()
{
    static std::map<int, Chooser> open;
    return open;
}

void paintRows(ItemChooserDialog &form, QImage &canvas)
{
    QPainter painter(&canvas);
    // Row 2, for example, is drawn into the rectangle at y = 100, and only row 0 gets true as the
    // last argument.
    for (int row = 0; row < kVisibleRows; ++row)
        form.drawEntry(painter, row, QRect(0, row * kRowHeight, kListWidth, kRowHeight), row == 0);
}

// The chooser of a ring slot, its list filled as a left click fills it, and
// one row looked up: the first lookup builds the catalogue's ordered view.
ItemChooserDialog &chooser(int items)
{
    Chooser &c = choosers()[items];
    // Built once per catalogue size; every later benchmark run at that size reuses the same form.
    if (!c.form) {
        const bench::GeneratedCatalogue &catalogue = bench::catalogue(items);
        c.session = bench::openSession(catalogue);
        QStringList entries;
        c.session->openItemChooser(0, entries);
        // This check makes paint draw the same five pictures that paintFloor decodes, so the ratio
        // compares like with like.
        if (entries.mid(0, kVisibleRows) != catalogue.chooserRows)
            throw std::runtime_error("the ring list does not start with the pictured rows");
        c.form = std::make_unique<ItemChooserDialog>(*c.session);
        c.form->findChild<QListWidget *>(u"ListBox1"_s)->addItems(entries);
        c.session->priceLine(entries.first());
    }
    return *c.form;
}

void paint(benchmark::State &state)
{
    ItemChooserDialog &form = chooser(int(state.range(0)));
    // The canvas is made outside the loop, so only the drawing is timed, repainted in place on
    // each iteration.
    QImage canvas(kListWidth, kVisibleRows * kRowHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        paintRows(form, canvas);
    benchmark::DoNotOptimize(canvas.constBits());
}

void paintFloor(benchmark::State &state)
{
    const bench::GeneratedCatalogue &c = bench::catalogue(int(state.range(0)));
    // The same five chooserRows as in paint, read and decoded from their files on each iteration.
    const QStringList files = bench::pictureFiles(c, c.chooserRows);
    for (auto _ : state)
        for (const QString &file : files)
            benchmark::DoNotOptimize(bench::readAndDecode(file));
}

void judge(const bench::Results &r, bench::Table &t)
{
    // For every size, paint may take at most three times as long as paint_floor.
    for (int n : bench::kSizes)
        t.ratio("paint 5 chooser rows", std::to_string(n), r.seconds("paint", n), r.seconds("paint_floor", n), 3.0,
                "<= 3 x decode 5 pictures");
    // The last entry of kSizes; it gets a fixed limit of 1/60 s, about 16.7 ms.
    const int largest = bench::kSizes[std::size(bench::kSizes) - 1];
    t.limit("paint 5 chooser rows", std::to_string(largest), r.seconds("paint", largest), 1.0 / 60,
            "<= one 60 Hz frame");
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose a platform, so the benchmark runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int n : bench::kSizes) {
        benchmark::RegisterBenchmark("paint", paint)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("paint_floor", paintFloor)->Arg(n)->Unit(benchmark::kMicrosecond);
    }
    const int status = bench::runBenchmarks(argc, argv, judge);
    choosers().clear();
    return status;
}
