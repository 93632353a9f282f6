#include "fetchwell/receiver/StoreSCP.h"

#include "common/dicom/PrivateDictionary.h"
#include "common/log/ApplicationLog.h"
#include "fetchwell/log/SysLog.h"
#include "fetchwell/receiver/ReceivedObjectFiler.h"
#include "fetchwell/receiver/ReceiverState.h"
#include "fetchwell/receiver/StudyFolders.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>

using common::LogError;
using common::LogInfo;
using common::RegisterPrivateTags;

namespace fetchwell {

namespace {

QString DatasetLabel(const QByteArray& abstractSyntax)
{
    if (abstractSyntax == UID_CTImageStorage)
        return QStringLiteral("CT");
    if (abstractSyntax == UID_DigitalXRayImageStorageForPresentation)
        return QStringLiteral("PAN");
    return QString();
}

QString AcceptedLineFormat(const QByteArray& transferSyntax)
{
    if (transferSyntax == UID_LittleEndianImplicitTransferSyntax)
        return QStringLiteral("Little Endian Implict VR TS accepted for %s dataset.");
    if (transferSyntax == UID_LittleEndianExplicitTransferSyntax)
        return QStringLiteral("Little Endian Explicit VR TS accepted for %s dataset.");
    if (transferSyntax == UID_JPEGProcess14SV1TransferSyntax)
        return QStringLiteral("JPEG Lossless TS accepted for %s dataset.");
    return QString();
}

QString ContextLineFormat(const PresentationContextResult& context)
{
    switch (context.result) {
    case PresentationContextResult::kAcceptance:
        return AcceptedLineFormat(context.transferSyntax);
    case PresentationContextResult::kUserRejection:
    case PresentationContextResult::kAbstractSyntaxNotSupported:
        return QStringLiteral("Presentation Context rejected for %s dataset.");
    case PresentationContextResult::kTransferSyntaxesNotSupported:
        return QStringLiteral("Transfer Syntax offered by server rejected for %s dataset");
    default:
        return QString();
    }
}

// The results that end an association, with the line that says so.
struct AssociationEnd {
    quint32 code;
    const char* line;
};
const AssociationEnd kAssociationEnds[] = {
    {kDicomConnectionReset, "Connection reset by server."},
    {kDicomAcceptTimeout, "Connection timeout."},
    {kDicomReceiveTimeout, "Connection timeout"},
    {kDicomAssociationAborted, "Connection aborted by server."},
    {kDicomCommandRefused, "Received command was refused. Association aborted."},
};

}  // namespace

CStoreSCP::CStoreSCP()
    : m_acceptor(std::make_unique<DicomAcceptor>())
{
}

CStoreSCP::~CStoreSCP()
{
    Stop();
    join(-1);
}

void CStoreSCP::SetSettings(const ReceiverSettings& settings)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings = settings;
}

ReceiverSettings CStoreSCP::Settings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

QString CStoreSCP::GetLastSeriesFolder() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strLastSeriesFolder;
}

void CStoreSCP::SetLastSeriesFolder(const QString& folder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strLastSeriesFolder = folder;
}

void CStoreSCP::ExpectSeries(const QString& seriesInstanceUid)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strExpectedSeries = seriesInstanceUid.trimmed();
}

void CStoreSCP::Stop()
{
    m_bStop.store(true);
    std::lock_guard<std::mutex> lock(m_acceptorMutex);
    if (m_acceptor)
        m_acceptor->Stop();
}

// A line is kept until the message it belongs to has been answered: the sender waits
// for each response, so writing the log then costs it nothing. Every pass of the
// receive loop ends with a flush, so lines reach the log in order and within one
// message of their event.
template <typename... Args>
void CStoreSCP::Log(const QString& format, const Args&... args)
{
    if (m_pLog)
        m_pendingLog.push_back({QDateTime::currentDateTimeUtc(), platform::formatText(format, args...)});
}

void CStoreSCP::LogReason(const DicomResult& result)
{
    const QString reason = result.Reason();
    if (!reason.isEmpty())
        Log("Reason: %s", reason);
}

void CStoreSCP::FlushLog()
{
    if (m_pLog && !m_pendingLog.empty())
        m_pLog->WriteLines(m_pendingLog);
    m_pendingLog.clear();
}

void CStoreSCP::run()
{
    StartThread();
}

DicomResult CStoreSCP::Start()
{
    // The earlier receiver has been deleted, and so joined, by now: a signal it gave at
    // its end must not read as this one's failure to listen.
    ReceiverEvent.reset();
    const DicomResult listening = ListenWithSettings();
    if (!listening.Ok()) {
        EndWithoutListening(listening);
        return listening;
    }
    ReceiverRunning.store(1);
    if (!start()) {
        const DicomResult failed(kDicomListenFailed, QStringLiteral("The receiving thread could not start"));
        EndWithoutListening(failed);
        return failed;
    }
    return listening;
}

int CStoreSCP::ListeningPort() const
{
    std::lock_guard<std::mutex> lock(m_acceptorMutex);
    return m_acceptor ? m_acceptor->ListeningPort() : 0;
}

DicomResult CStoreSCP::ListenWithSettings()
{
    const ReceiverSettings settings = Settings();
    const DicomResult listening = Listen(settings.localAeTitle, settings.port);
    FlushLog();
    return listening;
}

void CStoreSCP::EndWithoutListening(const DicomResult& result)
{
    Log("Unable to start C-Store SCP to recieve dataset.");
    LogReason(result);
    EndThread();
}

void CStoreSCP::EndThread()
{
    ReceiverRunning.store(0);
    std::unique_ptr<DicomAcceptor> closing;
    {
        std::lock_guard<std::mutex> lock(m_acceptorMutex);
        closing = std::move(m_acceptor);
    }
    closing.reset();  // the port is free again
    try {
        FlushLog();
    } catch (...) {
        m_pendingLog.clear();
    }
    ReceiverEvent.set();
}

template <typename Step>
bool CStoreSCP::Guarded(const Step& step)
{
    QString failure;
    try {
        step();
        return true;
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown exception");
    }
    // Memory may be short here: nothing below may end the thread before EndThread().
    try {
        Log("C-Store SCP ended by an error: %s", failure);
        LogError("CStoreSCP::StartThread: %s", failure);
        FlushLog();
    } catch (...) {
        m_pendingLog.clear();
    }
    try {
        std::lock_guard<std::mutex> lock(m_acceptorMutex);
        if (m_acceptor)
            m_acceptor->Abort();
    } catch (...) {
    }
    return false;
}

int CStoreSCP::StartThread()
{
    ReceiverRunning.store(1);
    m_bStoreFailed.store(false);
    DicomResult listening = kDicomOk;
    const bool prepared = Guarded([&] {
        // A new filing for every thread: the generated series UID starts empty.
        if (!m_filing)
            m_filing = std::make_unique<ReceivedObjectFiler>();
        RegisterPrivateTags();
        // A receiver that its owner started with Start() listens already.
        if (ListeningPort() == 0)
            listening = ListenWithSettings();
    });
    if (!prepared || !listening.Ok()) {
        EndWithoutListening(prepared ? listening : DicomResult(kDicomListenFailed));
        return 1;
    }

    int objectIndex = 0;  // counts data messages over the whole thread
    QString seriesFolder;
    Guarded([&] { ReceiveAssociation(objectIndex, seriesFolder); });
    ReceiverRunning.store(0);
    Guarded([&] { WriteStudyState(seriesFolder, objectIndex); });
    EndThread();
    return 0;
}

void CStoreSCP::ReceiveAssociation(int& objectIndex, QString& seriesFolder)
{
    bool leave = false;
    while (!leave) {
        QByteArray sopClass;
        DicomMessage message;
        const DicomResult result = readMessage(sopClass, message);
        leave = ActOn(result, message, sopClass, objectIndex, seriesFolder);
        leave = leave || ReceiverRunning.load() != 1 || m_bStop.load();
        FlushLog();
    }
}

bool CStoreSCP::ActOn(const DicomResult& result, DicomMessage& message, const QByteArray& sopClass,
                      int& objectIndex, QString& seriesFolder)
{
    switch (result.Code()) {
    case kDicomAssociationRequest:
        seriesFolder.clear();
        Log("Association Request Received from server");
        LogNegotiatedContexts();
        return false;
    case kDicomDataReceived:
        if (message.hasCommand || message.dataset) {
            HandleData(message, sopClass, objectIndex, seriesFolder);
            ++objectIndex;
        }
        return false;
    case kDicomDataSetRefused:  // answered with a failure status already; the association goes on
        Log("Received dataset was refused.");
        LogReason(result);
        return false;
    case kDicomReleaseRequest:
        Log("Association Release Request Received.");
        m_acceptor->SendReleaseResponse();
        return true;
    case kDicomStopped:
    case kDicomNoAssociation:
        return true;
    default:
        break;
    }
    for (const AssociationEnd& end : kAssociationEnds) {
        if (result.Code() == end.code) {
            Log(QString::fromLatin1(end.line));
            LogReason(result);
            return true;
        }
    }
    return false;  // for example a C-ECHO, answered already
}

void CStoreSCP::HandleData(DicomMessage& message, const QByteArray& sopClass, int objectIndex,
                           QString& seriesFolder)
{
    Log("Received Image %d", objectIndex);
    if (StoreDataset(message, sopClass, objectIndex, seriesFolder) != kNotFiled)
        return;
    m_bStoreFailed.store(true);
    m_acceptor->Abort();
    Log("Unable to store the retrieved dataset in Image Root. This may be because Image Root is not accessible. "
        "Association aborted.");
    LogReason(DicomResult(kDicomOk, m_strNotFiledReason));
    ReceiverRunning.store(0);
}

void CStoreSCP::WriteStudyState(const QString& seriesFolder, int objectIndex)
{
    const QString study = StudyRelativePath(seriesFolder);
    if (study.isEmpty() || objectIndex <= 0 || m_bStoreFailed.load())
        return;
    if (!m_filing->AnnounceStudy(Settings().rootFolder, study))
        LogInfo("ERROR:CStoreSCP::StartThread:Failed to write AddItem file.");
}

void CStoreSCP::LogNegotiatedContexts()
{
    for (const PresentationContextResult& context : m_acceptor->NegotiatedContexts()) {
        const QString label = DatasetLabel(context.abstractSyntax);
        const QString format = ContextLineFormat(context);
        if (!label.isEmpty() && !format.isEmpty())
            Log(format, label);
    }
}

DicomResult CStoreSCP::Listen(const QString& localAeTitle, int port)
{
    const ReceiverSettings settings = Settings();
    Log("Transfer Syntax accepted by C-Store SCP:");
    QList<QByteArray> transferSyntaxes;
    if (settings.acceptJpegLossless) {
        Log("JPEG Lossless");
        transferSyntaxes << UID_JPEGProcess14SV1TransferSyntax;
    }
    if (settings.acceptExplicitLittleEndian) {
        Log("Little Endian Explicit VR");
        transferSyntaxes << UID_LittleEndianExplicitTransferSyntax;
    }
    if (settings.acceptImplicitLittleEndian) {
        Log("Little Endian Implicit VR");
        transferSyntaxes << UID_LittleEndianImplicitTransferSyntax;
    }
    if (transferSyntaxes.isEmpty()) {
        Log("No transfer syntax selected from Options dialog.");
        return kDicomServiceNotAvailable;
    }
    const AcceptorTable table = {{UID_VerificationSOPClass, {UID_LittleEndianImplicitTransferSyntax}},
                                 {UID_CTImageStorage, transferSyntaxes},
                                 {UID_DigitalXRayImageStorageForPresentation, transferSyntaxes}};
    std::lock_guard<std::mutex> lock(m_acceptorMutex);
    if (!m_acceptor)
        m_acceptor = std::make_unique<DicomAcceptor>();
    return m_acceptor->Listen(localAeTitle.toLocal8Bit(), port, table, m_parameters);
}

DicomResult CStoreSCP::readMessage(QByteArray& sopClass, DicomMessage& message)
{
    const DicomResult result = m_acceptor->Read(message);
    Log("CStoreSCP::readMessage(): DcMSM::read returned 0x%04x", result.Code());
    if (result != kDicomDataReceived)
        return result;
    sopClass = message.abstractSyntax;
    if (message.command.dataSetType == kNoDataSet)
        return result;
    if (message.dataset) {
        Log("CStoreSCP::readMessage(): IOD segment combined with data segment.");
        return result;
    }
    Log("CStoreSCP::readMessage(): reading IOD part of message");
    DicomMessage data;
    const DicomResult second = m_acceptor->Read(data);
    Log("CStoreSCP::readMessage(): DcMSM::read returned 0x%04x", second.Code());
    if (second == kDicomDataReceived && data.dataset)
        message.AppendDataSet(data);
    return second;
}

int CStoreSCP::StoreDataset(DicomMessage& message, const QByteArray& sopClass, int objectIndex,
                            QString& seriesFolder)
{
    message.abstractSyntax = sopClass;
    const QString unrequested = UnrequestedSeries(message);
    if (!unrequested.isEmpty()) {
        Log("Dataset refused with status 0x%04x: %s", kStoreNotRequested, unrequested);
        return int(m_acceptor->SendStoreResponse(message, kStoreNotRequested).Code());
    }
    const FilingOutcome outcome = FileSafely(message, objectIndex);
    if (!outcome.seriesFolder.isEmpty()) {
        seriesFolder = outcome.seriesFolder;
        SetLastSeriesFolder(seriesFolder);
    }
    if (outcome.repertoire)
        m_pRepertoire = outcome.repertoire;
    switch (outcome.kind) {
    case FilingOutcome::kFiled:
        ++m_filedObjects;
        return int(m_acceptor->SendStoreResponse(message, outcome.status).Code());
    case FilingOutcome::kRefused:
        Log("Dataset refused with status 0x%04x: %s", outcome.status, outcome.reason);
        return int(m_acceptor->SendStoreResponse(message, outcome.status).Code());
    case FilingOutcome::kNotFiled:
        break;
    }
    m_strNotFiledReason = outcome.reason;
    return kNotFiled;
}

QString CStoreSCP::UnrequestedSeries(const DicomMessage& message) const
{
    QString expected;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        expected = m_strExpectedSeries;
    }
    if (expected.isEmpty() || !message.dataset)
        return QString();
    OFString value;
    message.dataset->findAndGetOFString(DCM_SeriesInstanceUID, value);
    const QString received = QString::fromLatin1(value.c_str()).trimmed();
    if (received == expected)
        return QString();
    return QStringLiteral("Series Instance UID \"%1\" is not the series being retrieved").arg(received);
}

// A failure inside the filing (an exception from the toolkit, memory running out)
// leaves the object not filed, as any failed write does, and keeps the thread.
FilingOutcome CStoreSCP::FileSafely(DicomMessage& message, int objectIndex)
{
    FilingOutcome failed;
    try {
        return m_filing->File(message, objectIndex, Settings().rootFolder);
    } catch (const std::exception& error) {
        failed.reason = QStringLiteral("Filing failed: %1").arg(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        failed.reason = QStringLiteral("Filing failed with an unknown exception");
    }
    LogError("CStoreSCP::StoreDataset: %s", failed.reason);
    return failed;
}

}  // namespace fetchwell
