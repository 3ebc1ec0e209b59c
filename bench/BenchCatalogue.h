// SPDX-License-Identifier: MIT
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <array>

// Generated catalogues for the benchmarks: a realistic "BASE.dat" of a given
// number of items (all eight kinds, Cyrillic names, about one item in twenty
// belonging to a set, a "NONE" row first) and the 50 x 50 pictures the
// benchmarks open, in a folder of their own.
namespace bench {

struct GeneratedCatalogue {
    QDir dir;
    int items = 0;
    // The outfit the recalculation benchmarks wear: one item per slot, five
    // of them the pieces of one set.
    std::array<QString, 9> worn;
    // The first five entries of a ring slot's chooser list, each with a picture.
    QStringList chooserRows;
    qint64 fileBytes = 0; // size of BASE.dat
};

// Writes a catalogue of `items` items into `dir` (which must be empty or
// missing). Zero items gives the "NONE" row alone.
GeneratedCatalogue generate(const QDir &dir, int items);

// The catalogue of `items` items under the benchmarks' data folder, made on
// first use: the folder named by FITTING_BENCH_DATA when set, else a
// temporary folder that lives as long as the process.
const GeneratedCatalogue &catalogue(int items);

// The data folder that catalogue() uses.
QDir dataFolder();

} // namespace bench
