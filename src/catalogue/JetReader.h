// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

struct sqlite3;

// Reading of Jet ("Standard Jet DB", "Standard ACE DB") database files with
// libmdb. libmdb trusts the file it reads: a damaged or hostile file can make
// it crash, loop or allocate without end, so this runs only in the catalogue
// tool's own process, under the limits that the caller of that process sets.
namespace jet {

// Called now and then with the rows copied so far of the table named.
using Progress = std::function<void(const QString &table, qint64 rows)>;

// Copies every user table of the Jet file at `path` into `out` (an empty
// SQLite database): its columns in order and its rows in stored order (a full
// table scan), each value as stored. Raises AppError.
void copyTables(const QString &path, sqlite3 *out, const Progress &progress = {});

} // namespace jet
