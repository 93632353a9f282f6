#include "fetchwell/retrieve/RetrieveWorker.h"

#include "fetchwell/log/SysLog.h"
#include "fetchwell/query/WorkerReports.h"
#include "fetchwell/receiver/ReceiverState.h"
#include "fetchwell/receiver/StoreSCP.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"
#include "fetchwell/retrieve/RetrieveClient.h"
#include "fetchwell/retrieve/SeriesDelivery.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>

namespace fetchwell {

namespace {

constexpr quint32 kSubOperationsFailed = 0xB000;
constexpr int kWaitSliceMs = 100;

class RetrieveRun {
public:
    RetrieveRun(const RetrieveRequest& request, const RetrieveWorkerContext& context)
        : m_request(request), m_context(context)
    {
    }
    void Run();

private:
    bool Connect();
    void Move();
    void AfterSuccess();
    void ReportSuccess(const QString& shortfall);
    void ReportFailure(const DicomResult& result);
    // true when the user ends the retrieval: the cancel or the abort of the Close command.
    bool StoppedByUser() const;
    // true when the receiver ended within the wait.
    bool WaitForReceiver();
    void EndReceiver();
    void LeaveMarker();
    bool Closing() const { return m_context.closing.load(); }
    void Status(const QString& text, bool evenWhileClosing = false)
    {
        if (evenWhileClosing || !Closing())
            m_context.reports.SetStatus(text);
    }
    void Status(unsigned id, bool evenWhileClosing = false) { Status(LoadFetchwellString(id), evenWhileClosing); }
    template <typename... Args>
    void Log(const char* format, const Args&... args)
    {
        if (m_context.log)
            m_context.log->Write(QString::fromLatin1(format), args...);
    }
    void LogReason(const DicomResult& result)
    {
        const QString reason = result.Reason();
        if (!reason.isEmpty())
            Log("Reason: %s", reason);
    }

    const RetrieveRequest& m_request;
    const RetrieveWorkerContext& m_context;
    bool m_complete = false;
    bool m_receiverEnded = false;
    std::optional<SeriesDelivery> m_delivery;  // with a receiver
};

void RetrieveRun::Run()
{
    m_context.client.StartRetrieval();
    m_context.client.SetRepertoire(m_request.repertoire);
    Log("Starting retrieval process.");
    if (m_request.receiver) {
        m_request.receiver->ExpectSeries(m_request.seriesInstanceUid);
        m_delivery.emplace(*m_request.receiver, m_context.receiverState, kReceiverEndWaitMs);
    }
    if (!m_request.station.found) {
        Status(IDS_NO_STATION_CONFIGURATION, true);
        m_context.reports.EnableButton(WorkerButton::Close, true);
    } else if (Connect()) {
        Move();
    }
    if (!m_receiverEnded)
        EndReceiver();
    if (m_receiverEnded && m_request.receiver && m_request.receiver->StoreFailed())
        Status(IDS_CANNOT_SAVE_DATASET, true);
    if (!Closing()) {
        m_context.reports.EnableButton(WorkerButton::Options, true);
        m_context.reports.EnableButton(WorkerButton::Retrieve, true);
    }
    m_context.reports.RetrieveDone(m_complete && m_request.autoClose && !Closing());
}

bool RetrieveRun::Connect()
{
    const CDicomNode& station = m_request.station.node;
    Status(IDS_CONNECTING);
    Log("Connecting to server.");
    const DicomResult result =
        m_context.client.Connect(m_request.localAe, station.AETitle, station.IPAddress, m_request.station.port);
    m_context.reports.EnableButton(WorkerButton::Close, true);
    if (result.Ok())
        return true;
    if (EndedByUser(result)) {
        Log("Retrieval is cancelled by user.");
        return false;
    }
    if (result == kDicomServiceNotAvailable) {
        Status(IDS_RETRIEVE_NOT_SUPPORTED, true);
        Log("Server doesn't support retrieval service.");
    } else if (result == kDicomAbortedHere) {
        // The station offers the service but answered in a way this side refused.
        Status(IDS_RETRIEVAL_FAILED, true);
        Log("Unable to communicate with server. Study retrieval failed.");
    } else {
        Status(IDS_CANNOT_CONNECT, true);
        Log("Unable to connect to server.");
    }
    LogReason(result);
    return false;
}

void RetrieveRun::Move()
{
    Status(IDS_RETRIEVING_STUDY);
    Log("Sending retrieval request for Study-%s, Series-%s", m_request.studyInstanceUid, m_request.seriesInstanceUid);
    const DicomResult result =
        m_context.client.MoveSeries(m_request.studyInstanceUid, m_request.seriesInstanceUid, m_request.localAe);
    if (result.Ok()) {
        AfterSuccess();
    } else {
        ReportFailure(result);
        m_receiverEnded = WaitForReceiver();
    }
}

// What the receiver made of the delivery is whole once its association has ended: an
// object that arrives after the server's answer, or that the receiver turns away at the
// last moment, counts too.
void RetrieveRun::AfterSuccess()
{
    if (!m_delivery) {
        m_receiverEnded = WaitForReceiver();
        ReportSuccess(QString());
        return;
    }
    const int announced = m_context.client.AnnouncedObjects();
    const SeriesDelivery::Wait wait = m_delivery->AwaitEnd(
        announced, [this] { return StoppedByUser(); },
        [this] { Log("Waiting for the receiver to finish receiving the series."); });
    m_receiverEnded = wait == SeriesDelivery::Wait::kEnded;
    if (wait == SeriesDelivery::Wait::kStopped) {
        Log("Retrieval is cancelled by user.");
        return;
    }
    ReportSuccess(m_delivery->Shortfall(wait, announced));
}

void RetrieveRun::ReportSuccess(const QString& shortfall)
{
    if (!shortfall.isEmpty()) {
        // The server's Success with a series short of objects: the same outcome as its
        // 0xB000; the program log says why (the status line holds one short line).
        Status(IDS_NOT_ALL_RETRIEVED);
        Log("Unable to retrieve all files.");
        Log("Reason: %s", shortfall);
        return;
    }
    Status(IDS_RETRIEVED);
    LeaveMarker();
    m_complete = true;
    Log("Study was retrieved successfully.");
}

void RetrieveRun::ReportFailure(const DicomResult& result)
{
    if (result == kSubOperationsFailed) {
        Status(IDS_NOT_ALL_RETRIEVED);
        Log("Unable to retrieve all files.");
    } else if (EndedByUser(result)) {
        Log("Retrieval is cancelled by user.");
    } else {
        Status(LoadFetchwellString(IDS_RETRIEVAL_FAILED) + m_context.client.GetLastErrorText());
        Log("Unable to communicate with server. Study retrieval failed.");
    }
    LogReason(result);
}

bool RetrieveRun::StoppedByUser() const
{
    return m_context.client.CancelRequested() || m_context.client.AbortRequested();
}

// Created as the filed objects are: exclusively and never through a link, so a link
// planted under the marker's name is left as it is. A marker already there stays.
void RetrieveRun::LeaveMarker()
{
    if (!m_request.receiver)
        return;
    const QString folder = m_request.receiver->GetLastSeriesFolder();
    if (folder.isEmpty())
        return;
    const QByteArray path = (folder + QLatin1Char('/') + QLatin1String(kRetrievalMarker)).toUtf8();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::close(fd);
}

bool RetrieveRun::WaitForReceiver()
{
    // In slices, so that an abort at close does not wait for a receiver that is
    // being stopped anyway.
    for (int waited = 0; waited < kReceiverEndWaitMs; waited += kWaitSliceMs) {
        if (m_context.receiverState.event.wait(kWaitSliceMs))
            return true;
        if (m_context.client.AbortRequested())
            return false;
    }
    return false;
}

// The receiver belongs to this retrieval: once the retrieval has ended, a delivery
// still open is idle (or stalled), and a receiver still waiting would file whatever
// the next sender brings. Ending it frees the port for the next Retrieve.
void RetrieveRun::EndReceiver()
{
    if (!m_request.receiver)
        return;
    m_request.receiver->Stop();
    m_receiverEnded = WaitForReceiver();
}

}  // namespace

void RunRetrieval(const RetrieveRequest& request, const RetrieveWorkerContext& context)
{
    RetrieveRun(request, context).Run();
}

}  // namespace fetchwell
