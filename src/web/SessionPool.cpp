// SPDX-License-Identifier: MIT
#include "web/SessionPool.h"

#include "evaluation/OutfitSession.h"

#include <condition_variable>
#include <utility>

// Where a waiting request is woken: one for each thread, living as long as
// the thread, so that a session is handed over after the pool's lock is let
// go (the woken thread then finds the lock free) without the waiter's place
// ending under the giver's hands. A condition variable rather than a
// semaphore: the standard library's semaphore spins before it sleeps, which
// dozens of waiting requests cannot afford.
struct SessionPool::Waiter {
    std::mutex mutex;
    std::condition_variable woken;
    OutfitSession *given = nullptr;

    void hand(OutfitSession &session)
    {
        {
            const std::lock_guard lock(mutex);
            given = &session;
        }
        woken.notify_one();
    }

    OutfitSession &wait()
    {
        std::unique_lock lock(mutex);
        woken.wait(lock, [this] { return given != nullptr; });
        return *std::exchange(given, nullptr);
    }
};

SessionPool::Waiter &SessionPool::threadWaiter()
{
    thread_local Waiter waiter;
    return waiter;
}

SessionPool::SessionPool(std::vector<std::unique_ptr<OutfitSession>> sessions) : m_sessions(std::move(sessions))
{
    for (const auto &session : m_sessions)
        m_free.push_back(session.get());
}

SessionPool::~SessionPool() = default;

SessionPool::Lease SessionPool::take()
{
    Waiter &waiter = threadWaiter();
    {
        const std::lock_guard lock(m_mutex);
        if (!m_free.empty() && m_waiting.empty()) {
            OutfitSession *session = m_free.back();
            m_free.pop_back();
            return {*this, *session};
        }
        m_waiting.push_back(&waiter);
    }
    return {*this, waiter.wait()};
}

void SessionPool::giveBack(OutfitSession &session)
{
    Waiter *next = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        if (m_waiting.empty()) {
            m_free.push_back(&session);
            return;
        }
        next = m_waiting.front();
        m_waiting.pop_front();
    }
    next->hand(session);
}
