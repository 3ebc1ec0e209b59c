// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <memory>

class WebApp;

// The HTTP side of the pages: a worker thread for each open connection (up
// to kConnectionThreads; more wait to be accepted), each asking the app for
// its answers, the limits on requests and the headers of every answer
// (caching, security).
class WebServer {
public:
    // Threads are cheap while they wait for a request or a session; each
    // connection having one lets the app serve requests in arrival order.
    static constexpr int kConnectionThreads = 128;

    explicit WebServer(WebApp &app);
    ~WebServer();
    WebServer(const WebServer &) = delete;
    WebServer &operator=(const WebServer &) = delete;

    // Binds the listening socket: the port bound (port 0 picks a free one),
    // or -1 when it cannot.
    int bind(const QString &host, int port);
    // Serves until stop(), then returns once the requests in flight have
    // been answered; false when serving failed.
    bool serve();
    // Stops taking connections; safe from any thread.
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
