#pragma once
// The one thread of the process that sees DCMTK's connects to the requesters' loopback
// ports through (HandedConnection.h): it closes whatever else reaches a port, and
// answers DCMTK's connect from the port itself when it still waits a while after it
// began (its SYN was dropped) or once a stop came. A requester hands its port over and
// tells when DCMTK's connect has ended; it never waits for the thread, which runs for
// the rest of the process.

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace fetchwell {

struct WatchedPort {
    WatchedPort(int listening, int port, int stopDescriptor);
    ~WatchedPort();  // closes the sockets and the stop's duplicate
    WatchedPort(const WatchedPort&) = delete;
    WatchedPort& operator=(const WatchedPort&) = delete;

    const int listening;
    const int port;
    const int stop;  // readable once stopped
    std::atomic<bool> finished{false};

    // The watching thread's own.
    bool stopSeen = false;
    std::chrono::steady_clock::time_point nextAnswer;
    std::vector<int> answering;  // sockets of the port that answered a waiting connect
};

// Starts watching `port` (its listening socket is the port's from now on): false when
// the thread cannot run.
bool WatchPort(const std::shared_ptr<WatchedPort>& port);
// DCMTK's connect to `port` has ended: the thread lets it go.
void FinishWatching(WatchedPort& port);

}  // namespace fetchwell
