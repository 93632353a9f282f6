// Reading a DICOM series into the slice store, with the load progress window.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/ProgressWindow.h"
#include "platform/Profile.h"
#include "platform/widgets/ScreenInfo.h"
#include "platform/widgets/WaitCursor.h"

namespace lumivol {

namespace {

const QString kDefaultSettings = QStringLiteral("Default Settings");
constexpr int16_t kNoOffsetFile = -32109;

}  // namespace

// The HU offset in force for the folder: its "_Offset.txt" when there is one (which
// is then remembered), else the one remembered last.
int16_t CLumivolDlg::ChooseHuOffset()
{
    platform::Profile& profile = platform::applicationProfile();
    const int autoVol = profile.getInt(kDefaultSettings, "AutoVol", 1);
    const int stored = profile.getInt(kDefaultSettings, "HUOffset", 0);
    const int16_t fromFile = ReadOffsetFile();
    if (fromFile == kNoOffsetFile)
        return int16_t(stored);
    profile.writeInt(kDefaultSettings, "AutoVol", autoVol != 0 ? 1 : 0);
    profile.writeInt(kDefaultSettings, "HUOffset", fromFile);
    return fromFile;
}

void CLumivolDlg::ShowLoadProgress()
{
    m_loadProgress = std::make_unique<CProgressWindow>(this);
    const QRect display = controlRect(IDC_AXIAL_VIEW);
    QRect bar(QPoint(0, 0), m_loadProgress->size());
    bar.moveCenter(display.center());
    m_loadProgress->move(bar.topLeft());
    m_loadProgress->show();
    m_loadProgress->raise();
    m_loadProgress->SetProgress(dialogString(IDS_DECODING), 0);
}

bool CLumivolDlg::ReadDicomSeries()
{
    platform::WaitCursor wait;
    InitControlStates();
    ShowLoadProgress();
    SeriesGeometry geometry;
    const bool ok = LoadSeries(geometry);
    if (!ok) {
        m_app.FreeSlices();
        VolumeSlices = 0;
        return false;
    }
    DatasetMin = geometry.minimum;
    DatasetMax = geometry.maximum;
    PixelSpacingX = geometry.spacingX;
    PixelSpacingY = geometry.spacingY;
    SliceThickness = geometry.thickness;
    DeriveGeometry(geometry.columns, geometry.rows, geometry.slices, platform::workAreaHeight());
    UpdateTitle();
    return true;
}

}  // namespace lumivol
