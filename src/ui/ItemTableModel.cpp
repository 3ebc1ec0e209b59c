// SPDX-License-Identifier: MIT
#include "ui/ItemTableModel.h"

#include "catalogue/AppError.h"
#include "catalogue/PictureStore.h"
#include "ui/Look.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QGuiApplication>

#include <array>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace browsing;

namespace {

// Looks the title up anew through vocab::shown on every call, so it follows the interface
// language; the result has to be a valid index into results::kResults.
QString titleOf(int result)
{
    return vocab::shown(results::kResults[size_t(result)].title);
}

// Decides for each column how its cells are read, sorted, coloured and aligned; the switches in
// applySort, display and data branch on it.
enum class Source { Picture, Name, Kind, Result, SetChange, Number, PricePerBattle, SetName, Extra };

// One column of the browser table; its place in columns() is its model column number.
struct ColumnDef {
    Source source;
    // Names the column in the settings, whatever the interface language: the items
    // table's column it shows, the result's control, or a word of its own.
    QString key;
    QString title; // in Russian, as the settings of earlier versions name the column
    const char *titleContext = "ItemTableModel"; // where its translation is
    QString column; // the items table's column, for Kind, Number and Extra
    // Set only for Source::Result columns, where it indexes results::kResults; -1 elsewhere.
    int result = -1;
};

// A column of the items table under a title of the browser's own.
ColumnDef ownTitled(Source source, const QString &column, const QString &title)
{
    // The settings key is the items-table column itself, so it matches the column name.
    return {source, column, title, "ItemTableModel", column};
}

// A column of the items table under that column's own name.
ColumnDef catalogueColumn(const QString &column)
{
    // Shown as a Number column: display reads its text and sorting treats it numerically; its
    // title is translated in the "vocab" context.
    return {Source::Number, column, column, "vocab", column};
}

// A column the browser computes.
ColumnDef computed(Source source, const QString &key, const QString &title)
{
    // No items-table column: display and applySort compute the value from the browser.
    return {source, key, title, "ItemTableModel", {}};
}

// Built once, on the first call; the order is fixed: picture, name, kind and level take columns 0
// to 3, then one column per result, then the set change, parameters, prices and extras.
const std::vector<ColumnDef> &columns()
{
    static const std::vector<ColumnDef> defs = [] {
        std::vector<ColumnDef> d{computed(Source::Picture, {}, {}),
                                 ownTitled(Source::Name, vocab::column::Name,
                                           QStringLiteral(QT_TRANSLATE_NOOP("ItemTableModel", "Название"))),
                                 ownTitled(Source::Kind, vocab::column::Kind,
                                           QStringLiteral(QT_TRANSLATE_NOOP("ItemTableModel", "Тип"))),
                                 ownTitled(Source::Number, vocab::column::Level,
                                           QStringLiteral(QT_TRANSLATE_NOOP("ItemTableModel", "Уровень")))};
        // Results come in kChangeColumnOrder order, so the first one lands at column 4, which
        // kFirstResultColumn relies on.
        for (int result : results::kChangeColumnOrder) {
            const results::Result &r = results::kResults[size_t(result)];
            // Keyed by the result's control name; the stored title is the untranslated one, and
            // shownTitle builds the shown title again through titleOf.
            d.push_back({Source::Result, r.control.toString(), u"Δ "_s + r.title.toString(), "vocab", {}, result});
        }
        d.push_back(computed(Source::SetChange, u"setChange"_s,
                             QStringLiteral(QT_TRANSLATE_NOOP("ItemTableModel", "Δ Комплект"))));
        for (const QString &parameter : vocab::kParameterColumns)
            d.push_back(catalogueColumn(parameter));
        d.push_back(ownTitled(Source::Number, vocab::column::AmmoPoints,
                              QStringLiteral(QT_TRANSLATE_NOOP("ItemTableModel", "ОА"))));
        d.push_back(catalogueColumn(vocab::column::Durability));
        d.push_back(computed(Source::PricePerBattle, u"pricePerBattle"_s,
                             QStringLiteral(QT_TRANSLATE_NOOP("ItemTableModel", "Цена за бой"))));
        for (const QString &resource : vocab::kResourceColumns)
            d.push_back(catalogueColumn(resource));
        d.push_back(ownTitled(Source::Number, vocab::column::RepairPrice,
                              QStringLiteral(QT_TRANSLATE_NOOP("ItemTableModel", "Цена ремонта"))));
        d.push_back(
            computed(Source::SetName, u"setName"_s, QStringLiteral(QT_TRANSLATE_NOOP("ItemTableModel", "Сет"))));
        d.push_back(ownTitled(Source::Extra, vocab::column::Extra,
                              QStringLiteral(QT_TRANSLATE_NOOP("ItemTableModel", "Доп. свойства"))));
        return d;
    }();
    return defs;
}

// The title in the interface language, read when shown: the table is made once.
QString shownTitle(const ColumnDef &def)
{
    // Result titles are built from titleOf rather than through translate, since the stored title
    // glues "Δ " to the raw title and has no translation entry of its own.
    if (def.source == Source::Result)
        return u"Δ "_s + titleOf(def.result);
    // Looks the stored Russian source text up in the column's context, so a change of interface
    // language shows up at the next header repaint.
    return QCoreApplication::translate(def.titleContext, def.title.toUtf8().constData());
}

// Has to equal the number of columns put before the result loop in columns(): picture, name, kind
// and level make 4.
const int kFirstResultColumn = 4;

// The set named in a set label, or an empty text.
QString setOf(const QString &label)
{
    // The prefix is what completedSetText puts before a set's name, got by formatting it with no
    // name; a label that does not start with it names no completed set and gives an empty text.
    const QString prefix = presentation::completedSetText(QString());
    return label.startsWith(prefix) ? label.mid(prefix.size()) : QString();
}

} // namespace

ItemTableModel::ItemTableModel(CatalogueBrowser &browser, const PictureStore &pictures, QObject *parent)
    : QAbstractTableModel(parent)
    , m_browser(browser)
    , m_pictures(pictures)
{}

QString ItemTableModel::columnKey(int column)
{
    // Used to name the column in the settings; the column must lie within columns().
    return columns()[size_t(column)].key;
}

bool ItemTableModel::isColumnNamed(int column, const QString &name)
{
    const ColumnDef &def = columns()[size_t(column)];
    // Accepts the settings key or the Russian title, so settings that name the column by its title
    // still find it.
    return name == def.key || name == def.title;
}

int ItemTableModel::resultColumn(int result)
{
    // Example: a result whose changeColumn is 2 maps to model column 6. For resultColumn to land
    // on the right column, changeColumn has to be the result's place in kChangeColumnOrder. A
    // result out of range gives -1.
    return result >= 0 && result < results::kCount ? kFirstResultColumn + results::kResults[size_t(result)].changeColumn
                                                   : -1;
}

void ItemTableModel::setTarget(int slot, bool allKinds)
{
    // A full reset, because both which rows there are and their order can change.
    beginResetModel();
    m_slot = slot;
    m_allKinds = allKinds;
    // The list is fetched and sorted before filtering, because m_shown is derived from m_listed.
    applySort();
    applyFilter();
    endResetModel();
}

void ItemTableModel::setFilter(const Filter &filter)
{
    beginResetModel();
    m_filter = filter;
    // Only the filter is applied again; the sorted m_listed is kept, so candidates are neither
    // fetched nor sorted anew.
    applyFilter();
    endResetModel();
}

void ItemTableModel::outfitChanged()
{
    // No sort column (-1) counts as Picture, which leaves the order alone.
    const Source sorted = m_sortColumn >= 0 ? columns()[size_t(m_sortColumn)].source : Source::Picture;
    // Another catalogue folder (or the same one read again) lists other rows.
    const bool otherCatalogue = m_listedGeneration != m_browser.catalogueGeneration();
    // A sort by a result or the set change depends on the outfit, and another catalogue lists
    // other rows; either way the list is fetched and sorted again. Other sorts keep their order
    // and only repaint.
    if (otherCatalogue || sorted == Source::Result || sorted == Source::SetChange) {
        setTarget(m_slot, m_allKinds);
        return;
    }
    // The whole table is marked changed because every change, colour and tooltip may differ; with
    // no rows, index(-1, …) would be invalid, so nothing is emitted.
    if (!m_shown.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ItemTableModel::sort(int column, Qt::SortOrder order)
{
    // A column outside the table keeps the previous sort.
    if (column < 0 || column >= columnCount())
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    // setTarget fetches the candidates again, so each sort starts from the browser's order rather
    // than from the previous sort.
    setTarget(m_slot, m_allKinds);
}

void ItemTableModel::applySort()
{
    const quint64 generation = m_browser.catalogueGeneration();
    if (generation != m_listedGeneration)
        m_pictureCache.clear(); // kept by row, and the rows are another catalogue's now
    // The fresh list replaces whatever order m_listed had.
    m_listed = m_browser.candidates(m_slot, m_allKinds);
    m_listedGeneration = generation;
    // Unsorted: the rows stay in the order candidates gives them.
    if (m_sortColumn < 0)
        return;
    const ColumnDef &def = columns()[size_t(m_sortColumn)];
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    CatalogueBrowser &b = m_browser;
    const bool computesChanges = def.source == Source::Result || def.source == Source::SetChange;
    // The wait cursor appears only for these sorts, which compute the effect of every candidate on
    // the slot.
    if (computesChanges)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    switch (def.source) {
    case Source::Picture:
        break;
    case Source::Name:
        b.sortBy(m_listed, m_slot, def.column, descending);
        break;
    case Source::Kind:
    case Source::Extra:
        b.sortByText(
            m_listed, [&](int row) { return b.readableText(row, def.column); }, descending);
        break;
    case Source::Number:
        b.sortByNumber(m_listed, b.numbers(m_listed, def.column), descending);
        break;
    case Source::Result:
        b.sortByNumber(m_listed, b.changes(m_slot, m_listed, def.result), descending);
        break;
    case Source::SetChange:
        b.sortByText(
            m_listed,
            [&](int row) {
                // A row whose effect failed gives no value; where such rows go is up to
                // sortByText.
                const CandidateEffect &e = b.effect(m_slot, row);
                return e.error ? std::nullopt : std::optional(setOf(e.setLabel));
            },
            descending);
        break;
    case Source::PricePerBattle: {
        std::vector<double> prices;
        prices.reserve(m_listed.size());
        for (int row : m_listed)
            prices.push_back(b.pricePerBattle(row).value_or(std::nan("")));
        b.sortByNumber(m_listed, prices, descending);
        break;
    }
    case Source::SetName:
        b.sortByText(
            m_listed, [&](int row) { return std::optional(b.setName(row)); }, descending);
        break;
    }
    // Paired with the setOverrideCursor above under the same condition.
    if (computesChanges)
        QGuiApplication::restoreOverrideCursor();
}

void ItemTableModel::applyFilter()
{
    // m_shown holds catalogue row numbers, a subset of m_listed.
    m_shown = m_browser.filtered(m_listed, m_filter);
}

int ItemTableModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: no index has children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int ItemTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns().size());
}

QVariant ItemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers have contents; rows have no headings.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const ColumnDef &def = columns()[size_t(section)];
    if (role == Qt::DisplayRole)
        return shownTitle(def);
    // Only result columns explain themselves in a tooltip.
    if (role == Qt::ToolTipRole && def.source == Source::Result)
        return tr("Как изменится «%1», если надеть предмет").arg(titleOf(def.result));
    return {};
}

QVariant ItemTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    // Turns the view's row into the browser's catalogue row.
    const int row = m_shown[size_t(index.row())];
    const ColumnDef &def = columns()[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return display(index.column(), row);
    case Qt::DecorationRole:
        // Only the picture column gets a decoration.
        return def.source == Source::Picture ? QVariant(picture(row)) : QVariant();
    case Qt::ForegroundRole:
        return changeColour(index.column(), row);
    case Qt::FontRole: { // the items worn now stand out
        if (def.source != Source::Name || !m_browser.worn(row))
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    case Qt::ToolTipRole:
        // Every cell of a row shows the same tooltip: the row's full change summary.
        return changes(row);
    case Qt::TextAlignmentRole:
        // Text columns align left and figure columns right.
        return def.source == Source::Name || def.source == Source::Kind || def.source == Source::Extra
                || def.source == Source::SetName || def.source == Source::SetChange
            ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
            : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ItemTableModel::display(int column, int row) const
{
    const ColumnDef &def = columns()[size_t(column)];
    CatalogueBrowser &b = m_browser;
    switch (def.source) {
    case Source::Picture:
        return {};
    case Source::Name:
        return b.name(row);
    case Source::Kind:
    case Source::Extra:
    case Source::Number:
        // Number columns show the browser's text as it is, without number formatting.
        return b.text(row, def.column);
    case Source::PricePerBattle: {
        const std::optional<qint32> p = b.pricePerBattle(row);
        // No price gives an empty cell.
        return p ? QVariant(QString::number(*p)) : QVariant();
    }
    case Source::SetName:
        return b.setName(row);
    case Source::Result: {
        const CandidateEffect &e = b.effect(m_slot, row);
        if (e.error) // the first change column carries the error instead of figures
            return column == kFirstResultColumn ? QVariant(errorBoxText(*e.error)) : QVariant();
        // A missing change counts as 0, and no change leaves the cell empty.
        const qint64 d = e.change(def.result).value_or(0);
        return d != 0 ? QVariant(presentation::changeText(results::kResults[size_t(def.result)], d)) : QVariant();
    }
    case Source::SetChange: {
        const CandidateEffect &e = b.effect(m_slot, row);
        const QString before = setOf(b.currentSetLabel());
        const QString after = setOf(e.setLabel);
        // Example: worn set "A" and none after gives "− A"; none worn and "B" after gives "+ B";
        // the same set before and after gives an empty cell.
        if (e.error || before == after)
            return {};
        if (after.isEmpty())
            return u"− "_s + before;
        return u"+ "_s + after;
    }
    }
    return {};
}

QVariant ItemTableModel::changeColour(int column, int row) const
{
    const ColumnDef &def = columns()[size_t(column)];
    CatalogueBrowser &b = m_browser;
    const QColor better = look::betterColour(), worse = look::worseColour();
    if (def.source == Source::Result) {
        const CandidateEffect &e = b.effect(m_slot, row);
        // A failed effect paints every result cell in the worse colour.
        if (e.error)
            return worse;
        const qint64 d = e.change(def.result).value_or(0);
        if (d == 0)
            return {};
        const bool moreIsBetter = results::kResults[size_t(def.result)].better == results::Better::More;
        // Example: a result with Better::More and a change of −3 gives false == true, so the worse
        // colour.
        return (d > 0) == moreIsBetter ? better : worse;
    }
    if (def.source == Source::SetChange) {
        const CandidateEffect &e = b.effect(m_slot, row);
        // Compares the raw labels, so any change of label shows in colour.
        if (e.error || e.setLabel == b.currentSetLabel())
            return {};
        // Losing a completed set is worse; any other change of set is better.
        return setOf(e.setLabel).isEmpty() ? worse : better;
    }
    return {};
}

QString ItemTableModel::changes(int row) const
{
    CatalogueBrowser &b = m_browser;
    const CandidateEffect &e = b.effect(m_slot, row);
    if (e.error)
        return tr("Ошибка: ") + errorBoxText(*e.error);
    // No changes means the current outfit itself was not calculated; its error is shown, or an
    // empty text when it has none.
    if (!e.changes)
        return tr("Текущий образ не рассчитан: ") + errorBoxText(b.current().error.value_or(QString()));
    QStringList lines;
    const Results before = b.currentResults();
    // One line per result that changes, in column order, as "title: before → after (change)".
    for (int result : results::kChangeColumnOrder) {
        const qint64 d = (*e.changes)[size_t(result)];
        if (d != 0)
            lines << u"%1: %2 → %3 (%4)"_s.arg(titleOf(result))
                         .arg(before[size_t(result)])
                         .arg(e.results[size_t(result)])
                         .arg(presentation::changeText(results::kResults[size_t(result)], d));
    }
    const QString setBefore = setOf(b.currentSetLabel());
    const QString setAfter = setOf(e.setLabel);
    // Swapping one set for another gives both the lost and the gained line.
    if (setBefore != setAfter) {
        if (!setBefore.isEmpty())
            lines << tr("Комплект потерян: %1").arg(setBefore);
        if (!setAfter.isEmpty())
            lines << tr("Комплект собран: %1").arg(setAfter);
    }
    // Neither a changed result nor a changed set leaves the "nothing changes" text.
    return lines.isEmpty() ? tr("Ничего не изменится") : lines.join(u'\n');
}

QPixmap ItemTableModel::picture(int row) const
{
    // Cached by row, empty pixmaps too, so a missing picture is not looked up again until the
    // catalogue changes.
    if (QPixmap *known = m_pictureCache.object(row))
        return *known;
    QPixmap pixmap;
    try {
        // Scaled to fit 32×32 with its proportions kept.
        if (const std::optional<QImage> image = m_pictures.loadIfPresent(m_browser.name(row)))
            pixmap = QPixmap::fromImage(image->scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } catch (const AppError &) {
        // an unreadable picture leaves the cell empty
    }
    // QCache takes ownership of the new pixmap and may evict older ones.
    m_pictureCache.insert(row, new QPixmap(pixmap));
    return pixmap;
}
