// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/OutfitSession.h"
#include "evaluation/ResultTable.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// The whole catalogue seen against the outfit worn now: which items a slot
// lists, filtered and sorted, what putting each of them on would change,
// and how far every set of the set table is worn. Everything is computed by
// the outfit's own evaluation (OutfitEvaluator), so it agrees with the result
// panel and the set label. Reads the session, never changes it; the tables'
// current rows are left where they were.
namespace browsing {

using Results = results::Values;
using Changes = std::array<qint64, results::kCount>;

// What the outfit would show with one candidate put into a slot.
struct CandidateEffect {
    std::optional<QString> error; // the evaluation failed: no figures
    Results results{}; // the totals the eighteen result labels would show
    // What each result would change by; none when this evaluation or the
    // outfit's own failed.
    std::optional<Changes> changes;
    QString setLabel; // the set label as it would read

    // The change of one result (by its index in results::kResults), none without changes.
    std::optional<qint64> change(int result) const
    {
        return changes ? std::optional((*changes)[size_t(result)]) : std::nullopt;
    }
};

struct Filter {
    QString nameFragment; // case-insensitive, anywhere in the name
    std::optional<qint32> maxLevel;
    std::optional<qint32> maxGold; // an owned item passes: the player need not buy it
    bool onlySetItems = false; // items whose set number some set row carries
};

struct SetPiece {
    int slot = 0;
    QString name;
    bool worn = false;
};

// One row of the set table against the worn outfit.
struct SetRowProgress {
    int row = 0;
    QString name;
    std::optional<qint32> number;
    std::optional<qint32> count; // "Число предметов"
    qint32 worn = 0; // the set's worn count, as set detection counts it
    std::vector<SetPiece> pieces;
    bool reached = false; // the worn count reaches the row's count
    bool bonus = false; // the row whose bonus the outfit receives (the one the set label names)
    std::optional<QString> error; // the row could not be read
};

class CatalogueBrowser {
public:
    explicit CatalogueBrowser(OutfitSession &session);

    // Forgets everything computed. A change of the outfit or of the catalogue
    // (opened again, another folder) is noticed by itself.
    void invalidate();
    // The items the player owns: from now on the seven prices of the outfit
    // and of every candidate count only the items to buy, each owned copy
    // covering one worn copy.
    void setOwned(const QStringList &owned);

    int rowCount();
    // Counts the catalogue's openings: rows listed at another count belong to another catalogue.
    quint64 catalogueGeneration() const { return m_session.catalogue().generation(); }
    // The rows of the items table a slot lists, in table order: the items of
    // the slot's kind, or with allKinds every item of any slot's kind.
    std::vector<int> candidates(int slot, bool allKinds);
    // The slot an item goes into when aimed at `slot`: that slot when it takes
    // the item's kind, otherwise the first slot of the item's kind (of two, the
    // empty one); none for an item no slot takes.
    std::optional<int> slotFor(int slot, int row);
    // The rows of `rows` that pass the filter, in the order given.
    std::vector<int> filtered(const std::vector<int> &rows, const Filter &filter);

    // Sorting, stable: equal keys keep the order given (table order, as
    // candidates() gives it); rows without a key (an unreadable cell, a
    // failed evaluation) go last either way. Number keys come one per row,
    // NaN for none.
    void sortByNumber(std::vector<int> &rows, const std::vector<double> &keys, bool descending);
    void sortByText(std::vector<int> &rows, const std::function<std::optional<QString>(int row)> &key, bool descending);
    // The keys of a catalogue column and of a result's change, for sortByNumber.
    std::vector<double> numbers(const std::vector<int> &rows, const QString &column);
    std::vector<double> changes(int slot, const std::vector<int> &rows, int result);
    // By a catalogue column (names and texts by the catalogue's collation,
    // numbers numerically) or by the change of a result label ("Label30").
    // Raises AppError for a key that is neither.
    void sortBy(std::vector<int> &rows, int slot, const QString &key, bool descending);

    // Cells of the items table, the current row staying put.
    QString text(int row, const QString &column);
    // The same, none for a cell without a text form.
    std::optional<QString> readableText(int row, const QString &column);
    std::optional<double> number(int row, const QString &column);
    QString name(int row) { return m_index.names[size_t(row)]; }
    // Whether the outfit worn now has the item in some slot.
    bool worn(int row);
    // The price per battle of the item alone.
    std::optional<qint32> pricePerBattle(int row);
    // The name of the item's set, or an empty text.
    QString setName(int row);

    // The outfit worn now, evaluated; computed once per outfit.
    const Evaluation &current();
    Results currentResults();
    // The set label of the outfit worn now, as the main window shows it.
    QString currentSetLabel();
    // The effect of putting the item of a row on, aimed at a slot (see
    // slotFor()), all its changes with it; computed once per outfit, slot and row. The reference holds
    // until the browser is next used.
    const CandidateEffect &effect(int slot, int row);
    // The change of one result, nullopt when either evaluation failed.
    std::optional<qint64> delta(int slot, int row, int result);

    // Every row of the set table, in table order.
    std::vector<SetRowProgress> setProgress();
    // The outfit worn now with the missing pieces of a set row put on.
    Outfit withMissingPieces(const SetRowProgress &set);

private:
    struct Index {
        bool built = false;
        quint64 catalogueGeneration = 0; // the catalogue's count when the index was built
        std::vector<QString> names, foldedNames; // an unreadable name as an empty text
        std::vector<bool> nameReadable;
        std::vector<qint8> kind; // index into vocab::kSlotKinds of the first slot taking it, or -1
        std::vector<std::optional<qint32>> level, gold;
        std::vector<qint16> setNumber; // -1 when unreadable
        std::array<bool, vocab::kMaxSetNumber + 1> setCarried{}; // some set row carries the number
        std::array<QString, vocab::kMaxSetNumber + 1> setNames;
    };
    void buildIndex();
    // Whether the index was read from the catalogue as it is now.
    bool indexCurrent() const;
    // Drops what belongs to another outfit or catalogue.
    void checkOutfit();
    // An evaluation of an outfit with its prices counting only the items to buy.
    Evaluation evaluateToBuy(const SlotItems &outfit);

    OutfitSession &m_session;
    OutfitEvaluator m_evaluator; // over the catalogue as const: browsing leaves its current rows alone
    Index m_index;
    QStringList m_owned;
    SlotItems m_outfit;
    BaseParameters m_base;
    std::optional<Evaluation> m_current;
    // The effects computed for the outfit, and where each slot's rows have theirs (-1: not yet).
    struct StoredEffect {
        int slot, row;
        CandidateEffect effect;
    };
    std::vector<StoredEffect> m_effects; // in the order computed
    std::array<std::vector<int>, vocab::kSlotCount> m_effectOf;
    void forgetEffects();
    bool sameOutfit() const;
    // The same as current() and effect(), once checkOutfit() has run.
    const Evaluation &currentOfChecked();
    const CandidateEffect &effectOfChecked(int slot, int row);
    std::optional<int> slotForChecked(int slot, int row);
};

} // namespace browsing
