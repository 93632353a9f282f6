// Opening a dataset and turning the current slice into its grey picture.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/ProgressWindow.h"
#include "lumivol/projection/GreyWindow.h"
#include "platform/MessageBoxService.h"
#include "platform/Profile.h"
#include "platform/TextFormat.h"
#include "platform/widgets/FolderPicker.h"
#include "platform/widgets/ScreenInfo.h"
#include "platform/widgets/WaitCursor.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace lumivol {

namespace {

const QString kDefaultSettings = QStringLiteral("Default Settings");
constexpr int16_t kNoOffsetFile = -32109;

void showError(unsigned text, unsigned caption, const QString& extra = {})
{
    platform::messageBoxes().show(dialogString(text) + extra, dialogString(caption), platform::kMbOk);
}

int roundUpTo4(int v)
{
    return (v + 3) / 4 * 4;
}

}  // namespace

void CLumivolDlg::OnOpenDataset()
{
    OpenDataset(true);
}

void CLumivolDlg::OpenDataset(bool browse)
{
    FolderChosen = false;
    if (browse) {
        DataFolder = BrowseForDataFolder(GetLastFolder());
        if (DataFolder.isEmpty())
            return;
        SetLastFolder(DataFolder);
    } else {
        DataFolder = m_app.StartFolder;
        FolderChosen = true;
    }
    if (FolderChosen) {
        if (!m_app.HostMode)
            CloseDataset();
        setCheck(IDC_ZOOM, false);
        setCheck(IDC_PAN, false);
        AxialMode = true;
        RequestPaint();
        const bool ok = m_app.HostMode || LoadDataset();
        for (int id : {1001, 1011, 1012, 1013, 1014, 1015})
            enableControl(id, true);
        if (ok) {
            setCheck(IDC_BOX, true);
            setCheck(IDC_FREEHAND, false);
            StartProjections();
        }
    }
    FolderChosen = false;
}

QString CLumivolDlg::BrowseForDataFolder(const QString& start)
{
    QString startPath = start;
    while (startPath.size() > 1 && startPath.endsWith('/'))
        startPath.chop(1);
    const platform::FolderChoice choice =
        platform::folderPicker().pickFolder(this, dialogString(IDS_SELECT_FOLDER), startPath);
    if (choice.outcome == platform::FolderChoice::Outcome::Cancelled)
        return start;
    if (!choice.path.isEmpty())
        FolderChosen = true;
    return choice.path;
}

QString CLumivolDlg::GetLastFolder() const
{
    return platform::applicationProfile().getString(kDefaultSettings, "LastFolderLocation", QDir::homePath());
}

void CLumivolDlg::SetLastFolder(const QString& folder)
{
    platform::applicationProfile().writeString(kDefaultSettings, "LastFolderLocation", folder);
}

bool CLumivolDlg::LoadDataset()
{
    const bool ok = ReadDicomSeries();
    m_loadProgress.reset();
    if (!ok) {
        showError(IDS_LOAD_FAILED, IDS_LOAD_FAILED_CAPTION);
        return false;
    }
    CurrentSlice = 1;
    UpdateTitle();
    ShowSlice();
    return true;
}

int16_t CLumivolDlg::ReadOffsetFile() const
{
    QFile file(DataFolder + QStringLiteral("/_Offset.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return kNoOffsetFile;
    const QByteArray line = file.readLine(1024);
    // The runtime's conversion: white space, a sign and digits; the rest is ignored.
    return int16_t(std::strtol(line.constData(), nullptr, 10));
}

void CLumivolDlg::SetProgressText(const QString& text, int percent)
{
    if (m_loadProgress)
        m_loadProgress->SetProgress(text, percent);
}

void CLumivolDlg::UpdateTitle()
{
    setWindowTitle(platform::formatText(dialogString(IDS_TITLE), CurrentSlice, VolumeSlices, DataFolder));
}

// The geometry that follows from a volume's size, for a load and for the host's
// volume alike.
void CLumivolDlg::DeriveGeometry(int columns, int rows, int slices, int workAreaHeight)
{
    VolumeColumns = columns;
    VolumeRows = rows;
    VolumeSlices = slices;
    SlicePixels = columns * rows;
    SliceBytes = 2 * SlicePixels;
    const int display = workAreaHeight - 180;
    AxialScale = double(columns) / double(display);
    DisplayScale = (display * 0.5) / double(rows);
    CubeSide = roundUpTo4(std::max({columns, rows, slices}));
    ValueShift = 12;
    ValueRange = 4096;
    while (ValueRange < int(DatasetMax) - int(DatasetMin)) {
        ValueRange *= 2;
        ++ValueShift;
    }
    ValueShift -= 8;
    SetViewBoxesAndSlabs();
}

void CLumivolDlg::SetViewBoxesAndSlabs()
{
    const int c = VolumeColumns, r = VolumeRows, s = VolumeSlices;
    BoxCC = {int(0.1 * c), int(0.1 * r), int(0.9 * c), int(0.9 * r)};
    BoxAP = {int(0.1 * c), int(0.1 * s), int(0.9 * c), int(0.9 * s)};
    BoxLL = {int(0.1 * r), int(0.1 * s), int(0.9 * r), int(0.9 * s)};
    SlabZ0 = int(0.15 * s);
    SlabZ1 = int(0.85 * s);
    SlabX0 = int((int(0.15 * c) + 0.5) * DisplayScale);
    SlabX1 = int((int(0.85 * c) + 0.5) * DisplayScale);
    SlabY0 = int((int(0.15 * r) + 0.5) * DisplayScale);
    SlabY1 = int((int(0.85 * r) + 0.5) * DisplayScale);
}

void CLumivolDlg::ShowSlice()
{
    if (!m_app.Slices || CurrentSlice < 1 || CurrentSlice > VolumeSlices)
        return;
    if (BytesPerPixel == 0)
        CheckColorDepth();
    try {
        SliceCopy.resize(size_t(SlicePixels));
    } catch (const std::bad_alloc&) {
        showError(IDS_NO_MEMORY_FOR_SLICE, IDS_NO_MEMORY_CAPTION, reduceImagesHint());
        return;
    }
    const int16_t* slice = m_app.Slices[CurrentSlice - 1];
    std::copy(slice, slice + SlicePixels, SliceCopy.begin());
    SliceToDisplay();
}

void CLumivolDlg::CreateGreyTable()
{
    GreyTable.resize(256);
    for (int i = 0; i < 256; ++i)
        GreyTable[size_t(i)] = uint8_t(i);
}

bool CLumivolDlg::EnsureBuffer(std::vector<uint8_t>& buffer, size_t bytes)
{
    try {
        if (buffer.size() < bytes)
            buffer.resize(bytes);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int CLumivolDlg::WindowIndex() const
{
    const int view = std::max(ViewType, 0);
    const bool mean = isChecked(IDC_RADIOGRAPH) && !isChecked(IDC_MIP);
    return view + (mean && view != 0 ? 4 : 0);
}

void CLumivolDlg::SliceToDisplay()
{
    if (!LayoutDone)
        Layout();
    if (BytesPerPixel == 0)
        CheckColorDepth();
    if (!EnsureBuffer(AxialPicture, size_t(BytesPerPixel) * size_t(SlicePixels))) {
        showError(IDS_NO_MEMORY_FOR_IMAGE, IDS_NO_MEMORY_CAPTION, reduceImagesHint());
        return;
    }
    const int k = WindowIndex();
    if (GreyTable.empty())
        CreateGreyTable();

    const int16_t* source = nullptr;
    size_t count = 0;
    uint8_t* target = nullptr;
    const int view = std::max(ViewType, 0);
    if (view == 0) {
        source = SliceCopy.data();
        count = SliceCopy.size();
        target = AxialPicture.data();
    } else if (view == 1 || view == 3 || view == 4) {
        const int p = view == 1 ? kCC : view == 3 ? kAP : kLL;
        source = Projections[size_t(p)].data();
        count = std::min(Projections[size_t(p)].size(), size_t(CubeSide) * size_t(CubeSide));
        target = ProjectionPictures[size_t(p)].data();
        ScaledValid[size_t(p)] = false;
        if (ProjectionPictures[size_t(p)].size() < count * size_t(BytesPerPixel))
            count = 0;
    } else {
        return;
    }
    if (count == 0 || !source || !target)
        return;
    const GreyWindow window{Windows.WindowLevels[size_t(k)], Windows.WindowWidths[size_t(k)], 32766};
    windowToRgb(source, count, window, GreyTable.data(), BytesPerPixel, target);
    OnPaint();
}

void CLumivolDlg::ApplyHuOffsetChange(int16_t difference)
{
    if (!m_app.Slices)
        return;
    platform::WaitCursor wait;
    // The workers read the store: it must not change under them.
    JoinProjectionWorkers();
    int lowest = 100000, highest = -100000;
    for (int s = 0; s < VolumeSlices; ++s) {
        int16_t* slice = m_app.Slices[s];
        for (int k = 0; k < SlicePixels; ++k) {
            const int v = std::clamp(int(slice[k]) + int(difference), -32768, 32767);
            slice[k] = int16_t(v);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    }
    DatasetMin = int16_t(lowest);
    DatasetMax = int16_t(highest);
    ShowSlice();
    StartProjections();
}

}  // namespace lumivol
