// SPDX-License-Identifier: MIT
#include "ui/FrozenColumnTable.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>

// The frozen view is a child of the table, so it is drawn inside the table and deleted with it.
FrozenColumnTable::FrozenColumnTable(QWidget *parent) : QTableView(parent), m_frozen(new QTableView(this))
{
    m_frozen->setObjectName(QStringLiteral("frozen"));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->verticalHeader()->hide();
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; border-right: 1px solid palette(mid); }"));
    m_frozen->hide();
    // The scrolling viewport is stacked beneath the frozen view, so the frozen view covers the
    // left edge of the table.
    viewport()->stackUnder(m_frozen);
    // The scroll bars follow each other in both directions. This does not loop, because setting a
    // slider to the value it already has emits no valueChanged.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // Double-click and Enter on a frozen cell act as on the table.
    connect(m_frozen, &QAbstractItemView::activated, this, &QAbstractItemView::activated);
    // A width change in the main header is copied to a frozen column, and the frozen view is
    // resized to the new total width.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (column < m_frozenCount) {
            m_frozen->setColumnWidth(column, width);
            placeFrozenView();
        }
    });
    // A frozen column's width follows the player's drag in either header.
    connect(m_frozen->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // Only columns that the frozen view shows send their width back to the main table.
        if (column < m_frozenCount && !m_frozen->isColumnHidden(column))
            setColumnWidth(column, width);
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &FrozenColumnTable::keepFrozenFirst);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &FrozenColumnTable::followSort);
    connect(m_frozen->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &FrozenColumnTable::followSort);
}

// Copies the table's model, selection model and view settings, so it must be called after setModel
// and after those settings are made. Sharing the selection model makes one selection show in both
// views.
void FrozenColumnTable::freezeColumns(int count)
{
    m_frozenCount = count;
    m_frozen->setModel(model());
    m_frozen->setSelectionModel(selectionModel());
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setEditTriggers(editTriggers());
    m_frozen->setIconSize(iconSize());
    m_frozen->setWordWrap(wordWrap());
    m_frozen->setSortingEnabled(isSortingEnabled());
    // Fixed rows of the table's default height keep the frozen rows level with the scrolling ones.
    m_frozen->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->horizontalHeader()->setSortIndicator(horizontalHeader()->sortIndicatorSection(),
                                                   horizontalHeader()->sortIndicatorOrder());
    // The frozen view hides every column from `count` on and takes the table's widths for the
    // rest.
    for (int column = 0; column < model()->columnCount(); ++column) {
        m_frozen->setColumnHidden(column, column >= count);
        if (column < count)
            m_frozen->setColumnWidth(column, columnWidth(column));
    }
    m_frozen->setVisible(count > 0);
    placeFrozenView();
}

// Sums the widths of the frozen columns that the main table shows. For example, widths of 38 and
// 170 give 208.
int FrozenColumnTable::frozenWidth() const
{
    int width = 0;
    for (int column = 0; column < m_frozenCount; ++column)
        if (!isColumnHidden(column))
            width += columnWidth(column);
    return width;
}

void FrozenColumnTable::placeFrozenView()
{
    // Places the frozen view just right of the vertical header and inside the frame. It is one
    // pixel wider than the columns for the stylesheet's right border, and tall enough to cover the
    // header as well as the rows.
    m_frozen->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), frozenWidth() + 1,
                          viewport()->height() + horizontalHeader()->height());
}

// Moves every frozen column that the player dragged elsewhere back to the visual position equal to
// its logical index.
void FrozenColumnTable::keepFrozenFirst()
{
    QHeaderView *header = horizontalHeader();
    for (int column = 0; column < m_frozenCount; ++column)
        if (header->visualIndex(column) != column)
            header->moveSection(header->visualIndex(column), column);
}

// Puts the same sort indicator on both headers. The signal blockers stop each setSortIndicator
// from calling this slot again, so the headers are repainted by hand.
void FrozenColumnTable::followSort(int column, Qt::SortOrder order)
{
    for (QHeaderView *header : {horizontalHeader(), m_frozen->horizontalHeader()}) {
        const QSignalBlocker blocker(header);
        header->setSortIndicator(column, order);
        header->viewport()->update();
    }
}

// The frozen view is placed again whenever the table's size or header geometry changes.
void FrozenColumnTable::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    placeFrozenView();
}

void FrozenColumnTable::updateGeometries()
{
    QTableView::updateGeometries();
    placeFrozenView();
}

// For a leftward move onto a scrolling column that lies partly under the frozen view, the distance
// its left edge lies inside the frozen width is scrolled back. For example, with a frozen width of
// 208 and the cell starting at 150, the shift is 58.
QModelIndex FrozenColumnTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // A cell moved to under the frozen columns scrolls out from under them.
    if (cursorAction == MoveLeft && current.column() >= m_frozenCount
        && visualRect(current).topLeft().x() < frozenWidth()) {
        const int shift = frozenWidth() - visualRect(current).topLeft().x();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - shift);
    }
    return current;
}

// The sideways scroll position is saved before scrolling and put back for a frozen cell, so only
// the vertical scrolling applies.
void FrozenColumnTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // A frozen cell is always in view sideways: only the rows scroll for it.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < m_frozenCount)
        horizontalScrollBar()->setValue(sideways);
}
