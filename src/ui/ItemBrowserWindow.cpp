// SPDX-License-Identifier: MIT
#include "ui/ItemBrowserWindow.h"

#include "catalogue/AppError.h"
#include "ui/ErrorBox.h"
#include "ui/FittingSettings.h"
#include "ui/FrozenColumnTable.h"
#include "ui/ItemTableModel.h"
#include "ui/Look.h"
#include "ui/ToolWindow.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

// Window setup shared by the browsing windows; the browser member is built over the same session.
BrowsingWindow::BrowsingWindow(OutfitSession &session, QWidget *parent, const QString &name, const QString &title,
                               QSize size)
    : QWidget(parent, Qt::Window)
    , m_session(session)
    , m_browser(session)
{
    setObjectName(name);
    setWindowTitle(title);
    setFont(look::sansSerif(11));
    look::setBackground(this, look::infoBackground());
    resize(size);
    toolwindow::closeOnEscape(this);
}

namespace {

// A spin box whose lowest value stands for "no limit".
QSpinBox *limitBox(QWidget *parent, const QString &name, int max)
{
    // Values run from -1 to `max`, and -1, the starting value, shows the special text instead of a
    // number.
    auto *box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(-1, max);
    box->setValue(-1);
    box->setSpecialValueText(QCoreApplication::translate("ItemBrowserWindow", "любой"));
    box->setAccelerated(true);
    return box;
}

// Turns the special value -1 into "no limit"; any other value, zero included, is a real limit.
std::optional<qint32> limitOf(const QSpinBox *box)
{
    return box->value() < 0 ? std::nullopt : std::optional<qint32>(box->value());
}

} // namespace

ItemBrowserWindow::ItemBrowserWindow(OutfitSession &session, QWidget *parent)
    : BrowsingWindow(session, parent, u"ItemBrowser"_s, tr("Каталог вещей"), QSize(980, 560))
    , m_model(new ItemTableModel(m_browser, session.pictures(), this))
    , m_slot(new QComboBox(this))
    , m_allKinds(new QCheckBox(tr("все виды"), this))
    , m_name(new QLineEdit(this))
    , m_maxLevel(limitBox(this, u"maxLevel"_s, 100))
    , m_maxGold(limitBox(this, u"maxGold"_s, std::numeric_limits<int>::max()))
    , m_onlySets(new QCheckBox(tr("только предметы комплектов"), this))
    , m_table(new FrozenColumnTable(this))
    , m_columns(new QMenu(this))
    , m_count(new QLabel(this))
{
    // The browser learns the owned items before the model lists anything.
    m_browser.setOwned(ownedItems());
    m_slot->setObjectName(u"slot"_s);
    // The combo box index equals the slot number, so currentIndex() goes straight to the model as
    // the slot.
    for (int slot = 0; slot < vocab::kSlotCount; ++slot)
        m_slot->addItem(vocab::slotTitle(slot));
    m_allKinds->setObjectName(u"allKinds"_s);
    m_name->setObjectName(u"name"_s);
    m_name->setPlaceholderText(tr("часть названия"));
    m_name->setClearButtonEnabled(true);
    // The gold box replaces the special text that limitBox gave it with its own.
    m_maxGold->setSpecialValueText(tr("любая"));
    m_onlySets->setObjectName(u"onlySets"_s);
    m_count->setObjectName(u"count"_s);

    auto *target = new QHBoxLayout;
    target->addWidget(new QLabel(tr("Слот:"), this));
    target->addWidget(m_slot);
    target->addWidget(m_allKinds);
    target->addSpacing(16);
    target->addWidget(new QLabel(tr("Название:"), this));
    target->addWidget(m_name, 1);
    auto *limits = new QHBoxLayout;
    limits->addWidget(new QLabel(tr("Уровень до:"), this));
    limits->addWidget(m_maxLevel);
    limits->addSpacing(16);
    limits->addWidget(new QLabel(tr("Золото до:"), this));
    limits->addWidget(m_maxGold);
    limits->addSpacing(16);
    limits->addWidget(m_onlySets);
    limits->addStretch(1);
    limits->addWidget(m_count);
    auto *columnsButton = new QToolButton(this);
    columnsButton->setObjectName(u"columns"_s);
    columnsButton->setText(tr("Столбцы"));
    columnsButton->setMenu(m_columns);
    columnsButton->setPopupMode(QToolButton::InstantPopup);
    m_columns->setObjectName(u"columnMenu"_s);
    limits->addWidget(columnsButton);

    m_table->setObjectName(u"items"_s);
    m_table->setModel(m_model);
    m_table->setSortingEnabled(true);
    // A sort indicator of -1 sorts no column, so the rows first appear in the model's order.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->horizontalHeader()->setSectionsMovable(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the filters; the arrows walk the cells.
    m_table->setTabKeyNavigation(false);
    m_table->setIconSize(QSize(32, 32));
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Fixed row heights: the view never measures 100,000 rows.
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(34);
    // Columns as wide as their titles, the texts wider.
    const QFontMetrics titles(m_table->horizontalHeader()->font());
    // Each column gets the larger of 48 and its title's width plus 20. The calls that follow then
    // set fixed widths for the picture, the name, the first figures and the two text columns at
    // the end.
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_table->setColumnWidth(column,
                                std::max(48,
                                         titles.horizontalAdvance(
                                             m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString())
                                             + 20));
    m_table->setColumnWidth(0, 38);
    m_table->setColumnWidth(1, 170);
    m_table->setColumnWidth(2, 90);
    m_table->setColumnWidth(m_model->columnCount() - 1, 200);
    m_table->setColumnWidth(m_model->columnCount() - 2, 150); // the set's name
    m_table->setColumnWidth(3, 56);
    // The picture and the name stay in view while the figures scroll sideways.
    m_table->freezeColumns(2);
    // The menu is filled first, because restoreHiddenColumns walks its actions.
    fillColumnMenu();
    restoreHiddenColumns();
    // The chooser also opens from the header.
    m_table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The same column menu pops up at the point of the right-click, mapped from header to screen
    // coordinates.
    connect(m_table->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { m_columns->popup(m_table->horizontalHeader()->mapToGlobal(at)); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(target);
    layout->addLayout(limits);
    layout->addWidget(m_table, 1);

    // Double-click and Enter both activate a row.
    connect(m_table, &QAbstractItemView::activated, this, &ItemBrowserWindow::putOn);
    connect(m_slot, &QComboBox::currentIndexChanged, this, &ItemBrowserWindow::targetChanged);
    connect(m_allKinds, &QCheckBox::toggled, this, &ItemBrowserWindow::targetChanged);
    connect(m_name, &QLineEdit::textChanged, this, &ItemBrowserWindow::filterChanged);
    connect(m_maxLevel, &QSpinBox::valueChanged, this, &ItemBrowserWindow::filterChanged);
    connect(m_maxGold, &QSpinBox::valueChanged, this, &ItemBrowserWindow::filterChanged);
    connect(m_onlySets, &QCheckBox::toggled, this, &ItemBrowserWindow::filterChanged);
}

ItemBrowserWindow::~ItemBrowserWindow() = default;

void ItemBrowserWindow::openFor(int slot)
{
    // The blocker keeps setCurrentIndex from calling targetChanged, which is then called exactly
    // once by hand.
    const QSignalBlocker blocker(m_slot);
    m_slot->setCurrentIndex(slot);
    targetChanged();
    toolwindow::showBeside(this, parentWidget());
    m_table->setFocus();
}

int ItemBrowserWindow::targetSlot() const
{
    return m_model->targetSlot();
}

void ItemBrowserWindow::outfitChanged()
{
    // The model reacts to the new outfit, and the count is written again.
    m_model->outfitChanged();
    updateCount();
}

void ItemBrowserWindow::ownedChanged()
{
    // The browser gets the owned items again before the listing is rebuilt.
    m_browser.setOwned(ownedItems());
    // Listed again: the price limit lets other items through.
    targetChanged();
}

void ItemBrowserWindow::targetChanged()
{
    m_model->setTarget(m_slot->currentIndex(), m_allKinds->isChecked());
    updateCount();
}

void ItemBrowserWindow::filterChanged()
{
    m_model->setFilter({m_name->text(), limitOf(m_maxLevel), limitOf(m_maxGold), m_onlySets->isChecked()});
    updateCount();
}

// The view row is mapped to the catalogue row before the item's name is read. The name is read
// outside the action so that the error message can name the item.
void ItemBrowserWindow::putOn(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int row = m_model->catalogueRow(index.row());
    const QString name = m_browser.name(row);
    runUserAction([&] {
        // With every kind listed, the item goes into a slot of its own kind, never the target's.
        const std::optional<int> slot = m_browser.slotFor(m_model->targetSlot(), row);
        if (!slot)
            throw AppError(tr("«%1» не надевается ни в один слот").arg(name));
        m_session.putOn(*slot, name);
    });
    // Runs whether putting the item on succeeded or failed, so the list always matches the session
    // afterwards.
    outfitChanged();
}

void ItemBrowserWindow::fillColumnMenu()
{
    // The menu starts at column 2, so the frozen picture and name columns can never be hidden. The
    // action for column c sits at menu position c − 2, which restoreHiddenColumns relies on.
    for (int column = 2; column < m_model->columnCount(); ++column) {
        QAction *action = m_columns->addAction(m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        action->setCheckable(true);
        action->setChecked(true);
        connect(action, &QAction::toggled, this, [this, column](bool shown) {
            m_table->setColumnHidden(column, !shown);
            // The whole hidden list is rebuilt from the table on every toggle and stored by column
            // keys. A failed write shows in the error box instead of leaving the slot.
            QStringList hidden;
            for (int c = 2; c < m_model->columnCount(); ++c)
                if (m_table->isColumnHidden(c))
                    hidden << ItemTableModel::columnKey(c);
            runUserAction([&] { storeSetting(settingskey::kHiddenBrowserColumns, hidden); });
        });
    }
}

void ItemBrowserWindow::restoreHiddenColumns()
{
    // Kept by name: a column added later shows.
    const QStringList hidden = fittingSettings().value(settingskey::kHiddenBrowserColumns).toStringList();
    const QList<QAction *> actions = m_columns->actions();
    // Menu entry n is column n + 2. A column counts as shown unless some stored name matches it,
    // so an unknown stored name hides nothing.
    for (qsizetype entry = 0; entry < actions.size(); ++entry) {
        const int column = int(entry) + 2;
        const bool shown = std::ranges::none_of(hidden, [column](const QString &name) {
            return ItemTableModel::isColumnNamed(column, name);
        });
        // The blocker stops setChecked from firing toggled, which would write the settings back
        // while they are still being read.
        const QSignalBlocker blocker(actions[entry]);
        actions[entry]->setChecked(shown);
        m_table->setColumnHidden(column, !shown);
    }
}

void ItemBrowserWindow::updateCount()
{
    // Shows the model's filtered row count against its listed count.
    m_count->setText(tr("Показано %1 из %2").arg(m_model->rowCount()).arg(m_model->listedCount()));
}
