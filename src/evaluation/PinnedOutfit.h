// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/OutfitCode.h"
#include "evaluation/OutfitComparison.h"
#include "evaluation/OutfitEvaluator.h"

// The outfit pinned for comparison (A), evaluated when it was pinned: a
// later change of the outfit worn does not change it.
class PinnedOutfit {
public:
    PinnedOutfit(Outfit outfit, Evaluation evaluation)
        : m_outfit(std::move(outfit))
        , m_evaluation(std::move(evaluation))
    {}

    const Outfit &outfit() const { return m_outfit; }
    const Evaluation &evaluation() const { return m_evaluation; }

    // A against an outfit worn now, with what buying B's items that neither
    // A wears nor the player owns costs (or the error reading their prices
    // raised).
    comparison::Comparison compareWith(const SlotItems &worn, const Evaluation &wornEvaluation,
                                       OutfitEvaluator &evaluator, const QStringList &owned) const;

private:
    Outfit m_outfit;
    Evaluation m_evaluation;
};
