#pragma once
// Another user's process that races for every new listening port of this test process
// on 127.0.0.1: it connects to it again and again, holding what it connected, and tries
// to listen on the port itself. A thread of this process spots the ports (the racer,
// being another user, could not tell ours from those of programs running beside the
// tests, which it must leave alone) and hands them over a pipe at once.

#include <sys/types.h>

#include <atomic>
#include <set>
#include <thread>

namespace fetchwell::testpeer {

class ListenerRacer {
public:
    // Ports in `leaveAlone` are not raced for. Runs as user 65534 when the tests run as
    // root, else as the same user.
    explicit ListenerRacer(std::set<int> leaveAlone);
    ~ListenerRacer();
    ListenerRacer(const ListenerRacer&) = delete;
    ListenerRacer& operator=(const ListenerRacer&) = delete;

    bool running() const { return m_racer > 0; }
    // Ports handed to the racer so far.
    int portsRacedFor() const { return m_raced.load(); }

private:
    void SpotNewPorts();

    std::set<int> m_known;
    int m_pipe = -1;
    pid_t m_racer = -1;
    std::atomic<bool> m_ending{false};
    std::atomic<int> m_raced{0};
    std::thread m_spotter;
};

}  // namespace fetchwell::testpeer
