#pragma once
// An auto-reset event: set() releases one waiter (or the next wait), which resets it.

#include <condition_variable>
#include <mutex>

namespace platform {

class AutoResetEvent {
public:
    AutoResetEvent() = default;
    AutoResetEvent(const AutoResetEvent&) = delete;
    AutoResetEvent& operator=(const AutoResetEvent&) = delete;

    void set();
    void reset();
    // true when signalled within timeoutMs (-1 waits for ever); the event is then reset.
    bool wait(int timeoutMs);
    bool isSet() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_signalled = false;
};

}  // namespace platform
