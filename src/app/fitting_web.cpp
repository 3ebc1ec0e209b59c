// SPDX-License-Identifier: MIT
// fitting-web: the fitting room's pages served over HTTP.
#include "app/CommandLine.h"
#include "catalogue/AppError.h"
#include "web/WebApp.h"
#include "web/WebOptions.h"
#include "web/WebServer.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

constexpr const char *kHelp
    = "\n"
      "Serves the fitting room's pages over HTTP: every outfit is an address, /?outfit=CODE.\n"
      "\n"
      "  --dir DIR           the catalogue folder, found as fitting-room finds it when not given\n"
      "  --listen HOST:PORT  where to listen, 127.0.0.1:8080 when not given\n"
      "  --threads N         how many pages are formed at once, one a processor when not given\n"
      "  --help              show this text and exit\n"
      "  --version           show the version and exit\n";

// SIGINT and SIGTERM, blocked in every thread so that one thread waits for them.
sigset_t stopSignals()
{
    // sigemptyset comes first because a sigset_t on the stack starts with arbitrary contents, so
    // without it other signals could join the set.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const auto answered = answerHelpOrVersion(argc, argv, {"fitting-web", weboptions::kUsage, kHelp}))
        return *answered;
    const sigset_t signals = stopSignals();
    // The mask is set before QCoreApplication and before any thread starts, since new threads
    // inherit it; a stop signal then stays pending until the stopper thread's sigwait takes it,
    // instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    QCoreApplication app(argc, argv);

    QString error;
    const std::optional<WebOptions> options = weboptions::parse(
        app.arguments().mid(1), QDir::currentPath(),
        QDir::cleanPath(app.applicationDirPath() + u'/' + QStringLiteral(FITTING_SAMPLE_FROM_BINDIR)), error);
    if (!options) {
        std::fprintf(stderr, "fitting-web: %s\n%s", qPrintable(error), weboptions::kUsage);
        return 2;
    }

    std::unique_ptr<WebApp> pages;
    try {
        // A catalogue that cannot be loaded ends here with status 1, kept apart from 2 for bad
        // arguments.
        pages = std::make_unique<WebApp>(QDir(options->directory), options->threads, QStringLiteral(FITTING_VERSION));
    } catch (const AppError &e) {
        std::fprintf(stderr, "fitting-web: %s\n", e.what());
        return 1;
    }
    WebServer server(*pages);
    // The address printed below uses the port this returns, not the one asked for; a negative
    // value means binding failed.
    const int port = server.bind(options->host, options->port);
    if (port < 0) {
        std::fprintf(stderr, "fitting-web: cannot listen on %s:%d\n", qPrintable(options->host), options->port);
        return 1;
    }

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        server.stop();
    });
    const bool host6 = options->host.contains(u':');
    std::printf("Listening on http://%s%s%s:%d/\n", host6 ? "[" : "", qPrintable(options->host), host6 ? "]" : "",
                port);
    std::fflush(stdout);
    const bool served = server.serve();
    // When serving fails no signal has come, so the stopper still waits in sigwait; the SIGTERM
    // raised here is blocked, becomes pending and releases it, or join would never return.
    if (!served)
        kill(getpid(), SIGTERM); // ends the waiting thread
    stopper.join();
    return served ? 0 : 1;
}
