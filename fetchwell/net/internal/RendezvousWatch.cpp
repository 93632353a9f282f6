#include "RendezvousWatch.h"

#include "WakeUp.h"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace fetchwell {

namespace {

using Clock = std::chrono::steady_clock;

// DCMTK's connect to a port is answered by the system within microseconds; one still
// waiting after this was dropped (or came late), and is answered from the port.
constexpr std::chrono::milliseconds kAnswerAfter{50};
// Slices without a port before the thread sleeps until the next one.
constexpr int kSlicesBeforeSleeping = 100;
// Bounds the sockets that answer connects to one port, whatever the scans find.
constexpr std::size_t kMostAnswers = 64;

// The local address of a socket of this process that waits in a connect from 127.0.0.1.
bool WaitingLoopbackConnect(int socket, sockaddr_in& local)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(socket, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 || info.tcpi_state != TCP_SYN_SENT)
        return false;
    length = sizeof local;
    return ::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) == 0 && local.sin_family == AF_INET
           && local.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
}

// Whatever reached the port: DCMTK's own connection needs no accepting (it is replaced
// under DCMTK's descriptor), every other one is not ours to read.
void CloseQueuedConnections(const WatchedPort& port)
{
    for (;;) {
        const int connection = ::accept4(port.listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        ::close(connection);
    }
}

// A simultaneous open from the port to each connect of this process that waits on the
// loopback interface: DCMTK's connect to the port takes it for the answer. A connect
// that goes elsewhere takes it for a stray segment and resets the answering socket.
void AnswerWaitingConnects(WatchedPort& port)
{
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return;
    while (const dirent* entry = ::readdir(descriptors)) {
        sockaddr_in waiting{};
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || port.answering.size() >= kMostAnswers
            || !WaitingLoopbackConnect(std::atoi(entry->d_name), waiting) || ntohs(waiting.sin_port) == port.port)
            continue;
        const int answer = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (answer < 0)
            continue;
        port.answering.push_back(answer);
        const int on = 1;
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        from.sin_port = htons(static_cast<unsigned short>(port.port));
        if (::setsockopt(answer, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0
            && ::bind(answer, reinterpret_cast<const sockaddr*>(&from), sizeof from) == 0)
            ::connect(answer, reinterpret_cast<const sockaddr*>(&waiting), sizeof waiting);
    }
    ::closedir(descriptors);
}

class Watch {
public:
    bool Add(const std::shared_ptr<WatchedPort>& port)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_running) {
            try {
                std::thread(&Watch::Run, this).detach();
            } catch (const std::system_error&) {
                return false;
            }
            m_running = true;
        }
        port->nextAnswer = Clock::now() + kAnswerAfter;
        m_ports.push_back(port);
        // A thread that looks every slice finds the port by itself: the connect to it
        // costs no wake-up.
        if (m_dormant) {
            m_dormant = false;
            m_wakeUp.Raise();
        }
        return true;
    }

    // The port goes at the thread's next slice.
    static void Finish(WatchedPort& port) { port.finished.store(true); }

private:
    // The ports still watched; after a while without any, the thread sleeps until the
    // next one comes (`dormant`).
    std::vector<std::shared_ptr<WatchedPort>> Ports(int& idleSlices, bool& dormant)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ports.erase(std::remove_if(m_ports.begin(), m_ports.end(),
                                     [](const std::shared_ptr<WatchedPort>& port) { return port->finished.load(); }),
                      m_ports.end());
        idleSlices = m_ports.empty() ? idleSlices + 1 : 0;
        m_dormant = idleSlices > kSlicesBeforeSleeping;
        dormant = m_dormant;
        return m_ports;
    }

    [[noreturn]] void Run()
    {
        int idleSlices = 0;
        for (;;) {
            bool dormant = false;
            const std::vector<std::shared_ptr<WatchedPort>> ports = Ports(idleSlices, dormant);
            std::vector<pollfd> waits{{m_wakeUp.Descriptor(), POLLIN, 0}};
            Clock::time_point due = Clock::now() + kAnswerAfter;
            for (const std::shared_ptr<WatchedPort>& port : ports) {
                waits.push_back({port->listening, POLLIN, 0});
                // The stop stays raised: once seen, the port is answered every slice.
                waits.push_back({port->stopSeen ? -1 : port->stop, POLLIN, 0});
                due = std::min(due, port->nextAnswer);
            }
            const int timeout = dormant ? -1 : int(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count() + 1));
            if (::poll(waits.data(), nfds_t(waits.size()), timeout) < 0 && errno != EINTR)
                continue;
            if (waits[0].revents != 0)
                m_wakeUp.Take();
            for (std::size_t i = 0; i < ports.size(); ++i)
                See(*ports[i], waits[1 + 2 * i].revents != 0, waits[2 + 2 * i].revents != 0);
        }
    }

    static void See(WatchedPort& port, bool reached, bool stopped)
    {
        if (port.finished.load())
            return;
        if (reached)
            CloseQueuedConnections(port);
        const Clock::time_point now = Clock::now();
        if (stopped) {
            port.stopSeen = true;
            port.nextAnswer = now;
        }
        if (now >= port.nextAnswer) {
            AnswerWaitingConnects(port);
            port.nextAnswer = now + kAnswerAfter;
        }
    }

    std::mutex m_mutex;
    bool m_running = false;
    bool m_dormant = false;
    std::vector<std::shared_ptr<WatchedPort>> m_ports;
    WakeUp m_wakeUp;
};

// The thread runs until the process ends, so its object is never destroyed.
Watch& TheWatch()
{
    static Watch* watch = new Watch;
    return *watch;
}

}  // namespace

WatchedPort::WatchedPort(int listening, int port, int stopDescriptor)
    : listening(listening), port(port), stop(::fcntl(stopDescriptor, F_DUPFD_CLOEXEC, 0))
{
}

WatchedPort::~WatchedPort()
{
    for (int socket : answering)
        ::close(socket);
    ::close(listening);
    if (stop >= 0)
        ::close(stop);
}

bool WatchPort(const std::shared_ptr<WatchedPort>& port)
{
    return TheWatch().Add(port);
}

void FinishWatching(WatchedPort& port)
{
    Watch::Finish(port);
}

}  // namespace fetchwell
