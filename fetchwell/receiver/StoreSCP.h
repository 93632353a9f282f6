#pragma once
// Fetchwell's C-STORE receiver: a worker thread that listens on the receive port,
// takes exactly one association, files every object that arrives below the receive
// root, answers each filed object with Success, and after the association writes the
// study-state entry of the received series and signals ReceiverEvent.
//
// An object that cannot be filed is never answered as stored: the association is
// aborted, store-failed is set and no study-state entry is written.
//
// The owner fills the settings, then calls Start() on its own thread: the port is bound
// there, so a port in use fails the start at once with its reason, and port 0 takes a
// free port (ListeningPort()). To end it, the owner calls Stop()
// (a waiting read ends within a fraction of a second) and deletes it; the destructor
// stops and joins the thread first, so the object never goes while its thread runs.

#include "fetchwell/net/AcceptorTable.h"
#include "fetchwell/log/SysLog.h"
#include "fetchwell/net/DicomAcceptor.h"
#include "platform/WorkerThread.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CDicomCharacterRepertoire;
class CDcmConv;
class DcmDataset;
struct FileMetaRecord;

namespace fetchwell {

struct ReceivedValues;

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

    CStoreSCP();
    ~CStoreSCP() override;

    // Any thread, any time; a running receiver uses the new values from its next object.
    void SetSettings(const ReceiverSettings& settings);
    ReceiverSettings Settings() const;
    // Not owned; must outlive the receiver. Null: no program log.
    void SetLog(CSysLog* log) { m_pLog = log; }
    void SetRepertoire(CDicomCharacterRepertoire* repertoire) { m_pRepertoire = repertoire; }
    // The association's limits (the defaults are the receiver's own).
    void SetAssociationParameters(const AssociationParameters& parameters) { m_parameters = parameters; }

    // Owner's thread: listens (the listen lines reach the program log at once) and
    // starts the receiving thread. On failure the log says why (with DCMTK's reason),
    // ReceiverEvent is signalled, ReceiverRunning stays 0, no thread runs, and the
    // result carries the cause.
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
    // Files one object and answers it: 0 (or the result of sending the response) when
    // it was filed, kNotFiled when it was not (nothing answered, no file left).
    int StoreDataset(DicomMessage& message, const QByteArray& sopClass, int objectIndex, QString& seriesFolder);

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
    void HandleData(DicomMessage& message, const QByteArray& sopClass, int objectIndex, QString& seriesFolder);
    void WriteStudyState(const QString& seriesFolder, int objectIndex);
    bool ConvertImplicit(DcmDataset& dataset, const QByteArray& sopClass, FileMetaRecord& meta,
                         ReceivedValues& values, CDcmConv& conv);
    // One received object on its way into the receive root.
    struct ObjectToFile {
        DcmDataset& dataset;
        const FileMetaRecord& meta;
        const ReceivedValues& values;
        bool implicit;
        int index;
    };
    bool PlaceObject(const ObjectToFile& object, QString& seriesFolder, QString& path);
    bool FileAsItStands(const ObjectToFile& object, QString& seriesFolder);
    bool FileConverted(const ObjectToFile& object, QString& seriesFolder, CDcmConv& conv);
    void SetLastSeriesFolder(const QString& folder);

    mutable std::mutex m_mutex;  // guards the settings and the last series folder
    ReceiverSettings m_settings;
    QString m_strLastSeriesFolder;

    std::unique_ptr<DicomAcceptor> m_acceptor;
    AssociationParameters m_parameters;
    CSysLog* m_pLog = nullptr;
    std::vector<SysLogLine> m_pendingLog;  // this thread's lines not yet in the log
    CDicomCharacterRepertoire* m_pRepertoire = nullptr;
    qint32 m_nSequence = 0;
    bool m_bSequenceStarted = false;
    QString m_strGeneratedSeriesUid;
    std::atomic<bool> m_bStoreFailed{false};
    std::atomic<bool> m_bStop{false};
};

}  // namespace fetchwell
