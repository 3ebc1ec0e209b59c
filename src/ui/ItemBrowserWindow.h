// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/CatalogueBrowser.h"

#include <QWidget>

class FrozenColumnTable;
class ItemTableModel;
class QMenu;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// What the browsing windows share: the session they look at and the browser; dressed with the window font and the
// info background.
class BrowsingWindow : public QWidget {
public:
    BrowsingWindow(OutfitSession &session, QWidget *parent, const QString &name, const QString &title, QSize size);

protected:
    OutfitSession &m_session;
    browsing::CatalogueBrowser m_browser;
};

// The catalogue browser: every item a slot accepts (or every item), sortable
// by any column and filtered as the player types, with what putting each one
// into the slot would change. Double-click or Enter puts the item on.
class ItemBrowserWindow : public BrowsingWindow {
    Q_OBJECT
public:
    ItemBrowserWindow(OutfitSession &session, QWidget *parent = nullptr);
    ~ItemBrowserWindow() override;

    // Shows the window with a slot as the target (the active slot, from the menu).
    void openFor(int slot);
    int targetSlot() const;

public Q_SLOTS:
    // The outfit or the base parameters changed elsewhere.
    void outfitChanged();
    // The list of owned items changed: their prices no longer count.
    void ownedChanged();

private:
    void filterChanged();
    void targetChanged();
    void putOn(const QModelIndex &index);
    void updateCount();
    // The column chooser: every column but the frozen ones, checked when shown.
    void fillColumnMenu();
    void restoreHiddenColumns();

    ItemTableModel *m_model;
    QComboBox *m_slot;
    QCheckBox *m_allKinds;
    QLineEdit *m_name;
    QSpinBox *m_maxLevel;
    QSpinBox *m_maxGold;
    QCheckBox *m_onlySets;
    FrozenColumnTable *m_table;
    QMenu *m_columns;
    QLabel *m_count;
};
