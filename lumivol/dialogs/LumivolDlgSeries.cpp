// Reading a DICOM series into the slice store, with the load progress window.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/ProgressWindow.h"
#include "lumivol/setup/HuOffsetFile.h"
#include "lumivol/setup/OpeningOffset.h"
#include "lumivol/setup/SetupSettings.h"
#include "lumivol/view/ViewGeometry.h"
#include "lumivol/view/ViewLayout.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/ScreenInfo.h"
#include "platform/widgets/WaitCursor.h"

namespace lumivol {

// The folder's HU offset ("_Offset.txt", else the remembered one) moves the values read
// into `store`, whole or not at all; the offset in force is answered, and one applied
// from the file is remembered (with "AutoVol" written back as 0 or 1).
int16_t CLumivolDlg::ApplyFolderOffset(const StoreValues& store, VolumeDescription& volume)
{
    const SetupSettings settings = ReadSetupSettings();
    const OpeningOffset choice = ChooseOpeningOffset(ReadHuOffsetFileLine(m_view.DataFolder),
                                                     HuOffsetFilePath(m_view.DataFolder), settings.huOffset);
    const AppliedOffset applied = ApplyOpeningOffset(store, choice);
    if (applied.range) {
        volume.minimum = int16_t(applied.range->minimum);
        volume.maximum = int16_t(applied.range->maximum);
    }
    if (!applied.message.isEmpty())
        platform::messageBoxes().show(applied.message, dialogString(IDS_LUMIVOL_ERROR),
                                      platform::kMbOk | platform::kMbIconExclamation);
    else if (choice.fromFile)
        WriteSetupSettings({settings.autoVol, applied.inForce});
    return applied.inForce;
}

void CLumivolDlg::ShowLoadProgress()
{
    m_loadProgress = std::make_unique<CProgressWindow>(this);
    m_loadProgress->move(PlaceLoadProgress(m_loadProgress->size(), controlRect(IDC_AXIAL_VIEW), rect()));
    m_loadProgress->show();
    m_loadProgress->raise();
    m_loadProgress->SetProgress(dialogString(IDS_DECODING), 0);
}

bool CLumivolDlg::ReadDicomSeries()
{
    platform::WaitCursor wait;
    InitControlStates();
    ShowLoadProgress();
    VolumeDescription volume;
    if (!LoadSeries(volume)) {
        m_app.FreeSlices();
        m_view.geometry.VolumeSlices = 0;
        return false;
    }
    AdoptVolume(m_view, volume, platform::workAreaHeight(), VolumeViewsRoom());
    ShowDatasetRangeInEditor();
    UpdateTitle();
    return true;
}

}  // namespace lumivol
