// SPDX-License-Identifier: MIT
#pragma once

#include "check/CatalogueCheck.h"

#include "catalogue/AppError.h"
#include "catalogue/Catalogue.h"
#include "catalogue/PictureStore.h"
#include "check/NameIndex.h"
#include "evaluation/OutfitRules.h"
#include "evaluation/Vocabulary.h"

#include <array>
#include <optional>
#include <vector>

namespace cataloguecheck {

inline const QString kImages = QStringLiteral("images");
// When the program opens an item's picture.
inline const QString kWhenWorn = QStringLiteral("when the item is worn");
// What the set table writes for a slot the set leaves free.
inline const QString kNoPiece = QStringLiteral("0");

// How the program first uses a column; that use decides the error it raises.
enum class Use { Text, Added, Whole, Level, PieceCount };

struct ColumnUse {
    const QString *column; // a vocabulary constant
    Use use;
    int index = -1; // in the table, once found there
};

// The message of the error the program raises on its first use of a cell.
std::optional<QString> useError(Use use, const Value &v);

// What a reading gives, or nullopt where it raises.
template<typename T> std::optional<T> attempt(const auto &read)
{
    try {
        return read();
    } catch (const AppError &) {
        return std::nullopt;
    }
}

// The parts one after another, in one allocation: for the messages a large
// catalogue can have by the hundred thousand.
QString joined(std::initializer_list<QStringView> parts);

// How a finding's message is worded. The two kinds a large catalogue has by
// the hundred thousand keep only their parts and are worded when written.
enum class Wording : quint8 {
    Given, // `text` is the message
    NameBegins, // `text` is the longer name, `otherRow` its row
    NoItemPicture, // the item named `name` has no picture file
};

// A finding as the checks record it.
struct Found {
    Severity severity;
    Wording wording;
    quint8 table; // kItemTable, kSetTable, kImages
    int row; // 1-based; 0 for the table or a picture of its own
    int otherRow;
    QString name;
    QString text;

    const QString &tableName() const;
    Finding finding() const;
};

// Every finding, with the order to report them in.
struct Findings {
    std::vector<Found> found; // in the order the checks made them
    std::vector<quint32> order; // indexes into `found`, by table, then row, then as found
    int items = 0;
    int setRows = 0;

    int count(Severity severity) const;
};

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
    std::array<std::optional<QString>, vocab::kSlotCount> pieces;
};

// The checker of a catalogue folder, shared by the files of its checks: the
// reading of the tables (CellChecks), the checks across rows and tables
// (TableChecks) and the pictures (PictureCheck), one function a kind of finding.
class Checker {
public:
    explicit Checker(const QDir &dir) : m_dir(dir), m_pictures(dir) {}
    Findings run();

private:
    void add(Severity severity, const QString &table, int row, const QString &name, const QString &message);
    void add(Severity severity, const QString &table, int row, const QString &name, Wording wording,
             const QString &text, int otherRow = 0);
    void add(Severity severity, const Where &where, const QString &message)
    {
        add(severity, where.table, where.row, where.name, message);
    }

    void open();
    std::vector<ColumnUse> presentColumns(const Dataset &table, const QString &tableName,
                                          const std::vector<ColumnUse> &wanted);
    void checkCell(const Where &where, const ColumnUse &c, const Value &v);
    void checkDurability(const Where &where, const Value &durability, const Value &gold);
    void checkSetNumber(const Where &where, const Value &v, std::optional<int> &setNumber);
    void readItems();
    void readSets();

    std::optional<int> lookup(const Dataset &table, const NameIndex &index, const QString &key);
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
    Findings m_findings;
    std::vector<ItemRow> m_items;
    std::vector<SetRow> m_sets;
    rules::RecordReader m_setReader{m_catalogue.ADOTable2};
    std::vector<std::optional<rules::SetRecord>> m_setRecords; // read as the tier rule needs them
    NameIndex m_itemIndex;
    NameIndex m_setIndex;
    std::array<std::vector<int>, vocab::kMaxSetNumber + 1> m_setRows; // TABLE2 rows by set number
    std::array<unsigned, vocab::kMaxSetNumber + 1> m_setSlots{}; // slots an item of each set number can be worn in
    bool m_itemsNamed = false; // TABLE1 has its name column
    int m_emptySlotRow = -1; // the TABLE1 row an empty slot counts as
    bool m_emptySlotRowNamed = false; // found by its name, not the first row by default
    QStringList m_piecePictures; // set pieces that are no item name exactly
};

} // namespace cataloguecheck
