// SPDX-License-Identifier: MIT
#include "check/CatalogueCheck.h"

#include "catalogue/AppError.h"
#include "catalogue/Catalogue.h"
#include "evaluation/OutfitRules.h"
#include "catalogue/PictureStore.h"
#include "evaluation/Vocabulary.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace catalogue_check {
namespace {

const QString kImages = u"images"_s;
// What the set table writes for a slot the set leaves free.
const QString kNoPiece = u"0"_s;

// How the program first uses a column; that use decides the error it raises.
enum class Use { Text, Added, Whole, Level, PieceCount };

struct ColumnUse {
    const QString *column; // a vocabulary constant, so the dataset's column memo keeps hitting
    Use use;
};

std::vector<ColumnUse> itemColumns()
{
    std::vector<ColumnUse> columns{{&column::Name, Use::Text}, {&column::Kind, Use::Text}};
    for (const QString &c : kResourceColumns)
        columns.push_back({&c, Use::Added});
    for (const QString &c : kParameterColumns)
        columns.push_back({&c, Use::Added});
    columns.insert(columns.end(),
                   {{&column::AmmoPoints, Use::Added},
                    {&column::RepairPrice, Use::Added},
                    {&column::Extra, Use::Text},
                    {&column::Durability, Use::Whole},
                    {&column::SetNumber, Use::Whole},
                    {&column::Level, Use::Level}});
    return columns;
}

std::vector<ColumnUse> setColumns()
{
    std::vector<ColumnUse> columns{{&column::Name, Use::Text},
                                   {&column::SetNumber, Use::Whole},
                                   {&column::PieceCount, Use::PieceCount}};
    for (const QString &c : kParameterColumns)
        columns.push_back({&c, Use::Added});
    columns.push_back({&column::Extra, Use::Text});
    for (const QString &c : kSetPieceColumns)
        columns.push_back({&c, Use::Text});
    return columns;
}

// The message of the error the program raises on its first use of a cell.
std::optional<QString> useError(Use use, const Value &v)
{
    try {
        switch (use) {
        case Use::Text:
            (void)conv::textForm(v);
            break;
        case Use::Added:
            (void)conv::addToTotal(0, v);
            break;
        case Use::Whole:
            (void)conv::wholeNumber(v);
            break;
        case Use::Level:
            // The required level starts at 0 and only grows: a level the comparison
            // never finds above the total is never converted.
            if (conv::lessThan(0, v))
                (void)conv::wholeNumber(v);
            break;
        case Use::PieceCount:
            (void)conv::lessThan(0, v);
            break;
        }
    } catch (const AppError &e) {
        return e.message();
    }
    return std::nullopt;
}

template<typename T> std::optional<T> attempt(const auto &read)
{
    try {
        return read();
    } catch (const AppError &) {
        return std::nullopt;
    }
}

bool isFileName(const QString &stem)
{
    return !stem.contains(u'/') && !stem.contains(u'\\') && !stem.contains(QChar(0));
}

// The parts one after another, in one allocation: for the messages a large
// catalogue can have by the hundred thousand.
QString joined(std::initializer_list<QStringView> parts)
{
    qsizetype size = 0;
    for (QStringView part : parts)
        size += part.size();
    QString text;
    text.reserve(size);
    for (QStringView part : parts)
        text.append(part);
    return text;
}

// Worn counts as the shortest text: "3", "3-5", "2, 4-6".
QString countsText(const std::vector<int> &counts)
{
    QStringList parts;
    for (size_t i = 0; i < counts.size();) {
        size_t j = i;
        while (j + 1 < counts.size() && counts[j + 1] == counts[j] + 1)
            ++j;
        parts << (i == j ? QString::number(counts[i]) : u"%1-%2"_s.arg(counts[i]).arg(counts[j]));
        i = j + 1;
    }
    return parts.join(u", "_s);
}

struct Where {
    const QString &table;
    int row; // 1-based
    const QString &name;
};

struct ItemRow {
    std::optional<QString> name;
    std::optional<QString> kind;
    std::optional<int> setNumber; // readable and within 0..40
    std::optional<int> level;
};

struct SetRow {
    std::optional<QString> name;
    std::optional<int> setNumber; // readable and within 0..40
    Value pieceCount;
    bool pieceCountReadable = false; // compares with worn counts without an error
    std::array<std::optional<QString>, kSlotCount> pieces;
};

// The names of a table in the order of the lookup by name: case-folded, a
// name before the names it begins, stored order among equals.
class NameIndex {
public:
    NameIndex() = default;
    explicit NameIndex(const std::vector<std::optional<QString>> &names)
    {
        // Sorted as entries that carry their first characters, so that most
        // comparisons never reach the texts.
        struct Entry {
            quint64 head; // 4 characters
            QStringView text;
            int row;
        };
        std::vector<Entry> entries;
        m_folded.reserve(names.size());
        for (size_t r = 0; r < names.size(); ++r) {
            m_folded.push_back(names[r] ? names[r]->toCaseFolded() : QString());
            if (!names[r])
                continue;
            const QString &folded = m_folded.back();
            quint64 head = 0;
            for (qsizetype i = 0; i < 4; ++i)
                head = head << 16 | (i < folded.size() ? folded[i].unicode() : 0u);
            entries.push_back({head, folded, int(r)});
        }
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            if (a.head != b.head)
                return a.head < b.head;
            const int c = std::u16string_view(a.text.utf16(), size_t(a.text.size()))
                              .compare(std::u16string_view(b.text.utf16(), size_t(b.text.size())));
            return c < 0 || (c == 0 && a.row < b.row);
        });
        m_order.reserve(entries.size());
        for (const Entry &e : entries)
            m_order.push_back(e.row);
    }
    size_t size() const { return m_order.size(); }
    int row(size_t i) const { return m_order[i]; }
    const QString &key(size_t i) const { return m_folded[size_t(m_order[i])]; }
    // Calls `repeat(row, first)` for every named row after the first of the
    // rows whose names are equal ignoring letter case.
    template<typename Repeat> void forEachRepeat(Repeat &&repeat) const
    {
        size_t first = 0;
        for (size_t i = 1; i < size(); ++i) {
            if (key(i) != key(first))
                first = i;
            else
                repeat(row(i), row(first));
        }
    }
    // The case-folded name of a row; a null text when it has none.
    const QString &foldedName(int row) const { return m_folded[size_t(row)]; }
    // The first row in stored order whose name equals the folded key.
    std::optional<int> equalRow(const QString &folded) const
    {
        const auto it = std::lower_bound(m_order.begin(), m_order.end(), folded, [&](int r, const QString &k) {
            return QString::compare(m_folded[size_t(r)], k) < 0;
        });
        if (it == m_order.end() || m_folded[size_t(*it)] != folded)
            return std::nullopt;
        return *it;
    }

private:
    std::vector<QString> m_folded; // by row
    std::vector<int> m_order; // the named rows, in lookup order
};

class Checker {
public:
    explicit Checker(const QDir &dir) : m_dir(dir), m_pictures(dir) {}
    Report run();

private:
    void add(Severity severity, const QString &table, int row, const QString &name, const QString &message);
    void add(Severity severity, const Where &where, const QString &message)
    {
        add(severity, where.table, where.row, where.name, message);
    }

    void open();
    std::vector<ColumnUse> presentColumns(Dataset &table, const QString &tableName,
                                          const std::vector<ColumnUse> &wanted);
    void checkCell(const Where &where, const ColumnUse &c, const Value &v);
    void checkDurability(const Where &where, const Value &durability, const Value &gold);
    void checkSetNumber(const Where &where, const Value &v, std::optional<int> &setNumber);
    void readItems();
    void readSets();

    std::optional<int> lookup(Dataset &table, const NameIndex &index, const QString &key);
    void checkPrefixes(const QString &table, const std::vector<std::optional<QString>> &names, const NameIndex &index);
    void checkItemNames(const std::vector<std::optional<QString>> &names);
    void checkSetNames(const std::vector<std::optional<QString>> &names);
    void checkEmptySlotRow();
    void checkKinds();
    void checkPieces();
    void checkSetRowsAdjacent();
    void checkTiers();
    std::optional<int> bonusRow(int stopRow, int worn);
    void checkPictures();

    const QString &itemName(int row) const;
    const QString &setName(int row) const;

    QDir m_dir;
    PictureStore m_pictures;
    Catalogue m_catalogue;
    Report m_report;
    std::vector<ItemRow> m_items;
    std::vector<SetRow> m_sets;
    rules::RecordReader m_setReader{m_catalogue.ADOTable2};
    std::vector<std::optional<rules::SetRecord>> m_setRecords; // read as the tier rule needs them
    NameIndex m_itemIndex;
    NameIndex m_setIndex;
    std::array<std::vector<int>, kMaxSetNumber + 1> m_setRows; // TABLE2 rows by set number
    std::array<unsigned, kMaxSetNumber + 1> m_setSlots{}; // slots an item of each set number can be worn in
    bool m_itemsNamed = false; // TABLE1 has its name column
    int m_emptySlotRow = -1; // the TABLE1 row an empty slot counts as
    bool m_emptySlotRowNamed = false; // found by its name, not the first row by default
    QStringList m_piecePictures; // set pieces that are no item name exactly
};

void Checker::add(Severity severity, const QString &table, int row, const QString &name, const QString &message)
{
    m_report.findings.push_back({severity, table, row, name, message});
}

const QString &Checker::itemName(int row) const
{
    static const QString none;
    const auto &name = m_items[size_t(row)].name;
    return name ? *name : none;
}

const QString &Checker::setName(int row) const
{
    static const QString none;
    const auto &name = m_sets[size_t(row)].name;
    return name ? *name : none;
}

void Checker::open()
{
    QStringList messages;
    m_catalogue.open(m_dir, [&](const QString &message) {
        if (!messages.contains(message))
            messages << message;
    });
    if (!messages.isEmpty())
        throw AppError(messages.join(u"; "_s));
}

std::vector<ColumnUse> Checker::presentColumns(Dataset &table, const QString &tableName,
                                               const std::vector<ColumnUse> &wanted)
{
    std::vector<ColumnUse> present;
    for (const ColumnUse &c : wanted) {
        try {
            (void)table.GetFieldValue(*c.column);
            present.push_back(c);
        } catch (const AppError &e) {
            add(Severity::Error, tableName, 0, {},
                u"the column «%1» is missing: the program stops with \"%2\" wherever it reads it"_s.arg(*c.column,
                                                                                                        e.message()));
        }
    }
    return present;
}

void Checker::checkCell(const Where &where, const ColumnUse &c, const Value &v)
{
    // The usual cells, decided without converting anything.
    if (v.kind() == Value::Kind::Text && c.use == Use::Text)
        return;
    if (v.kind() == Value::Kind::Integer && c.use != Use::Text && v.asInteger() == qint32(v.asInteger()))
        return;

    const QString &column = *c.column;
    const std::optional<QString> error = useError(c.use, v);
    if (v.kind() == Value::Kind::Null) {
        QString message = u"«%1» is empty: the program stops with \"%2\" where it reads it"_s.arg(column, *error);
        if (&column == &column::Extra)
            message += u" (no extra properties are an empty text, not an empty cell)"_s;
        add(Severity::Error, where, message);
        return;
    }
    if (error) {
        const QString shown = v.kind() == Value::Kind::Blob ? u"binary data"_s : u"\"%1\""_s.arg(conv::textForm(v));
        add(Severity::Error, where,
            u"«%1» holds %2: the program stops with \"%3\" where it reads it"_s.arg(column, shown, *error));
        return;
    }
    if (c.use == Use::Text || v.kind() == Value::Kind::Integer)
        return;
    if (v.kind() == Value::Kind::Real) {
        if (v.asReal() == std::trunc(v.asReal()))
            return; // a whole number, stored as a fractional one
        if (c.use == Use::PieceCount)
            add(Severity::Warning, where,
                u"«%1» holds the fraction %2: worn counts are compared with the fraction itself"_s.arg(
                    column, conv::textForm(v)));
        else
            add(Severity::Warning, where,
                u"«%1» holds the fraction %2: the program uses %3"_s.arg(column, conv::textForm(v))
                    .arg(conv::wholeNumber(v)));
        return;
    }
    add(Severity::Warning, where,
        u"«%1» holds the text \"%2\" where a number belongs: the program reads it as %3"_s.arg(column, v.asText())
            .arg(conv::wholeNumber(v)));
}

void Checker::checkDurability(const Where &where, const Value &durability, const Value &gold)
{
    const std::optional<qint32> d = attempt<qint32>([&] { return conv::wholeNumber(durability); });
    if (!d || *d > 0)
        return;
    if (*d < 0) {
        add(Severity::Error, where,
            u"«%1» is %2, below 1: the price per battle of this item comes out negative"_s.arg(column::Durability)
                .arg(*d));
        return;
    }
    const qint32 g = attempt<qint32>([&] { return conv::wholeNumber(gold); }).value_or(1);
    QString message;
    try {
        (void)rules::addPricePerBattleStep(0, g, 0);
    } catch (const AppError &e) {
        message = e.message();
    }
    add(Severity::Error, where,
        u"«%1» is 0: wearing this item stops the program with \"%2\""_s.arg(column::Durability, message));
}

void Checker::checkSetNumber(const Where &where, const Value &v, std::optional<int> &setNumber)
{
    const std::optional<qint32> s = attempt<qint32>([&] { return conv::wholeNumber(v); });
    if (!s)
        return;
    if (*s >= 0 && *s <= kMaxSetNumber) {
        setNumber = *s;
        return;
    }
    const QString when = &where.table == &kItemTable ? u"when an outfit counts this item"_s
                                                     : u"when set detection reaches this row"_s;
    add(Severity::Error, where,
        u"«%1» is %2, outside 0..%3: the program stops with an error %4"_s.arg(column::SetNumber)
            .arg(*s)
            .arg(kMaxSetNumber)
            .arg(when));
}

void Checker::readItems()
{
    Dataset &items = m_catalogue.ADOTable1;
    const std::vector<ColumnUse> columns = presentColumns(items, kItemTable, itemColumns());
    const auto has = [&](const QString &name) {
        return std::any_of(columns.begin(), columns.end(), [&](const ColumnUse &c) { return c.column == &name; });
    };
    m_itemsNamed = has(column::Name);
    const bool hasDurability = has(column::Durability);
    const int count = items.RecordCount();
    m_report.items = count;
    m_items.resize(size_t(count));
    items.First();
    for (int r = 0; r < count; ++r, items.Next()) {
        ItemRow &item = m_items[size_t(r)];
        Value name = m_itemsNamed ? items.GetFieldValue(column::Name) : Value();
        if (m_itemsNamed)
            item.name = attempt<QString>([&] { return conv::textForm(name); });
        const Where where{kItemTable, r + 1, itemName(r)};
        Value gold, durability;
        for (const ColumnUse &c : columns) {
            Value v = c.column == &column::Name ? name : items.GetFieldValue(*c.column);
            checkCell(where, c, v);
            if (c.column == &column::Kind)
                item.kind = attempt<QString>([&] { return conv::textForm(v); });
            else if (c.column == &column::SetNumber)
                checkSetNumber(where, v, item.setNumber);
            else if (c.column == &column::Level)
                item.level = attempt<qint32>([&] { return conv::wholeNumber(v); });
            else if (c.column == &kResourceColumns[Gold])
                gold = std::move(v);
            else if (c.column == &column::Durability)
                durability = std::move(v);
        }
        if (hasDurability)
            checkDurability(where, durability, gold);
    }
    if (count == 0)
        add(Severity::Error, kItemTable, 0, {}, u"the table has no rows: every recalculation stops with an error"_s);
}

void Checker::readSets()
{
    Dataset &sets = m_catalogue.ADOTable2;
    const std::vector<ColumnUse> columns = presentColumns(sets, kSetTable, setColumns());
    const int count = sets.RecordCount();
    m_report.setRows = count;
    m_sets.resize(size_t(count));
    sets.First();
    for (int r = 0; r < count; ++r, sets.Next()) {
        SetRow &set = m_sets[size_t(r)];
        set.name = attempt<QString>([&] { return conv::textForm(sets.GetFieldValue(column::Name)); });
        const Where where{kSetTable, r + 1, setName(r)};
        for (const ColumnUse &c : columns) {
            const Value v = sets.GetFieldValue(*c.column);
            checkCell(where, c, v);
            if (c.column == &column::SetNumber) {
                checkSetNumber(where, v, set.setNumber);
            } else if (c.column == &column::PieceCount) {
                set.pieceCount = v;
                set.pieceCountReadable = !useError(Use::PieceCount, v);
            } else {
                const auto slot = std::find_if(kSetPieceColumns.begin(), kSetPieceColumns.end(),
                                               [&](const QString &p) { return &p == c.column; });
                if (slot != kSetPieceColumns.end())
                    set.pieces[size_t(slot - kSetPieceColumns.begin())] = attempt<QString>(
                        [&] { return conv::textForm(v); });
            }
        }
        if (set.setNumber)
            m_setRows[size_t(*set.setNumber)].push_back(r);
    }
}

// The row the lookup by name finds, as the program's lookup finds it. A name
// equal to the key ignoring case follows from the order alone; which of the
// names a key only begins comes first depends on the collation, so the
// dataset's own lookup answers that.
std::optional<int> Checker::lookup(Dataset &table, const NameIndex &index, const QString &key)
{
    if (const std::optional<int> row = index.equalRow(key.toCaseFolded()))
        return row;
    if (table.Locate(column::Name, key))
        return table.currentRow();
    return std::nullopt;
}

// Names that begin other names: the lookup by name of such a name finds its
// own row (the first in stored order of its equals).
void Checker::checkPrefixes(const QString &table, const std::vector<std::optional<QString>> &names,
                            const NameIndex &index)
{
    for (size_t i = 0; i < index.size();) {
        const QString &key = index.key(i);
        size_t next = i + 1;
        while (next < index.size() && index.key(next) == key)
            ++next;
        if (!key.isEmpty() && next < index.size() && index.key(next).startsWith(key)) {
            const QString &name = *names[size_t(index.row(i))];
            const int longer = index.row(next);
            add(Severity::Warning, table, index.row(i) + 1, name,
                joined({u"the name begins \"", *names[size_t(longer)], u"\" (row ", QString::number(longer + 1),
                        u"); the lookup by name of \"", name, u"\" finds this row"}));
        }
        i = next;
    }
}

void Checker::checkItemNames(const std::vector<std::optional<QString>> &names)
{
    m_itemIndex = NameIndex(names);
    m_itemIndex.forEachRepeat([&](int row, int found) {
        const QString how = itemName(found) == itemName(row)
            ? u"is also the name of row %1"_s.arg(found + 1)
            : u"equals \"%1\" of row %2 when letter case is ignored"_s.arg(itemName(found)).arg(found + 1);
        add(Severity::Error, kItemTable, row + 1, itemName(row),
            u"the name %1: the lookup by name finds row %2, so this row is never worn or shown"_s.arg(how).arg(found
                                                                                                               + 1));
    });
    checkPrefixes(kItemTable, names, m_itemIndex);
}

// The set chooser lists every row by name and puts on the pieces of the row
// the lookup of that name finds.
void Checker::checkSetNames(const std::vector<std::optional<QString>> &names)
{
    m_setIndex = NameIndex(names);
    m_setIndex.forEachRepeat([&](int row, int found) {
        if (m_sets[size_t(found)].pieces == m_sets[size_t(row)].pieces)
            return;
        add(Severity::Warning, kSetTable, row + 1, setName(row),
            u"the set chooser lists \"%1\" for this row too, but choosing it puts on the pieces of row %2"_s
                .arg(setName(row))
                .arg(found + 1));
    });
    checkPrefixes(kSetTable, names, m_setIndex);
}

void Checker::checkEmptySlotRow()
{
    if (m_items.empty() || !m_itemsNamed)
        return;
    // The table is moved to its first row before this lookup.
    const std::optional<int> found = lookup(m_catalogue.ADOTable1, m_itemIndex, kEmptySlot);
    m_emptySlotRowNamed = found.has_value();
    m_emptySlotRow = found.value_or(0);
    const ItemRow &row = m_items[size_t(m_emptySlotRow)];
    const Where where{kItemTable, m_emptySlotRow + 1, itemName(m_emptySlotRow)};
    if (!m_emptySlotRowNamed)
        add(Severity::Error, where, u"no name begins with \"NONE\": every empty slot counts as this first row"_s);
    else if (row.name != kEmptySlot)
        add(Severity::Warning, where,
            u"no row is named \"NONE\" exactly: every empty slot counts as this row, which the lookup of \"NONE\" finds"_s);
    if (row.level && *row.level > 0)
        add(Severity::Error, where,
            u"the empty slot's row has level %1, not 0: every outfit with an empty slot requires level %1"_s.arg(
                *row.level));
    else if (row.level && *row.level < 0)
        add(Severity::Warning, where, u"the empty slot's row has level %1, not 0"_s.arg(*row.level));
    if (row.setNumber && !m_setRows[size_t(*row.setNumber)].empty()) {
        const int setRow = m_setRows[size_t(*row.setNumber)].front();
        add(Severity::Error, where,
            u"the empty slot's row has set number %1, which row %2 of TABLE2 (\"%3\") carries: every empty slot counts as a piece of that set"_s
                .arg(*row.setNumber)
                .arg(setRow + 1)
                .arg(setName(setRow)));
    }
}

void Checker::checkKinds()
{
    for (size_t r = 0; r < m_items.size(); ++r) {
        const std::optional<QString> &kind = m_items[r].kind;
        if (!kind || std::find(kSlotKinds.begin(), kSlotKinds.end(), *kind) != kSlotKinds.end())
            continue;
        if (m_emptySlotRowNamed && int(r) == m_emptySlotRow)
            continue; // the empty slot's own row belongs in no slot
        QString message = u"the kind \"%1\" is accepted by no slot: the item chooser never offers this item"_s.arg(
            *kind);
        const QString folded = kind->trimmed().toCaseFolded();
        const auto near = std::find_if(kSlotKinds.begin(), kSlotKinds.end(),
                                       [&](const QString &k) { return k.toCaseFolded() == folded; });
        if (near != kSlotKinds.end())
            message += u" (kinds are compared exactly: \"%1\"?)"_s.arg(*near);
        add(Severity::Warning, kItemTable, int(r) + 1, itemName(int(r)), message);
    }
}

void Checker::checkPieces()
{
    if (!m_itemsNamed)
        return;
    Dataset &items = m_catalogue.ADOTable1;
    for (size_t r = 0; r < m_sets.size(); ++r) {
        const SetRow &set = m_sets[r];
        const Where where{kSetTable, int(r) + 1, setName(int(r))};
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const std::optional<QString> &piece = set.pieces[size_t(slot)];
            if (!piece || *piece == kNoPiece || *piece == kEmptySlot)
                continue;
            const QString &column = kSetPieceColumns[size_t(slot)];
            const std::optional<int> found = lookup(items, m_itemIndex, *piece);
            if (!found) {
                add(Severity::Error, where,
                    u"«%1» names \"%2\", which no item of TABLE1 is called: putting this set on stops with an error"_s
                        .arg(column, *piece));
                continue;
            }
            const ItemRow &item = m_items[size_t(*found)];
            if (item.name != *piece) {
                add(Severity::Warning, where,
                    u"«%1» names \"%2\", which is no item's name exactly: the lookup finds row %3 \"%4\""_s
                        .arg(column, *piece)
                        .arg(*found + 1)
                        .arg(itemName(*found)));
                m_piecePictures << *piece;
            }
            if (item.kind && *item.kind != kSlotKinds[size_t(slot)])
                add(Severity::Warning, where,
                    u"«%1» names \"%2\", a \"%3\": the set chooser puts it where a \"%4\" belongs"_s.arg(
                        column, *piece, *item.kind, kSlotKinds[size_t(slot)]));
            if (item.setNumber && set.setNumber && *item.setNumber != *set.setNumber)
                add(Severity::Error, where,
                    u"«%1» names \"%2\", which carries set number %3, not %4: worn, it does not count for this set"_s
                        .arg(column, *piece)
                        .arg(*item.setNumber)
                        .arg(*set.setNumber));
            if (item.setNumber)
                m_setSlots[size_t(*item.setNumber)] |= 1u << slot;
        }
    }
}

void Checker::checkSetRowsAdjacent()
{
    for (int s = 0; s <= kMaxSetNumber; ++s) {
        const std::vector<int> &rows = m_setRows[size_t(s)];
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i] != rows[i - 1] + 1)
                add(Severity::Error, kSetTable, rows[i] + 1, setName(rows[i]),
                    u"the rows of set %1 are apart: this row does not follow its row %2, and a bonus steps only to the row right after the one found by name"_s
                        .arg(s)
                        .arg(rows[i - 1] + 1));
    }
}

// The row whose bonus is added when set detection stops on `stopRow` with
// `worn` pieces, found by the recalculation's own rule; nullopt where the
// program stops with an error.
std::optional<int> Checker::bonusRow(int stopRow, int worn)
{
    const std::optional<int> found = m_sets[size_t(stopRow)].name
        ? lookup(m_catalogue.ADOTable2, m_setIndex, setName(stopRow))
        : std::nullopt;
    if (!found)
        return std::nullopt;
    if (m_setRecords.empty())
        m_setRecords.resize(m_sets.size());
    const rules::SetRows rows{int(m_sets.size()), [this](int row) -> const rules::SetRecord & {
                                  std::optional<rules::SetRecord> &record = m_setRecords[size_t(row)];
                                  if (!record)
                                      record = m_setReader.set(row);
                                  return *record;
                              }};
    int reading = 0;
    return attempt<int>([&] { return rules::bonusRow(rows, *found, worn, reading); });
}

// Tries every worn count of every set against set detection: the first row
// whose count the worn pieces reach stops the scan. Other slots are taken to
// hold items no earlier row counts, so only rows that hold for every outfit
// (a count of 0 or less) stand in the way of another set.
void Checker::checkTiers()
{
    for (size_t r = 0; r < m_items.size(); ++r) {
        const ItemRow &item = m_items[r];
        if (!item.setNumber || !item.kind)
            continue;
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (kSlotKinds[size_t(slot)] == *item.kind)
                m_setSlots[size_t(*item.setNumber)] |= 1u << slot;
    }
    if (m_emptySlotRow >= 0 && m_items[size_t(m_emptySlotRow)].setNumber)
        m_setSlots[size_t(*m_items[size_t(m_emptySlotRow)].setNumber)] = (1u << kSlotCount) - 1;

    const int rows = int(m_sets.size());
    const auto holds = [&](int r, int worn) {
        const SetRow &row = m_sets[size_t(r)];
        return row.setNumber && row.pieceCountReadable && conv::atLeast(worn, row.pieceCount);
    };
    int alwaysHolds = 0;
    while (alwaysHolds < rows && !holds(alwaysHolds, 0))
        ++alwaysHolds;

    std::vector<bool> applied(size_t(rows), false);
    std::map<std::pair<int, int>, std::vector<int>> outcomes; // (stop row, bonus row) -> worn counts
    for (int s = 0; s <= kMaxSetNumber; ++s) {
        if (m_setRows[size_t(s)].empty())
            continue;
        const int maxWorn = std::popcount(m_setSlots[size_t(s)]);
        for (int worn = 0; worn <= maxWorn; ++worn) {
            int stop = alwaysHolds;
            for (int r : m_setRows[size_t(s)]) {
                if (r >= stop)
                    break;
                if (holds(r, worn)) {
                    stop = r;
                    break;
                }
            }
            if (stop == rows || m_sets[size_t(stop)].setNumber != s)
                continue;
            if (const std::optional<int> bonus = bonusRow(stop, worn)) {
                applied[size_t(*bonus)] = true;
                outcomes[{stop, *bonus}].push_back(worn);
            }
        }
    }

    for (const auto &[rowsPair, worn] : outcomes) {
        const auto [stop, bonus] = rowsPair;
        const int s = *m_sets[size_t(stop)].setNumber;
        if (m_sets[size_t(bonus)].setNumber != s)
            add(Severity::Error, kSetTable, stop + 1, setName(stop),
                u"with %1 pieces of set %2 worn this row holds, but the bonus of row %3 (\"%4\", set %5) is added"_s
                    .arg(countsText(worn))
                    .arg(s)
                    .arg(bonus + 1)
                    .arg(setName(bonus))
                    .arg(*m_sets[size_t(bonus)].setNumber));
    }

    for (int r = 0; r < rows; ++r) {
        const SetRow &row = m_sets[size_t(r)];
        if (applied[size_t(r)] || !row.setNumber || !row.pieceCountReadable)
            continue;
        const int s = *row.setNumber;
        const int maxWorn = std::popcount(m_setSlots[size_t(s)]);
        QString why;
        if (maxWorn == 0)
            why = u"no item that a slot takes carries set number %1"_s.arg(s);
        else if (conv::lessThan(maxWorn, row.pieceCount))
            why = u"it needs %1 pieces, but items of set %2 fit only %3 slots"_s.arg(conv::textForm(row.pieceCount))
                      .arg(s)
                      .arg(maxWorn);
        else if (alwaysHolds < r)
            why = u"row %1 holds for every outfit, and set detection stops there first"_s.arg(alwaysHolds + 1);
        else
            why = u"an earlier row of set %1 holds first, and the bonus goes at most one row further"_s.arg(s);
        add(Severity::Warning, kSetTable, r + 1, setName(r), u"this row's bonus is never added: "_s + why);
    }
}

void Checker::checkPictures()
{
    const QString folder = m_dir.filePath(kImages);
    if (!QFileInfo(folder).isDir()) {
        add(Severity::Error, kImages, 0, kImages,
            u"the folder images/ is missing: every picture the program shows fails to open"_s);
        return;
    }
    // The folder listed once, by picture name; the program finds a file whatever its letter case.
    QSet<QString> stems; // of the files named <stem>.bmp
    QHash<QString, QString> byFolded; // case-folded stem -> the file's stem
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden); it.hasNext();) {
        it.next();
        const QString file = it.fileName();
        if (file.endsWith(u".bmp"_s))
            stems.insert(file.chopped(4));
        // The first file in the folder's order, as the program takes it.
        if (const QString folded = file.toCaseFolded();
            folded.endsWith(u".bmp"_s) && !byFolded.contains(folded.chopped(4)))
            byFolded.insert(folded.chopped(4), file.chopped(4));
    }
    QSet<QString> checked; // the pictures of the program's own names and of set pieces
    const auto picture = [&](const QString &stem, const QString &folded, const QString &table, int row,
                             const QString &name, const QString &use) {
        QString present;
        if (isFileName(stem)) {
            if (stems.contains(stem))
                present = stem;
            else if (const auto it = byFolded.constFind(folded); it != byFolded.cend())
                present = *it;
        }
        if (present.isNull()) {
            add(Severity::Error, table, row, name,
                joined({u"no picture ", PictureStore::relativePath(stem), u": the program cannot open it ", use}));
            return;
        }
        try {
            (void)m_pictures.load(present);
        } catch (const AppError &e) {
            add(Severity::Error, table, row, name,
                u"the picture %1 cannot be shown (\"%2\") %3"_s.arg(PictureStore::relativePath(stem), e.message(),
                                                                    use));
        }
    };
    const auto ownPicture = [&](const QString &stem, const QString &use) {
        if (checked.contains(stem))
            return;
        checked.insert(stem);
        picture(stem, stem.toCaseFolded(), kImages, 0, stem + u".bmp"_s, use);
    };
    ownPicture(kEmptySlot, u"for any empty slot"_s);
    for (int n = 1; n <= int(kFactions.size()); ++n) {
        const QString doll = u"kukla%1"_s.arg(n);
        ownPicture(doll, u"as the doll of the faction \"%1\""_s.arg(kFactions[size_t(n - 1)]));
    }
    // Each item name once: equal names stand together in the index, among the names equal ignoring case.
    const QString worn = u"when the item is worn"_s;
    size_t groupStart = 0;
    QSet<QString> inGroup; // names of the group seen so far, kept only for groups of two or more
    for (size_t i = 0; i < m_itemIndex.size(); ++i) {
        const int r = m_itemIndex.row(i);
        const QString &name = *m_items[size_t(r)].name;
        if (i == 0 || m_itemIndex.key(i) != m_itemIndex.key(groupStart)) {
            groupStart = i;
            if (!inGroup.isEmpty())
                inGroup.clear();
        } else {
            if (inGroup.isEmpty())
                inGroup.insert(*m_items[size_t(m_itemIndex.row(groupStart))].name);
            if (inGroup.contains(name))
                continue;
            inGroup.insert(name);
        }
        if (!checked.contains(name))
            picture(name, m_itemIndex.foldedName(r), kItemTable, r + 1, name, worn);
    }
    for (const QString &piece : std::as_const(m_piecePictures))
        ownPicture(piece, u"when the set that names it is put on"_s);
}

Report Checker::run()
{
    open();
    // About one finding a row in a catalogue made without pictures: grown once, not step by step.
    m_report.findings.reserve(size_t(m_catalogue.ADOTable1.RecordCount() + m_catalogue.ADOTable2.RecordCount()));
    readItems();
    readSets();
    std::vector<std::optional<QString>> names(m_items.size());
    std::transform(m_items.begin(), m_items.end(), names.begin(), [](const ItemRow &i) { return i.name; });
    checkItemNames(names);
    names.resize(m_sets.size());
    std::transform(m_sets.begin(), m_sets.end(), names.begin(), [](const SetRow &s) { return s.name; });
    checkSetNames(names);
    checkEmptySlotRow();
    checkKinds();
    checkPieces();
    checkSetRowsAdjacent();
    checkTiers();
    checkPictures();

    // By table and row, in the order found among equals; sorted as keys, then moved once.
    std::vector<std::pair<quint64, size_t>> order;
    order.reserve(m_report.findings.size());
    for (size_t i = 0; i < m_report.findings.size(); ++i) {
        const Finding &f = m_report.findings[i];
        const quint64 table = f.table == kItemTable ? 0 : f.table == kSetTable ? 1 : 2;
        order.push_back({table << 32 | quint32(f.row), i});
    }
    std::sort(order.begin(), order.end());
    std::vector<Finding> sorted;
    sorted.reserve(order.size());
    for (const auto &[key, i] : order)
        sorted.push_back(std::move(m_report.findings[i]));
    m_report.findings = std::move(sorted);
    return std::move(m_report);
}

QString severityText(Severity severity)
{
    return severity == Severity::Error ? u"error"_s : u"warning"_s;
}

QString counted(int n, const QString &noun)
{
    return u"%1 %2%3"_s.arg(n).arg(noun, n == 1 ? QString() : u"s"_s);
}

// Lines gathered in blocks that the stream takes whole: it encodes each
// block once instead of growing its own buffer anew line by line.
class BlockWriter {
public:
    explicit BlockWriter(QTextStream &out) : m_out(out) { m_block.reserve(kBlock + 1024); }
    ~BlockWriter() { flush(); }
    BlockWriter(const BlockWriter &) = delete;
    BlockWriter &operator=(const BlockWriter &) = delete;

    void write(const Finding &f)
    {
        m_block += severityText(f.severity);
        m_block += u' ';
        m_block += f.table;
        if (f.row > 0) {
            m_block += u" row "_s;
            m_block += QString::number(f.row);
        }
        if (!f.name.isEmpty() || f.row > 0) {
            m_block += u" \""_s;
            m_block += f.name;
            m_block += u'"';
        }
        m_block += u": "_s;
        m_block += f.message;
        m_block += u'\n';
        if (m_block.size() >= kBlock)
            flush();
    }
    void flush()
    {
        m_out << m_block;
        m_block.resize(0); // keeps the block's memory
    }

private:
    static constexpr qsizetype kBlock = qsizetype(32) * 1024;
    QTextStream &m_out;
    QString m_block;
};

QString jsonLine(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QJsonObject jsonFinding(const Finding &f)
{
    return {{u"severity"_s, severityText(f.severity)},
            {u"table"_s, f.table},
            {u"row"_s, f.row > 0 ? QJsonValue(f.row) : QJsonValue()},
            {u"name"_s, f.name},
            {u"message"_s, f.message}};
}

} // namespace

int Report::count(Severity severity) const
{
    return int(
        std::count_if(findings.begin(), findings.end(), [&](const Finding &f) { return f.severity == severity; }));
}

Report checkCatalogue(const QDir &dir)
{
    return Checker(dir).run();
}

int runCheckCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    bool json = false;
    std::optional<QString> folder;
    for (const QString &arg : args) {
        if (arg == u"--json"_s) {
            json = true;
        } else if (arg.startsWith(u'-') || folder) {
            err << "usage: fitting-catalogue check [DIR] [--json]\n";
            return 2;
        } else {
            folder = arg;
        }
    }
    const QDir dir(folder.value_or(u"."_s));
    Report report;
    try {
        report = checkCatalogue(dir);
    } catch (const AppError &e) {
        err << u"fitting-catalogue check: cannot read %1: %2"_s.arg(QDir::toNativeSeparators(
                                                                        dir.filePath(u"BASE.dat"_s)),
                                                                    e.message())
            << '\n';
        if (json)
            out << jsonLine({{u"error"_s, e.message()}}) << '\n';
        return 2;
    }
    if (json) {
        for (const Finding &f : report.findings)
            out << jsonLine(jsonFinding(f)) << '\n';
    } else {
        BlockWriter writer(out);
        for (const Finding &f : report.findings)
            writer.write(f);
    }
    const int errors = report.count(Severity::Error);
    const int warnings = report.count(Severity::Warning);
    if (json)
        out << jsonLine({{u"summary"_s,
                          QJsonObject{{u"errors"_s, errors},
                                      {u"warnings"_s, warnings},
                                      {u"items"_s, report.items},
                                      {u"setRows"_s, report.setRows}}}})
            << '\n';
    else
        out << u"%1, %2 in %3 items and %4 set rows"_s.arg(counted(errors, u"error"_s), counted(warnings, u"warning"_s))
                   .arg(report.items)
                   .arg(report.setRows)
            << '\n';
    out.flush();
    return errors > 0 ? 1 : 0;
}

} // namespace catalogue_check
