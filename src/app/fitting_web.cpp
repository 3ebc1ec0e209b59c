// SPDX-License-Identifier: MIT
// fitting-web: the fitting room's pages served over HTTP.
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

// SIGINT and SIGTERM, blocked in every thread so that one thread waits for them.
sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

int main(int argc, char *argv[])
{
    const sigset_t signals = stopSignals();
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
        pages = std::make_unique<WebApp>(QDir(options->directory), options->threads, QStringLiteral(FITTING_VERSION));
    } catch (const AppError &e) {
        std::fprintf(stderr, "fitting-web: %s\n", e.what());
        return 1;
    }
    WebServer server(*pages, options->threads);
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
    if (!served)
        kill(getpid(), SIGTERM); // ends the waiting thread
    stopper.join();
    return served ? 0 : 1;
}
