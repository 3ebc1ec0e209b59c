// SPDX-License-Identifier: MIT
// The HTTP floor of the web benchmark: cpp-httplib configured as fitting-web
// configures it (a pool of N connection threads, the same keep-alive), answering every
// request with one constant page of a given size.
//   web_floor PORT THREADS BYTES   (port 0: a free one)
#include "web/ListenQueue.h"

#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fputs("usage: web_floor PORT THREADS BYTES\n", stderr);
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const size_t threads = size_t(std::atoi(argv[2]));
    const std::string page(size_t(std::atol(argv[3])), 'x');
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    httplib::Server http;
    const ListenQueue queue(http);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http.set_keep_alive_max_count(100);
    http.set_tcp_nodelay(true);
    http.Get(".*", [&](const httplib::Request &, httplib::Response &response) {
        response.set_content(page, "text/html; charset=utf-8");
    });
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stop, &signal);
        http.stop();
    });
    const int bound = port == 0 ? http.bind_to_any_port("127.0.0.1") : http.bind_to_port("127.0.0.1", port) ? port : -1;
    if (bound < 0)
        return 1;
    queue.lengthen();
    std::printf("Listening on http://127.0.0.1:%d/\n", bound);
    std::fflush(stdout);
    http.listen_after_bind();
    stopper.join();
    return 0;
}
