// SPDX-License-Identifier: MIT
// Writes the benchmarks' catalogues into the folder that FITTING_BENCH_DATA
// names (or the first argument): the empty catalogue and every measured size.
#include "BenchCatalogue.h"
#include "BenchMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        qputenv("FITTING_BENCH_DATA", argv[1]);
    if (qEnvironmentVariableIsEmpty("FITTING_BENCH_DATA")) {
        std::fprintf(stderr, "usage: %s FOLDER (or FITTING_BENCH_DATA=FOLDER %s)\n", argv[0], argv[0]);
        return 2;
    }
    try {
        auto make = [](int items) {
            QElapsedTimer timer;
            timer.start();
            const bench::GeneratedCatalogue &c = bench::catalogue(items);
            std::printf("%7d items: %s, BASE.dat %lld bytes (%lld ms)\n", items, qPrintable(c.dir.path()), c.fileBytes,
                        timer.elapsed());
        };
        make(0);
        for (int n : bench::kSizes)
            make(n);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
