#pragma once
// DCMTK's tools as peers on 127.0.0.1 for network tests: each runs on a free port
// until its object goes, and is ended by its process id.

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts the program and waits until it listens on `port`.
    bool start(const QString& program, const QStringList& arguments, int port);
    void stop();
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

// storescp taking any called AE title (it checks none), writing into `folder`.
bool startStorescp(PeerProcess& peer, const QString& folder);
// A C-MOVE destination that dcmqrscp knows: its AE title on 127.0.0.1 and port.
struct MoveDestination {
    QString aeTitle;
    int port = 0;
};

// dcmqrscp with one archive AE title `aeTitle` storing into `folder`; it refuses
// associations to any other called AE title, and moves only to `destinations`.
bool startDcmqrscp(PeerProcess& peer, const QString& folder, const QString& aeTitle,
                   const QList<MoveDestination>& destinations = {});

}  // namespace testsupport
