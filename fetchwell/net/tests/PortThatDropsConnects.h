#pragma once
// A port on 127.0.0.1 where a connect waits without an answer, as to a station that
// drops connection attempts: its listening socket's accept queue (of one) is full, so
// the system drops further SYNs.

namespace fetchwell::testpeer {

class PortThatDropsConnects {
public:
    // A free port, or `port` when given: the port of a station that answered until now
    // (connections of it that are still closing do not keep it).
    explicit PortThatDropsConnects(int port = 0);
    ~PortThatDropsConnects();
    PortThatDropsConnects(const PortThatDropsConnects&) = delete;
    PortThatDropsConnects& operator=(const PortThatDropsConnects&) = delete;

    int port() const { return m_port; }
    // The accept queue is full: connects to the port wait.
    bool full() const { return m_full; }
    // The listening socket, for a test that takes from its queue.
    int listening() const { return m_listening; }

private:
    int m_listening;
    int m_filler;
    int m_port = 0;
    bool m_full = false;
};

}  // namespace fetchwell::testpeer
