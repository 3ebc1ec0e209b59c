// SPDX-License-Identifier: MIT
#include "catalogue/Catalogue.h"

#include "catalogue/AppError.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

Catalogue::Catalogue() = default;

Catalogue::~Catalogue()
{
    // Closing a null handle is a no-op in SQLite; m_jetCopy's folder is removed by its own
    // destructor.
    sqlite3_close(m_db);
}

void Catalogue::close()
{
    ADOTable1.close();
    ADOTable2.close();
    sqlite3_close(m_db);
    m_db = nullptr;
    m_jetCopy.reset();
    // Clearing the saved error lets the next open() try a file again instead of repeating the old
    // failure.
    m_connectError.clear();
}

namespace {

sqlite3 *openSqlite(const QString &path)
{
    // A URI so that the file is opened immutable: read-only and without locks.
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?mode=ro&immutable=1";
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) // a file that is no database only shows when it is read
        rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite returns a handle even when opening fails, and it must still be closed; a null one
        // means no memory was allocated.
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
        sqlite3_close(db);
        throw AppError(message);
    }
    return db;
}

} // namespace

void Catalogue::connect(const QString &path)
{
    // connect runs once for each step of open(), so a connection already open is kept as it is.
    if (m_db)
        return;
    // Only a Jet failure is saved, so its tables do not start the reader again; a failing SQLite
    // file is tried again by each step.
    if (!m_connectError.isEmpty())
        throw AppError(m_connectError);
    switch (cataloguefile::formatOf(path)) {
    case cataloguefile::Format::Neither:
        throw AppError(QStringLiteral("BASE.dat is neither a Jet nor an SQLite database"));
    case cataloguefile::Format::NotAFile:
        throw AppError(QStringLiteral("BASE.dat is not a regular file"));
    case cataloguefile::Format::Jet:
        try {
            const QString prefix = QStringLiteral("fitting-room-");
            wholefile::removeLeftovers(QDir::tempPath(), prefix);
            auto copy = std::make_unique<QTemporaryDir>(wholefile::runTemplate(QDir::tempPath(), prefix));
            if (!copy->isValid())
                throw AppError(QStringLiteral("No temporary folder for reading BASE.dat: %1").arg(copy->errorString()));
            const QString copyPath = copy->filePath(QStringLiteral("BASE.sqlite"));
            // The catalogue's contents are the player's own: the copy is private.
            QFile copyFile(copyPath);
            // The empty file with owner-only permissions exists before the tool writes into it, as
            // convertJetInChild allows.
            if (!copyFile.open(QIODevice::WriteOnly) || !copyFile.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
                throw AppError(QStringLiteral("BASE.dat cannot be copied to the temporary folder %1: %2")
                                   .arg(QDir::toNativeSeparators(copy->path()), copyFile.errorString()));
            copyFile.close();
            try {
                // An unset m_readerWaiter leaves convertJetInChild with its own blocking wait.
                cataloguefile::convertJetInChild(path, copyPath, false, m_readerWaiter);
            } catch (const cataloguefile::CopyNotWritten &e) {
                throw AppError(QStringLiteral("BASE.dat cannot be copied to the temporary folder %1: %2")
                                   .arg(QDir::toNativeSeparators(copy->path()), e.message()));
            }
            m_db = openSqlite(copyPath);
            // The folder is kept only once the copy opens; on any earlier throw `copy` goes out of
            // scope and QTemporaryDir removes the folder with it.
            m_jetCopy = std::move(copy);
        } catch (const AppError &e) {
            m_connectError = e.message();
            throw;
        }
        return;
    case cataloguefile::Format::Unreadable: {
        // A file that cannot be opened at all is named with the reason; one
        // that opens but is too short to tell its format is SQLite's to judge.
        QFile file(path);
        if (const QString reason = wholefile::openRegular(file); !reason.isEmpty())
            throw AppError(QStringLiteral("Cannot open catalogue %1: %2").arg(QDir::toNativeSeparators(path), reason));
        m_db = openSqlite(path);
        return;
    }
    case cataloguefile::Format::Sqlite:
        m_db = openSqlite(path);
    }
}

void Catalogue::openTable(Dataset &table, const QString &path, const QString &tableName)
{
    connect(path);
    table.open(m_db, tableName);
}

void Catalogue::open(const QDir &directory, const ErrorReport &report)
{
    const QString path = directory.absoluteFilePath(QStringLiteral("BASE.dat"));
    // Each step's error goes to report and the next step still runs: a Jet file that failed to
    // convert is reported three times, once by connect and once by each table's repeated connect.
    auto attempt = [&](auto &&step) {
        try {
            step();
        } catch (const AppError &e) {
            report(e.message());
        }
    };
    attempt([&] { connect(path); });
    attempt([&] { openTable(ADOTable1, path, QStringLiteral("TABLE1")); });
    attempt([&] { openTable(ADOTable2, path, QStringLiteral("TABLE2")); });
    // Only a Jet copy is released here; an SQLite file keeps its connection until close() or
    // destruction.
    if (m_jetCopy) { // the tables are read whole: the copy has done its work
        sqlite3_close(m_db);
        m_db = nullptr;
        m_jetCopy.reset();
    }
}
