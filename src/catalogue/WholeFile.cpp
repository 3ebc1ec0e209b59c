// SPDX-License-Identifier: MIT
#include "catalogue/WholeFile.h"

#include "catalogue/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Raises the AppError every write failure ends in, worded "Cannot write PATH: REASON"; being
// noreturn, callers need no return after it.
[[noreturn]] void fail(const QString &path, const QString &reason)
{
    throw AppError(u"Cannot write %1: %2"_s.arg(path, reason));
}

// Opens a new file beside `target` under a name nobody else uses.
int createBeside(const QString &target, QByteArray &name)
{
    // The name is ".NAME.HEX" in the target's own folder, so the later rename stays on one file
    // system; O_EXCL makes open fail with EEXIST on a taken name, and only that error draws
    // another of up to 100 random names.
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = QFile::encodeName(info.absoluteDir().filePath(
            u".%1.%2"_s.arg(info.fileName(), QString::number(QRandomGenerator::global()->generate(), 16))));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    // Reached after 100 taken names, with errno still EEXIST for the caller's lastReason.
    return -1;
}

// Loops because write may take fewer bytes than offered; an interrupted call is retried, while
// zero or another failure stops with false. Empty bytes return true without a call.
bool writeAll(int fd, QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

// Example: folder "/tmp", prefix "fc-" and process id 4242 give "/tmp/fc-4242.XXXXXX", the six X
// being what Qt replaces.
QString wholefile::runTemplate(const QString &folder, const QString &prefix)
{
    return QDir(folder).filePath(u"%1%2.XXXXXX"_s.arg(prefix, QString::number(QCoreApplication::applicationPid())));
}

void wholefile::removeLeftovers(const QString &folder, const QString &prefix)
{
    // Matches exactly the names runTemplate yields, capturing the process id; the prefix is
    // escaped so its characters match literally.
    const QRegularExpression ofRun(u"^%1(\\d+)\\.[A-Za-z0-9]{6}$"_s.arg(QRegularExpression::escape(prefix)));
    const QDir dir(folder);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = ofRun.match(entry.fileName());
        if (!match.hasMatch() || entry.ownerId() != ::getuid())
            continue;
        const pid_t pid = match.captured(1).toInt();
        // Signal 0 only probes for the process: success or EPERM means some process holds that id,
        // so only ESRCH proves the run ended. Ids of 0 or below are skipped, since kill would then
        // address process groups.
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
            continue; // its run may still be going
        // A link is removed itself, never the folder it points to.
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

QString wholefile::lastReason()
{
    // Reads errno when called, so it must come before any other call that may change errno.
    return QString::fromLocal8Bit(std::strerror(errno));
}

void wholefile::write(const QString &path, QByteArrayView bytes)
{
    // A link is followed, so that the file it names is the one replaced.
    const QString target = QFileInfo(path).isSymLink() && QFileInfo::exists(path) ? QFileInfo(path).canonicalFilePath()
                                                                                  : path;
    struct stat old {};
    // A target that does not exist yet is written as a new file.
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        fail(path, u"it is not a regular file"_s);

    QByteArray temporary;
    const int fd = createBeside(target, temporary);
    if (fd < 0)
        fail(path, lastReason());
    // The replaced file's mode bits, setuid and sticky included, pass to the temporary; a new file
    // keeps 0666 less the umask. Each step runs only when the one before succeeded, and fsync
    // comes before the rename so the name never shows unsynced data.
    const bool written = (!replacing || ::fchmod(fd, old.st_mode & 07777) == 0) && writeAll(fd, bytes)
        && ::fsync(fd) == 0;
    // Taken before close, which can overwrite errno.
    const QString reason = written ? QString() : lastReason();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        // When the writing succeeded, the failure was close's own.
        const QString why = written ? lastReason() : reason;
        ::unlink(temporary.constData());
        fail(path, why);
    }
    // The rename replaces the target in one step, so readers see the old file or the new one
    // whole.
    if (std::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) {
        const QString why = lastReason();
        ::unlink(temporary.constData());
        fail(path, why);
    }
}

// Returns an empty string on success.
QString wholefile::openRegular(QFile &file)
{
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return lastReason();
    struct stat status {};
    // Checks the opened descriptor rather than the path, so the file judged regular is the one
    // read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return u"it is not a regular file"_s;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With AutoCloseHandle the QFile closes the descriptor when it closes; on failure it is closed
    // here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return {};
}

void wholefile::sync(const QString &path, const QString &shownPath)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(shownPath, lastReason());
    const bool synced = ::fsync(fd) == 0;
    // The reason is kept before close can change errno.
    const QString reason = synced ? QString() : lastReason();
    ::close(fd);
    if (!synced)
        fail(shownPath, reason);
}
