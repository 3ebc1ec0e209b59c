// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of fitting-web: where the catalogue is, where to listen
// and how many workers serve.
struct WebOptions {
    QString directory;
    QString host = QStringLiteral("127.0.0.1");
    int port = 8080;
    int threads = 0;
};

namespace weboptions {

inline constexpr const char *kUsage = "usage: fitting-web [--dir DIR] [--listen HOST:PORT] [--threads N]\n";

// Reads the arguments after the program's name; nullopt (with the reason in
// `error`) when they are not understood. Without --dir the catalogue folder
// is the working directory when it holds a BASE.dat, else the installed
// sample when there is one, else the working directory; without --threads
// every core serves.
std::optional<WebOptions> parse(const QStringList &arguments, const QString &workingDirectory,
                                const QString &installedSample, QString &error);

} // namespace weboptions
