// SPDX-License-Identifier: MIT
#include "protocol/OptimizeAction.h"

#include "optimizer/OutfitOptimizer.h"
#include "evaluation/OutfitSession.h"

#include <QJsonArray>

#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;

namespace evalprotocol {
namespace {

const QString kLimitLevel = u"level"_s;
const QString kLimitGold = u"gold"_s;
const QString kLimitPerBattle = u"perBattle"_s;
const QString kLimitAmmo = u"ammo"_s;

// The index of a column among `columns`, letter case ignored, or -1.
int columnIndex(const auto &columns, const QString &name)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const QJsonObject objectField(const QJsonObject &fields, const QString &key)
{
    const QJsonValue v = fields.value(key);
    if (!v.isUndefined() && !v.isObject())
        throw BadInput{u"\"%1\" must be an object"_s.arg(key)};
    return v.toObject();
}

const QJsonArray arrayField(const QJsonObject &fields, const QString &key)
{
    const QJsonValue v = fields.value(key);
    if (!v.isUndefined() && !v.isArray())
        throw BadInput{u"\"%1\" must be an array"_s.arg(key)};
    return v.toArray();
}

bool boolField(const QJsonObject &fields, const QString &key)
{
    const QJsonValue v = fields.value(key);
    if (!v.isUndefined() && !v.isBool())
        throw BadInput{u"\"%1\" must be true or false"_s.arg(key)};
    return v.toBool(false);
}

qint64 wholeLimit(const QString &key, const QJsonValue &v)
{
    constexpr double kReach = 9007199254740992.0; // 2^53: every whole number up to it is exact
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || !(std::fabs(d) <= kReach) || d != std::trunc(d))
        throw BadInput{u"limit \"%1\" must be a whole number"_s.arg(key)};
    return qint64(d);
}

OptimizerGoal readGoal(const QJsonObject &fields)
{
    OptimizerGoal goal;
    if (fields.contains(u"weights"_s)) {
        goal.weights.fill(0);
        const QJsonObject weights = objectField(fields, u"weights"_s);
        for (auto it = weights.begin(); it != weights.end(); ++it) {
            const int p = columnIndex(vocab::kParameterColumns, it.key());
            const double w = it.value().toDouble(std::nan(""));
            if (p < 0)
                throw BadInput{u"\"%1\" is no parameter column"_s.arg(it.key())};
            if (!it.value().isDouble() || !(std::fabs(w) <= kMaxWeight))
                throw BadInput{u"weight \"%1\" must be a number from -%2 to %2"_s.arg(it.key()).arg(kMaxWeight)};
            goal.weights[size_t(p)] = w;
        }
    }
    const QJsonObject limits = objectField(fields, u"limits"_s);
    for (auto it = limits.begin(); it != limits.end(); ++it) {
        const qint64 limit = wholeLimit(it.key(), it.value());
        const int resource = columnIndex(vocab::kResourceColumns, it.key());
        if (it.key() == kLimitLevel)
            goal.level = limit;
        else if (it.key() == kLimitGold)
            goal.price[vocab::Gold] = limit;
        else if (it.key() == kLimitPerBattle)
            goal.perBattle = limit;
        else if (it.key() == kLimitAmmo)
            goal.ammo = limit;
        else if (resource >= 0)
            goal.price[size_t(resource)] = limit;
        else
            throw BadInput{u"\"%1\" is no limit"_s.arg(it.key())};
    }
    for (const QJsonValue slot : arrayField(fields, u"keep"_s)) {
        const double s = slot.toDouble(-1);
        if (!slot.isDouble() || s != std::trunc(s) || s < 0 || s >= vocab::kSlotCount)
            throw BadInput{u"\"keep\" must list slots 0-%1"_s.arg(vocab::kSlotCount - 1)};
        goal.keep[size_t(s)] = true;
    }
    for (const QJsonValue name : arrayField(fields, u"exclude"_s)) {
        if (!name.isString())
            throw BadInput{u"\"exclude\" must list names"_s};
        goal.exclude << name.toString();
    }
    goal.distinctRings = boolField(fields, u"distinctRings"_s);
    return goal;
}

QJsonValue describe(OutfitSession &session, const std::optional<Optimum> &optimum)
{
    if (!optimum)
        return QJsonValue::Null;
    QJsonArray slots;
    for (const QString &name : optimum->slots)
        slots.append(name == vocab::kEmptySlot ? QJsonValue() : QJsonValue(name));
    // Shown as the result panel would show the outfit.
    const Evaluation e = OutfitEvaluator(session.catalogue()).evaluate(optimum->slots, session.base());
    QJsonObject labels;
    for (const Caption &c : presentation::resultCaptions(e.totals))
        labels.insert(c.control, c.text);
    return QJsonObject{{u"slots"_s, slots},
                       {u"score"_s, optimum->score()},
                       {u"labels"_s, labels},
                       {u"set"_s, e.setLabel.value_or(QString())}};
}

// The search's time in seconds, when the action limits it.
std::optional<std::chrono::steady_clock::duration> timeLimit(const QJsonObject &fields)
{
    const QJsonValue v = fields.value(u"timeLimit"_s);
    if (v.isUndefined())
        return std::nullopt;
    constexpr double kLongest = 1e6; // far beyond any search worth waiting for, well within the clock's range
    const double seconds = v.toDouble(std::nan(""));
    if (!v.isDouble() || !(seconds > 0 && seconds <= kLongest))
        throw BadInput{u"\"timeLimit\" must be a number of seconds above 0"_s};
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

void optimizeOutfit(ActionContext &c)
{
    const OptimizerGoal goal = readGoal(c.fields);
    const bool apply = boolField(c.fields, u"apply"_s);
    const auto limit = timeLimit(c.fields);
    OutfitSession &session = c.session;
    c.run([&] {
        const auto start = std::chrono::steady_clock::now();
        const OutfitOptimizer optimizer(session.catalogue(), session.wornItems(), session.base(), goal);
        OutfitOptimizer::Outcome outcome;
        if (limit)
            outcome = optimizer.solveUntil(start + *limit);
        else
            outcome = {optimizer.solve(), true};
        const std::optional<Optimum> &optimum = outcome.best;
        c.extra.insert(u"optimum"_s, describe(session, optimum));
        c.extra.insert(u"proven"_s, outcome.proven);
        if (apply && optimum) {
            Outfit outfit = session.outfit();
            outfit.slots = optimum->slots;
            session.applyOutfit(outfit);
        }
    });
}

} // namespace evalprotocol
