// SPDX-License-Identifier: MIT
#include "protocol/PlanningActions.h"

#include "catalogue/AppError.h"
#include "evaluation/OutfitSession.h"

using namespace Qt::StringLiterals;

namespace evalprotocol::planning {

void undo(ActionContext &c)
{
    // The history is checked before c.run, so "nothing to undo" becomes an error line, not a run
    // error.
    if (!c.session.history().canUndo())
        throw BadInput{u"There is nothing to undo"_s};
    c.run([&] { c.session.undo(); });
}

void redo(ActionContext &c)
{
    if (!c.session.history().canRedo())
        throw BadInput{u"There is nothing to redo"_s};
    c.run([&] { c.session.redo(); });
}

void code(ActionContext &c)
{
    // This does not go through c.run, and the session is not changed.
    c.extra.insert(u"code"_s, c.session.outfitCode());
}

void load(ActionContext &c)
{
    const QString text = c.requireString(u"code"_s);
    c.run([&] { c.session.applyCode(text); });
}

void saveFile(ActionContext &c)
{
    const QString path = c.requireString(u"path"_s);
    c.run([&] { c.session.saveOutfitFile(path); });
}

void openFile(ActionContext &c)
{
    const QString path = c.requireString(u"path"_s);
    c.run([&] { c.session.openOutfitFile(path); });
}

void pin(ActionContext &c)
{
    // Called directly, not through c.run; the comparison starts from the next addComparison.
    c.session.pin();
}

void addComparison(ActionContext &c)
{
    // This is nullopt when nothing is pinned, and then the line carries no "compare" key.
    const std::optional<comparison::Comparison> compared = c.session.compareWithPinned(c.owned);
    if (!compared)
        return;
    QJsonObject a, b, difference;
    for (const comparison::Row &row : compared->rows) {
        a.insert(row.result.control, row.a);
        b.insert(row.result.control, row.b);
        // Each row's difference is null unless both outfits could be evaluated.
        difference.insert(row.result.control, compared->bothEvaluated() ? QJsonValue(row.difference) : QJsonValue());
    }
    QJsonObject result{{u"A"_s, a}, {u"B"_s, b}, {u"difference"_s, difference}};
    if (compared->errorA)
        result.insert(u"errorA"_s, errorBoxText(*compared->errorA));
    if (compared->errorB)
        result.insert(u"errorB"_s, errorBoxText(*compared->errorB));
    // When the switching cost fails, "cost" is null and "costError" holds the message; otherwise
    // "cost" maps each resource column to its amount.
    if (compared->costError) {
        result.insert(u"cost"_s, QJsonValue());
        result.insert(u"costError"_s, *compared->costError);
    } else {
        QJsonObject cost;
        for (size_t r = 0; r < compared->switchingCost.size(); ++r)
            cost.insert(vocab::kResourceColumns[r], compared->switchingCost[r]);
        result.insert(u"cost"_s, cost);
    }
    c.extra.insert(u"compare"_s, result);
}

} // namespace evalprotocol::planning
