// SPDX-License-Identifier: MIT
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class OutfitSession;

// Lends a few sessions to many connections, one request at a time, in the
// order the requests asked: with a worker per connection and a session per
// core, a busy server shares its sessions fairly among its connections
// instead of serving one connection's requests while the others wait.
class SessionPool {
public:
    explicit SessionPool(std::vector<std::unique_ptr<OutfitSession>> sessions);
    ~SessionPool();
    SessionPool(const SessionPool &) = delete;
    SessionPool &operator=(const SessionPool &) = delete;

    // A session lent for one request, given back when the lease ends.
    class Lease {
    public:
        Lease(SessionPool &pool, OutfitSession &session) : m_pool(pool), m_session(session) {}
        ~Lease() { m_pool.giveBack(m_session); }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        OutfitSession &session() const { return m_session; }

    private:
        SessionPool &m_pool;
        OutfitSession &m_session;
    };

    // Waits until a session is free and every earlier request has had one.
    Lease take();
    size_t size() const { return m_sessions.size(); }

private:
    struct Waiter;
    static Waiter &threadWaiter();
    void giveBack(OutfitSession &session);

    std::vector<std::unique_ptr<OutfitSession>> m_sessions;
    std::mutex m_mutex; // held only to pass a session over, never while one is used
    std::vector<OutfitSession *> m_free;
    std::deque<Waiter *> m_waiting;
};
