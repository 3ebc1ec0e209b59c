// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/OutfitCode.h"
#include "evaluation/Presentation.h"
#include "evaluation/ResultTable.h"

#include <optional>

// Two outfits side by side: a pinned one (A) and the one worn now (B).
namespace comparison {

// Whether B's value is better or worse than A's.
enum class Verdict { Same, Better, Worse };

struct Row {
    results::Result result; // the result label and the totals entry it shows
    QString a; // the captions as the result panel shows them; empty for an outfit not evaluated through
    QString b;
    qint32 difference = 0; // B - A; 0 unless both were evaluated through
    Verdict verdict = Verdict::Same;
};

struct Comparison {
    std::array<Row, results::kCount> rows;
    // What buying B's items that neither A wears nor the player owns costs,
    // or the error that reading their prices raised.
    std::array<qint32, vocab::kResourceCount> switchingCost{};
    std::optional<QString> costError;
    // The errors that stopped the evaluation of A or B: its totals are partial and not shown.
    std::optional<QString> errorA;
    std::optional<QString> errorB;
    bool bothEvaluated() const { return !errorA && !errorB; }
    QString setA; // the set each outfit completes, as its set label reads
    QString setB;
};

// Whether B's value of the result that shows that total is better, by the result's direction.
Verdict verdict(vocab::Total total, qint32 difference);

// The items B wears that the player has neither in A nor among the owned
// items, counted as multisets: a copy worn in A and owned is one copy. Empty
// slots are ignored.
QStringList itemsToBuy(const SlotItems &a, const SlotItems &b, const QStringList &owned = {});
// The items of an outfit that the owned ones do not cover: each owned copy
// covers one worn copy, the first slots first.
QStringList itemsNotOwned(QStringList owned, const SlotItems &outfit);

// Rows and set labels of two evaluations; the switching cost is left to the caller.
Comparison compare(const Evaluation &a, const Evaluation &b);

} // namespace comparison
