// SPDX-License-Identifier: MIT
#include "ui/SetProgressWindow.h"

#include "ui/ErrorBox.h"
#include "ui/ToolWindow.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace browsing;

namespace {

// What a set row gives the outfit, in words.
QString status(const SetRowProgress &row, const std::vector<SetRowProgress> &all, int bonusRow)
{
    // The checks run in order: error, then bonus, then not reached, then reached rows measured
    // against the bonus row.
    if (row.error)
        return QCoreApplication::translate("SetProgressWindow", "не читается: ") + *row.error;
    if (row.bonus)
        return QCoreApplication::translate("SetProgressWindow", "даёт бонус");
    if (!row.reached)
        return QCoreApplication::translate("SetProgressWindow", "не хватает: %1")
            .arg(row.count ? *row.count - row.worn : 0);
    // bonusRow indexes all; a reached row with the same set number as the bonus row is credited
    // with that row's bonus by name.
    if (bonusRow >= 0 && all[size_t(bonusRow)].number == row.number)
        return QCoreApplication::translate("SetProgressWindow", "собран, бонус даёт «%1»")
            .arg(all[size_t(bonusRow)].name);
    // Any other reached row loses to the bonus row, which comes earlier in the table.
    if (bonusRow >= 0)
        return QCoreApplication::translate("SetProgressWindow", "собран, но бонус даёт «%1», он раньше в таблице")
            .arg(all[size_t(bonusRow)].name);
    return QCoreApplication::translate("SetProgressWindow", "собран");
}

} // namespace

SetProgressWindow::SetProgressWindow(OutfitSession &session, QWidget *parent)
    : BrowsingWindow(session, parent, u"SetProgress"_s, tr("Комплекты"), QSize(560, 420))
    , m_summary(new QLabel(this))
    , m_tree(new QTreeWidget(this))
{

    m_summary->setObjectName(u"summary"_s);
    m_tree->setObjectName(u"sets"_s);
    m_tree->setHeaderLabels({tr("Комплект, предмет"), tr("Номер, слот"), tr("Надето"), tr("Бонус")});
    m_tree->setRootIsDecorated(true);
    m_tree->setUniformRowHeights(true);
    m_tree->header()->setStretchLastSection(true);
    m_tree->setColumnWidth(0, 220);
    m_tree->setColumnWidth(1, 110);
    m_tree->setColumnWidth(2, 70);

    auto *hint = new QLabel(tr("Двойной щелчок или Enter надевает недостающие предметы комплекта."), this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_tree, 1);
    layout->addWidget(hint);

    // Double-click and Enter both activate a row.
    connect(m_tree, &QTreeWidget::itemActivated, this, &SetProgressWindow::putOnMissingPieces);
}

void SetProgressWindow::open()
{
    // Refreshes the rows before showing, so the window never opens with stale data.
    outfitChanged();
    toolwindow::showBeside(this, parentWidget());
}

void SetProgressWindow::outfitChanged()
{
    // The rows are recomputed on every change, and now.bonusRow indexes this new m_rows.
    m_rows = m_browser.setProgress();
    const Evaluation &now = m_browser.current();
    if (now.error)
        m_summary->setText(tr("Образ не рассчитан: ") + *now.error);
    else if (now.bonusRow >= 0)
        m_summary->setText(tr("Собран комплект: %1").arg(m_rows[size_t(now.bonusRow)].name));
    else
        m_summary->setText(tr("Ни один комплект не собран"));

    // The rows the player opened stay open, the current one current.
    QSet<int> expanded;
    // Open rows are remembered by the row number stored in UserRole, not by position, so they
    // reopen even if the rows shift.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->isExpanded())
            expanded.insert(m_tree->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    QTreeWidgetItem *current = m_tree->currentItem();
    const int currentRow = current ? current->data(0, Qt::UserRole).toInt() : -1;
    // The current piece is remembered by its index under its set; a top-level item gives -1.
    const int currentPiece = current && current->parent() ? current->parent()->indexOfChild(current) : -1;

    m_tree->clear();
    QFont bold = font();
    bold.setBold(true);
    for (const SetRowProgress &row : m_rows) {
        auto *item = new QTreeWidgetItem(m_tree);
        item->setText(0, row.name);
        item->setText(1, row.number ? QString::number(*row.number) : QString());
        // Reads as "3 из 5"; an unknown count shows "?".
        item->setText(2, tr("%1 из %2").arg(row.worn).arg(row.count ? QString::number(*row.count) : u"?"_s));
        item->setText(3, status(row, m_rows, now.bonusRow));
        // Both the set item and its pieces carry the set's row number, so activating a piece acts
        // on its whole set.
        item->setData(0, Qt::UserRole, row.row);
        if (row.bonus)
            for (int c = 0; c < 4; ++c)
                item->setFont(c, bold);
        for (const SetPiece &piece : row.pieces) {
            auto *child = new QTreeWidgetItem(item);
            child->setText(0, piece.name);
            child->setText(2, piece.worn ? tr("надет") : tr("нет"));
            child->setText(1, vocab::slotTitle(piece.slot));
            child->setForeground(2, piece.worn ? QColor(0, 128, 0) : QColor(192, 0, 0));
            child->setData(0, Qt::UserRole, row.row);
        }
        item->setExpanded(expanded.contains(row.row));
        // A piece index that no longer exists under the rebuilt set falls back to the set itself.
        if (row.row == currentRow)
            m_tree->setCurrentItem(currentPiece >= 0 && currentPiece < item->childCount() ? item->child(currentPiece)
                                                                                          : item);
    }
}

void SetProgressWindow::putOnMissingPieces(QTreeWidgetItem *item)
{
    const int row = item->data(0, Qt::UserRole).toInt();
    // The stored row number is used as an index into m_rows; out-of-range rows and rows that
    // cannot be read do nothing.
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].error)
        return;
    const SetRowProgress &set = m_rows[size_t(row)];
    QStringList missing;
    for (const SetPiece &piece : set.pieces)
        if (!piece.worn)
            missing << piece.name;
    // withMissingPieces builds the outfit that adds the pieces not yet worn.
    const Outfit outfit = m_browser.withMissingPieces(set);
    // The undo step names the pieces it puts on.
    const QString step = missing.isEmpty() ? tr("Комплект «%1»").arg(set.name)
                                           : tr("Комплект «%1»: %2").arg(set.name, missing.join(u", "_s));
    runUserAction([&] { m_session.applyOutfit(outfit, step); });
    // Rebuilds the tree after the outfit is applied.
    outfitChanged();
}
