// SPDX-License-Identifier: MIT
#include "check/Checker.h"

#include <algorithm>
#include <bit>
#include <map>

using namespace Qt::StringLiterals;
using namespace vocab;

namespace cataloguecheck {

namespace {

// Worn counts as the shortest text: "3", "3-5", "2, 4-6".
QString countsText(const std::vector<int> &counts)
{
    QStringList parts;
    // Runs of consecutive counts collapse into one part; a count that is not one more than the one
    // before starts a new part. For {2, 4, 5, 6}, i=0 stops at j=0 and gives "2", then i=1 runs to
    // j=3 and gives "4-6", which makes "2, 4-6". An empty list gives an empty text.
    for (size_t i = 0; i < counts.size();) {
        size_t j = i;
        while (j + 1 < counts.size() && counts[j + 1] == counts[j] + 1)
            ++j;
        parts << (i == j ? QString::number(counts[i]) : u"%1-%2"_s.arg(counts[i]).arg(counts[j]));
        i = j + 1;
    }
    return parts.join(u", "_s);
}

} // namespace

// The row the lookup by name finds, as the program's lookup finds it. A name
// equal to the key ignoring case follows from the order alone; which of the
// names a key only begins comes first depends on the collation, so the
// dataset's own lookup answers that.
std::optional<int> Checker::lookup(const Dataset &table, const NameIndex &index, const QString &key)
{
    // The index sorts equal names by row, so equalRow returns the first row in stored order of a
    // name equal to the key ignoring case. The dataset's lookup is asked only when no name equals
    // the key.
    if (const std::optional<int> row = index.equalRow(key.toCaseFolded()))
        return row;
    return table.rowOf(column::Name, key);
}

// Names that begin other names: the lookup by name of such a name finds its
// own row (the first in stored order of its equals).
void Checker::checkPrefixes(const QString &table, const std::vector<std::optional<QString>> &names,
                            const NameIndex &index)
{
    // Walks the index one group of equal keys at a time. The index puts a name before every name
    // it begins, so those names follow the group directly. If any key begins with this one, the
    // next distinct key does.
    for (size_t i = 0; i < index.size();) {
        const QStringView key = index.key(i);
        size_t next = i + 1;
        while (next < index.size() && index.key(next) == key)
            ++next;
        // An empty key would begin every name, so it is never reported. Example: keys "ring",
        // "ring", "ring of fire". The group is i=0..1 and next=2, and "ring of fire" begins with
        // "ring", so the group's first row is warned about.
        if (!key.isEmpty() && next < index.size() && index.key(next).startsWith(key)) {
            // The index holds only named rows, so the optional holds a value here. The warning
            // goes on the group's first row, which the lookup finds, and names the row of the
            // first longer name.
            const QString &name = *names[size_t(index.row(i))];
            const int longer = index.row(next);
            add(Severity::Warning, table, index.row(i) + 1, name, Wording::NameBegins, *names[size_t(longer)],
                longer + 1);
        }
        i = next;
    }
}

void Checker::checkItemNames(const std::vector<std::optional<QString>> &names)
{
    // The index is rebuilt from these names. The empty-slot lookup, the piece lookups and the
    // picture check all read m_itemIndex, so it has to be built before them.
    m_itemIndex = NameIndex(names);
    m_itemIndex.forEachRepeat([&](int row, int found) {
        // found is the first row of the group. The wording depends on whether the texts are
        // identical or equal only after case folding. Example: row 2 "helm" and row 5 "Helm" give
        // row 5 the text "equals "helm" of row 2 when letter case is ignored".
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
        // A repeated set name only matters when its pieces differ. With the same pieces, putting
        // the set on gives the same outfit whichever row the lookup finds.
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
    // Without item rows or readable names nothing is looked up, and m_emptySlotRow and
    // m_emptySlotRowNamed keep the values they had.
    if (m_items.empty() || !m_itemsNamed)
        return;
    // The table is moved to its first row before this lookup.
    const std::optional<int> found = lookup(m_catalogue.ADOTable1, m_itemIndex, kEmptySlot);
    // When no row answers the lookup, row 0 stands in, as the first error below reports.
    m_emptySlotRowNamed = found.has_value();
    m_emptySlotRow = found.value_or(0);
    const ItemRow &row = m_items[size_t(m_emptySlotRow)];
    const Where where{kItemTable, m_emptySlotRow + 1, itemName(m_emptySlotRow)};
    // Three cases. If nothing is found, it is an error. If the row was found only because its name
    // begins with the key, it is a warning. An exact "NONE" row gets no finding.
    if (!m_emptySlotRowNamed)
        add(Severity::Error, where, u"no name begins with \"NONE\": every empty slot counts as this first row"_s);
    else if (row.name != kEmptySlot)
        add(Severity::Warning, where,
            u"no row is named \"NONE\" exactly: every empty slot counts as this row, which the lookup of \"NONE\" finds"_s);
    // A positive level is an error because every outfit with an empty slot inherits it. A negative
    // level only warns. A missing level or a level of 0 passes.
    if (row.level && *row.level > 0)
        add(Severity::Error, where,
            u"the empty slot's row has level %1, not 0: every outfit with an empty slot requires level %1"_s.arg(
                *row.level));
    else if (row.level && *row.level < 0)
        add(Severity::Warning, where, u"the empty slot's row has level %1, not 0"_s.arg(*row.level));
    // m_setRows lists the TABLE2 rows that carry each set number. The first of them is named in
    // the message.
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
        // A missing kind, or a kind equal to one of the slot kinds, needs no finding.
        if (!kind || std::find(kSlotKinds.begin(), kSlotKinds.end(), *kind) != kSlotKinds.end())
            continue;
        if (m_emptySlotRowNamed && int(r) == m_emptySlotRow)
            continue; // the empty slot's own row belongs in no slot
        QString message = u"the kind \"%1\" is accepted by no slot: the item chooser never offers this item"_s.arg(
            *kind);
        // The hint is added only when trimming and case folding make the kind equal to a slot
        // kind. A kind that differs only in letter case or surrounding spaces gets the exact
        // spelling suggested.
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
    const Dataset &items = m_catalogue.ADOTable1;
    for (size_t r = 0; r < m_sets.size(); ++r) {
        const SetRow &set = m_sets[r];
        const Where where{kSetTable, int(r) + 1, setName(int(r))};
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const std::optional<QString> &piece = set.pieces[size_t(slot)];
            // Empty cells, the no-piece marker and the empty-slot name are not looked up.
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
            // The name reached its row only as the start of a longer name. The piece's own text is
            // queued in m_piecePictures, which the picture check then loads as a picture, so this
            // check has to run before that one.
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
            // Records which slot this set's pieces can fill. Example: a piece in slot 3 whose item
            // carries set 7 sets bit 8 of m_setSlots[7]. checkTiers adds the slots of the item
            // kinds to these bits.
            if (item.setNumber)
                m_setSlots[size_t(*item.setNumber)] |= 1u << slot;
        }
    }
}

void Checker::checkSetRowsAdjacent()
{
    // The rows of each set have to be consecutive. Rows 4, 5 and 8 of one set report row 9
    // (1-based) as not following row 6.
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
    // A stop row without a name cannot be looked up, so it has no bonus row. The lookup of its
    // name can find an earlier row with an equal or longer name.
    const std::optional<int> found = m_sets[size_t(stopRow)].name
        ? lookup(m_catalogue.ADOTable2, m_setIndex, setName(stopRow))
        : std::nullopt;
    if (!found)
        return std::nullopt;
    // The record cache is sized once and filled on demand through m_setReader. Every set and worn
    // count that checkTiers tries then reads each TABLE2 row at most once.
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
    // An empty slot counts as a piece of the empty-slot row's set, so every slot can hold a piece
    // of that set. With kSlotCount slots, (1 << kSlotCount) - 1 sets every bit.
    if (m_emptySlotRow >= 0 && m_items[size_t(m_emptySlotRow)].setNumber)
        m_setSlots[size_t(*m_items[size_t(m_emptySlotRow)].setNumber)] = (1u << kSlotCount) - 1;

    const int rows = int(m_sets.size());
    // A row holds when it has a set number, a readable piece count, and the worn count reaches
    // that count under conv::atLeast.
    const auto holds = [&](int r, int worn) {
        const SetRow &row = m_sets[size_t(r)];
        return row.setNumber && row.pieceCountReadable && conv::atLeast(worn, row.pieceCount);
    };
    // alwaysHolds is the first row that holds with nothing worn, or rows when there is none. Set
    // detection never gets past this row, so later rows are never reached.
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
            // For each set and worn count, only this set's own rows before alwaysHolds are tried.
            // The first that holds becomes the stop row. If none holds, the stop is alwaysHolds.
            int stop = alwaysHolds;
            for (int r : m_setRows[size_t(s)]) {
                if (r >= stop)
                    break;
                if (holds(r, worn)) {
                    stop = r;
                    break;
                }
            }
            // There is no stop row at all, or the stop row belongs to another set: no bonus of
            // this set is added at this count.
            if (stop == rows || m_sets[size_t(stop)].setNumber != s)
                continue;
            if (const std::optional<int> bonus = bonusRow(stop, worn)) {
                applied[size_t(*bonus)] = true;
                outcomes[{stop, *bonus}].push_back(worn);
            }
        }
    }

    // Worn counts come out ascending for each pair, so countsText can shorten them. Example: set 3
    // stops at row 10 for 2 and 3 pieces, and the bonus lands on row 11 of set 4. The message
    // reads "with 2-3 pieces … bonus of row 12".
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
        // Rows whose bonus some worn count reaches, and rows without a set number or readable
        // count, are left out.
        if (applied[size_t(r)] || !row.setNumber || !row.pieceCountReadable)
            continue;
        const int s = *row.setNumber;
        const int maxWorn = std::popcount(m_setSlots[size_t(s)]);
        QString why;
        // The reasons are tried in order: no slot can hold the set, too few slots for its count,
        // an earlier row that always holds, and finally an earlier row of the same set.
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

} // namespace cataloguecheck
