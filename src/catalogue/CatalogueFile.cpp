// SPDX-License-Identifier: MIT
#include "catalogue/CatalogueFile.h"

#include "catalogue/AppError.h"
#include "catalogue/WholeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

} // namespace

// Limits of the reading process. A sound file is read at several megabytes a
// second of processor time in a few megabytes of memory; a damaged one that
// sends the reader into a loop or a huge allocation runs into these. The
// loops are caught by the processor time; the wall time only stops a child
// that hangs without using it, and allows for a busy machine. A sparse file
// holds little whatever size it shows, so the blocks it occupies count.
cataloguefile::ReadingLimits cataloguefile::readingLimitsFor(const QString &jetPath)
{
    struct stat status {};
    qint64 bytes = 0;
    if (::stat(QFile::encodeName(jetPath).constData(), &status) == 0)
        bytes = std::min<qint64>(status.st_size, qint64(status.st_blocks) * 512);
    const qint64 mebibytes = bytes >> 20;
    return {static_cast<unsigned long>(2 + mebibytes / 4), int(std::min<qint64>(10'000 + 1000 * mebibytes, 3'600'000)),
            (512ul << 20) + static_cast<unsigned long>(bytes) * 4};
}

cataloguefile::Format cataloguefile::formatOf(const QString &path)
{
    QFile file(path);
    if (!QFileInfo::exists(path))
        return Format::Unreadable;
    if (const QString reason = wholefile::openRegular(file); !reason.isEmpty())
        return QFileInfo(path).isFile() ? Format::Unreadable : Format::NotAFile;
    const QByteArray head = file.read(20);
    if (head.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return Format::Sqlite;
    const QByteArray signature = head.mid(4, 15);
    if (signature == "Standard Jet DB" || signature == "Standard ACE DB")
        return Format::Jet;
    return Format::Neither;
}

QString cataloguefile::toolPath()
{
    QString configured = qEnvironmentVariable("FITTING_CATALOGUE");
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"fitting-catalogue"_s);
}

void cataloguefile::convertJetInChild(const QString &jetPath, const QString &sqlitePath, bool showProgress,
                                      const ReaderWaiter &wait)
{
    const QString tool = toolPath();
    if (!QFileInfo(tool).isExecutable())
        throw AppError(
            u"The catalogue tool %1 is missing; it reads Jet databases"_s.arg(QDir::toNativeSeparators(tool)));
    const ReadingLimits limits = readingLimitsFor(jetPath);
    const pid_t parent = ::getpid();

    QProcess process;
    process.setProcessChannelMode(showProgress ? QProcess::ForwardedErrorChannel : QProcess::SeparateChannels);
    process.setChildProcessModifier([limits, parent] {
        // Only async-signal-safe calls between fork and exec. The reader ends
        // with this process (the thread that starts it waits for it), and does
        // not start when this one has already gone.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
        const rlimit cpu{limits.cpuSeconds, limits.cpuSeconds + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        if (!kAddressSanitizer) { // its shadow memory needs terabytes of address space
            const rlimit memory{limits.addressSpaceBytes, limits.addressSpaceBytes};
            setrlimit(RLIMIT_AS, &memory);
        }
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
    });
    QStringList arguments{QString::fromLatin1(kJetCommand)};
    if (showProgress)
        arguments << u"--progress"_s;
    process.start(tool, arguments << jetPath << sqlitePath);
    if (!process.waitForStarted())
        throw AppError(
            u"The catalogue tool %1 does not start: %2"_s.arg(QDir::toNativeSeparators(tool), process.errorString()));
    const QString name = QFileInfo(jetPath).fileName();
    const AppError endless(u"%1 is damaged: reading it does not end"_s.arg(name));
    const ReaderWait waited = wait                         ? wait(process, jetPath, limits.wallMilliseconds)
        : process.waitForFinished(limits.wallMilliseconds) ? ReaderWait::Finished
                                                           : ReaderWait::TimedOut;
    if (waited != ReaderWait::Finished) {
        process.kill();
        process.waitForFinished();
        if (waited == ReaderWait::GivenUp)
            throw AppError(u"Чтение %1 отменено"_s.arg(name));
        throw endless;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        const int signal = process.exitCode(); // the signal that ended it
        if (signal == SIGXCPU || signal == SIGKILL)
            throw endless;
        throw AppError(u"%1 is damaged: the Jet reader failed on it (signal %2)"_s.arg(name).arg(signal));
    }
    if (process.exitCode() == 0)
        return;
    if (process.exitCode() == kCopyNotWritten)
        throw CopyNotWritten(QString::fromUtf8(process.readAllStandardOutput()).trimmed());
    const QString message = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    throw AppError(message.isEmpty() ? u"%1 is damaged: the Jet reader failed on it"_s.arg(name) : message);
}
