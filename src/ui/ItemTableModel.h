// SPDX-License-Identifier: MIT
#pragma once

#include "evaluation/CatalogueBrowser.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QPixmap>

#include <optional>
#include <vector>

class PictureStore;

// The catalogue browser's table: one row per listed item, read from the
// items table as it is painted (no copy of the catalogue), with the change
// that putting the item into the target slot would make to every result.
// Rows are kept in sort order; the filter walks that order, so a keystroke
// never sorts again.
class ItemTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ItemTableModel(browsing::CatalogueBrowser &browser, const PictureStore &pictures, QObject *parent = nullptr);

    // The slot the candidates are for, and whether every kind is listed.
    void setTarget(int slot, bool allKinds);
    int targetSlot() const { return m_slot; }
    void setFilter(const browsing::Filter &filter);
    // The outfit changed: the changes are computed again, and a sort by a
    // change is redone.
    void outfitChanged();

    // The items table row shown in a row of the model.
    int catalogueRow(int row) const { return m_shown[size_t(row)]; }
    int listedCount() const { return int(m_listed.size()); }
    // The column's name in the settings, the same in every interface language.
    static QString columnKey(int column);
    // Whether the settings' `name` stands for the column: its key, or its
    // Russian title, by which the settings of earlier versions name it.
    static bool isColumnNamed(int column, const QString &name);
    // The column showing the change of a result (by its index in results::kResults).
    static int resultColumn(int result);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    QVariant display(int column, int row) const;
    QVariant changeColour(int column, int row) const;
    QString changes(int row) const;
    QPixmap picture(int row) const;
    void applySort();
    void applyFilter();

    browsing::CatalogueBrowser &m_browser;
    const PictureStore &m_pictures;
    int m_slot = 0;
    bool m_allKinds = false;
    browsing::Filter m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    std::vector<int> m_listed; // the slot's candidates, in sort order
    std::vector<int> m_shown; // those passing the filter
    std::optional<quint64> m_listedGeneration; // the catalogue's count when m_listed was made
    mutable QCache<int, QPixmap> m_pictureCache{256};
};
