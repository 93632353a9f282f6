/*
 * Edits a private copy of the station list through one set of fields. Save and Delete change the
 * copy and then call FillStationCombo, which rebuilds the combo and shows the selected station's
 * data; Test only contacts the station as typed. Save and Test both go through CheckInput before
 * TypedStation builds a node from the fields. The caller reads the list and the selection after
 * the dialog has ended.
 */
#include "fetchwell/dialogs/RemoteNode.h"

#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "fetchwell/dialogs/TypedPort.h"
#include "fetchwell/net/DicomRequester.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"
#include "fetchwell/stations/StationInput.h"
#include "platform/MessageBoxService.h"
#include "platform/TextFormat.h"
#include "platform/widgets/WaitCursor.h"

#include <algorithm>
#include <optional>

namespace fetchwell {

namespace {

// The field (name, address, AE title, port) to mend after a failed check: the first
// empty one, the first with a separator, or the port or AE title that was refused.
int FieldToMend(StationInputCheck check, const QStringList& texts)
{
    // With the texts "A", "", "B", "" and Incomplete, the loop returns 1, the address.
    for (int i = 0; i < int(texts.size()); ++i) {
        if ((check == StationInputCheck::Incomplete && texts[i].isEmpty())
            || (check == StationInputCheck::Separator && HasListSeparator({texts[i]})))
            return i;
    }
    // These are positions in the field order of CheckInput: 3 is the port, 2 the AE title.
    return check == StationInputCheck::InvalidPort ? 3 : 2;
}

}  // namespace

CRemoteNode::CRemoteNode(const CDicomNodeList& list, int selectionIndex, const QString& callingAe, QWidget* parent)
    : TemplateDialog(RemoteNodeTemplate(), parent), m_list(list), m_selectionIndex(selectionIndex),
      m_callingAe(callingAe)
{
    FillStationCombo();
}

void CRemoteNode::onCommand(int id)
{
    switch (id) {
    // A command from the combo reloads the fields from the list, which overwrites unsaved typing
    // in them.
    case IDC_STATION:
        FillStationCombo();
        break;
    case IDC_SAVE_STATION:
        OnBnClickedSave();
        break;
    case IDC_DELETE_STATION:
        OnBnClickedDelete();
        break;
    case IDC_TEST_STATION:
        OnBnClickedTest();
        break;
    case IDOK:
        OnBnClickedOk();
        break;
    case IDCANCEL:
        endDialog(IDCANCEL);
        break;
    default:
        break;
    }
}

void CRemoteNode::FillStationCombo()
{
    // The selection must be read before comboResetContent clears the combo. Without one, the index
    // in m_selectionIndex is used.
    int selection = comboSelection(IDC_STATION);
    if (selection < 0)
        selection = m_selectionIndex;
    // Deleting the last of three stations leaves selection 2 with two stations, and the clamp
    // makes it 1. The inner max keeps the upper bound at 0 for an empty list, since std::clamp
    // needs it not to be below the lower one.
    selection = std::clamp(selection, 0, std::max(int(m_list.size()) - 1, 0));
    comboResetContent(IDC_STATION);
    if (m_list.empty()) {
        for (const int id : {IDC_IP_ADDRESS, IDC_AE_TITLE, IDC_PORT})
            setControlText(id, QString());
        return;
    }
    for (const CDicomNode& node : m_list)
        comboAddString(IDC_STATION, node.StationName);
    // The clamp and the check for an empty list above keep this iterator in range.
    const CDicomNode& shown = *std::next(m_list.begin(), selection);
    setControlText(IDC_IP_ADDRESS, shown.IPAddress);
    setControlText(IDC_AE_TITLE, shown.AETitle);
    setControlText(IDC_PORT, shown.Port);
    setComboSelection(IDC_STATION, selection);
}

void CRemoteNode::SetMessage(unsigned id)
{
    setControlText(IDC_STATUS, LoadFetchwellString(id));
}

bool CRemoteNode::CheckInput(bool requireAll)
{
    // FieldToMend returns an index into this order, so the two must change together.
    const int fields[] = {IDC_STATION, IDC_IP_ADDRESS, IDC_AE_TITLE, IDC_PORT};
    QStringList texts;
    for (const int field : fields)
        texts << controlText(field);
    StationInputCheck check = CheckStationInput(texts[0], texts[1], texts[2], texts[3], requireAll);
    // The port is read again even when requireAll is false, but only after the other checks
    // passed, so their message comes first.
    if (check == StationInputCheck::Ok && !ReadTypedPort(texts[3]))
        check = StationInputCheck::InvalidPort;
    if (check == StationInputCheck::Ok)
        return true;
    platform::messageBoxes().show(LoadFetchwellString(StationInputMessage(check)), FetchwellTitle(),
                                  platform::kMbOk | platform::kMbIconExclamation);
    focusControl(fields[FieldToMend(check, texts)]);
    return false;
}

// After CheckInput: the port as its digits, which the list shows from then on.
CDicomNode CRemoteNode::TypedStation() const
{
    const std::optional<int> port = ReadTypedPort(controlText(IDC_PORT));
    return CDicomNode(controlText(IDC_STATION), controlText(IDC_IP_ADDRESS), TrimAeTitle(controlText(IDC_AE_TITLE)),
                      port ? QString::number(*port) : controlText(IDC_PORT));
}

void CRemoteNode::OnBnClickedSave()
{
    if (!CheckInput(true))
        return;
    const CDicomNode typed = TypedStation();
    CDicomNode stored;
    // Stations are matched by name. Typing a new name over an existing station therefore adds a
    // second one and leaves the first as it was.
    if (!GetNodeByStation(m_list, typed.StationName, stored)) {
        AddNode(m_list, typed);
        // The new entry is selected now because FillStationCombo takes the station to show from
        // the combo's selection.
        setComboSelection(IDC_STATION, comboAddString(IDC_STATION, typed.StationName));
        SetMessage(IDS_STATION_ADDED);
    } else if (stored.IsEqual(typed)) {
        // An unchanged station leaves the list, the message and m_modified alone.
        return;
    } else {
        UpdateNode(m_list, typed);
        SetMessage(IDS_STATION_SAVED);
    }
    m_modified = true;
    FillStationCombo();
}

void CRemoteNode::OnBnClickedDelete()
{
    const int selection = comboSelection(IDC_STATION);
    if (selection < 0)
        return;
    // The name comes from the selected entry, not from the text typed in the fields.
    DeleteNode(m_list, comboItemText(IDC_STATION, selection));
    m_modified = true;
    SetMessage(IDS_STATION_DELETED);
    FillStationCombo();
}

void CRemoteNode::OnBnClickedTest()
{
    // Declared first so that the wait cursor lasts until the method returns, through the whole
    // echo.
    const platform::WaitCursor wait;
    if (!CheckInput(false))
        return;
    const CDicomNode typed = TypedStation();
    int port = 0;
    StationPort(typed, port);
    // The typed values are used, not the stored ones, so a station can be tried before it is
    // saved.
    const DicomResult result = EchoNode(typed.IPAddress, TrimAeTitle(m_callingAe), port, typed.AETitle);
    const unsigned message = result.Ok() ? IDS_STATION_ACTIVE : IDS_STATION_INACTIVE;
    setControlText(IDC_STATUS, platform::formatText(LoadFetchwellString(message), controlText(IDC_STATION)));
}

void CRemoteNode::OnBnClickedOk()
{
    // Taken before the dialog ends, for SelectionIndex(). After Cancel the index passed to the
    // constructor still stands.
    m_selectionIndex = comboSelection(IDC_STATION);
    endDialog(IDOK);
}

}  // namespace fetchwell
