// SPDX-License-Identifier: MIT
#pragma once

#include <QTableView>

// A table whose first columns stay in view while the rest scroll sideways: a
// second view over the left edge shows them, sharing the model, the selection
// and the vertical scrolling. Those columns stay first.
class FrozenColumnTable : public QTableView {
    Q_OBJECT
public:
    explicit FrozenColumnTable(QWidget *parent = nullptr);

    // How many leading columns stay in view; set after the model.
    void freezeColumns(int count);
    // The view over the frozen columns.
    QTableView *frozenView() const { return m_frozen; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    int frozenWidth() const;
    void placeFrozenView();
    void keepFrozenFirst();
    void followSort(int column, Qt::SortOrder order);

    QTableView *m_frozen;
    int m_frozenCount = 0;
};
