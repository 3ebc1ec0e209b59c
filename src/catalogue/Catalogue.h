// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/CatalogueFile.h"
#include "catalogue/Dataset.h"

#include <QDir>

#include <functional>
#include <memory>

class QTemporaryDir;

// The catalogue file "BASE.dat": a read-only connection and the item and set
// tables. Opening never creates, changes or locks the file. An SQLite file is
// read directly; a Jet file is first copied into a private SQLite file by the
// catalogue tool in a process of its own (libmdb is not safe on damaged
// files), and that copy is read and removed.
class Catalogue {
public:
    using ErrorReport = std::function<void(const QString &message)>;

    Catalogue();
    ~Catalogue();
    Catalogue(const Catalogue &) = delete;
    Catalogue &operator=(const Catalogue &) = delete;

    // Opens the connection, then "TABLE1", then "TABLE2". Each part that
    // fails is reported on its own and the rest goes on; a table whose
    // connection is not open tries to open it again for itself (a Jet file
    // that could not be read is not read again: its error is repeated).
    void open(const QDir &directory, const ErrorReport &report);
    // How open() waits for the reading of a Jet file; blocking by default.
    void setReaderWaiter(cataloguefile::ReaderWaiter waiter) { m_readerWaiter = std::move(waiter); }
    // Closes both tables and the connection, so that open() can read another file.
    void close();
    // Counts the tables' openings and closings: what was read at another count is stale.
    quint64 generation() const { return ADOTable1.layoutVersion() + ADOTable2.layoutVersion(); }

    Dataset ADOTable1{QStringLiteral("ADOTable1")};
    Dataset ADOTable2{QStringLiteral("ADOTable2")};

private:
    void connect(const QString &path);
    void openTable(Dataset &table, const QString &path, const QString &tableName);

    struct sqlite3 *m_db = nullptr;
    std::unique_ptr<QTemporaryDir> m_jetCopy; // while open() reads the copy of a Jet file
    QString m_connectError; // a Jet file that failed fails once
    cataloguefile::ReaderWaiter m_readerWaiter;
};
