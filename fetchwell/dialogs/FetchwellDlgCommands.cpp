// The main dialog's commands: Config, Options, the log buttons, About and Close.

#include "fetchwell/dialogs/FetchwellDlg.h"

#include "fetchwell/dialogs/AboutDlg.h"
#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "fetchwell/dialogs/Options.h"
#include "fetchwell/dialogs/RemoteNode.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/PopupMenu.h"
#include "platform/widgets/WaitCursor.h"

#include <QCursor>

namespace fetchwell {

// Edits the station list in its own dialog. Without OK, the list, the combo and the stored station
// stay as they were.
void CFetchwellDlg::OnBnClickedConfig()
{
    CRemoteNode dialog(m_stationList, comboSelection(IDC_STATION), m_settings.localAe, this);
    if (dialog.exec() != IDOK)
        return;
    m_stationList = dialog.StationList();
    const int index = dialog.SelectionIndex();
    // An index outside the new list, such as -1 or 3 for three stations, keeps the previous
    // station name.
    if (index >= 0 && index < int(m_stationList.size()))
        m_settings.currentScp = std::next(m_stationList.begin(), index)->StationName;
    SaveNodeList(m_stationList);
    // The combo is refilled last, because it looks for the name stored in currentScp among the new
    // stations and then sets m_currentStation from its text.
    FillStationCombo();
}

// Hands the dialog a copy of the settings and takes the values back only on OK. They are then held
// in memory until OnDestroy saves them.
void CFetchwellDlg::OnBnClickedOptions()
{
    SetStatus(QString());
    OptionsValues values;
    values.dateFormat = m_settings.dateFormat;
    values.rootFolder = m_settings.rootFolder;
    values.port = m_settings.receivePort;
    values.localAe = m_settings.localAe;
    values.autoClose = m_settings.autoClose;
    // The addresses go in as choices only and are not taken back. The chosen address is checked
    // against a fresh list at the next Retrieve.
    values.localAddresses = m_localAddresses;
    values.ipAddress = m_settings.localIpAddress;
    values.flags = m_settings.flags;
    COptions dialog(values, this);
    if (dialog.exec() != IDOK)
        return;
    values = dialog.Values();
    m_settings.dateFormat = values.dateFormat;
    m_settings.rootFolder = values.rootFolder;
    m_settings.receivePort = values.port;
    m_settings.localAe = values.localAe;
    m_settings.autoClose = values.autoClose;
    m_settings.localIpAddress = values.ipAddress;
    m_settings.flags = values.flags;
    // The pickers change their format at once, while rows already in the result list keep their
    // date texts until the list is next filled.
    SetDatePickerFormat(m_settings.dateFormat);
    // A receiver that exists takes the new values under its settings lock.
    if (m_receiver)
        m_receiver->SetSettings(ReceiverCopy());
}

void CFetchwellDlg::OnBnClickedViewLog()
{
    m_log.View();
}

void CFetchwellDlg::OnBnClickedClearLog()
{
    // The second button, No, is the default, so pressing Enter without reading does not clear the
    // log.
    const int answer = platform::messageBoxes().show(
        LoadFetchwellString(IDS_CLEAR_LOG_QUESTION), LoadFetchwellString(IDS_LOG_CAPTION),
        platform::kMbYesNo | platform::kMbIconQuestion | platform::kMbDefButton2);
    if (answer == platform::kIdYes)
        m_log.Clear();
}

void CFetchwellDlg::OnBnClickedClose()
{
    const platform::WaitCursor wait;
    Closing = true;
    enableControl(IDCANCEL, false);
    if (Querying || Retrieving) {
        const int answer = platform::messageBoxes().show(LoadFetchwellString(IDS_STOP_ACTION_QUESTION),
                                                         LoadFetchwellString(IDS_CANCEL_OPERATION),
                                                         platform::kMbYesNo);
        if (answer == platform::kIdNo) {
            Closing = false;
            enableControl(IDCANCEL, true);
            return;
        }
    }
    SetStatus(LoadFetchwellString(IDS_CLOSING));
    if (m_receiver)
        m_receiver->Stop();
    endDialog(IDCANCEL);
}

void CFetchwellDlg::onClose()
{
    OnBnClickedClose();
}

void CFetchwellDlg::ShowAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CFetchwellDlg::onHelp()
{
    ShowAbout();
}

void CFetchwellDlg::onContextMenu(const QPoint& global)
{
    const QString text = LoadFetchwellString(IDS_ABOUT_MENU_ITEM);
    // Without a text for its single item no menu is shown.
    if (text.isEmpty())
        return;
    platform::PopupMenu menu({{IDM_ABOUTBOX, text}});
    // The point (-1, -1) means that no mouse position was given, as with the keyboard's menu key;
    // the menu then opens at the centre of the window.
    const QPoint at = global == QPoint(-1, -1) ? mapToGlobal(rect().center()) : global;
    // The choice goes through onCommand, so the menu item and any other source of the same id
    // share one path.
    if (menu.track(this, at) == IDM_ABOUTBOX)
        onCommand(IDM_ABOUTBOX);
}

}  // namespace fetchwell
