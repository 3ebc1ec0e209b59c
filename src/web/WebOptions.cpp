// SPDX-License-Identifier: MIT
#include "web/WebOptions.h"

#include <QDir>
#include <QFileInfo>

#include <thread>

using namespace Qt::StringLiterals;

namespace weboptions {

namespace {

// The upper bound that --threads accepts; the error text quotes this constant, so the message and
// the check cannot disagree.
constexpr int kMaxThreads = 256;

// An empty folder name counts as holding no catalogue; otherwise BASE.dat must exist there as a
// regular file, so a folder of that name does not count.
bool holdsCatalogue(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(u"BASE.dat"_s)).isFile();
}

// Splits at the last colon, so a bracketed IPv6 host keeps its own colons: "[::1]:8080" gives host
// "[::1]", stripped to "::1", and port 8080. A colon at position 0 or none at all fails, and port
// 0 passes.
bool readListen(const QString &text, WebOptions &options)
{
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        return false;
    bool ok = false;
    const int port = text.mid(colon + 1).toInt(&ok);
    if (!ok || port < 0 || port > 65535)
        return false;
    options.host = text.left(colon);
    if (options.host.startsWith(u'[') && options.host.endsWith(u']'))
        options.host = options.host.mid(1, options.host.size() - 2);
    options.port = port;
    return !options.host.isEmpty();
}

} // namespace

std::optional<WebOptions> parse(const QStringList &arguments, const QString &workingDirectory,
                                const QString &installedSample, QString &error)
{
    WebOptions options;
    // Arguments come in name and value pairs, so a name left without a value at the end fails
    // rather than being ignored.
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString &name = arguments[i];
        if (i + 1 >= arguments.size()) {
            error = u"%1 needs a value"_s.arg(name);
            return std::nullopt;
        }
        const QString &value = arguments[i + 1];
        if (name == u"--dir"_s) {
            options.directory = value;
        } else if (name == u"--listen"_s) {
            if (!readListen(value, options)) {
                error = u"--listen needs HOST:PORT, not \"%1\""_s.arg(value);
                return std::nullopt;
            }
        } else if (name == u"--threads"_s) {
            bool ok = false;
            options.threads = value.toInt(&ok);
            if (!ok || options.threads < 1 || options.threads > kMaxThreads) {
                error = u"--threads needs a number from 1 to %1"_s.arg(kMaxThreads);
                return std::nullopt;
            }
        } else {
            error = u"unknown option \"%1\""_s.arg(name);
            return std::nullopt;
        }
    }
    // The installed sample wins only when the working directory lacks BASE.dat and the sample has
    // one; in every other case the working directory is used.
    if (options.directory.isEmpty())
        options.directory = !holdsCatalogue(workingDirectory) && holdsCatalogue(installedSample) ? installedSample
                                                                                                 : workingDirectory;
    // Zero still means "not given", because an explicit --threads below 1 is rejected above;
    // hardware_concurrency may report 0, hence the floor of 1.
    if (options.threads == 0)
        options.threads = int(std::max(1u, std::thread::hardware_concurrency()));
    return options;
}

} // namespace weboptions
