// SPDX-License-Identifier: MIT
#pragma once

#include "catalogue/AppError.h"

#include <QString>

#include <sqlite3.h>

#include <cstring>

// SQLite's message of the last failure on `db`, and the system's reason when
// a system call failed ("disk I/O error (No space left on device)").
inline QString sqliteErrorText(sqlite3 *db)
{
    if (!db)
        return QStringLiteral("out of memory");
    QString text = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_errcode(db) & 0xff;
    if (const int systemError = sqlite3_system_errno(db);
        systemError != 0 && (code == SQLITE_IOERR || code == SQLITE_FULL))
        text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
    return text;
}

// A prepared SQLite statement that is finalized with its owner; failures
// raise AppError with SQLite's message.
class SqliteStatement {
public:
    SqliteStatement(sqlite3 *db, const QString &sql) : m_db(db)
    {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~SqliteStatement() { sqlite3_finalize(m_stmt); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    sqlite3_stmt *get() const { return m_stmt; }

    // Runs a statement that returns no rows, ready to run again.
    void run()
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            fail();
        sqlite3_reset(m_stmt);
    }

private:
    [[noreturn]] void fail() const { throw AppError(sqliteErrorText(m_db)); }

    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// A name quoted for SQL: "name", inner quotes doubled.
inline QString sqlIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
