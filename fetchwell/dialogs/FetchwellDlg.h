#pragma once
// Fetchwell's main dialog: the settings it reads when it opens and writes when it
// closes, the station choice, the query form's date presets, the result list's
// columns, the status line, the log buttons, the Options and Config commands, the
// About box and Close.

#include "fetchwell/log/SysLog.h"
#include "fetchwell/receiver/StoreSCP.h"
#include "fetchwell/settings/FetchwellSettings.h"
#include "fetchwell/stations/DicomNode.h"
#include "platform/widgets/TemplateDialog.h"

#include <QStringList>

#include <atomic>
#include <memory>

class CDicomCharacterRepertoire;

namespace fetchwell {

class CFetchwellDlg : public platform::TemplateDialog {
public:
    explicit CFetchwellDlg(QWidget* parent = nullptr);
    // Writes the settings (OnDestroy) and ends the receiver and the log.
    ~CFetchwellDlg() override;

    void SetStatus(const QString& text);
    QString Status() const;

    // Refills the station combo and the current station (see the station choice).
    void FillStationCombo();
    // Refreshes the local addresses; true when the chosen one is among them.
    bool CheckReceiveAddress();
    // Creates and starts a receiver with the dialog's settings, unless one still
    // listens; the result of its start (kDicomOk when one was already running).
    DicomResult StartStoreScp();
    // Sets both date pickers' display format from a date-format setting.
    void SetDatePickerFormat(const QString& dateFormat);

    const FetchwellSettings& Settings() const { return m_settings; }
    const CDicomNodeList& StationList() const { return m_stationList; }
    const CDicomNode& CurrentStation() const { return m_currentStation; }
    const QStringList& LocalAddresses() const { return m_localAddresses; }
    CStoreSCP* Receiver() const { return m_receiver.get(); }
    CDicomCharacterRepertoire* Repertoire() const { return m_repertoire; }
    CSysLog& Log() { return m_log; }

    // Work in progress (set by the query and retrieve commands).
    std::atomic<bool> Querying{false};
    std::atomic<bool> Retrieving{false};
    std::atomic<bool> Closing{false};

protected:
    void onCommand(int id) override;
    // The close box is the Close command, as Esc is.
    void onClose() override;
    void onHelp() override;
    void onContextMenu(const QPoint& global) override;

private:
    void OnInitDialog();
    void OnDestroy();
    void InitResultColumns();
    void SetSortHeaderImage();
    void ClearResults();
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
    CDicomCharacterRepertoire* m_repertoire = nullptr;
    QString m_logFolder;
    CSysLog m_log;
    std::unique_ptr<CStoreSCP> m_receiver;
    bool m_destroyed = false;
};

}  // namespace fetchwell
