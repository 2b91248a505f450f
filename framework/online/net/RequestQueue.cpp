/*
 * Removes one or all queued requests and clears the in-flight mark each time; PopHead needs a
 * non-empty queue.
 */
#include "framework/online/net/RequestQueue.h"

#include "utility/Assert.h"

#include <utility>

QueuedRequest CRequestQueue::PopHead()
{
    RK_ASSERT(!m_entries.empty());
    QueuedRequest head = std::move(m_entries.front());
    m_entries.pop_front();
    m_sending = false;
    return head;
}

std::deque<QueuedRequest> CRequestQueue::TakeAll()
{
    m_sending = false;
    return std::exchange(m_entries, {});
}
