/*
 * Serves one DICOM association on a worker thread. Start() binds the port on the caller's thread
 * and launches the loop, which reads a message, acts on its result code, hands objects to the
 * filing and sends the answer back to the peer. The settings and the association's result are
 * shared under one mutex, the acceptor pointer under another; the running flag and the event live
 * in the state shared with the owner. EndThread() has to come last, because its event tells the
 * owner that the port is free and the result can be read.
 */
#include "fetchwell/receiver/StoreSCP.h"

#include "common/dicom/PrivateDictionary.h"
#include "common/log/ApplicationLog.h"
#include "fetchwell/net/DeepStack.h"
#include "fetchwell/receiver/ReceivedObjectFiler.h"
#include "fetchwell/receiver/ReceiverLogLines.h"
#include "fetchwell/receiver/StudyFolders.h"

#include <dcmtk/dcmdata/dcuid.h>

using common::LogError;
using common::LogInfo;
using common::RegisterPrivateTags;

namespace fetchwell {

namespace {

std::unique_ptr<ObjectFiling> FilingOrDefault(std::unique_ptr<ObjectFiling> filing)
{
    // A filing of its own for every receiver: the generated series UID starts empty.
    if (!filing)
        return std::make_unique<ReceivedObjectFiler>();
    return filing;
}

}  // namespace

// The acceptor exists from construction on, so Stop() and ListeningPort() find one even before
// Start().
CStoreSCP::CStoreSCP(ReceiverState& state, std::unique_ptr<ObjectFiling> filing,
                     const AssociationParameters& parameters)
    : m_state(state), m_objects(FilingOrDefault(std::move(filing))), m_parameters(parameters),
      m_acceptor(std::make_unique<DicomAcceptor>())
{
}

CStoreSCP::~CStoreSCP()
{
    // Stop() has to come before the join: the thread may be waiting in a read, which only the
    // stopped acceptor, the peer or a time-out would end.
    Stop();
    join(-1);
}

void CStoreSCP::SetSettings(const ReceiverSettings& settings)
{
    // The worker copies the settings for each object; the lock keeps it from seeing half-written
    // strings.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings = settings;
}

ReceiverSettings CStoreSCP::Settings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

DicomResult CStoreSCP::AssociationEnd() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_associationEnd;
}

void CStoreSCP::Stop()
{
    // The flag is raised before the acceptor is stopped, so the loop finds it set as soon as the
    // interrupted read returns.
    m_bStop.store(true);
    std::lock_guard<std::mutex> lock(m_acceptorMutex);
    if (m_acceptor)
        m_acceptor->Stop();
}

DicomResult CStoreSCP::Start()
{
    // The earlier receiver has been deleted, and so joined, by now: a signal it gave at
    // its end must not read as this one's failure to listen.
    m_state.event.reset();
    const DicomResult listening = Listen(Settings());
    m_log.Flush();
    if (!listening.Ok()) {
        EndWithoutListening(listening);
        return listening;
    }
    // Set before the thread starts: set afterwards, it could overwrite the 0 of a thread that has
    // already ended.
    m_state.running.store(1);
    if (!start()) {
        // The port is bound by now; EndWithoutListening() closes it again through EndThread().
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

DicomResult CStoreSCP::Listen(const ReceiverSettings& settings)
{
    m_log.Write("Transfer Syntax accepted by C-Store SCP:");
    QList<QByteArray> transferSyntaxes;
    if (settings.acceptJpegLossless) {
        m_log.Write("JPEG Lossless");
        transferSyntaxes << UID_JPEGProcess14SV1TransferSyntax;
    }
    if (settings.acceptExplicitLittleEndian) {
        m_log.Write("Little Endian Explicit VR");
        transferSyntaxes << UID_LittleEndianExplicitTransferSyntax;
    }
    if (settings.acceptImplicitLittleEndian) {
        m_log.Write("Little Endian Implicit VR");
        transferSyntaxes << UID_LittleEndianImplicitTransferSyntax;
    }
    // With no syntax chosen the start fails before any port is bound. The default settings give a
    // list of two, JPEG Lossless and Explicit VR Little Endian.
    if (transferSyntaxes.isEmpty()) {
        m_log.Write("No transfer syntax selected from Options dialog.");
        return kDicomServiceNotAvailable;
    }
    // Verification keeps Implicit VR Little Endian whatever the options say, so an echo can be
    // negotiated even when images in that syntax are not accepted.
    const AcceptorTable table = {{UID_VerificationSOPClass, {UID_LittleEndianImplicitTransferSyntax}},
                                 {UID_CTImageStorage, transferSyntaxes},
                                 {UID_DigitalXRayImageStorageForPresentation, transferSyntaxes}};
    std::lock_guard<std::mutex> lock(m_acceptorMutex);
    // EndThread() takes the acceptor away, so listening after such an end needs a new one.
    if (!m_acceptor)
        m_acceptor = std::make_unique<DicomAcceptor>();
    return m_acceptor->Listen(settings.localAeTitle.toLocal8Bit(), settings.port, table, m_parameters);
}

void CStoreSCP::EndWithoutListening(const DicomResult& result)
{
    m_log.Write("Unable to start C-Store SCP to recieve dataset.");
    m_log.Reason(result);
    EndThread();
}

void CStoreSCP::EndThread()
{
    // The order matters: the event comes last, since a waiter may at once delete this receiver or
    // bind the same port for the next one.
    m_state.running.store(0);
    std::unique_ptr<DicomAcceptor> closing;
    {
        std::lock_guard<std::mutex> lock(m_acceptorMutex);
        // Moved out under the lock but destroyed outside it, so Stop() and ListeningPort() do not
        // wait while the connection closes.
        closing = std::move(m_acceptor);
    }
    closing.reset();  // the port is free again
    m_log.FlushOrDrop();
    m_state.event.set();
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
        m_log.Write("C-Store SCP ended by an error: %s", failure);
        LogError("CStoreSCP::StartThread: %s", failure);
    } catch (...) {
    }
    m_log.FlushOrDrop();
    try {
        // The peer may still be waiting for an answer, so the association is aborted. The lock is
        // needed because other threads use the pointer too.
        std::lock_guard<std::mutex> lock(m_acceptorMutex);
        if (m_acceptor)
            m_acceptor->Abort();
    } catch (...) {
    }
    return false;
}

void CStoreSCP::run()
{
    StartThread();
}

int CStoreSCP::StartThread()
{
    m_state.running.store(1);
    m_bStoreFailed.store(false);
    // The tags are registered before the first data set is parsed: Implicit VR data carries no
    // value representations, so the parser has to look them up in the dictionary.
    if (!Guarded([] { RegisterPrivateTags(); })) {
        EndWithoutListening(DicomResult(kDicomListenFailed));
        return 1;
    }
    int objectIndex = 0;  // counts data messages over the whole thread
    QString seriesFolder;
    // On a deep stack the data sets are parsed where they arrive: no hand-over to
    // another thread for each object.
    const bool received = Guarded([&] {
        // The locals are captured by reference, so the index and folder reach WriteStudyState()
        // whether the loop ran on the deep stack or, as the fallback, on this one.
        const auto receive = [&] { ReceiveAssociation(objectIndex, seriesFolder); };
        if (!RunOnDeepStack(receive))
            receive();
    });
    if (!received) {
        // An exception skips the KeepAssociationEnd() call of the loop, so the result is stored
        // here. Passing true keeps it from being replaced by kDicomStopped.
        const DicomResult failed(kDicomAbortedHere, QStringLiteral("The receiver ended by an error"));
        Guarded([&] { KeepAssociationEnd(failed, true); });
    }
    // Reception is over, so the flag falls before the study state is written; the event still
    // waits for that entry.
    m_state.running.store(0);
    Guarded([&] { WriteStudyState(seriesFolder, objectIndex); });
    EndThread();
    return 0;
}

void CStoreSCP::ReceiveAssociation(int& objectIndex, QString& seriesFolder)
{
    for (;;) {
        QByteArray sopClass;
        DicomMessage message;
        const DicomResult result = readMessage(sopClass, message);
        const bool ended = ActOn(result, message, sopClass, objectIndex, seriesFolder);
        m_log.Flush();
        // Three ways out: the result itself ended the association, HandleData() cleared the
        // running flag after a filing failure, or Stop() was called. Only the first has `ended`
        // true, which lets KeepAssociationEnd() tell them apart.
        if (ended || m_state.running.load() != 1 || m_bStop.load()) {
            KeepAssociationEnd(result, ended);
            return;
        }
    }
}

void CStoreSCP::KeepAssociationEnd(const DicomResult& last, bool endedByIt)
{
    DicomResult end = last;
    // A filing failure is tested before the plain stop, because there the last read was a success
    // (kDicomDataReceived) and the real cause is in m_notFiled.
    if (!endedByIt && m_bStoreFailed.load())
        end = DicomResult(kDicomAbortedHere, m_notFiled.reason);
    else if (!endedByIt)
        end = DicomResult(kDicomStopped, QStringLiteral("The receiver was stopped"));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_associationEnd = end;
}

DicomResult CStoreSCP::readMessage(QByteArray& sopClass, DicomMessage& message)
{
    // Read without the acceptor lock: Stop() needs that lock to interrupt a waiting read. The
    // pointer stays valid, as only this thread resets it while it runs.
    const DicomResult result = m_acceptor->Read(message);
    m_log.Write("CStoreSCP::readMessage(): DcMSM::read returned 0x%04x", result.Code());
    if (result != kDicomDataReceived)
        return result;
    sopClass = message.abstractSyntax;
    if (message.command.dataSetType == kNoDataSet)
        return result;
    if (message.dataset) {
        m_log.Write("CStoreSCP::readMessage(): IOD segment combined with data segment.");
        return result;
    }
    m_log.Write("CStoreSCP::readMessage(): reading IOD part of message");
    DicomMessage data;
    const DicomResult second = m_acceptor->Read(data);
    m_log.Write("CStoreSCP::readMessage(): DcMSM::read returned 0x%04x", second.Code());
    if (second == kDicomDataReceived && data.dataset)
        message.AppendDataSet(data);
    // The second read's result replaces the first, so an abort between command and data set
    // reaches ActOn() as an abort and not as an object.
    return second;
}

bool CStoreSCP::ActOn(const DicomResult& result, DicomMessage& message, const QByteArray& sopClass,
                      int& objectIndex, QString& seriesFolder)
{
    switch (result.Code()) {
    case kDicomAssociationRequest:
        m_bAssociationTaken.store(true);
        seriesFolder.clear();
        m_log.Write("Association Request Received from server");
        LogNegotiatedContexts();
        return false;
    case kDicomDataReceived:
        // A message with neither command nor data set is not counted.
        if (message.hasCommand || message.dataset) {
            HandleData(message, sopClass, objectIndex, seriesFolder);
            ++objectIndex;
        }
        return false;
    case kDicomDataSetRefused:  // answered with a failure status already; the association goes on
        m_objects.CountRefused();
        m_log.Write("Received dataset was refused.");
        m_log.Reason(result);
        return false;
    case kDicomReleaseRequest:
        m_log.Write("Association Release Request Received.");
        m_acceptor->SendReleaseResponse();
        return true;
    case kDicomStopped:
    case kDicomNoAssociation:
        return true;
    default:
        break;
    }
    // AssociationEndLine() decides here which remaining codes end the loop: those it has a line
    // for.
    if (const char* line = AssociationEndLine(result.Code())) {
        m_log.Write("%s", QString::fromLatin1(line));
        m_log.Reason(result);
        return true;
    }
    return false;  // for example a C-ECHO, answered already
}

void CStoreSCP::LogNegotiatedContexts()
{
    for (const PresentationContextResult& context : m_acceptor->NegotiatedContexts()) {
        const QString line = NegotiatedContextLine(context);
        if (!line.isEmpty())
            m_log.Write("%s", line);
    }
}

void CStoreSCP::HandleData(DicomMessage& message, const QByteArray& sopClass, int objectIndex,
                           QString& seriesFolder)
{
    m_log.Write("Received Image %d", objectIndex);
    // Any other value means the object was answered, so a response that failed to go out does not
    // count as a filing failure.
    if (StoreDataset(message, sopClass, objectIndex, seriesFolder) != kNotFiled)
        return;
    // Set before the loop ends, since KeepAssociationEnd() and WriteStudyState() both depend on
    // it.
    m_bStoreFailed.store(true);
    m_acceptor->Abort();
    if (m_notFiled.rootFailed)
        m_log.Write("Unable to store the retrieved dataset in Image Root. This may be because Image Root is not "
                    "accessible. Association aborted.");
    else
        m_log.Write("Unable to store the retrieved dataset. Association aborted.");
    m_log.Reason(DicomResult(kDicomOk, m_notFiled.reason));
    // ActOn() still returns false for this message; clearing the flag is what ends the loop.
    m_state.running.store(0);
}

int CStoreSCP::StoreDataset(DicomMessage& message, const QByteArray& sopClass, int objectIndex,
                            QString& seriesFolder)
{
    message.abstractSyntax = sopClass;
    const FilingOutcome outcome = m_objects.Take(message, objectIndex, Settings().rootFolder);
    // Only a non-empty folder replaces the last one, so a refused object after a filed one does
    // not lose the folder for the study state.
    if (!outcome.seriesFolder.isEmpty())
        seriesFolder = outcome.seriesFolder;
    if (outcome.repertoire)
        m_pRepertoire = outcome.repertoire;
    // Take has counted the object before the peer hears of it, so a retrieval that
    // ends then knows it.
    if (outcome.kind == FilingOutcome::kNotFiled) {
        m_notFiled = outcome;
        return kNotFiled;
    }
    if (outcome.kind == FilingOutcome::kRefused)
        m_log.Write("Dataset refused with status 0x%04x: %s", outcome.status, outcome.reason);
    return int(m_acceptor->SendStoreResponse(message, outcome.status).Code());
}

void CStoreSCP::WriteStudyState(const QString& seriesFolder, int objectIndex)
{
    const QString study = StudyRelativePath(seriesFolder);
    // The folder is empty when nothing was filed in the last association. After a filing failure
    // no entry is written, even if earlier objects were filed.
    if (study.isEmpty() || objectIndex <= 0 || m_bStoreFailed.load())
        return;
    if (!m_objects.AnnounceStudy(Settings().rootFolder, study))
        LogInfo("ERROR:CStoreSCP::StartThread:Failed to write AddItem file.");
}

}  // namespace fetchwell
