#include "lumivol/dialogs/SetupDialog.h"

#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/setup/HuOffsetChange.h"
#include "lumivol/setup/HuOffsetFile.h"
#include "lumivol/setup/SetupFields.h"
#include "lumivol/setup/SetupSettings.h"
#include "platform/MessageBoxService.h"
#include "platform/TypedNumber.h"

#include <QLineEdit>

namespace lumivol {

namespace {

using platform::ControlKind;
using platform::ControlTemplate;

ControlTemplate label(const char* text, int x, int y, int w)
{
    return {0, ControlKind::Static, QString::fromUtf8(text), QRect(x, y + 2, w, 8)};
}

ControlTemplate edit(int id, int x, int y, int w)
{
    return {id, ControlKind::Edit, QString(), QRect(x, y, w, 12)};
}

const platform::DialogTemplate& setupTemplate()
{
    static const platform::DialogTemplate t{
        QStringLiteral("Lumivol Setup"),
        QSize(236, 110),
        {
            label("Pixel Size:", 7, 8, 40),
            edit(IDC_SETUP_PIXEL_X, 48, 8, 36),
            label("X", 88, 8, 8),
            edit(IDC_SETUP_PIXEL_Y, 98, 8, 36),
            label("X", 138, 8, 8),
            edit(IDC_SETUP_SLICE_THICKNESS, 148, 8, 36),
            label("mm", 188, 8, 14),
            label("CT Number range in Dataset", 7, 28, 112),
            {IDC_SETUP_CT_MIN, ControlKind::Static, QString(), QRect(122, 30, 30, 8)},
            label("through", 154, 28, 30),
            {IDC_SETUP_CT_MAX, ControlKind::Static, QString(), QRect(188, 30, 30, 8)},
            label("HU Calibration Offset", 7, 48, 80),
            edit(IDC_SETUP_HU_OFFSET, 90, 48, 40),
            label("HU", 134, 48, 14),
            {IDC_SETUP_AUTO_VOL, ControlKind::AutoCheckButton, QStringLiteral("AutoStart Volume Calculations"),
             QRect(7, 68, 140, 10)},
            {IDC_SETUP_OK, ControlKind::PushButton, QStringLiteral("OK"), QRect(120, 90, 50, 14),
             platform::kStyleDefault},
            {IDC_SETUP_CANCEL, ControlKind::PushButton, QStringLiteral("Cancel"), QRect(178, 90, 50, 14)},
        }};
    return t;
}

const int kVoxelSizeEdits[3] = {IDC_SETUP_PIXEL_X, IDC_SETUP_PIXEL_Y, IDC_SETUP_SLICE_THICKNESS};

}  // namespace

CSetupDialog::CSetupDialog(CLumivolDlg& owner, int16_t ctMinimum, int16_t ctMaximum)
    : platform::TemplateDialog(setupTemplate(), &owner), m_owner(owner), m_ctMinimum(ctMinimum),
      m_ctMaximum(ctMaximum)
{
    setModal(false);
    OnInitDialog();
    auto* offset = qobject_cast<QLineEdit*>(control(IDC_SETUP_HU_OFFSET));
    connect(offset, &QLineEdit::textEdited, this, [this] { OnChangeHuOffset(); });
}

void CSetupDialog::OnInitDialog()
{
    LoadSettings();
    m_offsetAtOpening = m_huOffset;
}

// The offset shown is the one the loaded values hold; without a volume, the remembered
// one (0 when what is stored is no 16-bit offset), which the next opening applies.
void CSetupDialog::LoadSettings()
{
    const SetupSettings settings = ReadSetupSettings();
    m_autoVol = settings.autoVol;
    const VolumeGeometry& volume = m_owner.View().geometry;
    m_voxelSize[0] = volume.PixelSpacingX;
    m_voxelSize[1] = volume.PixelSpacingY;
    m_voxelSize[2] = volume.SliceThickness;
    m_huOffset = VolumeLoaded() ? volume.HuOffset : SixteenBitOffset(settings.huOffset).value_or(0);
    PushControls();
}

bool CSetupDialog::VolumeLoaded() const
{
    return m_owner.View().geometry.VolumeSlices > 0;
}

void CSetupDialog::PushControls()
{
    setControlText(IDC_SETUP_CT_MIN, QString::number(m_ctMinimum));
    setControlText(IDC_SETUP_CT_MAX, QString::number(m_ctMaximum));
    for (int i = 0; i < 3; ++i)
        setControlText(kVoxelSizeEdits[i], VoxelSizeText(m_voxelSize[i]));
    setControlText(IDC_SETUP_HU_OFFSET, QString::number(m_huOffset));
    setCheck(IDC_SETUP_AUTO_VOL, m_autoVol);
}

void CSetupDialog::PullControls()
{
    const platform::FieldReading<int16_t> offset = ParseHuOffsetField(controlText(IDC_SETUP_HU_OFFSET));
    m_huOffset = offset.value.value_or(m_offsetAtOpening);
    if (!offset.value)
        platform::showFieldRefusal(offset.refusal);
    // Without a volume there is no voxel size to apply.
    for (int i = 0; VolumeLoaded() && i < 3; ++i) {
        const platform::FieldReading<double> field = ParseVoxelSizeField(controlText(kVoxelSizeEdits[i]));
        if (field.value)
            m_voxelSize[i] = *field.value;
        else
            platform::showFieldRefusal(field.refusal);
    }
    m_autoVol = isChecked(IDC_SETUP_AUTO_VOL);
}

std::optional<int16_t> CSetupDialog::EditedHuOffset() const
{
    return ParseHuOffsetField(controlText(IDC_SETUP_HU_OFFSET)).value;
}

// Typing in the offset box: no message interrupts. Text that is no offset (yet) counts
// as no change, so that what was typed on the way to a refused value ("9999" on the
// way to "99999") is never applied.
void CSetupDialog::OnChangeHuOffset()
{
    m_huOffset = EditedHuOffset().value_or(m_offsetAtOpening);
    m_offsetChanged = m_huOffset != m_offsetAtOpening;
}

void CSetupDialog::SaveSettings()
{
    WriteSetupSettings({m_autoVol, m_huOffset});
    m_owner.SetVoxelSize(m_voxelSize[0], m_voxelSize[1], m_voxelSize[2]);
    m_owner.SetHuOffset(m_huOffset);
}

void CSetupDialog::onCommand(int id)
{
    if (id == IDC_SETUP_OK)
        OnOK();
    else if (id == IDC_SETUP_CANCEL)
        m_owner.SetupDialogEnded();
}

void CSetupDialog::onClose()
{
    m_owner.SetupDialogEnded();
}

// The loaded values cannot always take the change to the typed offset: then the
// offsets that they can take are shown, and the offset at opening stays in force.
bool CSetupDialog::OffsetFitsTheDataset()
{
    const int difference = OffsetDifference();
    if (difference == 0)
        return true;
    const OffsetDifferences allowed = m_owner.AllowedHuOffsetDifferences();
    if (allowed.Allows(difference))
        return true;
    const OffsetRange offsets = AllowedHuOffsets(m_offsetAtOpening, allowed);
    platform::showFieldRefusal(HuOffsetRangeMessage(offsets.lowest, offsets.highest));
    m_huOffset = m_offsetAtOpening;
    m_offsetChanged = false;
    return false;
}

void CSetupDialog::OnOK()
{
    PullControls();
    OffsetFitsTheDataset();
    SaveSettings();
    hide();
    // Without a volume the offset is only remembered: no folder's file is written.
    const int difference = OffsetDifference();
    if (difference != 0 && VolumeLoaded()) {
        m_owner.ApplyHuOffsetChange(difference);
        SaveOffsetFile();
    }
    m_owner.SetupDialogEnded();
}

// The loader finds the offset in the dataset's folder the next time it opens it.
void CSetupDialog::SaveOffsetFile()
{
    const QString folder = m_owner.View().DataFolder;
    QString reason;
    if (WriteHuOffsetFile(folder, m_huOffset, &reason))
        return;
    const QString text = dialogString(IDS_HU_OFFSET_NOT_SAVED).arg(HuOffsetFilePath(folder)) + "\n\n" + reason;
    platform::messageBoxes().show(text, dialogString(IDS_LUMIVOL_ERROR), platform::kMbOk | platform::kMbIconExclamation);
}

}  // namespace lumivol
