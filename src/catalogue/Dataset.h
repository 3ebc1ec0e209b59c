// SPDX-License-Identifier: MIT
#pragma once

#include "Value.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// One catalogue table read whole at open, in stored order, with one current
// row. Cells are kept compactly: a tag and a 32-bit payload per cell, wider
// numbers and texts in side stores, texts as UTF-8.
class Dataset {
public:
    explicit Dataset(QString name) : m_name(std::move(name)) {}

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

    int currentRow() const { return m_current; }
    bool isOnLastRow() const { return m_rowCount == 0 || m_current == m_rowCount - 1; }

private:
    enum Tag : std::uint8_t { NullCell, SmallInt, BigInt, Real, Text, Blob };

    void requireOpen() const;
    int columnIndex(const QString &column) const;
    Value cell(int row, int column) const;

    QString m_name;
    bool m_open = false;
    int m_columnCount = 0;
    int m_rowCount = 0;
    int m_current = 0;
    QHash<QString, int> m_columns; // case-folded name -> index
    std::vector<std::uint8_t> m_tags;
    std::vector<std::int32_t> m_payload;
    std::vector<qint64> m_bigInts;
    std::vector<double> m_reals;
    std::vector<std::uint32_t> m_textStart; // text i spans [m_textStart[i], m_textStart[i + 1])
    std::string m_textPool;

    // Per lookup column: row numbers ordered by case-folded value, and the
    // folded values themselves, built at the first lookup.
    struct OrderedView {
        std::vector<std::uint32_t> rows;
        std::vector<std::uint32_t> keyStart; // folded value of rows[i] spans [keyStart[i], keyStart[i + 1])
        std::string keyPool;
    };
    QHash<int, OrderedView> m_views;
    const OrderedView &orderedView(int column);
};
