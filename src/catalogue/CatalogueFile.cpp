// SPDX-License-Identifier: MIT
#include "catalogue/CatalogueFile.h"

#include "catalogue/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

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

// Limits of the reading process. A sound file is read at several megabytes a
// second of processor time in a few megabytes of memory; a damaged one that
// sends the reader into a loop or a huge allocation runs into these. The
// loops are caught by the processor time; the wall time only stops a child
// that hangs without using it, and allows for a busy machine.
struct Limits {
    rlim_t cpuSeconds;
    int wallMilliseconds;
    rlim_t addressSpaceBytes;
};

Limits limitsFor(qint64 fileSize)
{
    const qint64 mebibytes = fileSize >> 20;
    const auto cpu = rlim_t(2 + mebibytes / 4);
    return {cpu, int(std::min<qint64>(10'000 + 1000 * mebibytes, 3'600'000)),
            rlim_t(512ull << 20) + rlim_t(fileSize) * 4};
}

} // namespace

catalogue_file::Format catalogue_file::formatOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Format::Unreadable;
    const QByteArray head = file.read(20);
    if (head.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return Format::Sqlite;
    const QByteArray signature = head.mid(4, 15);
    if (signature == "Standard Jet DB" || signature == "Standard ACE DB")
        return Format::Jet;
    return Format::Neither;
}

QString catalogue_file::toolPath()
{
    const QString configured = qEnvironmentVariable("FITTING_CATALOGUE");
    if (!configured.isEmpty())
        return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath(u"fitting-catalogue"_s);
}

void catalogue_file::convertJetInChild(const QString &jetPath, const QString &sqlitePath, bool showProgress)
{
    const QString tool = toolPath();
    if (!QFileInfo(tool).isExecutable())
        throw AppError(
            u"The catalogue tool %1 is missing; it reads Jet databases"_s.arg(QDir::toNativeSeparators(tool)));
    const Limits limits = limitsFor(QFileInfo(jetPath).size());

    QProcess process;
    process.setProcessChannelMode(showProgress ? QProcess::ForwardedErrorChannel : QProcess::SeparateChannels);
    process.setChildProcessModifier([limits] {
        // Only async-signal-safe calls between fork and exec.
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
    if (!process.waitForFinished(limits.wallMilliseconds)) {
        process.kill();
        process.waitForFinished();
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
