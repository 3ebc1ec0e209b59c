// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/Value.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct sqlite3;

// One catalogue table read whole at open, in stored order, with one current
// row that the record operations (First, Next, Locate, ...) move. A const
// dataset reads any row without moving the current one, so a view of the
// whole table leaves it where the session put it.
//
// Reads fill caches (decoded texts, column names as spelled by the caller,
// lookups), so a dataset is used from one thread at a time, const or not.
class Dataset {
public:
    explicit Dataset(QString name);
    ~Dataset();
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
    // Makes a row current, for a pass that read the rows by number and
    // leaves the current row where the same pass of record operations would
    // have; a row outside the table changes nothing.
    void setCurrentRow(int row)
    {
        if (row >= 0 && row < m_rowCount)
            m_current = row;
    }

    // Reading any row without moving the current one.
    //
    // Raises the error every record operation raises on a closed dataset.
    void requireOpen() const;
    // Moves at every open and close: a column index from columnOf() holds
    // while this stays the same.
    quint64 layoutVersion() const { return m_layoutVersion; }
    // A column's index; raises as GetFieldValue does.
    int columnOf(const QString &column) const;
    // The cell of that column in a row; empty outside the table.
    Value valueAt(int row, int column) const { return row >= 0 && row < m_rowCount ? cell(row, column) : Value(); }
    // The row Locate would make current, or none; raises as Locate does.
    std::optional<int> rowOf(const QString &column, const QString &key) const;

private:
    struct Storage; // the cells and the caches of reading them
    const Storage &storage() const { return *m_storage; }
    Storage &storage() { return *m_storage; }
    Value cell(int row, int column) const;

    QString m_name;
    bool m_open = false;
    quint64 m_layoutVersion = 0;
    int m_rowCount = 0;
    int m_current = 0;
    std::unique_ptr<Storage> m_storage;
};
