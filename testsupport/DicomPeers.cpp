/*
 * Runs network peers as child processes and holds the test until they can take connections. The
 * two helper functions make the folder, pick a free port and, for dcmqrscp, write its
 * configuration; PeerProcess::start() then launches the program and polls the kernel's socket
 * tables for the port. The destructor stops the process, so a peer does not outlive its object.
 */
#include "testsupport/DicomPeers.h"

#include "testsupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>

namespace testsupport {

namespace {

// True when a socket listens on the port. Read from the kernel's table, because
// a bind probe also fails while an earlier peer's connection on that port
// lingers in TIME_WAIT, and a probing connection would be an association
// attempt to the peer.
bool listensOn(int port)
{
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(table);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // Field 1 is the local address with its port in hex, field 3 the socket state, 0A for
            // listening. Port 104 is matched as ":0068". The heading line fails the state test.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 3 && fields[3] == "0A"
                && fields[1].endsWith(":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0')))
                return true;
        }
    }
    return false;
}

bool waitForListener(int port, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (listensOn(port))
            return true;
        QThread::msleep(20);
    }
    return false;
}

}  // namespace

PeerProcess::~PeerProcess()
{
    stop();
}

bool PeerProcess::start(const QString& program, const QStringList& arguments, int port)
{
    m_port = port;
    m_process.start(program, arguments);
    // Each wait has its own 5 seconds. After a false result the process may still be running,
    // until stop() or the destructor ends it.
    return m_process.waitForStarted(5000) && waitForListener(port, 5000);
}

void PeerProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Taken while the process counts as running: processId() is 0 otherwise, and kill() with 0
    // would signal the test program's own process group.
    const pid_t pid = pid_t(m_process.processId());
    ::kill(pid, SIGTERM);
    if (!m_process.waitForFinished(5000))
        ::kill(pid, SIGKILL);
    m_process.waitForFinished(5000);
}

bool startStorescp(PeerProcess& peer, const QString& folder)
{
    QDir().mkpath(folder);
    const int port = freeTcpPort();
    return peer.start("storescp", {"-od", folder, QString::number(port)}, port);
}

bool startDcmqrscp(PeerProcess& peer, const QString& folder, const QString& aeTitle,
                   const QList<MoveDestination>& destinations)
{
    QDir().mkpath(folder);
    const int port = freeTcpPort();
    const QString config = folder + "/dcmqrscp.cfg";
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString hosts;
    for (int i = 0; i < destinations.size(); ++i) {
        hosts += QStringLiteral("destination%1 = (%2, 127.0.0.1, %3)\n")
                     .arg(i)
                     .arg(destinations[i].aeTitle)
                     .arg(destinations[i].port);
    }
    // The port fills %1 first; the three strings then go in together, so a percent sign in one of
    // them is not taken for a marker.
    file.write(QStringLiteral("NetworkTCPPort = %1\nMaxPDUSize = 16384\nMaxAssociations = 4\n"
                              "HostTable BEGIN\n%2HostTable END\nVendorTable BEGIN\nVendorTable END\n"
                              "AETable BEGIN\n%3 %4 RW (100, 64mb) ANY\nAETable END\n")
                   .arg(port)
                   .arg(hosts, aeTitle, folder)
                   .toUtf8());
    // Closing flushes the text to disk before the child reads it.
    file.close();
    return peer.start("dcmqrscp", {"-c", config}, port);
}

}  // namespace testsupport
