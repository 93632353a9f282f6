/*
 * Carries out one query on the calling thread and tells the dialog about it through the context's
 * reports. Run prepares the client, then connects, finds the studies and finds their series, each
 * step only if the one before succeeded. The steps write their own status and log lines and gather
 * records in m_results. Whatever the outcome, Run finishes with QueryDone, which hands over the
 * results and whether the list may be filled from them.
 */
#include "fetchwell/query/QueryWorker.h"

#include "fetchwell/log/SysLog.h"
#include "fetchwell/query/QueryClient.h"
#include "fetchwell/query/WorkerReports.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"

namespace fetchwell {

namespace {

// Serves a single Run: the results are moved out at its end and m_succeeded is not reset, so a
// second query needs a new object.
class QueryRun {
public:
    QueryRun(const QueryRequest& request, const QueryWorkerContext& context) : m_request(request), m_context(context)
    {
    }
    void Run();

private:
    bool Connect();
    bool FindStudies();
    void FindSeries();
    // Once the dialog is closing, a status is dropped unless evenWhileClosing is set, as it is for
    // a missing station and for connect failures the user did not cause.
    void Status(unsigned id, bool evenWhileClosing = false)
    {
        if (evenWhileClosing || !Closing())
            m_context.reports.SetStatus(LoadFetchwellString(id));
    }
    void Enable(WorkerButton button) { m_context.reports.EnableButton(button, true); }
    void EnableQueryUnlessClosing()
    {
        if (!Closing())
            Enable(WorkerButton::Query);
    }
    bool Closing() const { return m_context.closing.load(); }
    void Log(const char* line)
    {
        if (m_context.log)
            m_context.log->Write(QString::fromLatin1(line));
    }
    // DCMTK's cause of a failed step, on a line of its own after the step's line.
    void LogReason(const DicomResult& result)
    {
        const QString reason = result.Reason();
        // The reason is passed as an argument, not as the format, so a percent sign in it stays
        // plain text.
        if (m_context.log && !reason.isEmpty())
            m_context.log->Write(QStringLiteral("Reason: %s"), reason);
    }

    // References, not copies: the caller of RunQuery keeps the request and the context alive until
    // it returns.
    const QueryRequest& m_request;
    const QueryWorkerContext& m_context;
    QueryResults m_results;
    bool m_succeeded = false;
    QString m_listStatus;
};

void QueryRun::Run()
{
    // Needed for every query, since the study responses of the previous one have replaced the
    // client's repertoire.
    m_context.client.SetRepertoire(m_request.repertoire);
    m_context.client.SetNameGroup(m_request.nameGroup);
    m_context.reports.EnableButton(WorkerButton::Query, false);
    if (!m_request.station.found) {
        Status(IDS_NO_STATION_CONFIGURATION, true);
        Enable(WorkerButton::Query);
        Enable(WorkerButton::Close);
    } else if (Connect() && FindStudies()) {
        FindSeries();
    }
    // Meant for the paths past Connect, which leaves Query disabled when it succeeds. The paths
    // that end earlier have already enabled it, even while closing.
    EnableQueryUnlessClosing();
    QueryOutcome outcome;
    outcome.results = std::move(m_results);
    // Closing is read again here, so a dialog that began to close during the last step gets no
    // list. Partial results still travel along after a failure, with fillList false.
    outcome.fillList = m_succeeded && !Closing();
    outcome.listGeneration = m_request.listGeneration;
    outcome.listStatus = m_listStatus;
    m_context.reports.QueryDone(std::move(outcome));
}

bool QueryRun::Connect()
{
    const CDicomNode& station = m_request.station.node;
    Status(IDS_CONNECTING);
    Log("=== Start Querying ===");
    Log("Connecting to server");
    const DicomResult result =
        m_context.client.Connect(m_request.localAe, station.AETitle, station.IPAddress, m_request.station.port);
    if (result.Ok()) {
        // Close is enabled as soon as the connect has ended, with or without success; the steps
        // that follow can run for long.
        Enable(WorkerButton::Close);
        return true;
    }
    // A cancel or abort is only logged: no status text reports it as a failure.
    if (EndedByUser(result)) {
        Log("Query process was cancelled by user.");
    } else if (result == kDicomServiceNotAvailable) {
        Status(IDS_QUERY_NOT_SUPPORTED, true);
        Log("Server doesn't support query service.");
    } else if (result == kDicomAbortedHere) {
        // The station offers the service but answered in a way this side refused.
        Status(IDS_QUERY_FAILED, true);
        Log("Unable to communiate with server. Querying failed.");
    } else {
        Status(IDS_CANNOT_CONNECT, true);
        Log("Unable to connect to server.");
    }
    LogReason(result);
    Enable(WorkerButton::Query);
    Enable(WorkerButton::Close);
    return false;
}

bool QueryRun::FindStudies()
{
    const QueryCriteria& criteria = m_request.criteria;
    Status(IDS_RETRIEVING_PATIENT_DATA);
    Log("Requesting study level.");
    DicomResult result = m_context.client.FindStudies(criteria.lastName, DicomDateText(criteria.to),
                                                      criteria.firstName, criteria.patientId,
                                                      DicomDateText(criteria.from), criteria.accessionNumber,
                                                      criteria.studyId);
    if (!result.Ok()) {
        Status(IDS_REQUEST_NOT_SENT);
        Log("Unable to send request to server.");
        LogReason(result);
        return false;
    }
    result = m_context.client.ReadStudyResponses(m_results.studies);
    if (result.Ok())
        return true;
    // Here the code means a response that is not a C-FIND response; from Connect it means that the
    // peer offers no FIND service.
    if (result == kDicomServiceNotAvailable) {
        Status(IDS_INVALID_COMMAND);
        Log("Invalid command received from server.");
    } else if (EndedByUser(result)) {
        Log("Query process was cancelled by user.");
    } else {
        Status(IDS_QUERY_FAILED);
        Log("Unable to communiate with server. Querying failed.");
    }
    LogReason(result);
    return false;
}

void QueryRun::FindSeries()
{
    const int modality = m_request.criteria.modality;
    // Selection 1 asks for CT and 2 for DX; 0 and any other value leave the filter empty, which
    // matches every modality.
    const QString filter = modality == 1 ? QStringLiteral("CT") : modality == 2 ? QStringLiteral("DX") : QString();
    Log("Requesting series level.");
    const DicomResult result = m_context.client.QueryAllSeries(filter, m_results.studies, m_results.series);
    // A missing UID counts as success, since it only says that the last study was skipped. With no
    // studies at all the result is kDicomOk, so an empty answer succeeds too and reports that no
    // data was found.
    if (result.Ok() || result == quint32(kSeriesStudyWithoutUid)) {
        Log("Querying succeed.");
        m_succeeded = true;
        m_listStatus = LoadFetchwellString(m_results.studies.empty() ? IDS_NO_DATA_FOUND : IDS_QUERY_SUCCEEDED);
        return;
    }
    if (EndedByUser(result)) {
        Log("Query process was cancelled by user.");
        // m_succeeded stays false, so the series read before the cancel do not fill the list.
        return;
    }
    Status(IDS_QUERY_FAILED);
    Log("Unable to communiate with server. Querying failed.");
    LogReason(result);
}

}  // namespace

void RunQuery(const QueryRequest& request, const QueryWorkerContext& context)
{
    QueryRun(request, context).Run();
}

}  // namespace fetchwell
