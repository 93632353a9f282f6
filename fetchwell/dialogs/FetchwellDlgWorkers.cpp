// The Query and Retrieve commands, their workers and what the workers report; the
// waits for the workers and Close while work runs.

#include "fetchwell/dialogs/FetchwellDlg.h"

#include "common/dicom/CharacterRepertoire.h"
#include "common/dicom/DicomSettings.h"
#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "fetchwell/dialogs/ServedWait.h"
#include "fetchwell/dialogs/WorkerBridge.h"
#include "fetchwell/query/QueryWorker.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"
#include "fetchwell/retrieve/RetrieveWorker.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/WaitCursor.h"
#include "platform/widgets/WorkerWait.h"

#include <QMetaObject>

using common::CDicomCharacterRepertoire;
using common::GetNameGroupPriorities;
using common::kGroupSingleByte;

namespace fetchwell {

namespace {

constexpr int kQueryWaitMs = 5000;
constexpr int kRetrieveWaitMs = 10000;
constexpr int kReceiverStartWaitMs = 5000;
// After a stop's C-CANCEL: the worker sends it at its next read slice (within a
// second); a peer that has not ended the operation soon after gets A-ABORT.
constexpr int kCancelGraceMs = 1500;

int ButtonId(WorkerButton button)
{
    switch (button) {
    case WorkerButton::Query:
        return IDC_QUERY;
    case WorkerButton::Close:
        return IDCANCEL;
    case WorkerButton::Options:
        return IDC_OPTIONS;
    case WorkerButton::Retrieve:
        return IDOK;
    }
    return 0;
}

// The name group that the name criteria fill: the most preferred group for any
// repertoire but "ISO_IR 100"; -1 when the settings prefer none.
int NameGroupFor(const CDicomCharacterRepertoire* repertoire)
{
    if (!repertoire ||
        QString::fromLatin1(repertoire->GetName()).compare(QLatin1String("ISO_IR 100"), Qt::CaseInsensitive) == 0)
        return kGroupSingleByte;
    int order[3];
    GetNameGroupPriorities(order);
    return order[0];
}

// Disables controls for its lifetime and then gives each its earlier state back.
class ControlsHeld {
public:
    ControlsHeld(platform::TemplateDialog& dialog, std::initializer_list<int> ids) : m_dialog(dialog)
    {
        for (const int id : ids) {
            m_states.emplace_back(id, dialog.isControlEnabled(id));
            dialog.enableControl(id, false);
        }
    }
    ~ControlsHeld()
    {
        for (const auto& [id, enabled] : m_states)
            m_dialog.enableControl(id, enabled);
    }
    ControlsHeld(const ControlsHeld&) = delete;
    ControlsHeld& operator=(const ControlsHeld&) = delete;

private:
    platform::TemplateDialog& m_dialog;
    std::vector<std::pair<int, bool>> m_states;
};

bool WaitAndForget(std::unique_ptr<platform::WorkerThread>& worker, int timeoutMs)
{
    if (!worker)
        return true;
    if (!platform::waitForWorker(worker.get(), timeoutMs))
        return false;
    worker.reset();
    return true;
}

}  // namespace

StationChoice CFetchwellDlg::ChosenStation()
{
    const int selection = comboSelection(IDC_STATION);
    if (selection < 0)
        return StationChoice();
    const QString name = comboItemText(IDC_STATION, selection);
    const StationChoice choice = ChooseStation(m_stationList, name);
    CDicomNode stored;
    // The worker says the station cannot be used; the log keeps why.
    if (!choice.found && GetNodeByStation(m_stationList, name, stored))
        m_log.Write(QStringLiteral("Station %s: the port \"%s\" is not a number from 1 to 65535."), name,
                    stored.Port);
    return choice;
}

QueryRequest CFetchwellDlg::BuildQueryRequest()
{
    QueryRequest request;
    request.criteria = m_criteria;
    request.criteria.from = pickerDate(IDC_FROM_DATE);
    request.criteria.to = pickerDate(IDC_TO_DATE);
    request.criteria.modality = comboSelection(IDC_MODALITY);
    request.station = ChosenStation();
    request.localAe = m_settings.localAe;
    request.repertoire = m_repertoire;
    request.nameGroup = m_nameGroup;
    request.listGeneration = m_listGeneration;
    return request;
}

RetrieveRequest CFetchwellDlg::BuildRetrieveRequest()
{
    RetrieveRequest request;
    request.station = ChosenStation();
    request.localAe = m_settings.localAe;
    request.repertoire = m_repertoire;
    request.studyInstanceUid = m_selectedStudy.StudyInstanceUID;
    request.seriesInstanceUid = m_selectedSeries.SeriesInstanceUID;
    request.autoClose = m_settings.autoClose != 0;
    return request;
}

void CFetchwellDlg::OnBnClickedQuery()
{
    if (m_querying)
        return;  // never a second query worker
    const int group = NameGroupFor(m_repertoire);
    if (group >= 0)
        m_nameGroup = group;
    // The last query's results go first: a failed check stops the command (its
    // message has been shown, nothing is sent), and neither the list nor the status
    // line may then speak for criteria that were never asked.
    ClearResults();
    if (!DoDataExchange())
        return;
    enableControl(IDCANCEL, false);
    WaitForQueryThread();
    if (m_queryWorker)
        return;  // an earlier worker has not ended yet
    const QueryRequest request = BuildQueryRequest();
    m_querying = true;
    m_queryCursor = std::make_unique<platform::WaitCursor>();
    m_queryClient.ResetSignals();
    m_queryWorker = std::make_unique<FunctionWorker>(
        [this, request] { RunQuery(request, {m_queryClient, &m_log, *m_queuedReports, m_stopping}); });
    m_queryWorker->start();
}

bool CFetchwellDlg::WaitForReceiverStart()
{
    // The receiver signals only when it cannot listen; the wait keeps the window
    // responsive.
    return WaitServingEvents([this](int sliceMs) { return m_receiverState.event.wait(sliceMs); }, kReceiverStartWaitMs);
}

void CFetchwellDlg::OnBnClickedRetrieve()
{
    enableControl(IDOK, false);
    if (m_retrieving)
        return;
    enableControl(IDCANCEL, false);
    enableControl(IDC_OPTIONS, false);
    const platform::WaitCursor wait;
    auto buttonsBack = [this] {
        enableControl(IDOK, true);
        enableControl(IDCANCEL, true);
        enableControl(IDC_OPTIONS, true);
    };
    if (!CheckReceiveAddress()) {
        SetStatus(LoadFetchwellString(IDS_INVALID_RECEIVE_ADDRESS));
        buttonsBack();
        return;
    }
    // The request is the station and series chosen now: the receiver's start wait
    // serves events, and nothing the user does meanwhile may change it. The station
    // list and the form stay disabled until the command has started or failed.
    RetrieveRequest request = BuildRetrieveRequest();
    const ControlsHeld held(*this, {IDC_STATION, IDC_CONFIG, IDC_PATIENT_ID, IDC_ACCESSION_NUMBER, IDC_LAST_NAME,
                                    IDC_FIRST_NAME, IDC_FROM_DATE, IDC_TO_DATE, IDC_FIXED_RANGE, IDC_DATE_RANGE,
                                    IDC_STUDY_ID});
    SetStatus(LoadFetchwellString(IDS_BEGIN_RETRIEVAL));
    m_retrieving = true;
    // StartStoreScp joins the previous receiver before it resets the shared event, so a
    // late signal of that one never reads as this start's failure.
    StartStoreScp();
    if (m_receiver)  // from its first object on, the receiver files only this series
        m_receiver->ExpectSeries(request.seriesInstanceUid);
    if (WaitForReceiverStart()) {
        m_retrieving = false;
        SetStatus(LoadFetchwellString(IDS_CANNOT_START_RETRIEVAL));
        buttonsBack();
        return;
    }
    if (m_closing || !WaitForRetrieveThread()) {
        m_retrieving = false;
        return;
    }
    request.receiver = m_receiver.get();
    m_retrieveCursor = std::make_unique<platform::WaitCursor>();
    m_retrieveClient.ResetSignals();
    m_retrieveWorker = std::make_unique<FunctionWorker>(
        [this, request] {
            RunRetrieval(request, {m_retrieveClient, &m_log, *m_queuedReports, m_stopping, m_receiverState});
        });
    m_retrieveWorker->start();
}

bool CFetchwellDlg::WaitForQueryThread()
{
    return WaitAndForget(m_queryWorker, kQueryWaitMs);
}

bool CFetchwellDlg::WaitForRetrieveThread()
{
    return WaitAndForget(m_retrieveWorker, kRetrieveWaitMs);
}

bool CFetchwellDlg::WorkersEnded(int sliceMs)
{
    const bool queryEnded = !m_queryWorker || m_queryWorker->join(sliceMs);
    const bool retrieveEnded = !m_retrieveWorker || m_retrieveWorker->join(sliceMs);
    return queryEnded && retrieveEnded;
}

void CFetchwellDlg::StopRunningWork()
{
    // It paints while the work ends, but takes no input: nothing may start meanwhile.
    setEnabled(false);
    // A worker that is still connecting ends at once; one whose association stands
    // sends the C-CANCEL and reads on.
    if (m_queryWorker)
        m_queryClient.Cancel();
    if (m_retrieveWorker)
        m_retrieveClient.Cancel();
    if (!WaitServingEvents([this](int sliceMs) { return WorkersEnded(sliceMs); }, kCancelGraceMs)) {
        // A peer that does not end the operation on the C-CANCEL is left at once: the
        // abort ends the worker's wait.
        if (m_queryWorker)
            m_queryClient.Abort();
        if (m_retrieveWorker)
            m_retrieveClient.Abort();
        WaitServingEvents([this](int sliceMs) { return WorkersEnded(sliceMs); }, -1);
    }
    if (m_receiver) {
        m_receiverState.running = 0;
        m_receiver->Stop();
    }
    StopWorkers();
}

void CFetchwellDlg::StopWorkers()
{
    if (m_queryWorker) {
        m_queryClient.Abort();
        m_queryWorker->join(-1);
        m_queryWorker.reset();
    }
    if (m_retrieveWorker) {
        m_retrieveClient.Abort();
        m_retrieveWorker->join(-1);
        m_retrieveWorker.reset();
    }
    m_querying = false;
    m_retrieving = false;
    m_queryCursor.reset();
    m_retrieveCursor.reset();
}

void CFetchwellDlg::EnableButton(WorkerButton button, bool enable)
{
    enableControl(ButtonId(button), enable);
}

void CFetchwellDlg::QueryDone(QueryOutcome outcome)
{
    if (m_queryWorker) {
        m_queryWorker->join(-1);  // its last step was this report
        m_queryWorker.reset();
    }
    m_querying = false;
    m_queryCursor.reset();
    // Results of a query whose list was cleared meanwhile are dropped, and with them
    // their success text.
    if (!outcome.fillList || m_closing || outcome.listGeneration != m_listGeneration)
        return;
    m_resultList.SetResults(std::move(outcome.results));
    FillResultList();
    SetStatus(outcome.listStatus);
}

void CFetchwellDlg::RetrieveDone(bool postClose)
{
    if (m_retrieveWorker) {
        m_retrieveWorker->join(-1);
        m_retrieveWorker.reset();
    }
    m_retrieving = false;
    m_retrieveCursor.reset();
    if (postClose && !m_closing)
        QMetaObject::invokeMethod(this, [this] { onCommand(IDCANCEL); }, Qt::QueuedConnection);
}

void CFetchwellDlg::OnBnClickedClose()
{
    if (m_stopping)
        return;  // the stop under way ends the dialog
    const platform::WaitCursor wait;
    m_closing = true;
    enableControl(IDCANCEL, false);
    if (m_querying || m_retrieving) {
        // Work that goes on or ends while the question is open reports once it is
        // answered: on No as if nothing had been asked.
        m_heldReports->Hold();
        const int answer = platform::messageBoxes().show(LoadFetchwellString(IDS_STOP_ACTION_QUESTION),
                                                         LoadFetchwellString(IDS_CANCEL_OPERATION),
                                                         platform::kMbYesNo);
        if (answer == platform::kIdNo) {
            m_closing = false;
            enableControl(IDCANCEL, true);
            m_heldReports->Release();
            return;
        }
        m_heldReports->Discard();
    }
    m_stopping = true;
    SetStatus(LoadFetchwellString(IDS_CLOSING));
    StopRunningWork();
    endDialog(IDCANCEL);
}

}  // namespace fetchwell
