/*
 * Sets up and tears down the main dialog, keeps track of the chosen station, prepares the receiver
 * and routes command ids to their handlers. The handlers share m_settings: OnInitDialog loads it,
 * commands change it in memory, and OnDestroy takes the column widths from the list and saves the
 * whole. The station list, the combo and m_currentStation must agree, so FillStationCombo runs
 * after each change of the list. Worker reports travel from m_queuedReports through m_heldReports
 * to this dialog, which lets Close hold them back while it asks its question.
 */
#include "fetchwell/dialogs/FetchwellDlg.h"

#include "common/dicom/CharacterRepertoireRegistry.h"
#include "common/dicom/DicomSettings.h"
#include "fetchwell/dialogs/AboutDlg.h"
#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "fetchwell/dialogs/WorkerBridge.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"
#include "fetchwell/settings/DateRange.h"
#include "fetchwell/settings/LocalAddresses.h"
#include "fetchwell/stations/StationInput.h"
#include "platform/widgets/ReportList.h"
#include "platform/widgets/WaitCursor.h"

#include <QDir>
#include <QIcon>

#include <algorithm>

using common::FindCharacterRepertoire;
using common::GetDefaultCharacterRepertoire;

namespace fetchwell {

// m_queuedReports is built on *m_heldReports. Members are initialised in the order of their
// declaration in the class, so m_heldReports must stay declared before it.
CFetchwellDlg::CFetchwellDlg(QWidget* parent)
    : TemplateDialog(FetchwellDlgTemplate(), parent), m_settings(DefaultFetchwellSettings()),
      m_logFolder(QDir::homePath() + QStringLiteral("/Halden/Logs")),
      m_heldReports(std::make_unique<HeldReports>(static_cast<WorkerReports&>(*this))),
      m_queuedReports(std::make_unique<QueuedReports>(this, *m_heldReports))
{
    OnInitDialog();
}

CFetchwellDlg::~CFetchwellDlg()
{
    // The workers go first, because a retrieval holds a plain pointer to the receiver and both
    // kinds use the log and the report objects. OnDestroy then reads the list control, which still
    // exists here, and the receiver ends last, while its shared state and the log are still alive.
    StopWorkers();
    OnDestroy();
    m_receiver.reset();
}

void CFetchwellDlg::OnInitDialog()
{
    setWindowIcon(QIcon(LoadProgramIcon()));
    // Without a repertoire of the configured character set the dialog uses that of
    // "ISO_IR 100", as new DICOM text does.
    m_repertoire = GetDefaultCharacterRepertoire();
    if (!m_repertoire)
        m_repertoire = FindCharacterRepertoire("ISO_IR 100");
    // Everything below depends on the loaded settings: the sort order, the column widths, the date
    // range, the current station and the address check.
    m_settings = LoadFetchwellSettings();
    m_resultList = ResultList(m_settings.sortColumn, m_settings.sortDirection);
    InitResultColumns();
    for (int preset = 0; preset < kDateRangePresets; ++preset)
        comboAddString(IDC_DATE_RANGE, LoadFetchwellString(PresetString(preset)));
    setComboSelection(IDC_DATE_RANGE, 0);
    enableControl(IDC_DATE_RANGE, false);
    LoadNodeList(m_stationList);
    FillStationCombo();
    EnableDatePickers();
    for (const char* modality : {"ALL", "CT", "PAN"})
        comboAddString(IDC_MODALITY, QString::fromLatin1(modality));
    setComboSelection(IDC_MODALITY, 0);
    if (!CheckReceiveAddress())
        SetStatus(LoadFetchwellString(IDS_INVALID_RECEIVE_ADDRESS));
    m_log.SetFolder(m_logFolder);
    m_log.SetBaseName(QStringLiteral("Norvane_Fetchwell"));
    m_log.Open();
    // A refused AE title is found while the settings load, but it can be written only now that the
    // log is open.
    if (!m_settings.refusedLocalAe.isEmpty())
        m_log.Write(QStringLiteral("The stored local AE title \"%s\" is not a valid AE title; \"%s\" is used instead."),
                    m_settings.refusedLocalAe, m_settings.localAe);
}

void CFetchwellDlg::OnDestroy()
{
    if (m_destroyed)
        return;
    // Set before the work, so that a second call neither reads the columns nor saves again.
    m_destroyed = true;
    const platform::ReportList* list = reportList(IDC_RESULT_LIST);
    for (int c = 0; c < kResultColumns; ++c)
        m_settings.columnWidths[size_t(c)] = list->columnWidth(c);
    SaveFetchwellSettings(m_settings);
}

void CFetchwellDlg::SetStatus(const QString& text)
{
    setControlText(IDC_STATUS, text);
}

bool CFetchwellDlg::CheckReceiveAddress()
{
    return fetchwell::CheckReceiveAddress(m_settings.localIpAddress, m_localAddresses);
}

void CFetchwellDlg::FillStationCombo()
{
    const int count = int(m_stationList.size());
    // The old position is read before the combo is emptied and serves as the fallback when no
    // station bears the stored name. It is kept within the new list: position 5 of 3 stations
    // becomes 2, and no selection (-1) or an empty list gives 0.
    int selection = std::clamp(comboSelection(IDC_STATION), 0, std::max(count - 1, 0));
    comboResetContent(IDC_STATION);
    int index = 0;
    for (const CDicomNode& node : m_stationList) {
        comboAddString(IDC_STATION, node.StationName);
        // The stored name wins over the old position; among stations of the same name the last one
        // is selected.
        if (node.StationName == m_settings.currentScp)
            selection = index;
        ++index;
    }
    setComboSelection(IDC_STATION, selection);
    GetNodeByStation(m_stationList, controlText(IDC_STATION), m_currentStation);
}

void CFetchwellDlg::OnCbnSelchangeStation()
{
    // The rows came from the station chosen before, so they go even if the new name is not found
    // in the list.
    ClearResults();
    CDicomNode node;
    if (!GetNodeByStation(m_stationList, comboItemText(IDC_STATION, comboSelection(IDC_STATION)), node))
        return;
    m_currentStation = node;
    m_settings.currentScp = node.StationName;
    // The station name is passed on at once, while the other settings wait for OnDestroy.
    WriteCurrentScp(node.StationName);
}

ReceiverSettings CFetchwellDlg::ReceiverCopy() const
{
    // The receiver's fields hold 15 characters of the address and 63 of an AE title.
    ReceiverSettings settings;
    // Fifteen characters are enough for the longest dotted IPv4 address, 255.255.255.255.
    settings.localIpAddress = m_settings.localIpAddress.left(15);
    settings.localAeTitle = m_settings.localAe.left(63);
    // The title is trimmed before it is cut, so padding does not use up the 63 characters.
    settings.stationAeTitle = TrimAeTitle(m_currentStation.AETitle).left(63);
    settings.port = m_settings.receivePort;
    settings.rootFolder = m_settings.rootFolder;
    settings.acceptJpegLossless = m_settings.flags.jpegLossless != 0;
    settings.acceptExplicitLittleEndian = m_settings.flags.explicitLittleEndian != 0;
    settings.acceptImplicitLittleEndian = m_settings.flags.implicitLittleEndian != 0;
    return settings;
}

DicomResult CFetchwellDlg::StartStoreScp()
{
    // A receiver that is still running is kept and counts as success; nothing is set on it here.
    if (m_receiverState.running.load() != 0)
        return kDicomOk;
    // The old receiver must be destroyed before the new one is constructed, since both work on
    // m_receiverState. Assigning the new object directly would build it while the old one still
    // exists.
    m_receiver.reset();
    m_receiver = std::make_unique<CStoreSCP>(m_receiverState);
    // Settings, log and repertoire are all in place before Start, so the receiver does not begin
    // without them.
    m_receiver->SetSettings(ReceiverCopy());
    m_receiver->SetLog(&m_log);
    m_receiver->SetRepertoire(m_repertoire);
    return m_receiver->Start();
}

void CFetchwellDlg::onCommand(int id)
{
    // IDOK is Retrieve and IDCANCEL is Close here, so neither ends the dialog by itself. A double
    // click on a row, the automatic close after a retrieval and the context menu also come through
    // this switch and behave like the buttons.
    switch (id) {
    case IDC_QUERY:
        OnBnClickedQuery();
        break;
    case IDOK:
        OnBnClickedRetrieve();
        break;
    case IDC_STATION:
        OnCbnSelchangeStation();
        break;
    case IDC_DATE_RANGE:
        OnCbnSelchangeDateRange();
        break;
    case IDC_FIXED_RANGE:
        OnBnClickedFixedRange();
        break;
    case IDC_CONFIG:
        OnBnClickedConfig();
        break;
    case IDC_OPTIONS:
        OnBnClickedOptions();
        break;
    case IDC_VIEW_LOG:
        OnBnClickedViewLog();
        break;
    case IDC_CLEAR_LOG:
        OnBnClickedClearLog();
        break;
    case IDCANCEL:
        OnBnClickedClose();
        break;
    case IDM_ABOUTBOX:
        ShowAbout();
        break;
    default:
        break;
    }
}

}  // namespace fetchwell
