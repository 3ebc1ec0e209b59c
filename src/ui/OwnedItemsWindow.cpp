// SPDX-License-Identifier: MIT
#include "ui/OwnedItemsWindow.h"

#include "catalogue/AppError.h"
#include "catalogue/WholeFile.h"
#include "evaluation/OutfitComparison.h"
#include "evaluation/OutfitSession.h"
#include "ui/ErrorBox.h"
#include "ui/FittingSettings.h"
#include "ui/Look.h"
#include "ui/ToolWindow.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;
using namespace vocab;

// The owned list starts as ownedItems(), and the three widgets are created before the body runs so
// it can lay them out. Both lists are filled only after every signal is connected, so the closing
// setOwned both writes the list back through keepOwnedItems and emits ownedChanged once.
OwnedItemsWindow::OwnedItemsWindow(OutfitSession &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_session(session)
    , m_owned(ownedItems())
    , m_search(new QLineEdit)
    , m_catalogue(new QListWidget)
    , m_ownedList(new QListWidget)
{
    setObjectName(u"OwnedItemsWindow"_s);
    setWindowTitle(tr("Мои вещи"));
    setFont(look::sansSerif(11));
    look::setBackground(this, look::buttonFace());
    toolwindow::closeOnEscape(this);

    m_search->setObjectName(u"search"_s);
    m_search->setPlaceholderText(tr("Поиск по названию"));
    m_search->setClearButtonEnabled(true);
    m_catalogue->setObjectName(u"catalogue"_s);
    m_ownedList->setObjectName(u"owned"_s);
    // Both lists share one look: the info background as their base colour and a 260 by 320 minimum
    // size.
    for (QListWidget *list : {m_catalogue, m_ownedList}) {
        QPalette palette = list->palette();
        palette.setColor(QPalette::Base, look::infoBackground());
        list->setPalette(palette);
        list->setMinimumSize(260, 320);
    }

    auto *add = new QPushButton(tr("Добавить →"));
    auto *remove = new QPushButton(tr("Убрать"));
    auto *worn = new QPushButton(tr("Взять надетое"));
    auto *importButton = new QPushButton(tr("Импорт…"));
    auto *exportButton = new QPushButton(tr("Экспорт…"));
    auto *close = new QPushButton(tr("Закрыть"));
    add->setObjectName(u"add"_s);
    remove->setObjectName(u"remove"_s);
    worn->setObjectName(u"takeWorn"_s);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Каталог")), 0, 0);
    grid->addWidget(new QLabel(tr("Мои вещи (название дважды — два экземпляра)")), 0, 2);
    grid->addWidget(m_search, 1, 0);
    grid->addWidget(m_catalogue, 2, 0);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    grid->addLayout(middle, 2, 1);
    // The owned list spans rows 1 and 2, so its top lines up with the search field above the
    // catalogue.
    grid->addWidget(m_ownedList, 1, 2, 2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(worn);
    buttons->addWidget(importButton);
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    // Each keystroke rebuilds the catalogue list from m_catalogueNames; nothing is read from the
    // dataset again.
    connect(m_search, &QLineEdit::textChanged, this, &OwnedItemsWindow::filterCatalogue);
    // A double-click on a catalogue name adds it just as "Добавить" does.
    connect(m_catalogue, &QListWidget::itemDoubleClicked, this, &OwnedItemsWindow::addSelected);
    connect(add, &QPushButton::clicked, this, &OwnedItemsWindow::addSelected);
    connect(remove, &QPushButton::clicked, this, &OwnedItemsWindow::removeSelected);
    connect(worn, &QPushButton::clicked, this, &OwnedItemsWindow::takeWorn);
    connect(importButton, &QPushButton::clicked, this, &OwnedItemsWindow::askImport);
    connect(exportButton, &QPushButton::clicked, this, &OwnedItemsWindow::askExport);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    fillCatalogue();
    setOwned(m_owned);
}

// Every item a slot can wear, in catalogue order, each name once.
void OwnedItemsWindow::fillCatalogue()
{
    // Cleared first, so names from an earlier fill never stay behind when the dataset is closed or
    // has fewer rows.
    m_catalogueNames.clear();
    runUserAction([&] {
        Dataset &items = m_session.catalogue().ADOTable1;
        // A closed dataset leaves the catalogue empty, and filterCatalogue below still runs and
        // shows the empty list.
        if (!items.isOpen())
            return;
        // The dataset is walked as a cursor: First, then one Next per row, for RecordCount rows.
        items.First();
        for (int row = 0; row < items.RecordCount(); ++row, items.Next()) {
            const QString kind = conv::textForm(items.GetFieldValue(column::Kind));
            const QString name = conv::textForm(items.GetFieldValue(column::Name));
            // Only rows whose kind is one of kSlotKinds count, and the kEmptySlot name is skipped.
            // A name seen before is dropped, so the list keeps first-seen catalogue order. The
            // contains check scans the list, so the cost grows with the square of the names.
            if (std::find(kSlotKinds.begin(), kSlotKinds.end(), kind) != kSlotKinds.end() && name != kEmptySlot
                && !m_catalogueNames.contains(name))
                m_catalogueNames << name;
        }
    });
    // Re-applies whatever search text is already typed to the fresh names.
    filterCatalogue();
}

void OwnedItemsWindow::filterCatalogue()
{
    // A fragment that is empty after trimming matches every name, because QString::contains is
    // true for an empty string.
    const QString fragment = m_search->text().trimmed();
    m_catalogue->clear();
    for (const QString &name : std::as_const(m_catalogueNames))
        if (name.contains(fragment, Qt::CaseInsensitive))
            m_catalogue->addItem(name);
    // The first match is made current, so "Добавить" works without a click on the list.
    if (m_catalogue->count() > 0)
        m_catalogue->setCurrentRow(0);
}

void OwnedItemsWindow::setOwned(const QStringList &owned)
{
    // The row is read before clear(), which would reset it.
    const int row = m_ownedList->currentRow();
    m_owned = owned;
    m_ownedList->clear();
    m_ownedList->addItems(m_owned);
    // Keeps the same row where it still exists. For example, row 3 in a list that shrinks to three
    // names becomes min(3, 2) = 2. An empty list, or no earlier selection, gives -1, which leaves
    // no row current.
    m_ownedList->setCurrentRow(std::min(row, int(m_owned.size()) - 1));
    // Every change is stored at once, and then listeners are told.
    keepOwnedItems(m_owned);
    Q_EMIT ownedChanged();
}

void OwnedItemsWindow::addSelected()
{
    // Appends without checking for the name, so adding it again makes a second copy. With nothing
    // current, nothing happens.
    if (const QListWidgetItem *item = m_catalogue->currentItem())
        setOwned(m_owned + QStringList{item->text()});
}

void OwnedItemsWindow::removeSelected()
{
    // -1 means no owned row is selected.
    const int row = m_ownedList->currentRow();
    if (row < 0)
        return;
    QStringList owned = m_owned;
    // Removes only the selected copy; other copies of the same name stay.
    owned.removeAt(row);
    setOwned(owned);
}

void OwnedItemsWindow::takeWorn()
{
    // What comparison::itemsNotOwned returns for the worn items against the current list is
    // appended to it.
    setOwned(m_owned + comparison::itemsNotOwned(m_owned, m_session.wornItems()));
}

void OwnedItemsWindow::importFrom(const QString &path)
{
    QFile file(path);
    // openRegular returns an empty string on success and the reason for the failure otherwise.
    const QString reason = wholefile::openRegular(file);
    if (!reason.isEmpty())
        throw AppError(tr("Не удалось прочитать %1: %2").arg(path, reason));
    QStringList owned;
    // Lines are split on '\n' only; trimming also drops a trailing '\r' and surrounding spaces,
    // and blank lines are skipped.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.trimmed().isEmpty())
            owned << line.trimmed();
    // The imported names replace the whole list rather than being merged into it.
    setOwned(owned);
}

void OwnedItemsWindow::exportTo(const QString &path) const
{
    QString text;
    // Each name ends with '\n', which is the form importFrom reads back.
    for (const QString &name : m_owned)
        text += name + u'\n';
    wholefile::write(path, text.toUtf8());
}

void OwnedItemsWindow::askImport()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Импорт моих вещей"), QString(),
                                                      tr("Текст (*.txt);;Все файлы (*)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    // An empty path means the dialog was cancelled. The AppError that importFrom can raise is
    // thrown inside runUserAction.
    if (!path.isEmpty())
        runUserAction([&] { importFrom(path); });
}

void OwnedItemsWindow::askExport()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("Экспорт моих вещей"), tr("мои вещи.txt"),
                                                      tr("Текст (*.txt);;Все файлы (*)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    // As with import, a cancelled dialog writes nothing.
    if (!path.isEmpty())
        runUserAction([&] { exportTo(path); });
}
