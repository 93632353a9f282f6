#pragma once
// Fetchwell's main dialog: the settings it reads when it opens and writes when it
// closes, the station choice, the query form with its checks and date presets, the
// result list, the status line, the Query and Retrieve commands, the log buttons, the
// Options and Config commands, the About box and Close.
//
// Each command builds its worker's request on the GUI thread and sets its busy flag
// before the worker starts; workers report by queued calls (WorkerReports) and touch
// no widget. Close cancels running work, waits for it, and joins every worker before
// the dialog ends.

#include "fetchwell/log/SysLog.h"
#include "fetchwell/query/QueryClient.h"
#include "fetchwell/query/QueryRequest.h"
#include "fetchwell/query/ResultList.h"
#include "fetchwell/query/WorkerReports.h"
#include "fetchwell/receiver/StoreSCP.h"
#include "fetchwell/retrieve/RetrieveClient.h"
#include "fetchwell/settings/FetchwellSettings.h"
#include "fetchwell/stations/DicomNode.h"
#include "platform/widgets/TemplateDialog.h"

#include <QStringList>

#include <atomic>
#include <memory>

namespace common {
class CDicomCharacterRepertoire;
}  // namespace common

namespace platform {
class WaitCursor;
class WorkerThread;
}  // namespace platform

namespace fetchwell {

class HeldReports;

class CFetchwellDlg : public platform::TemplateDialog, private WorkerReports {
public:
    explicit CFetchwellDlg(QWidget* parent = nullptr);
    // Writes the settings (OnDestroy) and ends the receiver and the log.
    ~CFetchwellDlg() override;

protected:
    void onCommand(int id) override;
    // The close box is the Close command, as Esc is.
    void onClose() override;
    void onEditChange(int id) override;
    void onListClick(int id, int row) override;
    void onListDoubleClick(int id, int row) override;
    void onHeaderClick(int id, int column) override;
    void onHelp() override;
    void onContextMenu(const QPoint& global) override;

private:
    void SetStatus(const QString& text) override;
    // Refills the station combo and the current station (see the station choice).
    void FillStationCombo();
    // Refreshes the local addresses; true when the chosen one is among them.
    bool CheckReceiveAddress();
    // Creates and starts a receiver with the dialog's settings, unless one still
    // listens; the result of its start (kDicomOk when one was already running).
    DicomResult StartStoreScp();
    // Sets both date pickers' display format from a date-format setting.
    void SetDatePickerFormat(const QString& dateFormat);
    // Read from the controls with the checks in the form's order: false at the first
    // failed check, after its message, with its edit focused and selected.
    bool DoDataExchange();
    // Waits for the worker to end (query 5000 ms, retrieval 10000 ms) and forgets it;
    // false when it still runs.
    bool WaitForQueryThread();
    bool WaitForRetrieveThread();

    void OnInitDialog();
    void OnDestroy();
    void InitResultColumns();
    void SetSortHeaderImage();
    void ClearResults();
    void FillResultList();
    QueryRequest BuildQueryRequest();
    RetrieveRequest BuildRetrieveRequest();
    // The station the combo shows, as the workers connect to it; a stored station
    // that cannot be used leaves its reason in the program log.
    StationChoice ChosenStation();
    bool WaitForReceiverStart();
    // Close's stop of the running work, during which the window goes on painting: a
    // cancel through each worker (a connect ends at once, an operation gets its
    // C-CANCEL), then A-ABORT where the work has not ended within a short grace; the
    // receiver is stopped once the workers have ended.
    void StopRunningWork();
    // Joins the workers for up to a slice each: true when none runs.
    bool WorkersEnded(int sliceMs);
    // Aborts and joins every worker still running.
    void StopWorkers();
    // The GUI side of the workers' reports.
    void EnableButton(WorkerButton button, bool enable) override;
    void QueryDone(QueryOutcome outcome) override;
    void RetrieveDone(bool postClose) override;
    void GuardWildcard(int edit, unsigned message);

    void OnBnClickedQuery();
    void OnBnClickedRetrieve();
    void OnNMClickResultList(int row);
    void ApplyDateRange(int preset);
    void EnableDatePickers();
    void ShowAbout();
    ReceiverSettings ReceiverCopy() const;

    void OnCbnSelchangeStation();
    void OnCbnSelchangeDateRange();
    void OnBnClickedFixedRange();
    void OnBnClickedConfig();
    void OnBnClickedOptions();
    void OnBnClickedViewLog();
    void OnBnClickedClearLog();
    void OnBnClickedClose();

    FetchwellSettings m_settings;
    QStringList m_localAddresses;
    CDicomNodeList m_stationList;
    CDicomNode m_currentStation;
    common::CDicomCharacterRepertoire* m_repertoire = nullptr;
    QString m_logFolder;
    CSysLog m_log;
    ReceiverState m_receiverState;  // outlives the receiver and the retrieve worker
    std::unique_ptr<CStoreSCP> m_receiver;
    bool m_destroyed = false;

    QueryCriteria m_criteria;  // as last exchanged from the controls
    int m_nameGroup = 0;
    ResultList m_resultList;
    quint64 m_listGeneration = 0;  // counts cleared lists
    CQueryData m_selectedStudy;
    CQueryDataSeries m_selectedSeries;
    CQueryClient m_queryClient;
    CRetrieveClient m_retrieveClient;
    std::unique_ptr<HeldReports> m_heldReports;  // held while Close asks whether to stop
    std::unique_ptr<WorkerReports> m_queuedReports;
    // Work in progress (set by the query and retrieve commands, cleared as their
    // workers end); closing from the Close command until the dialog ends or the user
    // answers No. The window's own thread alone reads and writes them.
    bool m_querying = false;
    bool m_retrieving = false;
    bool m_closing = false;
    // What the workers see as closing: set once the Close command goes on to stop them.
    std::atomic<bool> m_stopping{false};
    std::unique_ptr<platform::WorkerThread> m_queryWorker;
    std::unique_ptr<platform::WorkerThread> m_retrieveWorker;
    std::unique_ptr<platform::WaitCursor> m_queryCursor;
    std::unique_ptr<platform::WaitCursor> m_retrieveCursor;
};

}  // namespace fetchwell
