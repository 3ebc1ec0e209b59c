// SPDX-License-Identifier: MIT
#pragma once

#include <httplib.h>

#include <sys/socket.h>

// cpp-httplib, as Debian builds it, listens with a queue of five connections:
// under load more arrive at once, the kernel drops the others' first packets,
// and each of those connections waits a second or more for its retry. This
// remembers the listening socket so that, once bound, it listens again with
// the system's longest queue.
class ListenQueue {
public:
    explicit ListenQueue(httplib::Server &http)
    {
        http.set_socket_options([this](socket_t socket) {
            httplib::default_socket_options(socket);
            m_socket = socket;
        });
    }

    // After the server is bound; listening again only changes the queue's length.
    void lengthen() const
    {
        if (m_socket != INVALID_SOCKET)
            ::listen(m_socket, SOMAXCONN);
    }

private:
    socket_t m_socket = INVALID_SOCKET;
};
