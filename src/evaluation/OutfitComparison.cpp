// SPDX-License-Identifier: MIT
#include "evaluation/OutfitComparison.h"

using namespace vocab;

namespace comparison {

// A difference of 0 is Same for every result; otherwise its sign is read against the result's
// direction, so +3 is Better where more is better and Worse where less is.
Verdict verdict(Total total, qint32 difference)
{
    if (difference == 0)
        return Verdict::Same;
    const bool moreIsBetter = results::of(total).better == results::Better::More;
    return (difference > 0) == moreIsBetter ? Verdict::Better : Verdict::Worse;
}

// `owned` is a copy, so each removeOne uses up one owned copy: owned {X} and outfit {X, X} give
// {X}.
QStringList itemsNotOwned(QStringList owned, const SlotItems &outfit)
{
    QStringList toBuy;
    for (const QString &name : outfit)
        if (name != kEmptySlot && !owned.removeOne(name))
            toBuy << name;
    return toBuy;
}

QStringList itemsToBuy(const SlotItems &a, const SlotItems &b, const QStringList &owned)
{
    // A's unowned items join the owned ones, so B's copies are covered by A and then by what is
    // owned: owned {X}, A {X, X}, B {X, X, X} leaves {X}.
    return itemsNotOwned(owned + itemsNotOwned(owned, a), b);
}

Comparison compare(const Evaluation &a, const Evaluation &b)
{
    Comparison result;
    result.errorA = a.error;
    result.errorB = b.error;
    const ResultCaptions captionsA = presentation::resultCaptions(a.totals);
    const ResultCaptions captionsB = presentation::resultCaptions(b.totals);
    for (size_t i = 0; i < results::kResults.size(); ++i) {
        const Total total = results::kResults[i].total;
        Row &row = result.rows[i];
        row.result = results::kResults[i];
        row.a = a.complete() ? captionsA[i].text : QString();
        row.b = b.complete() ? captionsB[i].text : QString();
        if (result.bothEvaluated()) {
            // Widened: the difference of two 32-bit totals may not fit in 32 bits.
            const qint64 difference = qint64(b.totals[size_t(total)]) - a.totals[size_t(total)];
            // Clamped so that a difference beyond 32 bits keeps its sign for the verdict.
            row.difference = qint32(std::clamp<qint64>(difference, INT32_MIN, INT32_MAX));
            row.verdict = verdict(total, row.difference);
        }
    }
    result.setA = a.setLabel.value_or(QString());
    result.setB = b.setLabel.value_or(QString());
    return result;
}

} // namespace comparison
