// SPDX-License-Identifier: MIT
#pragma once

#include "Catalogue.h"
#include "OutfitEvaluator.h"
#include "PictureStore.h"
#include "Presentation.h"

#include <QImage>
#include <QString>
#include <QStringList>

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

// What makes an outfit: the faction, the spinner positions and the worn
// items. The base labels follow from the faction.
struct Outfit {
    int faction = 0;
    std::array<int, vocab::kSpinnerCount> spinners{0, 1, 0, 0};
    SlotItems slots;

    bool operator==(const Outfit &) const = default;
};

// Everything the fitting room knows and shows, without any window: the outfit
// state, the base parameters, the results and the choosers' lists. Each user
// action is one method; errors are raised as AppError and leave behind exactly
// what the action changed before the error.
class OutfitSession {
public:
    explicit OutfitSession(const QDir &directory);

    // Start-up: opens the catalogue and loads the first doll picture, handing
    // every failure to the report, in order.
    void startUp(const Catalogue::ErrorReport &report);

    // --- outfit state
    SlotItems SlotItem;
    int ActiveSlot = 0;
    std::array<qint32, vocab::TotalCount> Totals{};

    // --- base parameters, as the main window holds them
    int factionIndex = 0; // into vocab::kFactions
    BaseParameters base;

    // --- what the main window shows
    Picture doll;
    std::array<Picture, vocab::kSlotCount> slotPictures;
    ResultCaptions resultLabels;
    QStringList memo;
    QString setLabel;

    // --- the choosers
    QStringList itemList;          // item chooser entries
    DetailCaptions itemDetails;    // item chooser's details captions
    QStringList itemDetailsMemo;
    QStringList setList;           // set chooser entries

    // --- user actions
    void chooseFaction(int index);
    // Steps spinner 0-3 by +1 or -1; returns false (and does nothing) at the range's end.
    bool stepSpinner(int spinner, int delta);
    void reset();
    void clearSlot(int slot);
    // Left click on a slot: remembers it and lists the items of its kind.
    void openItemChooser(int slot);
    // The item chooser's details panel for a list entry.
    void showItemDetails(const QString &entry);
    // Applies how the item chooser closed: OK and "Убрать вещь" store into
    // the active slot and recalculate, Cancel changes nothing.
    void closeItemChooser(const ItemChoice &choice);
    // Puts an item (or vocab::kEmptySlot) into a slot and recalculates: one
    // user action of the windows that put items on from elsewhere.
    void putOn(int slot, const QString &name);
    // Wears a whole outfit: faction (its doll and base labels), spinners and
    // slots, then one recalculation.
    void applyOutfit(const Outfit &outfit);
    // The outfit worn now.
    Outfit outfit() const;

    // Lists the names of the set table.
    void openSetChooser();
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

private:
    void loadDoll(int factionIndex);
    // The faction with its doll and base values, without recalculating.
    void setFaction(int index);
    void applyFactionBaseValues();
    void loadSlotPictures();

    QDir m_directory;
    Catalogue m_catalogue;
    PictureStore m_pictures;
    OutfitEvaluator m_evaluator{m_catalogue};
    Evaluation m_evaluation;
};
