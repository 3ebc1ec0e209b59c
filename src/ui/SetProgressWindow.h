// SPDX-License-Identifier: MIT
#pragma once

#include "ui/ItemBrowserWindow.h"

#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// Every row of the set table against the worn outfit: its pieces worn or
// missing, the worn count against the row's count, and the row whose bonus
// the outfit receives, decided by the outfit's own evaluation. Double-click
// puts the row's missing pieces on, in one action.
class SetProgressWindow : public BrowsingWindow {
    Q_OBJECT
public:
    SetProgressWindow(OutfitSession &session, QWidget *parent = nullptr);

    // Shows the window, filled for the outfit worn now.
    void open();

public Q_SLOTS:
    // The outfit or the base parameters changed elsewhere.
    void outfitChanged();

private:
    void putOnMissingPieces(QTreeWidgetItem *item);

    std::vector<browsing::SetRowProgress> m_rows;
    QLabel *m_summary;
    QTreeWidget *m_tree;
};
