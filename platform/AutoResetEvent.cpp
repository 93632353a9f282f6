/*
 * A flag under a mutex, paired with a condition variable: a set() with nobody waiting is
 * remembered until a wait() uses it up, and several sets before that count as one.
 */
#include "platform/AutoResetEvent.h"

#include <chrono>

namespace platform {

void AutoResetEvent::set()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_signalled = true;
    }
    // One signal releases one waiter; the others keep waiting for the next one.
    m_condition.notify_one();
}

void AutoResetEvent::reset()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_signalled = false;
}

bool AutoResetEvent::wait(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto signalled = [this] { return m_signalled; };
    if (timeoutMs < 0)
        m_condition.wait(lock, signalled);
    else if (!m_condition.wait_for(lock, std::chrono::milliseconds(timeoutMs), signalled))
        return false;
    // Cleared under the same lock that saw it set, so no second waiter can take the same signal.
    m_signalled = false;
    return true;
}

bool AutoResetEvent::isSet() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_signalled;
}

}  // namespace platform
