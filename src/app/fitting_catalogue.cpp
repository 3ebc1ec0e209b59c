// SPDX-License-Identifier: MIT
// fitting-catalogue: tools for catalogue authors.
//   fitting-catalogue check [DIR] [--json]
// reports what in DIR/BASE.dat and DIR/images will go wrong or surprise
// (exit status 0 no errors, 1 errors, 2 unreadable);
//   fitting-catalogue convert IN OUT.sqlite [--force]
// copies every table, column and row of IN (a Jet or an SQLite catalogue)
// into a new SQLite file. Exit status: 0 done, 1 the output was not written,
// 2 usage or an unreadable input. Only a regular file is replaced.
#include "app/CommandLine.h"
#include "catalogue/AppError.h"
#include "check/CatalogueCheck.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/JetReader.h"
#include "catalogue/SqliteStatement.h"
#include "catalogue/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>
#include <QUrl>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <span>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDone = 0;
constexpr int kNotWritten = 1;
constexpr int kUsage = 2;
constexpr int kUnreadable = 2;

void printLine(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = (text + u'\n').toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

constexpr const char *kUsageText = "usage: fitting-catalogue check [DIR] [--json]\n"
                                   "       fitting-catalogue convert IN OUT.sqlite [--force]\n"
                                   "       fitting-catalogue --help | --version\n";

constexpr const char *kHelp
    = "\n"
      "Tools for catalogue authors.\n"
      "\n"
      "  check      reports what in DIR/BASE.dat (default: the working directory) and DIR/images will go\n"
      "             wrong or surprise; --json writes the findings as JSON. Exit status 0 no errors,\n"
      "             1 errors, 2 unreadable.\n"
      "  convert    copies every table, column and row of IN (a Jet or an SQLite catalogue) into a new\n"
      "             SQLite file OUT; --force replaces an existing regular file. Exit status 0 done,\n"
      "             1 OUT was not written, 2 usage or an unreadable IN.\n"
      "  --help     show this text and exit\n"
      "  --version  show the version and exit\n";

int usage()
{
    std::fputs(kUsageText, stderr);
    return kUsage;
}

// An SQLite database; its errors are the copy's when it is the one written.
class Database {
public:
    Database(const QByteArray &name, int flags, bool written) : m_written(written)
    {
        if (sqlite3_open_v2(name.constData(), &m_db, flags, nullptr) != SQLITE_OK)
            fail();
    }
    ~Database() { sqlite3_close(m_db); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    sqlite3 *get() const { return m_db; }
    void exec(const char *sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    [[noreturn]] void fail() const
    {
        const QString message = sqliteErrorText(m_db);
        if (m_written)
            throw catalogue_file::CopyNotWritten(message);
        throw AppError(message);
    }
    // Whether the last statement failed in writing the file rather than in reading.
    bool failedWriting() const
    {
        switch (sqlite3_errcode(m_db) & 0xff) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
            return true;
        default:
            return false;
        }
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_written;
};

// An SQLite catalogue copied page by page: every table, row and value as it is.
void copySqlite(const QString &in, const QString &out)
{
    const QByteArray uri = QUrl::fromLocalFile(in).toEncoded() + "?mode=ro&immutable=1";
    Database source(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false);
    Database target(QFile::encodeName(out), SQLITE_OPEN_READWRITE, true);
    sqlite3_backup *backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
    if (!backup)
        target.fail();
    sqlite3_backup_step(backup, -1);
    if (sqlite3_backup_finish(backup) != SQLITE_OK) {
        if (target.failedWriting())
            target.fail();
        throw AppError(sqliteErrorText(source.get()));
    }
}

// convert IN OUT [--force]
int convert(const QStringList &arguments)
{
    QStringList files = arguments;
    const bool force = files.removeAll(u"--force"_s) > 0;
    if (files.size() != 2 || files[0].startsWith(u'-') || files[1].startsWith(u'-'))
        return usage();
    const QString in = files[0], out = files[1];
    const catalogue_file::Format format = catalogue_file::formatOf(in);
    if (format == catalogue_file::Format::Unreadable) {
        printLine(stderr, u"%1 cannot be read"_s.arg(in));
        return kUnreadable;
    }
    if (format == catalogue_file::Format::NotAFile) {
        printLine(stderr, u"%1 is not a regular file"_s.arg(in));
        return kUnreadable;
    }
    if (format == catalogue_file::Format::Neither) {
        printLine(stderr, u"%1 is neither a Jet nor an SQLite database"_s.arg(in));
        return kUnreadable;
    }
    struct stat existing {};
    const bool exists = ::lstat(QFile::encodeName(out).constData(), &existing) == 0;
    if (exists && !force) {
        printLine(stderr, u"%1 exists; --force replaces it"_s.arg(out));
        return kNotWritten;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        printLine(stderr, u"%1 is not a regular file; --force replaces only a regular file"_s.arg(out));
        return kNotWritten;
    }
    const auto notWritten = [&](const QString &reason) {
        printLine(stderr, u"%1 cannot be written: %2"_s.arg(out, reason));
        return kNotWritten;
    };
    // Written beside the target and renamed into place: an interrupted run
    // leaves no half-written catalogue.
    const QString folder = QFileInfo(out).absolutePath(), prefix = u".%1."_s.arg(QFileInfo(out).fileName());
    whole_file::removeLeftovers(folder, prefix);
    QTemporaryFile temporary(whole_file::runTemplate(folder, prefix));
    if (!temporary.open())
        return notWritten(temporary.errorString());
    temporary.close();
    // A catalogue to share, not a private file: readable by all, as a plain copy would be.
    temporary.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    try {
        if (format == catalogue_file::Format::Jet)
            catalogue_file::convertJetInChild(in, temporary.fileName(), true);
        else
            copySqlite(in, temporary.fileName());
    } catch (const catalogue_file::CopyNotWritten &e) {
        return notWritten(e.message());
    } catch (const AppError &e) {
        printLine(stderr, u"%1: %2"_s.arg(in, e.message()));
        return kUnreadable;
    }
    try {
        whole_file::sync(temporary.fileName(), out);
    } catch (const AppError &e) {
        printLine(stderr, e.message());
        return kNotWritten;
    }
    // Without --force a file that appeared meanwhile, say from another run, is kept.
    const QByteArray from = QFile::encodeName(temporary.fileName()), to = QFile::encodeName(out);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), force ? 0 : RENAME_NOREPLACE) != 0)
        return notWritten(whole_file::lastReason());
    temporary.setAutoRemove(false);
    return kDone;
}

// The reading behind convertJetInChild, run under its limits:
// read-jet [--progress] JET SQLITE. The error goes to standard output.
int readJet(const QStringList &arguments)
{
    QStringList files = arguments;
    const bool progress = files.removeAll(u"--progress"_s) > 0;
    if (files.size() != 2)
        return usage();
    try {
        Database out(QFile::encodeName(files[1]), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, true);
        out.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN");
        jet::Progress report;
        if (progress)
            report = [](const QString &table, qint64 rows) {
                printLine(stderr, u"%1: %2 rows"_s.arg(table).arg(rows));
            };
        try {
            jet::copyTables(files[0], out.get(), report);
        } catch (const AppError &e) {
            if (out.failedWriting())
                throw catalogue_file::CopyNotWritten(e.message());
            throw;
        }
        out.exec("COMMIT");
    } catch (const catalogue_file::CopyNotWritten &e) {
        printLine(stdout, e.message());
        return catalogue_file::kCopyNotWritten;
    } catch (const AppError &e) {
        printLine(stdout, u"%1 is damaged: %2"_s.arg(QFileInfo(files[0]).fileName(), e.message()));
        return kUnreadable;
    } catch (const std::bad_alloc &) {
        printLine(stdout,
                  u"%1 is damaged: it asks for more memory than the reader may use"_s.arg(
                      QFileInfo(files[0]).fileName()));
        return kUnreadable;
    }
    return kDone;
}

// check [DIR] [--json]
int check(const QStringList &arguments)
{
    QTextStream out(stdout), err(stderr);
    return catalogue_check::runCheckCommand(arguments, out, err);
}

struct Command {
    const char *name;
    int (*run)(const QStringList &arguments);
};

// The commands, one row each, by their first argument.
constexpr Command kCommands[] = {
    {"check", check},
    {"convert", convert},
    {catalogue_file::kJetCommand, readJet},
};

} // namespace

int main(int argc, char *argv[])
{
    if (const auto answered = answerHelpOrVersion(argc, argv, {"fitting-catalogue", kUsageText, kHelp}))
        return *answered;
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return usage();
    const QString name = arguments.takeFirst();
    for (const Command &command : std::span(kCommands))
        if (name == QLatin1StringView(command.name))
            return command.run(arguments);
    return usage();
}
