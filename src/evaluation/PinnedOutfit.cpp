// SPDX-License-Identifier: MIT
#include "evaluation/PinnedOutfit.h"

#include "catalogue/AppError.h"

comparison::Comparison PinnedOutfit::compareWith(const SlotItems &worn, const Evaluation &wornEvaluation,
                                                 OutfitEvaluator &evaluator, const QStringList &owned) const
{
    // The stat comparison is filled first, so a failure reading prices only sets costError and
    // leaves switchingCost as compare() built it.
    comparison::Comparison result = comparison::compare(m_evaluation, wornEvaluation);
    try {
        result.switchingCost = evaluator.purchasePrice(comparison::itemsToBuy(m_outfit.slots, worn, owned));
    } catch (const AppError &e) {
        result.costError = e.message();
    }
    return result;
}
