// SPDX-License-Identifier: MIT
#include "check/Checker.h"

#include <cmath>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace cataloguecheck {

namespace {

std::vector<ColumnUse> itemColumns()
{
    // The order of this list is the order in which readItems checks a row's cells, so it sets the
    // order of that row's findings.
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

// The index of a column among those present, or -1.
int indexOf(const std::vector<ColumnUse> &columns, const QString &name)
{
    // Columns are matched by the address of the vocabulary constant, not by text; a copy with the
    // same text matches nothing.
    const auto it = std::find_if(columns.begin(), columns.end(), [&](const ColumnUse &c) { return c.column == &name; });
    return it == columns.end() ? -1 : it->index;
}

} // namespace

// Runs the conversion the program's first use of the column runs, dropping its result, and returns
// the AppError message it raises, or nullopt when it converts. Other exceptions pass through.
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

QString joined(std::initializer_list<QStringView> parts)
{
    // Sizes are summed first, so the text is allocated once.
    qsizetype size = 0;
    for (QStringView part : parts)
        size += part.size();
    QString text;
    text.reserve(size);
    for (QStringView part : parts)
        text.append(part);
    return text;
}

void Checker::add(Severity severity, const QString &table, int row, const QString &name, const QString &message)
{
    add(severity, table, row, name, Wording::Given, message);
}

void Checker::add(Severity severity, const QString &table, int row, const QString &name, Wording wording,
                  const QString &text, int otherRow)
{
    // Tables are told apart by text: any name other than the two table names is stored as 2, the
    // pictures.
    const quint8 tableIndex = table == kItemTable ? 0 : table == kSetTable ? 1 : 2;
    m_findings.found.push_back({severity, wording, tableIndex, row, otherRow, name, text});
}

const QString &Checker::itemName(int row) const
{
    // Static, so the reference returned for a row whose name could not be read stays valid.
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
    // The catalogue may report the same message more than once; each is kept once, and all are
    // joined with "; " into one AppError.
    QStringList messages;
    m_catalogue.open(m_dir, [&](const QString &message) {
        if (!messages.contains(message))
            messages << message;
    });
    if (!messages.isEmpty())
        throw AppError(messages.join(u"; "_s));
}

std::vector<ColumnUse> Checker::presentColumns(const Dataset &table, const QString &tableName,
                                               const std::vector<ColumnUse> &wanted)
{
    std::vector<ColumnUse> present;
    // `c` is a copy, so the index found is set on the entry added to `present`. A missing column
    // makes one error finding at row 0 and is left out, so no later step reads it.
    for (ColumnUse c : wanted) {
        try {
            c.index = table.columnOf(*c.column);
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
    // An empty cell gets its own wording, still quoting the error the conversion raised.
    if (v.kind() == Value::Kind::Null) {
        QString message = u"«%1» is empty: the program stops with \"%2\" where it reads it"_s.arg(column, *error);
        if (&column == &column::Extra)
            message += u" (no extra properties are an empty text, not an empty cell)"_s;
        add(Severity::Error, where, message);
        return;
    }
    if (error) {
        // Binary data is named as such rather than shown as text.
        const QString shown = v.kind() == Value::Kind::Blob ? u"binary data"_s : u"\"%1\""_s.arg(conv::textForm(v));
        add(Severity::Error, where,
            u"«%1» holds %2: the program stops with \"%3\" where it reads it"_s.arg(column, shown, *error));
        return;
    }
    // Past here the conversion succeeded; text in a text column and integers need nothing more.
    if (c.use == Use::Text || v.kind() == Value::Kind::Integer)
        return;
    if (v.kind() == Value::Kind::Real) {
        // Example: 3.0 passes; 2.5 gets a warning giving the whole number the program uses
        // instead.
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
    // Left is text that converts to a number, in a numeric column: a warning giving the number
    // read.
    add(Severity::Warning, where,
        u"«%1» holds the text \"%2\" where a number belongs: the program reads it as %3"_s.arg(column, v.asText())
            .arg(conv::wholeNumber(v)));
}

void Checker::checkDurability(const Where &where, const Value &durability, const Value &gold)
{
    const std::optional<qint32> d = attempt<qint32>([&] { return conv::wholeNumber(durability); });
    // An unreadable durability was already reported by checkCell; a positive one is fine.
    if (!d || *d > 0)
        return;
    if (*d < 0) {
        add(Severity::Error, where,
            u"«%1» is %2, below 1: the price per battle of this item comes out negative"_s.arg(column::Durability)
                .arg(*d));
        return;
    }
    // The program's own price step is run with durability 0 so the finding quotes its exact error.
    // An unreadable or absent gold value stands in as 1; should no error be raised, the quoted
    // message is empty.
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
    // An unreadable value was already reported by checkCell and leaves `setNumber` unset.
    if (!s)
        return;
    // Only a number within 0..kMaxSetNumber is kept, so it can index m_setRows and m_setSlots.
    if (*s >= 0 && *s <= kMaxSetNumber) {
        setNumber = *s;
        return;
    }
    // Tells the tables apart by the address of the table name, as `add` receives it.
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
    const Dataset &items = m_catalogue.ADOTable1;
    const std::vector<ColumnUse> columns = presentColumns(items, kItemTable, itemColumns());
    const int nameColumn = indexOf(columns, column::Name);
    m_itemsNamed = nameColumn >= 0;
    const bool hasDurability = indexOf(columns, column::Durability) >= 0;
    const int count = items.RecordCount();
    m_findings.items = count;
    // Sized before the loop and never again, so the name references held by `where` stay valid.
    m_items.resize(size_t(count));
    for (int r = 0; r < count; ++r) {
        ItemRow &item = m_items[size_t(r)];
        // The name is read once and reused when the loop reaches the Name column.
        Value name = m_itemsNamed ? items.valueAt(r, nameColumn) : Value();
        if (m_itemsNamed)
            item.name = attempt<QString>([&] { return conv::textForm(name); });
        const Where where{kItemTable, r + 1, itemName(r)};
        // Gold and durability are kept across the columns because the durability check needs both,
        // and it runs only after every cell of the row is read.
        Value gold, durability;
        for (const ColumnUse &c : columns) {
            Value v = c.column == &column::Name ? name : items.valueAt(r, c.index);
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
    // A table that has its columns but no rows still gets one finding at row 0.
    if (count == 0)
        add(Severity::Error, kItemTable, 0, {}, u"the table has no rows: every recalculation stops with an error"_s);
}

void Checker::readSets()
{
    const Dataset &sets = m_catalogue.ADOTable2;
    const std::vector<ColumnUse> columns = presentColumns(sets, kSetTable, setColumns());
    const int nameColumn = indexOf(columns, column::Name);
    const int count = sets.RecordCount();
    m_findings.setRows = count;
    m_sets.resize(size_t(count));
    for (int r = 0; r < count; ++r) {
        SetRow &set = m_sets[size_t(r)];
        if (nameColumn >= 0)
            set.name = attempt<QString>([&] { return conv::textForm(sets.valueAt(r, nameColumn)); });
        const Where where{kSetTable, r + 1, setName(r)};
        for (const ColumnUse &c : columns) {
            const Value v = sets.valueAt(r, c.index);
            checkCell(where, c, v);
            if (c.column == &column::SetNumber) {
                checkSetNumber(where, v, set.setNumber);
            } else if (c.column == &column::PieceCount) {
                // The raw value is kept for the later checks, with the flag saying whether it
                // compares without an error.
                set.pieceCount = v;
                set.pieceCountReadable = !useError(Use::PieceCount, v);
            } else {
                // The slot is the position of the column among kSetPieceColumns, so pieces[i]
                // holds slot i.
                const auto slot = std::find_if(kSetPieceColumns.begin(), kSetPieceColumns.end(),
                                               [&](const QString &p) { return &p == c.column; });
                if (slot != kSetPieceColumns.end())
                    set.pieces[size_t(slot - kSetPieceColumns.begin())] = attempt<QString>(
                        [&] { return conv::textForm(v); });
            }
        }
        // Rows are appended in ascending order, so each set number's list is in stored order; only
        // rows with an in-range number are grouped.
        if (set.setNumber)
            m_setRows[size_t(*set.setNumber)].push_back(r);
    }
}

} // namespace cataloguecheck
