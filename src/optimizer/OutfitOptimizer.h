// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/OutfitEvaluator.h"
#include "evaluation/ResultTable.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Weights are kept as whole numbers of this fraction, so that scores add up
// exactly and equal outfits tie exactly.
inline constexpr qint64 kWeightScale = 10000;
inline constexpr double kMaxWeight = 1000;

// A bound on each of the results, by their index in results::kResults.
using ResultBounds = std::array<std::optional<qint64>, results::kCount>;

// What the player asks for: the weight of each of the seven parameters, the
// limits an outfit must meet, the slots to keep as they are and the items to
// leave out. Prices, price limits and bounds on prices count only the items
// to buy: each owned copy covers one worn copy, the first slots first.
struct OptimizerGoal {
    std::array<double, vocab::kParameterCount> weights{1, 1, 1, 1, 0, 0, 0};
    std::optional<qint64> level;
    std::array<std::optional<qint64>, vocab::kResourceCount> price{};
    std::optional<qint64> perBattle;
    std::optional<qint64> ammo;
    std::array<bool, vocab::kSlotCount> keep{};
    QStringList exclude;
    bool distinctRings = false;
    QStringList owned; // a name twice is two copies
    bool onlyOwned = false; // the slots filled wear owned copies only
    ResultBounds atLeast{};
    ResultBounds atMost{};
};

using Prices = std::array<qint32, vocab::kResourceCount>;

// The best outfit found and what its evaluation gave.
struct Optimum {
    SlotItems slots;
    qint64 scaledScore = 0; // the score times kWeightScale
    Totals totals{};
    Prices cost{}; // what its items to buy cost

    double score() const { return double(scaledScore) / double(kWeightScale); }
};

// A weight as the whole number of 1/kWeightScale it stands for; raises
// AppError beyond ±kMaxWeight.
qint64 scaledWeight(double weight);
// The score of totals under scaled weights: the weighted sum of the seven
// final parameters.
qint64 scaledScore(const Totals &totals, const std::array<qint64, vocab::kParameterCount> &weights);
// A result's value in an outfit: for a price, what its items to buy cost.
qint64 resultValue(int result, const Totals &totals, const Prices &cost);
// Whether an outfit meets every limit and bound of the goal, with `cost` the
// price of its items to buy. The copies of owned items and "different rings"
// are the search's own to check.
bool meetsLimits(const Totals &totals, const Prices &cost, const OptimizerGoal &goal);

// The search for the outfit with the highest score. Built on the catalogue's
// thread from the catalogue, the worn outfit and the goal: it copies what
// the search needs, so solve() may then run on any one thread while the
// catalogue goes on being used.
//
// Outfits are rated exactly as the recalculation rates them (rounding after
// every addition, the price per battle in slot order, the set bonus of the
// first set row that holds); an outfit whose evaluation raises an error is
// never chosen. The search is exact: it prunes only by proven bounds, and of
// equally good outfits it gives the same one for the same input.
class OutfitOptimizer {
public:
    // Whole: the constructor reads every row. InSteps: the caller reads them
    // with readStep(), so that a large catalogue is read between events.
    enum class Reading { Whole, InSteps };
    OutfitOptimizer(Catalogue &catalogue, const SlotItems &worn, const BaseParameters &base, const OptimizerGoal &goal,
                    Reading reading = Reading::Whole);
    ~OutfitOptimizer();
    OutfitOptimizer(const OutfitOptimizer &) = delete;
    OutfitOptimizer &operator=(const OutfitOptimizer &) = delete;

    // Reads up to `rows` more rows of the item table, on the catalogue's
    // thread; true once every row is read. The catalogue must stay open.
    bool readStep(int rows);
    // The share of the item table read.
    double readShare() const;

    enum class Method { BranchAndBound, Exhaustive };
    using Progress = std::function<void(double share)>;

    // The best outfit, or nullopt when none meets the limits. Stops early,
    // giving nullopt, once `cancel` is set; `progress` hears the share of the
    // search done, from time to time.
    std::optional<Optimum> solve(const std::atomic<bool> *cancel = nullptr, const Progress &progress = {},
                                 Method method = Method::BranchAndBound) const;

    // The search given until `deadline`: the best outfit found by then, and
    // whether the search finished, so that nothing better exists.
    struct Outcome {
        std::optional<Optimum> best;
        bool proven = false;
    };
    Outcome solveUntil(std::chrono::steady_clock::time_point deadline) const;

    // The best `count` distinct outfits, best first; two outfits that differ
    // only in which ring sits in which ring slot are one. Empty when cancelled.
    std::vector<Optimum> solveTop(int count, const std::atomic<bool> *cancel = nullptr, const Progress &progress = {},
                                  Method method = Method::BranchAndBound) const;

    // The least and the most value of a result (an index into
    // results::kResults) over the outfits the rest of the goal allows: its
    // own limits and bounds left out, so that they show what can be asked.
    struct Range {
        qint64 least = 0;
        qint64 most = 0;
    };
    // nullopt when no outfit is allowed, or when cancelled (then `cancelled` is set, when given).
    std::optional<Range> range(int result, const std::atomic<bool> *cancel = nullptr, const Progress &progress = {},
                               bool *cancelled = nullptr) const;

    // The trade-off between the price of the items to buy in a resource and
    // the best score: by rising cost, each outfit at which the best score
    // within that budget rises. nullopt when cancelled.
    std::optional<std::vector<Optimum>> frontier(int resource, const std::atomic<bool> *cancel = nullptr,
                                                 const Progress &progress = {},
                                                 Method method = Method::BranchAndBound) const;

    // How many outfits the search may have to consider before pruning.
    double outfitCount() const;

    struct Data;

private:
    std::unique_ptr<Data> m_data;
};
