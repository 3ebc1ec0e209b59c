// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One catalogue table read whole at open, in stored order, with one current
// row. Cells are kept compactly, column by column: a tag and a 32-bit payload
// per cell, wider numbers and texts in side stores, texts as UTF-8 and a text
// that repeats from row to row (a kind) once.
//
// Reads fill caches (decoded texts, column names as spelled by the caller),
// so a dataset is used from one thread at a time, const or not.
class Dataset {
public:
    explicit Dataset(QString name) : m_name(std::move(name)) {}
    Dataset(const Dataset &) = delete;
    Dataset &operator=(const Dataset &) = delete;

    const QString &name() const { return m_name; }
    bool isOpen() const { return m_open; }

    // Reads every row of the table; raises AppError with SQLite's message.
    void open(sqlite3 *db, const QString &table);
    void close();

    void First();
    void Next();
    int RecordCount() const;
    Value GetFieldValue(const QString &column) const;
    // Case-insensitive prefix lookup: among the rows whose column begins with
    // the key, the first in ascending order of case-folded values, stored
    // order breaking ties. The current row stays put when none matches.
    bool Locate(const QString &column, const QString &key);

    // The pass "while a counter is below RecordCount: read the text form of
    // `keyColumn`; if it equals `key` exactly, append the text form of
    // `valueColumn` to `out`; Next", from the current row, in one call. It
    // raises the same errors at the same row as that pass written with
    // GetFieldValue, leaving `out` and the current row as that pass would.
    void appendTextsWhere(const QString &keyColumn, const QString &key, const QString &valueColumn, QStringList &out);

    int currentRow() const { return m_current; }
    // Moves at every open and close: a column index from columnOf() holds
    // while this stays the same.
    quint64 layoutVersion() const { return m_layoutVersion; }
    // Reading any row without moving the current one, for views of the whole
    // table: a column's index (raises as GetFieldValue does), then the cell
    // of that column in a row (empty outside the table).
    int columnOf(const QString &column) const
    {
        requireOpen();
        return columnIndex(column);
    }
    Value valueAt(int row, int column) const { return row >= 0 && row < m_rowCount ? cell(row, column) : Value(); }
    // GetFieldValue for a column index found before.
    Value currentValue(int column) const { return valueAt(m_current, column); }
    // Makes a row current again after a reader moved the table.
    void restoreRow(int row)
    {
        if (row >= 0 && row < m_rowCount)
            m_current = row;
    }
    bool isOnLastRow() const { return m_rowCount == 0 || m_current == m_rowCount - 1; }

private:
    enum Tag : std::uint8_t { NullCell, SmallInt, BigInt, Real, Text, Blob };

    // Append-only storage in blocks of 4096 elements: growing never moves
    // what is stored beyond the first block, and only memory in use is
    // touched. The first block starts small, so a small table stays small.
    template<typename T> class Blocks {
    public:
        static constexpr unsigned kShift = 12;
        static constexpr size_t kMask = (size_t(1) << kShift) - 1;
        void push_back(T v)
        {
            if (m_next == m_end)
                grow();
            *m_next++ = v;
            ++m_size;
        }
        T operator[](size_t i) const { return m_blocks[i >> kShift][i & kMask]; }
        size_t size() const { return m_size; }
        // Element i and the ones after it in its block: `length` of them at
        // most, fewer when the block ends the storage.
        const T *run(size_t i, size_t &length) const
        {
            length = kMask + 1 - (i & kMask);
            return &m_blocks[i >> kShift][i & kMask];
        }

    private:
        void grow()
        {
            const size_t used = m_size & kMask;
            if (m_blocks.size() == 1 && used != 0) { // the first block, not yet full size
                const size_t capacity = 2 * used;
                auto bigger = std::make_unique_for_overwrite<T[]>(capacity);
                std::copy_n(m_blocks[0].get(), used, bigger.get());
                m_blocks[0] = std::move(bigger);
                m_next = m_blocks[0].get() + used;
                m_end = m_blocks[0].get() + capacity;
                return;
            }
            const size_t capacity = m_blocks.empty() ? 64 : kMask + 1;
            m_blocks.push_back(std::make_unique_for_overwrite<T[]>(capacity));
            m_next = m_blocks.back().get();
            m_end = m_next + capacity;
        }
        std::vector<std::unique_ptr<T[]>> m_blocks;
        T *m_next = nullptr;
        T *m_end = nullptr;
        size_t m_size = 0;
    };

    // The texts (and blobs) of the table, by number.
    class TextStore {
    public:
        std::uint32_t add(std::string_view bytes);
        std::string_view at(std::uint32_t id) const { return {m_data[id], m_size[id]}; }
        size_t count() const { return m_size.size(); }

    private:
        Blocks<const char *> m_data;
        Blocks<std::uint32_t> m_size;
        std::vector<std::unique_ptr<char[]>> m_pool;
        char *m_poolNext = nullptr; // free bytes of the block being filled
        size_t m_poolFree = 0;
        size_t m_poolBlock = 1024; // the size of the next block, doubling up to a limit
    };

    // The texts one column had lately, so that a text repeated from row to
    // row (a kind, an empty extra, a "0" piece) is stored once; names, which
    // never repeat, only pass through. Forgets everything when half full, so
    // it stays small and quick.
    class RecentTexts {
    public:
        std::uint32_t intern(TextStore &store, std::string_view bytes);

    private:
        // The upper half of a slot holds the upper half of the text's hash,
        // the lower half its number + 1; 0 is an empty slot.
        std::array<std::uint64_t, 256> m_slots{};
        size_t m_used = 0;
    };

    struct Column {
        Blocks<std::uint8_t> tags;
        Blocks<std::int32_t> payload;
    };

    // The cells of a table being read, row by row, in the compact form.
    class CellStore {
    public:
        CellStore(const QString &tableName, size_t columns);
        // Stores column c of the statement's current row.
        void add(sqlite3_stmt *s, int c);

        std::vector<Column> cells;
        std::vector<qint64> bigInts;
        std::vector<double> reals;
        TextStore texts;

    private:
        std::int32_t addBytes(int column, const void *data, int size);
        const QString &m_tableName;
        std::vector<std::unique_ptr<RecentTexts>> m_recent; // made for the columns that hold texts
        quint64 m_textBytes = 0;
    };

    void requireOpen() const;
    int columnIndex(const QString &column) const;
    std::uint8_t tagAt(int row, int column) const { return m_cells[size_t(column)].tags[size_t(row)]; }
    std::int32_t payloadAt(int row, int column) const { return m_cells[size_t(column)].payload[size_t(row)]; }
    Value cell(int row, int column) const;
    // A text cell's value, decoded once and kept.
    const QString &decodedText(std::uint32_t id) const;

    QString m_name;
    bool m_open = false;
    quint64 m_layoutVersion = 0;
    int m_rowCount = 0;
    int m_current = 0;
    QHash<QString, int> m_columns; // case-folded name -> index
    std::vector<Column> m_cells; // column by column, so a pass over one column reads it in a row
    std::vector<qint64> m_bigInts;
    std::vector<double> m_reals;
    TextStore m_texts;
    static constexpr unsigned kDecodedShift = 8;
    mutable std::vector<std::unique_ptr<QString[]>> m_decoded; // by text number, in blocks made on first use

    // Column names as callers spell them, found by where their characters
    // lie and confirmed by comparing them: most callers pass the same
    // constant texts again and again. Open addressing, emptied when full.
    struct ColumnMemo {
        const QChar *data = nullptr;
        QString spelling;
        int index = 0;
    };
    mutable std::array<ColumnMemo, 128> m_columnMemo;

    // Per lookup column: the rows with a text form ordered by case-folded
    // value, built at the first lookup. Entry e (in stored order) is row
    // rows[e] with folded value keyPool[keyStart[e], keyStart[e + 1]);
    // order lists the entries ascending.
    struct OrderedView {
        std::vector<std::uint32_t> rows;
        std::vector<std::uint32_t> keyStart;
        std::vector<std::uint32_t> order;
        std::string keyPool;
    };
    QHash<int, OrderedView> m_views;
    const OrderedView &orderedView(int column);

    // The outcomes of recent lookups: every recalculation looks up the same
    // few names again, and folding a key costs more than the search. One
    // entry a hash value, the newest lookup replacing the older.
    struct LookupMemo {
        int column = -1;
        QString key;
        std::optional<int> row; // none: no row matched
    };
    std::array<LookupMemo, 256> m_lookupMemo;
    // The row a key locates in a column, searched in its ordered view.
    std::optional<int> search(int column, const QString &key);
};
