#pragma once
// "Lumivol Setup": the dataset's voxel size and CT range, "AutoStart Volume
// Calculations" and the HU calibration offset. Modeless; the main window opens it with
// "General Setup" and deletes it when it ends (OK, Cancel or a second press). Without a
// volume it checks and saves only the settings: the offset is remembered for the next
// opening.

#include "platform/widgets/TemplateDialog.h"

#include <cstdint>
#include <optional>

namespace lumivol {

class CLumivolDlg;

enum SetupControlId : int {
    IDC_SETUP_OK = 1,
    IDC_SETUP_CANCEL = 2,
    IDC_SETUP_PIXEL_X = 1038,
    IDC_SETUP_CT_MIN = 1039,
    IDC_SETUP_CT_MAX = 1040,
    IDC_SETUP_PIXEL_Y = 1041,
    IDC_SETUP_SLICE_THICKNESS = 1042,
    IDC_SETUP_HU_OFFSET = 1043,
    IDC_SETUP_AUTO_VOL = 1045,
};

class CSetupDialog : public platform::TemplateDialog {
public:
    // The dataset's CT range as the main window knows it.
    CSetupDialog(CLumivolDlg& owner, int16_t ctMinimum, int16_t ctMaximum);

    // The offset in the edit box differs from the one the window opened with; the
    // difference between them, which may need 17 bits (-32768 to 32767 is 65535).
    bool OffsetChanged() const { return m_offsetChanged; }
    int OffsetDifference() const { return int(m_huOffset) - int(m_offsetAtOpening); }
    // Whether the loaded values can take the offset's difference; if not, the message
    // names the offsets they can take and the offset at opening stays.
    bool OffsetFitsTheDataset();

protected:
    void onCommand(int id) override;
    void onClose() override;

private:
    void OnInitDialog();
    bool VolumeLoaded() const;
    void LoadSettings();
    void SaveSettings();
    // Reads the edit boxes: a text that is not a number shows the box's message and
    // keeps the member's value; a refused offset is the offset at opening.
    void PullControls();
    void PushControls();
    void OnChangeHuOffset();
    // The offset in the edit box, or the offset at opening when the box holds no
    // readable offset.
    std::optional<int16_t> EditedHuOffset() const;
    void OnOK();
    void SaveOffsetFile();

    CLumivolDlg& m_owner;
    int16_t m_ctMinimum;
    int16_t m_ctMaximum;
    bool m_autoVol = true;
    double m_voxelSize[3] = {0, 0, 0};
    int16_t m_huOffset = 0;
    int16_t m_offsetAtOpening = 0;
    bool m_offsetChanged = false;
};

}  // namespace lumivol
