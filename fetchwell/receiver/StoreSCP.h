#pragma once
// Fetchwell's C-STORE receiver: a worker thread that listens on the receive port,
// takes exactly one association, hands every object that arrives to its filing (by
// default a ReceivedObjectFiler below the receive root), answers each filed object
// with Success, and after the association writes the study-state entry of the
// received series and signals the event of its ReceiverState.
//
// An object that is refused (a data set too large, too deeply nested or unreadable, one
// that is not what its command announced or that cannot be filed as it is) is answered
// with a failure status and the association goes on. An object that cannot be filed
// where it goes (a call on the file system below the receive root failed) or whose
// filing failed inside is never answered as stored: the association is aborted. Either
// way the object counts in UnfiledObjects(), so that the retrieval learns that an
// object of its series is missing; objects of another series than the retrieval's do
// not count. Only an object that could not be filed sets store-failed, and then no
// study-state entry is written.
//
// The owner fills the settings, then calls Start() on its own thread: the port is bound
// there, so a port in use fails the start at once with its reason, and port 0 takes a
// free port (ListeningPort()). To end it, the owner calls Stop() (a waiting read ends
// at once) and deletes it; the destructor stops and joins the thread first, so the
// object never goes while its thread runs.
//
// However the thread ends (an exception such as std::bad_alloc included), it clears
// the state's running flag, closes its port and signals the state's event, so that the
// next retrieval can start a receiver of its own.
//
// A retrieval names its series (ExpectSeries): objects of any other series are
// answered with kStoreNotRequested and not filed. It learns from the receiver whether
// its association has come (AssociationTaken) and, once the state's event is set, how
// that association ended (AssociationEnd): only a release is a whole delivery.

#include "fetchwell/net/AcceptorTable.h"
#include "fetchwell/net/DicomAcceptor.h"
#include "fetchwell/receiver/ObjectIntake.h"
#include "fetchwell/receiver/ReceiverLog.h"
#include "fetchwell/receiver/ReceiverState.h"
#include "platform/WorkerThread.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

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

class CStoreSCP : private platform::WorkerThread {
public:
    // `state` is shared with the owner and the retrieve worker and outlives the
    // receiver. The filing takes the received objects (null: a ReceivedObjectFiler
    // below the root folder of the settings); the parameters are the association's
    // limits.
    explicit CStoreSCP(ReceiverState& state, std::unique_ptr<ObjectFiling> filing = nullptr,
                       const AssociationParameters& parameters = AssociationParameters());
    ~CStoreSCP() override;

    // Any thread, any time; a running receiver uses the new values from its next object.
    void SetSettings(const ReceiverSettings& settings);
    ReceiverSettings Settings() const;
    // Not owned; must outlive the receiver. Null: no program log.
    void SetLog(CSysLog* log) { m_log.SetLog(log); }
    void SetRepertoire(common::CDicomCharacterRepertoire* repertoire) { m_pRepertoire = repertoire; }

    // Owner's thread, after any earlier receiver has been deleted: forgets the signal of
    // that receiver (the state's event is reset), listens (the listen lines reach the
    // program log at once) and starts the receiving thread. On failure the log says why
    // (with DCMTK's reason), the event is signalled, the running flag stays 0, no
    // thread runs, and the result carries the cause.
    DicomResult Start();
    // The port listened on (the bound one when the setting is 0); 0 when not listening.
    int ListeningPort() const;

    // Any thread: from the next object on, only objects of this Series Instance UID are
    // filed (empty: any series).
    void ExpectSeries(const QString& seriesInstanceUid) { m_objects.ExpectSeries(seriesInstanceUid); }
    // The objects filed since the thread started, and the objects of the retrieval it
    // turned away since then: refused with a failure status, or not filed (objects of
    // another series are not counted).
    int FiledObjects() const { return m_objects.FiledObjects(); }
    int UnfiledObjects() const { return m_objects.UnfiledObjects(); }
    QString GetLastSeriesFolder() const { return m_objects.LastSeriesFolder(); }
    // An object could not be filed, and the association was aborted for it: no
    // study-state entry is written, and the retrieval says that objects were not saved.
    bool StoreFailed() const { return m_bStoreFailed.load(); }
    // Any thread: the receiver ends at once, also in the middle of an object or of an
    // association request.
    void Stop();
    // Any thread: an association has been accepted (it may have ended since).
    bool AssociationTaken() const { return m_bAssociationTaken.load(); }
    // Any thread, after the state's event: the result that ended the association:
    // kDicomReleaseRequest for a release, else the end (a time-out, an abort, a reset,
    // the peer refused, kDicomStopped) with its cause. kDicomOk while none has ended.
    DicomResult AssociationEnd() const;
    // Seconds without any received bytes after which the receiver ends its association.
    int ReceiveTimeoutSeconds() const { return m_parameters.receiveTimeoutSeconds; }

private:
    // Result of StoreDataset for an object that was not filed.
    static constexpr int kNotFiled = 272;

    void run() override;
    // 0 after an association, 1 when the thread could not prepare.
    int StartThread();
    // 0 when listening, 0x2C0C when no transfer syntax is selected, else the network
    // layer's failure with its reason.
    DicomResult Listen(const ReceiverSettings& settings);
    void EndWithoutListening(const DicomResult& result);
    // The thread's last steps, whatever ended it: flag cleared, port closed, event set.
    void EndThread();
    // Runs one step of the thread; an exception that leaves it is logged and ends the
    // association. false when it did.
    template <typename Step>
    bool Guarded(const Step& step);

    void ReceiveAssociation(int& objectIndex, QString& seriesFolder);
    // One message; on 0x2C55 with a message, `message` holds the command and its data
    // set, `sopClass` the abstract syntax of its presentation context.
    DicomResult readMessage(QByteArray& sopClass, DicomMessage& message);
    // Acts on one result of the read loop; true when the loop ends.
    bool ActOn(const DicomResult& result, DicomMessage& message, const QByteArray& sopClass, int& objectIndex,
               QString& seriesFolder);
    // `last` is the result of the loop's last read; `endedByIt` when that read ended it.
    void KeepAssociationEnd(const DicomResult& last, bool endedByIt);
    void LogNegotiatedContexts();
    void HandleData(DicomMessage& message, const QByteArray& sopClass, int objectIndex, QString& seriesFolder);
    // Files one object and answers it: 0 (or the result of sending the response) when
    // it was filed or refused with a failure status, kNotFiled when it could not be
    // filed (nothing answered, no file left).
    int StoreDataset(DicomMessage& message, const QByteArray& sopClass, int objectIndex, QString& seriesFolder);
    void WriteStudyState(const QString& seriesFolder, int objectIndex);

    ReceiverState& m_state;
    ObjectIntake m_objects;
    AssociationParameters m_parameters;
    mutable std::mutex m_mutex;  // guards the settings and the association's end
    ReceiverSettings m_settings;
    DicomResult m_associationEnd;
    // Closed (reset) when the thread ends; other threads reach it only under the lock.
    mutable std::mutex m_acceptorMutex;
    std::unique_ptr<DicomAcceptor> m_acceptor;
    ReceiverLog m_log;
    common::CDicomCharacterRepertoire* m_pRepertoire = nullptr;
    FilingOutcome m_notFiled;  // of the last object that aborted the association
    std::atomic<bool> m_bStoreFailed{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bAssociationTaken{false};
};

}  // namespace fetchwell
