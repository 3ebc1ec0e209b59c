// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/OutfitEvaluator.h"
#include "evaluation/ResultTable.h"

#include <QString>
#include <QStringList>

#include <array>

// One caption of a window, by its control name.
struct Caption {
    QString control;
    QString text;
};

// The caption of a control in a list of captions.
template<typename Captions> auto &captionOf(Captions &captions, const QString &control)
{
    for (auto &c : captions)
        if (c.control == control)
            return c.text;
    Q_UNREACHABLE();
    return captions[0].text;
}

using ResultCaptions = std::array<Caption, results::kCount>;
using DetailCaptions = std::array<Caption, 10>;

// The texts the windows show, formed in one place for the windows and
// fitting-eval alike.
namespace presentation {

// The result panel's eighteen labels for the given totals, or for the values they show.
ResultCaptions resultCaptionsOf(const results::Values &values);
ResultCaptions resultCaptions(const Totals &totals);

// A change of a result: its sign when it rises, and the result's suffix ("+3%").
QString changeText(const results::Result &result, qint64 change);

// The set label once a set is completed.
QString completedSetText(const QString &setName);

// A slot picture's tooltip: the slot's kind and the item worn there.
QString slotToolTip(int slot, const QString &item);

// The item chooser's details captions before any item is selected.
DetailCaptions emptyDetailCaptions();

// The item chooser's details captions and memo line for the items table's
// current row; raises AppError as the conversions do.
void readDetailCaptions(const Dataset &items, DetailCaptions &captions, QStringList &memo);

} // namespace presentation

// The item chooser's details panel: the parameter captions and the extra texts.
struct ItemDetails {
    DetailCaptions captions = presentation::emptyDetailCaptions();
    QStringList memo;
};
