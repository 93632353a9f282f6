// Reading a DICOM series into the slice store, with the load progress window.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/ProgressWindow.h"
#include "lumivol/view/ViewGeometry.h"
#include "lumivol/view/ViewLayout.h"
#include "platform/Profile.h"
#include "platform/widgets/ScreenInfo.h"
#include "platform/widgets/WaitCursor.h"

namespace lumivol {

namespace {

const QString kDefaultSettings = QStringLiteral("Default Settings");

}  // namespace

// The HU offset in force for the folder: its "_Offset.txt" when there is one (which
// is then remembered), else the one remembered last.
int16_t CLumivolDlg::HuOffsetForFolder()
{
    platform::Profile& profile = platform::applicationProfile();
    const int autoVol = profile.getInt(kDefaultSettings, "AutoVol", 1);
    const int stored = profile.getInt(kDefaultSettings, "HUOffset", 0);
    const HuOffsetChoice choice = ChooseHuOffset(ReadOffsetFile(), stored, autoVol);
    if (choice.remember) {
        profile.writeInt(kDefaultSettings, "AutoVol", choice.autoVol);
        profile.writeInt(kDefaultSettings, "HUOffset", choice.offset);
    }
    return choice.offset;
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
    UpdateTitle();
    return true;
}

}  // namespace lumivol
