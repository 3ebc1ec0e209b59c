// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/Catalogue.h"
#include "evaluation/OutfitCode.h"
#include "evaluation/OutfitComparison.h"
#include "evaluation/OutfitEvaluator.h"
#include "evaluation/PinnedOutfit.h"
#include "catalogue/PictureStore.h"
#include "evaluation/Presentation.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <array>
#include <functional>
#include <optional>

// How the item chooser was closed: OK (button or double-click, with the
// selected entry or none), "Убрать вещь", or Cancel.
struct ItemChoice {
    enum Button { Ok, Remove, Cancel } button = Cancel;
    std::optional<QString> entry;
};

// How the set chooser was closed: OK (with the selected entry or none), No,
// or the close box.
struct SetChoice {
    enum Button { Ok, No, Close } button = Close;
    std::optional<QString> entry;
};

// A picture control's content: the decoded picture and the relative file it
// came from; both empty until the first successful load.
struct Picture {
    QImage image;
    QString path;
};

// What an undo step restores: the faction (with its doll), the base
// parameters and the worn items.
struct OutfitState {
    int faction = 0;
    BaseParameters base;
    SlotItems slots;

    bool operator==(const OutfitState &) const = default;
};

// Everything the fitting room knows and shows, without any window: the outfit
// state, the base parameters, the results and the choosers' lists. Each user
// action is one method; errors are raised as AppError and leave behind exactly
// what the action changed before the error. Every action ends with changed(),
// a failed one too, before its error reaches the caller.
class OutfitSession : public QObject {
    Q_OBJECT
public:
    explicit OutfitSession(const QDir &directory) : OutfitSession(directory, PictureStore(directory)) {}
    // With a store of the folder's pictures that other sessions share.
    OutfitSession(const QDir &directory, PictureStore pictures);
    ~OutfitSession() override;

    // Start-up: opens the catalogue and loads the first doll picture, handing
    // every failure to the report, in order.
    void startUp(const Catalogue::ErrorReport &report);

    // --- what the main window shows
    const SlotItems &wornItems() const { return m_wornItems; }
    // The slot the last slot action addressed.
    int activeSlot() const { return m_activeSlot; }
    // The totals of the last recalculation; partial when it failed.
    const Totals &totals() const { return m_evaluation.totals; }
    int faction() const { return m_faction; } // into vocab::kFactions
    const BaseParameters &base() const { return m_base; }
    const Picture &doll() const { return m_doll; }
    const Picture &slotPicture(int slot) const { return m_slotPictures.at(size_t(slot)); }
    // The result panel: the totals of the last recalculation that completed.
    ResultCaptions resultCaptions() const { return presentation::resultCaptions(m_shownTotals); }
    // The extra texts of the worn items, as far as the last recalculation got.
    const QStringList &memo() const { return m_evaluation.memo; }
    // The set label as the last recalculation that reached the set table left it.
    const QString &setLabel() const { return m_setLabel; }

    // --- user actions
    void chooseFaction(int index);
    // Steps spinner 0-3 by +1 or -1; returns false (and does nothing) at the range's end.
    bool stepSpinner(int spinner, int delta);
    void reset();
    void clearSlot(int slot);
    // Left click on a slot: remembers it and lists the names of the items
    // of its kind into `entries`, which is filled in place: an error leaves
    // the names read before it.
    void openItemChooser(int slot, QStringList &entries);
    // Fills the item chooser's details panel for a list entry, in place as the
    // list is filled.
    void showItemDetails(const QString &entry, ItemDetails &details);
    // Applies how the item chooser closed: OK and "Убрать вещь" store into
    // the active slot and recalculate, Cancel changes nothing.
    void closeItemChooser(const ItemChoice &choice);
    // Puts an item (or vocab::kEmptySlot) into a slot and recalculates: one
    // user action of the windows that put items on from elsewhere.
    void putOn(int slot, const QString &name);
    // Wears a whole outfit: faction (its doll and base labels), spinners and
    // slots, then one recalculation. `stepText` names the undo step.
    void applyOutfit(const Outfit &outfit,
                     const QString &stepText = QCoreApplication::translate("OutfitSession", "Образ"));
    // The outfit worn now.
    Outfit outfit() const;

    // --- outfits kept and shared: all or nothing, one error naming every problem
    QString outfitCode() const { return outfitcode::encode(outfit()); }
    void applyCode(const QString &code);
    void saveOutfitFile(const QString &path) const { outfitcode::writeFile(path, outfit()); }
    void openOutfitFile(const QString &path);
    // The problems of an outfit read elsewhere, the names this catalogue lacks included.
    void checkNames(const Outfit &outfit, QStringList &problems);

    // --- undo and redo
    // Every action that reaches RecalcOutfit and changes the outfit state is
    // one step, also when its recalculation fails. Undo and redo restore the
    // state before or after the step and recalculate; they raise AppError
    // when there is nothing to undo or redo, and as the recalculation does.
    void undo();
    void redo();
    // For menus: canUndo(), undoText(), and the signals that they changed.
    const QUndoStack &history() const { return m_history; }
    QUndoStack &history() { return m_history; }

    // --- comparison
    // Pins the outfit worn now, evaluated afresh, as A.
    void pin();
    const std::optional<PinnedOutfit> &pinned() const { return m_pinned; }
    // A against the outfit worn now, the owned items counted as had; nullopt
    // until something is pinned.
    std::optional<comparison::Comparison> compareWithPinned(const QStringList &owned = {});

    // --- another catalogue folder
    // Opens the catalogue and pictures of another folder, reporting failures
    // as start-up does, and returns to the start state: faction 0, empty
    // slots, designed captions, no history, nothing pinned.
    void reopen(const QDir &directory, const Catalogue::ErrorReport &report);
    const QDir &directory() const { return m_directory; }
    // Returns to the start state over the catalogue already open, as if the
    // session had just started: the tables on their first rows, the first
    // doll loaded (its failure reported), no history, nothing pinned.
    void restart(const Catalogue::ErrorReport &report);

    // Lists the names of the set table into `names`, filled in place.
    void openSetChooser(QStringList &names);
    // Applies how the set chooser closed: only OK puts the set on.
    void closeSetChooser(const SetChoice &choice);

    // The price of an item in the seven resources, for a chooser row; a price
    // that cannot be read is nullopt. Never raises.
    std::array<std::optional<qint32>, vocab::kResourceCount> priceLine(const QString &entry) noexcept;

    // --- the recalculation and its stages
    void RecalcOutfit();
    // Everything after the slot pictures: totals, memo, set label, results.
    void recalcTotals();
    // The evaluation of the last recalculation, complete or not.
    const Evaluation &lastEvaluation() const { return m_evaluation; }

    Catalogue &catalogue() { return m_catalogue; }
    const PictureStore &pictures() const { return m_pictures; }

Q_SIGNALS:
    // A user action has ended: the windows show the session again.
    void changed();

private:
    class ChangeNotice;
    class StepScope;
    struct PendingStep {
        OutfitState before;
        QString text;
    };
    OutfitState state() const { return {m_faction, m_base, m_wornItems}; }
    // Restores a state and recalculates; the first error is kept for undo()/redo().
    void restore(const OutfitState &target);
    // Applies an outfit read from a code or a file, all or nothing: reading
    // found no problem and the catalogue has every name.
    void applyChecked(const Outfit &read, QStringList problems, const QString &stepText);
    // One step back or forth in the history, raising the error of its restore.
    void moveInHistory(bool possible, void (QUndoStack::*move)(), const QString &impossible);
    void recordStep();
    // Forgets the outfit, the captions, the history and the pinned outfit.
    void clearToStart();
    // Loads the first doll, handing its failure to the report.
    void loadFirstDoll(const Catalogue::ErrorReport &report);

    void loadDoll(int factionIndex);
    // The faction with its doll and base values, without recalculating.
    void setFaction(int index);
    void applyFactionBaseValues();
    // The base values and the base morale of the faction set now.
    void applyFactionValues();
    void loadSlotPictures();

    SlotItems m_wornItems;
    int m_activeSlot = 0;
    int m_faction = 0;
    BaseParameters m_base;
    Picture m_doll;
    std::array<Picture, vocab::kSlotCount> m_slotPictures;
    // What the result panel shows: a failed recalculation leaves it as it was.
    Totals m_shownTotals{};
    QString m_setLabel;

    QDir m_directory;
    Catalogue m_catalogue;
    PictureStore m_pictures;
    OutfitEvaluator m_evaluator{m_catalogue};
    Evaluation m_evaluation;

    QUndoStack m_history;
    std::optional<PendingStep> m_pendingStep;
    std::optional<QString> m_restoreError;
    std::optional<PinnedOutfit> m_pinned;
    int m_actionDepth = 0; // user actions running, nested ones included
};
