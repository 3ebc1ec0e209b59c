// SPDX-License-Identifier: MIT
#include "ui/SetChooserDialog.h"

#include "ui/Look.h"
#include "ui/ModalResult.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

SetChooserDialog::SetChooserDialog(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
    , m_list(new QListWidget(this))
{
    setObjectName(u"Form4"_s);
    setWindowTitle(tr("Выбор сета"));
    // Fixed at 198 by 266, matching the fixed-size hint.
    setFixedSize(198, 266);
    setFont(look::sansSerif(11));
    look::setBackground(this, look::buttonFace());

    m_list->setObjectName(u"ListBox1"_s);
    m_list->setGeometry(0, 0, 201, 225);
    m_list->setFont(look::sansSerif(13));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);

    auto *ok = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), u"OK"_s, this);
    ok->setObjectName(u"BitBtn1"_s);
    ok->setGeometry(8, 232, 89, 25);
    ok->setDefault(true);
    ok->setAutoDefault(true);
    // The buttons end exec() with the mrOk and mrNo codes that choose() switches on.
    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });

    auto *no = new QPushButton(style()->standardIcon(QStyle::SP_DialogNoButton), u"&No"_s, this);
    no->setObjectName(u"BitBtn2"_s);
    no->setGeometry(96, 232, 97, 25);
    no->setAutoDefault(false);
    connect(no, &QPushButton::clicked, this, [this] { done(mrNo); });

    // Tab goes OK, then the list, then No.
    setTabOrder(ok, m_list);
    setTabOrder(m_list, no);
    look::centreOnDesktop(this);
}

SetChoice SetChooserDialog::choose(const QStringList &entries)
{
    m_list->clear();
    m_list->addItems(entries);
    for (int row = 0; row < m_list->count(); ++row) // rows of 16 pixels
        m_list->item(row)->setSizeHint(QSize(m_list->fontMetrics().horizontalAdvance(entries[row]) + 4, 16));
    // No row is current or selected, so OK pressed without a pick returns Ok with no name.
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    m_list->scrollToTop();
    // Moves focus off its first widget before the window is shown.
    focusNextChild();
    const int result = exec();
    // Esc is the No button's; the close box gives Cancel.
    switch (result) {
    case mrOk: {
        const QList<QListWidgetItem *> selected = m_list->selectedItems();
        // Only the first selected row is used; single selection allows at most one.
        return {SetChoice::Ok, selected.isEmpty() ? std::nullopt : std::optional<QString>(selected.first()->text())};
    }
    case mrNo:
        return {SetChoice::No, std::nullopt};
    // Any other result, such as the reject the close box gives, counts as Close.
    default:
        return {SetChoice::Close, std::nullopt};
    }
}

void SetChooserDialog::keyPressEvent(QKeyEvent *event)
{
    // Esc presses the No button, the window's cancel button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        done(mrNo);
        return;
    }
    QDialog::keyPressEvent(event);
}
