#pragma once
// Ends a wait on descriptors (poll, epoll) from any thread: a descriptor that becomes
// readable when the wake-up is raised, and stays so until it is taken. A wake-up raised
// while nobody waits ends the next wait.

namespace fetchwell {

class WakeUp {
public:
    WakeUp();
    ~WakeUp();
    WakeUp(const WakeUp&) = delete;
    WakeUp& operator=(const WakeUp&) = delete;

    void Raise();
    // The waiter's side: the descriptor to wait on, and the wake-up taken.
    int Descriptor() const { return m_fd; }
    void Take();

private:
    int m_fd;
};

}  // namespace fetchwell
