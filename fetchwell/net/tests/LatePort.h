#pragma once
// A port on 127.0.0.1 that answers a connect only after a while, as a station behind a
// slow or lossy link does: its accept queue is full until `delayMs` have passed, so the
// system drops the first SYN and the connect completes with the next (a second or more
// later). The connection it then takes is passed through to `target`.

#include "PortThatDropsConnects.h"

#include <atomic>
#include <memory>
#include <thread>

namespace fetchwell::testpeer {

class LatePort {
public:
    LatePort(int target, int delayMs);
    ~LatePort();
    LatePort(const LatePort&) = delete;
    LatePort& operator=(const LatePort&) = delete;

    int port() const { return m_drops->port(); }

private:
    void PassThrough(int target, int delayMs);

    std::unique_ptr<PortThatDropsConnects> m_drops;
    std::atomic<bool> m_ending{false};
    std::thread m_thread;
};

}  // namespace fetchwell::testpeer
