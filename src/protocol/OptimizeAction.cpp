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

// These keys name limits in "limits", and boundedResult reuses the same texts as bound names in
// "min" and "max".
const QString kLimitLevel = u"level"_s;
const QString kLimitGold = u"gold"_s;
const QString kLimitPerBattle = u"perBattle"_s;
const QString kLimitAmmo = u"ammo"_s;
// This is the largest "top" accepted; requireInt rejects 0 and anything above it.
constexpr int kMostTop = 20;
constexpr int kMostApplied = 1000000; // beyond any list of outfits found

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
    // A missing key gives an empty object, so an absent field behaves exactly like {}.
    const QJsonValue v = fields.value(key);
    if (!v.isUndefined() && !v.isObject())
        throw BadInput{u"\"%1\" must be an object"_s.arg(key)};
    return v.toObject();
}

const QJsonArray arrayField(const QJsonObject &fields, const QString &key)
{
    // As with objectField, a missing key gives an empty array.
    const QJsonValue v = fields.value(key);
    if (!v.isUndefined() && !v.isArray())
        throw BadInput{u"\"%1\" must be an array"_s.arg(key)};
    return v.toArray();
}

bool boolField(const QJsonObject &fields, const QString &key)
{
    // A missing key reads as false.
    const QJsonValue v = fields.value(key);
    if (!v.isUndefined() && !v.isBool())
        throw BadInput{u"\"%1\" must be true or false"_s.arg(key)};
    return v.toBool(false);
}

// The result a bound names: a parameter or resource column (a price counts the items to buy),
// "level", "ammo", "perBattle" or "repair".
int boundedResult(const QString &key)
{
    const auto indexOf = [](vocab::Total total) { return results::indexOf(results::of(total).control); };
    const int parameter = columnIndex(vocab::kParameterColumns, key);
    // The enum value is the first parameter's value offset by the column's position among the
    // parameter columns.
    if (parameter >= 0)
        return indexOf(vocab::Total(vocab::kFirstParameter + parameter));
    const int resource = columnIndex(vocab::kResourceColumns, key);
    if (resource >= 0)
        return indexOf(vocab::Total(vocab::kFirstResource + resource));
    const std::pair<QString, vocab::Total> named[] = {{kLimitLevel, vocab::RequiredLevel},
                                                      {kLimitAmmo, vocab::AmmoPoints},
                                                      {kLimitPerBattle, vocab::PricePerBattle},
                                                      {u"repair"_s, vocab::RepairPrice}};
    for (const auto &[name, total] : named)
        if (key == name)
            return indexOf(total);
    throw BadInput{u"\"%1\" is no result to bound"_s.arg(key)};
}

// Negative limits are accepted. For example, 1e20 is rejected as beyond 2^53, 12.5 as fractional
// and "5" as text, while -3 returns -3.
qint64 wholeLimit(const QString &key, const QJsonValue &v)
{
    constexpr double kReach = 9007199254740992.0; // 2^53: every whole number up to it is exact
    const double d = v.toDouble(std::nan(""));
    if (!v.isDouble() || !(std::fabs(d) <= kReach) || d != std::trunc(d))
        throw BadInput{u"limit \"%1\" must be a whole number"_s.arg(key)};
    return qint64(d);
}

void readBounds(const QJsonObject &bounds, ResultBounds &into)
{
    // Each key sets one entry of `into`; results that are not named keep whatever value `into`
    // already had.
    for (auto it = bounds.begin(); it != bounds.end(); ++it)
        into[size_t(boundedResult(it.key()))] = wholeLimit(it.key(), it.value());
}

OptimizerGoal readGoal(const ActionContext &c)
{
    const QJsonObject &fields = c.fields;
    OptimizerGoal goal;
    if (fields.contains(u"weights"_s)) {
        // Giving "weights" at all clears every weight, so only the listed columns count. Without
        // the key, the goal's default weights stay.
        goal.weights.fill(0);
        const QJsonObject weights = objectField(fields, u"weights"_s);
        for (auto it = weights.begin(); it != weights.end(); ++it) {
            const int p = columnIndex(vocab::kParameterColumns, it.key());
            const double w = it.value().toDouble(std::nan(""));
            // The column name is checked before the value, so an unknown column is reported even
            // when its weight is also bad.
            if (p < 0)
                throw BadInput{u"\"%1\" is no parameter column"_s.arg(it.key())};
            // A non-number gives NaN, and the negated test rejects NaN along with any magnitude
            // above kMaxWeight.
            if (!it.value().isDouble() || !(std::fabs(w) <= kMaxWeight))
                throw BadInput{u"weight \"%1\" must be a number from -%2 to %2"_s.arg(it.key()).arg(kMaxWeight)};
            goal.weights[size_t(p)] = w;
        }
    }
    const QJsonObject limits = objectField(fields, u"limits"_s);
    for (auto it = limits.begin(); it != limits.end(); ++it) {
        // The value is checked before its key is recognised, so a bad value under an unknown key
        // reports the value.
        const qint64 limit = wholeLimit(it.key(), it.value());
        const int resource = columnIndex(vocab::kResourceColumns, it.key());
        // The fixed names are compared exactly and before the resource columns, so a key written
        // exactly as one of them is treated as that limit.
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
        // Each entry must be a whole slot number from 0 to the slot count minus 1. A repeated slot
        // just sets the same flag again.
        if (!slot.isDouble() || s != std::trunc(s) || s < 0 || s >= vocab::kSlotCount)
            throw BadInput{u"\"keep\" must list slots 0-%1"_s.arg(vocab::kSlotCount - 1)};
        goal.keep[size_t(s)] = true;
    }
    goal.exclude = nameList(fields, u"exclude"_s);
    goal.distinctRings = boolField(fields, u"distinctRings"_s);
    // These are the owned names read in apply before the action ran.
    goal.owned = c.owned;
    goal.onlyOwned = boolField(fields, u"onlyOwned"_s);
    readBounds(objectField(fields, u"min"_s), goal.atLeast);
    readBounds(objectField(fields, u"max"_s), goal.atMost);
    return goal;
}

// Which outfit found to put on: "apply": true the first, a number K the K-th counted from 0.
std::optional<int> applyIndex(const QJsonObject &fields)
{
    const QJsonValue v = fields.value(u"apply"_s);
    if (v.isUndefined() || v.isBool())
        return v.toBool(false) ? std::optional(0) : std::nullopt;
    const double k = v.toDouble(-1);
    // For example, "apply":2 gives 2, while -1, 1.5 or anything above kMostApplied throws.
    if (!v.isDouble() || k < 0 || k > kMostApplied || k != std::trunc(k))
        throw BadInput{u"\"apply\" must be true, false or a whole number from 0"_s};
    return int(k);
}

// Puts on the outfit found at `index`, when there is one, as one step.
void putOn(OutfitSession &session, const std::vector<Optimum> &found, std::optional<int> index)
{
    // An index past the end of the list found is silently ignored, and nothing is worn.
    if (!index || size_t(*index) >= found.size())
        return;
    // The current outfit is copied and only its slots are replaced, so its other fields are kept.
    Outfit outfit = session.outfit();
    outfit.slots = found[size_t(*index)].slots;
    session.applyOutfit(outfit);
}

// The nine slot names, null for an empty slot.
QJsonArray slotNames(const Optimum &optimum)
{
    QJsonArray slots;
    for (const QString &name : optimum.slots)
        slots.append(name == vocab::kEmptySlot ? QJsonValue() : QJsonValue(name));
    return slots;
}

QJsonObject describe(OutfitSession &session, const Optimum &optimum)
{
    const QJsonArray slots = slotNames(optimum);
    // Shown as the result panel would show the outfit.
    const Evaluation e = OutfitEvaluator(session.catalogue()).evaluate(optimum.slots, session.base());
    QJsonObject labels;
    for (const Caption &c : presentation::resultCaptions(e.totals))
        labels.insert(c.control, c.text);
    return QJsonObject{{u"slots"_s, slots},
                       {u"score"_s, optimum.score()},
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
    // A non-number gives NaN and fails the test, and so do 0, negative values and anything above
    // kLongest. For example, 0.5 becomes half a second in steady_clock ticks.
    if (!v.isDouble() || !(seconds > 0 && seconds <= kLongest))
        throw BadInput{u"\"timeLimit\" must be a number of seconds above 0"_s};
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

} // namespace

void optimizeOutfit(ActionContext &c)
{
    // The goal, apply, time limit and top are all read before c.run, so bad input throws BadInput
    // before any search starts.
    const OptimizerGoal goal = readGoal(c);
    const std::optional<int> apply = applyIndex(c.fields);
    const auto limit = timeLimit(c.fields);
    const std::optional<int> top = c.fields.contains(u"top"_s) ? std::optional(c.requireInt(u"top"_s, 1, kMostTop))
                                                               : std::nullopt;
    if (top && limit)
        throw BadInput{u"\"timeLimit\" does not go with \"top\""_s};
    OutfitSession &session = c.session;
    c.run([&] {
        // The clock starts before the optimizer is built, so building it also counts against the
        // time limit.
        const auto start = std::chrono::steady_clock::now();
        const OutfitOptimizer optimizer(session.catalogue(), session.wornItems(), session.base(), goal);
        std::vector<Optimum> found;
        if (top) {
            found = optimizer.solveTop(*top);
            QJsonArray optima;
            for (const Optimum &o : found)
                optima.append(describe(session, o));
            c.extra.insert(u"optima"_s, optima);
            // solveTop is reported as proven in every case.
            c.extra.insert(u"proven"_s, true);
        } else {
            OutfitOptimizer::Outcome outcome;
            if (limit)
                outcome = optimizer.solveUntil(start + *limit);
            else
                outcome = {optimizer.solve(), true};
            if (outcome.best)
                found.push_back(*outcome.best);
            // When no outfit meets the goal, "optimum" is null.
            c.extra.insert(u"optimum"_s, outcome.best ? QJsonValue(describe(session, *outcome.best)) : QJsonValue());
            c.extra.insert(u"proven"_s, outcome.proven);
        }
        putOn(session, found, apply);
    });
}

void planFrontier(ActionContext &c)
{
    const OptimizerGoal goal = readGoal(c);
    const std::optional<int> apply = applyIndex(c.fields);
    // The default resource is the gold column, given as its position among the resource columns.
    int resource = vocab::Gold - vocab::kFirstResource;
    if (c.fields.contains(u"resource"_s)) {
        // The resource name ignores letter case.
        resource = columnIndex(vocab::kResourceColumns, c.requireString(u"resource"_s));
        if (resource < 0)
            throw BadInput{u"\"resource\" must be a resource column"_s};
    }
    OutfitSession &session = c.session;
    c.run([&] {
        const OutfitOptimizer optimizer(session.catalogue(), session.wornItems(), session.base(), goal);
        // A frontier that comes back empty (nullopt) is sent as an empty array.
        const std::vector<Optimum> points = optimizer.frontier(resource).value_or(std::vector<Optimum>{});
        QJsonArray frontier;
        for (const Optimum &o : points)
            frontier.append(QJsonObject{{u"cost"_s, o.cost[size_t(resource)]},
                                        {u"score"_s, o.score()},
                                        {u"slots"_s, slotNames(o)}});
        c.extra.insert(u"frontier"_s, frontier);
        // K counts frontier points from 0, in the order they appear in "frontier".
        putOn(session, points, apply);
    });
}

} // namespace evalprotocol
