// SPDX-License-Identifier: MIT
// fitting-eval: the fitting room without a window, driven by JSON lines.
#include "app/CommandLine.h"
#include "catalogue/AppError.h"
#include "protocol/EvalProtocol.h"
#include "evaluation/OutfitSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *kUsage = "usage: fitting-eval [--dir DIR] [--help | --version]\n";

constexpr const char *kHelp
    = "\n"
      "The fitting room without a window: reads one JSON action a line on standard input and writes one\n"
      "JSON state line for each on standard output, the first for the start-up. The actions are described\n"
      "in fitting-eval(1).\n"
      "\n"
      "  --dir DIR  the catalogue folder (BASE.dat and images/), else the working directory\n"
      "  --help     show this text and exit\n"
      "  --version  show the version and exit\n";

constexpr size_t kMaxLineBytes = size_t(1024) * 1024;

// Reads one line of at most kMaxLineBytes; a longer line is read to its end
// and reported as too long. False at the end of the input.
bool readLine(std::string &line, bool &tooLong)
{
    line.clear();
    tooLong = false;
    int c;
    while ((c = std::getchar()) != EOF) {
        if (c == '\n')
            return true;
        if (line.size() < kMaxLineBytes)
            line.push_back(char(c));
        else
            tooLong = true;
    }
    return !line.empty() || tooLong;
}

// False when the line could not be written: whoever reads is gone, so the
// work ends here even where SIGPIPE is ignored.
bool writeLine(const QByteArray &line)
{
    return std::fwrite(line.constData(), 1, size_t(line.size()), stdout) == size_t(line.size())
        && std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const auto answered = answerHelpOrVersion(argc, argv, {"fitting-eval", kUsage, kHelp}))
        return *answered;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString directory = QDir::currentPath();
    if (args.size() == 2 && args[0] == u"--dir"_s) {
        directory = args[1];
    } else if (!args.isEmpty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    OutfitSession session{QDir(directory)};
    QStringList errors;
    session.startUp([&](const QString &message) { errors.append(errorBoxText(message)); });
    if (!writeLine(evalprotocol::stateLine(session, errors)))
        return 1;

    std::string line;
    bool tooLong = false;
    while (readLine(line, tooLong)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos && !tooLong)
            continue;
        const QByteArray answer = tooLong ? evalprotocol::errorLine(u"Line longer than %1 bytes"_s.arg(kMaxLineBytes))
                                          : evalprotocol::handleLine(session, QByteArray::fromStdString(line));
        if (!writeLine(answer))
            return 1;
    }
    return 0;
}
