// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/OutfitEvaluator.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// Weights are kept as whole numbers of this fraction, so that scores add up
// exactly and equal outfits tie exactly.
inline constexpr qint64 kWeightScale = 10000;
inline constexpr double kMaxWeight = 1000;

// What the player asks for: the weight of each of the seven parameters, the
// limits an outfit must meet, the slots to keep as they are and the items to
// leave out.
struct OptimizerGoal {
    std::array<double, vocab::kParameterCount> weights{1, 1, 1, 1, 0, 0, 0};
    std::optional<qint64> level;
    std::array<std::optional<qint64>, vocab::kResourceCount> price{};
    std::optional<qint64> perBattle;
    std::optional<qint64> ammo;
    std::array<bool, vocab::kSlotCount> keep{};
    QStringList exclude;
    bool distinctRings = false;
};

// The best outfit found and what its evaluation gave.
struct Optimum {
    SlotItems slots;
    qint64 scaledScore = 0; // the score times kWeightScale
    Totals totals{};

    double score() const { return double(scaledScore) / double(kWeightScale); }
};

// A weight as the whole number of 1/kWeightScale it stands for; raises
// AppError beyond ±kMaxWeight.
qint64 scaledWeight(double weight);
// The score of totals under scaled weights: the weighted sum of the seven
// final parameters.
qint64 scaledScore(const Totals &totals, const std::array<qint64, vocab::kParameterCount> &weights);
// Whether totals meet every limit of the goal.
bool meetsLimits(const Totals &totals, const OptimizerGoal &goal);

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

    // How many outfits the search may have to consider before pruning.
    double outfitCount() const;

    struct Data;

private:
    std::unique_ptr<Data> m_data;
};
