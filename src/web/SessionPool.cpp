// SPDX-License-Identifier: MIT
#include "web/SessionPool.h"

#include "evaluation/OutfitSession.h"

SessionPool::SessionPool(std::vector<std::unique_ptr<OutfitSession>> sessions) : m_sessions(std::move(sessions))
{
    for (const auto &session : m_sessions)
        m_free.push_back(session.get());
}

SessionPool::~SessionPool() = default;

SessionPool::Lease SessionPool::take()
{
    std::unique_lock lock(m_mutex);
    if (!m_free.empty() && m_waiting.empty()) {
        OutfitSession *session = m_free.back();
        m_free.pop_back();
        return {*this, *session};
    }
    Waiter waiter;
    m_waiting.push_back(&waiter);
    waiter.woken.wait(lock, [&] { return waiter.given != nullptr; });
    return {*this, *waiter.given};
}

void SessionPool::giveBack(OutfitSession &session)
{
    std::unique_lock lock(m_mutex);
    if (m_waiting.empty()) {
        m_free.push_back(&session);
        return;
    }
    Waiter *next = m_waiting.front();
    m_waiting.pop_front();
    next->given = &session;
    // Notified under the lock: the waiter's condition variable lives on its stack.
    next->woken.notify_one();
}
