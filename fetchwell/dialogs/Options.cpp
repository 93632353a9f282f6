/*
 * Lets the user edit a copy of the option values and hands it back only when every check has
 * passed. The constructor copies the values and fills the controls from them. OK reads the
 * controls into a second, local copy, which replaces m_values just before the dialog ends, so a
 * refusal on the way leaves m_values as it was. Browse changes only the text of the folder field,
 * which OK reads later like typed text.
 */
#include "fetchwell/dialogs/Options.h"

#include "common/app/DateHelpers.h"
#include "fetchwell/dialogs/FetchwellTemplates.h"
#include "fetchwell/dialogs/TypedPort.h"
#include "fetchwell/resources/FetchwellResources.h"
#include "fetchwell/resources/FetchwellStrings.h"
#include "fetchwell/settings/OptionsRules.h"
#include "fetchwell/settings/WorkstationImageRoot.h"
#include "fetchwell/stations/StationInput.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/FolderPicker.h"

using common::GetLocaleShortDateFormat;

namespace fetchwell {

namespace {

// The order must match the pointers in flagOf, since one index is used for both.
const int kFlagBoxes[] = {IDC_JPEG_LOSSLESS, IDC_EXPLICIT_VR, IDC_IMPLICIT_VR};

// Gives a pointer so that the same mapping serves for reading the flags and for writing them. The
// index must be below 3.
int* flagOf(TransferSyntaxFlags& flags, size_t i)
{
    int* const all[] = {&flags.jpegLossless, &flags.explicitLittleEndian, &flags.implicitLittleEndian};
    return all[i];
}

}  // namespace

COptions::COptions(const OptionsValues& values, QWidget* parent)
    : TemplateDialog(OptionsTemplate(), parent), m_values(values)
{
    // The base class has been given the template and m_values is set by now; filling the controls
    // needs both.
    OnInitDialog();
}

void COptions::OnInitDialog()
{
    for (const QString& entry : DateFormatEntries(GetLocaleShortDateFormat().toLower()))
        comboAddString(IDC_DATE_FORMAT, entry);
    int selected = comboFindPrefix(IDC_DATE_FORMAT, m_values.dateFormat);
    // A stored format that matches no entry is replaced by the first one, in m_values as well as
    // in the combo.
    if (selected < 0) {
        selected = 0;
        m_values.dateFormat = comboItemText(IDC_DATE_FORMAT, 0);
    }
    setComboSelection(IDC_DATE_FORMAT, selected);
    for (const QString& address : m_values.localAddresses)
        comboAddString(IDC_IP_ADDRESS_COMBO, address);
    // lastIndexOf gives -1 for an address that is not in the list, and max turns that into 0, the
    // first entry. Of equal addresses the last is selected.
    setComboSelection(IDC_IP_ADDRESS_COMBO, std::max(int(m_values.localAddresses.lastIndexOf(m_values.ipAddress)), 0));
    for (size_t i = 0; i < 3; ++i)
        setCheck(kFlagBoxes[i], *flagOf(m_values.flags, i) != 0);
    setControlText(IDC_RECEIVE_PORT, QString::number(m_values.port));
    setControlText(IDC_LOCAL_AE, m_values.localAe);
    setCheck(IDC_AUTO_CLOSE, m_values.autoClose != 0);
    setControlText(IDC_ROOT_FOLDER, m_values.rootFolder);
}

void COptions::onCommand(int id)
{
    switch (id) {
    case IDOK:
        OnBnClickedOk();
        break;
    case IDC_BROWSE:
        OnBnClickedBrowse();
        break;
    case IDCANCEL:
        endDialog(IDCANCEL);
        break;
    default:
        break;
    }
}

bool COptions::CheckFields()
{
    struct Refusal {
        OptionsCheck check;
        unsigned message;
        int field;
    };
    static const Refusal kRefusals[] = {
        {OptionsCheck::InvalidPort, IDS_INVALID_PORT, IDC_RECEIVE_PORT},
        {OptionsCheck::InvalidAeTitle, IDS_INVALID_AE_TITLE, IDC_LOCAL_AE},
        {OptionsCheck::NoRootFolder, IDS_CHOOSE_ROOT_FOLDER, IDC_ROOT_FOLDER},
    };
    // A port that cannot be read counts as InvalidPort at once, before the AE title and the folder
    // are looked at. Otherwise the port goes on as its plain digits.
    const std::optional<int> port = ReadTypedPort(controlText(IDC_RECEIVE_PORT));
    const OptionsCheck check = port ? CheckOptionsInput(QString::number(*port), controlText(IDC_LOCAL_AE),
                                                        controlText(IDC_ROOT_FOLDER))
                                    : OptionsCheck::InvalidPort;
    // A result without a row in kRefusals counts as accepted, so a new refusal in OptionsCheck
    // needs a row here.
    for (const Refusal& refusal : kRefusals) {
        if (refusal.check != check)
            continue;
        platform::messageBoxes().show(LoadFetchwellString(refusal.message), FetchwellTitle(),
                                      platform::kMbOk | platform::kMbIconExclamation);
        focusControl(refusal.field);
        return false;
    }
    return true;
}

void COptions::OnBnClickedOk()
{
    if (!CheckFields())
        return;
    // Starting from m_values keeps what the dialog does not edit, such as localAddresses.
    OptionsValues values = m_values;
    values.port = ReadTypedPort(controlText(IDC_RECEIVE_PORT)).value_or(values.port);
    values.localAe = TrimAeTitle(controlText(IDC_LOCAL_AE));
    values.autoClose = isChecked(IDC_AUTO_CLOSE) ? 1 : 0;
    values.rootFolder = controlText(IDC_ROOT_FOLDER);
    values.dateFormat = comboItemText(IDC_DATE_FORMAT, comboSelection(IDC_DATE_FORMAT));
    // With no local address to choose, the empty address is taken.
    values.ipAddress = comboItemText(IDC_IP_ADDRESS_COMBO, comboSelection(IDC_IP_ADDRESS_COMBO));
    // The second button, No, is the default, so pressing Enter does not accept a differing root.
    // Any answer but Yes leaves the dialog open with nothing taken.
    if (values.rootFolder != GetWorkstationImageRoot()) {
        const int answer = platform::messageBoxes().show(
            LoadFetchwellString(IDS_ROOT_NOT_WORKSTATION_ROOT), LoadFetchwellString(IDS_WARNING),
            platform::kMbYesNo | platform::kMbIconQuestion | platform::kMbDefButton2);
        if (answer != platform::kIdYes)
            return;
    }
    for (size_t i = 0; i < 3; ++i)
        *flagOf(values.flags, i) = isChecked(kFlagBoxes[i]) ? 1 : 0;
    // At least one syntax must stay ticked. With all three at 0 the dialog stays open.
    if (!values.flags.jpegLossless && !values.flags.explicitLittleEndian && !values.flags.implicitLittleEndian) {
        platform::messageBoxes().show(LoadFetchwellString(IDS_SELECT_TRANSFER_SYNTAX),
                                      LoadFetchwellString(IDS_INFORMATION), platform::kMbOk);
        return;
    }
    // This must stay below the last return, or a refused dialog would already have changed the
    // stored flags.
    WriteTransferSyntaxFlags(values.flags);
    m_values = values;
    endDialog(IDOK);
}

void COptions::OnBnClickedBrowse()
{
    const QString start = BrowseStartFolder(controlText(IDC_ROOT_FOLDER));
    const platform::FolderChoice choice =
        platform::folderPicker().pickFolder(this, LoadFetchwellString(IDS_BROWSE_ROOT_TITLE), start);
    // A cancelled choice or an empty path keeps the text already in the field.
    if (choice.outcome == platform::FolderChoice::Outcome::Chosen && !choice.path.isEmpty())
        setControlText(IDC_ROOT_FOLDER, choice.path);
}

}  // namespace fetchwell
