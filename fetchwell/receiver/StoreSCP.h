#pragma once
// Fetchwell's C-STORE receiver: a worker thread that listens on the receive port,
// takes exactly one association, hands every object that arrives to its filing (by
// default a ReceivedObjectFiler below the receive root), answers each filed object
// with Success, and after the association writes the study-state entry of the
// received series and signals ReceiverEvent.
//
// An object the filing refuses (a data set that is not the one its command announced)
// is answered with the failure status and the association goes on. An object that
// cannot be filed is never answered as stored: the association is aborted,
// store-failed is set and no study-state entry is written.
//
// The owner fills the settings, then calls Start() on its own thread: the port is bound
// there, so a port in use fails the start at once with its reason, and port 0 takes a
// free port (ListeningPort()). To end it, the owner calls Stop() (a waiting read ends
// within a fraction of a second) and deletes it; the destructor stops and joins the
// thread first, so the object never goes while its thread runs.
//
// However the thread ends (an exception such as std::bad_alloc included), it clears
// ReceiverRunning, closes its port and signals ReceiverEvent, so that the next
// retrieval can start a receiver of its own.
//
// A retrieval names its series (ExpectSeries): objects of any other series are
// answered with a failure status and not filed.

#include "fetchwell/log/SysLog.h"
#include "fetchwell/net/AcceptorTable.h"
#include "fetchwell/net/DicomAcceptor.h"
#include "fetchwell/receiver/ObjectFiling.h"
#include "platform/WorkerThread.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace common {
class CDicomCharacterRepertoire;
}  // namespace common

namespace fetchwell {

// What the main dialog copies into a receiver (at its creation and from the options).
struct ReceiverSettings {
    QString rootFolder;
    QString localIpAddress;  // not read by the receiver
    int port = 104;          // 0: any free port
    QString localAeTitle = QStringLiteral("CALLING_AE");
    QString stationAeTitle;  // not read by the receiver
    bool acceptJpegLossless = true;
    bool acceptExplicitLittleEndian = true;
    bool acceptImplicitLittleEndian = false;
};

class CStoreSCP : public platform::WorkerThread {
public:
    // Result of StoreDataset for an object that was not filed.
    static constexpr int kNotFiled = 272;
    // C-STORE status of an object of another series than the retrieval's: Refused, Not
    // Authorized.
    static constexpr quint16 kStoreNotRequested = 0x0124;

    CStoreSCP();
    ~CStoreSCP() override;

    // Any thread, any time; a running receiver uses the new values from its next object.
    void SetSettings(const ReceiverSettings& settings);
    ReceiverSettings Settings() const;
    // Not owned; must outlive the receiver. Null: no program log.
    void SetLog(CSysLog* log) { m_pLog = log; }
    void SetRepertoire(common::CDicomCharacterRepertoire* repertoire) { m_pRepertoire = repertoire; }
    // The association's limits (the defaults are the receiver's own).
    void SetAssociationParameters(const AssociationParameters& parameters) { m_parameters = parameters; }

    // Owner's thread, after any earlier receiver has been deleted: forgets the signal of
    // that receiver (ReceiverEvent is reset), listens (the listen lines reach the program
    // log at once) and starts the receiving thread. On failure the log says why (with
    // DCMTK's reason), ReceiverEvent is signalled, ReceiverRunning stays 0, no thread
    // runs, and the result carries the cause.
    DicomResult Start();
    // The port listened on (the bound one when the setting is 0); 0 when not listening.
    int ListeningPort() const;

    // 0 after an association, 1 when listening failed.
    int StartThread();
    // 0 when listening, 0x2C0C when no transfer syntax is selected, else the network
    // layer's failure with its reason.
    DicomResult Listen(const QString& localAeTitle, int port);
    // One message; on 0x2C55 with a message, `message` holds the command and its data
    // set, `sopClass` the abstract syntax of its presentation context.
    DicomResult readMessage(QByteArray& sopClass, DicomMessage& message);
    // Files one object through the filing and answers it: 0 (or the result of sending
    // the response) when it was filed or refused with a failure status, kNotFiled when
    // it could not be filed (nothing answered, no file left).
    int StoreDataset(DicomMessage& message, const QByteArray& sopClass, int objectIndex, QString& seriesFolder);
    // The filing that takes the received objects (before start; the default files
    // them below the root folder of the settings).
    void SetFiling(std::unique_ptr<ObjectFiling> filing) { m_filing = std::move(filing); }

    // Any thread: from the next object on, only objects of this Series Instance UID are
    // filed (empty: any series); others are refused with kStoreNotRequested.
    void ExpectSeries(const QString& seriesInstanceUid);
    // The objects filed since the thread started.
    int FiledObjects() const { return m_filedObjects.load(); }

    QString GetLastSeriesFolder() const;
    bool StoreFailed() const { return m_bStoreFailed.load(); }
    void Stop();

protected:
    void run() override;

private:
    template <typename... Args>
    void Log(const QString& format, const Args&... args);
    void FlushLog();
    // The cause of a failed or ending step as a line of its own after the step's line.
    void LogReason(const DicomResult& result);
    void LogNegotiatedContexts();
    DicomResult ListenWithSettings();
    void EndWithoutListening(const DicomResult& result);
    void ReceiveAssociation(int& objectIndex, QString& seriesFolder);
    // Runs one step of the thread; an exception that leaves it is logged and ends the
    // association. false when it did.
    template <typename Step>
    bool Guarded(const Step& step);
    // The thread's last steps, whatever ended it: flag cleared, port closed, event set.
    void EndThread();
    // Refuses an object of a series nobody asked for; empty when it may be filed.
    QString UnrequestedSeries(const DicomMessage& message) const;
    // Acts on one result of the read loop; true when the loop ends.
    bool ActOn(const DicomResult& result, DicomMessage& message, const QByteArray& sopClass, int& objectIndex,
               QString& seriesFolder);
    void HandleData(DicomMessage& message, const QByteArray& sopClass, int objectIndex, QString& seriesFolder);
    void WriteStudyState(const QString& seriesFolder, int objectIndex);
    FilingOutcome FileSafely(DicomMessage& message, int objectIndex);
    void SetLastSeriesFolder(const QString& folder);

    mutable std::mutex m_mutex;  // guards the settings, the expected series, the last series folder
    ReceiverSettings m_settings;
    QString m_strExpectedSeries;
    QString m_strLastSeriesFolder;

    // Closed (reset) when the thread ends; other threads reach it only under the lock.
    mutable std::mutex m_acceptorMutex;
    std::unique_ptr<DicomAcceptor> m_acceptor;
    AssociationParameters m_parameters;
    CSysLog* m_pLog = nullptr;
    std::vector<SysLogLine> m_pendingLog;  // this thread's lines not yet in the log
    common::CDicomCharacterRepertoire* m_pRepertoire = nullptr;
    std::unique_ptr<ObjectFiling> m_filing;
    QString m_strNotFiledReason;  // why the last object that aborted the association was not filed
    std::atomic<bool> m_bStoreFailed{false};
    std::atomic<int> m_filedObjects{0};
    std::atomic<bool> m_bStop{false};
};

}  // namespace fetchwell
