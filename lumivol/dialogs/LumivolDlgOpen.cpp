// Opening a dataset and turning the current slice into its grey picture.

#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/view/RenderedView.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/ProgressWindow.h"
#include "lumivol/projection/GreyWindow.h"
#include "lumivol/view/ViewGeometry.h"
#include "platform/FileNameText.h"
#include "platform/MessageBoxService.h"
#include "platform/Profile.h"
#include "platform/TextFormat.h"
#include "platform/widgets/FolderPicker.h"
#include "platform/widgets/ScreenInfo.h"
#include "platform/widgets/WaitCursor.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace lumivol {

namespace {

// A folder, picked by the user or given at start, is loaded into the slice table, and the current
// slice is copied, windowed to grey and painted. OpenDataset drives the opening and starts the
// projections once a volume is there. ShowSlice fetches new slice values, while SliceToDisplay
// only applies the window again to what is already held. A projection that is still being computed
// is not touched: its new window is noted in m_rewindowOnDelivery and applied by
// ProjectionDelivered.
const QString kDefaultSettings = QStringLiteral("Default Settings");

// Window k (0 to 8) as the slice display and a projection's new window apply it.
GreyWindow DisplayWindow(const WindowLevelSettings& windows, int k)
{
    return {windows.WindowLevels[size_t(k)], windows.WindowWidths[size_t(k)], 32766};
}

}  // namespace

void CLumivolDlg::OnOpenDataset()
{
    OpenDataset(true);
}

void CLumivolDlg::OpenDataset(bool browse)
{
    // This flag decides whether anything is opened. BrowseForDataFolder sets it only for a real
    // choice, so a cancelled dialog leaves the loaded volume in place.
    m_flags.FolderChosen = false;
    if (browse) {
        m_view.DataFolder = BrowseForDataFolder(GetLastFolder());
        if (m_view.DataFolder.isEmpty())
            return;
        SetLastFolder(m_view.DataFolder);
    } else {
        m_view.DataFolder = m_app.StartFolder;
        m_flags.FolderChosen = true;
    }
    if (m_flags.FolderChosen) {
        // In host mode the volume does not come from this folder, so it is neither closed here nor
        // loaded below.
        if (!m_app.HostMode)
            CloseDataset();
        setCheck(IDC_ZOOM, false);
        setCheck(IDC_PAN, false);
        ResetPanZoom(m_view.rendered, m_pictures);
        m_view.choice.AxialMode = true;
        RequestPaint();
        // The || skips LoadDataset in host mode. The buttons after it are enabled even when the
        // load failed, so another folder can be opened.
        const bool ok = m_app.HostMode || LoadDataset();
        for (int id : {1001, 1011, 1012, 1013, 1014, 1015})
            enableControl(id, true);
        if (ok) {
            setCheck(IDC_BOX, true);
            setCheck(IDC_FREEHAND, false);
            StartProjections();
        }
    }
    m_flags.FolderChosen = false;
}

QString CLumivolDlg::BrowseForDataFolder(const QString& start)
{
    QString startPath = start;
    // "/data/scans//" becomes "/data/scans", while the size test keeps a lone "/" intact.
    while (startPath.size() > 1 && startPath.endsWith('/'))
        startPath.chop(1);
    const platform::FolderChoice choice =
        platform::folderPicker().pickFolder(this, dialogString(IDS_SELECT_FOLDER), startPath);
    if (choice.outcome == platform::FolderChoice::Outcome::Cancelled)
        return start;
    if (!choice.path.isEmpty())
        m_flags.FolderChosen = true;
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
    // Dropped on success and failure alike, and before the error box. SetProgressText does nothing
    // from here on.
    m_loadProgress.reset();
    if (!ok) {
        // The dataset shown before went with the load: the title names none.
        setWindowTitle(lumivolDialogTemplate().caption);
        showDialogError(IDS_LOAD_FAILED, IDS_LOAD_FAILED_CAPTION);
        return false;
    }
    // Set first, because both the title and ShowSlice read it.
    m_view.geometry.CurrentSlice = 1;
    UpdateTitle();
    ShowSlice();
    return true;
}

void CLumivolDlg::SetProgressText(const QString& text, int percent)
{
    if (m_loadProgress)
        m_loadProgress->SetProgress(text, percent);
}

void CLumivolDlg::UpdateTitle()
{
    setWindowTitle(platform::formatText(dialogString(IDS_TITLE), m_view.geometry.CurrentSlice,
                                        m_view.geometry.VolumeSlices, platform::displayFileName(m_view.DataFolder)));
}

void CLumivolDlg::ShowSlice()
{
    if (!m_app.Slices || m_view.geometry.CurrentSlice < 1 ||
        m_view.geometry.CurrentSlice > m_view.geometry.VolumeSlices)
        return;
    if (m_view.BytesPerPixel == 0)
        CheckColorDepth();
    try {
        m_pictures.SliceCopy.resize(size_t(m_view.geometry.SlicePixels));
    } catch (const std::bad_alloc&) {
        showDialogError(IDS_NO_MEMORY_FOR_SLICE, IDS_NO_MEMORY_CAPTION, reduceImagesHint());
        return;
    }
    // CurrentSlice counts from 1 and the table from 0, so slice 1 is Slices[0].
    const int16_t* slice = m_app.Slices[m_view.geometry.CurrentSlice - 1];
    std::copy(slice, slice + m_view.geometry.SlicePixels, m_pictures.SliceCopy.begin());
    SliceToDisplay();
}

// Entry i holds i, so the table passes grey levels through unchanged.
void CLumivolDlg::CreateGreyTable()
{
    m_pictures.GreyTable.resize(256);
    for (int i = 0; i < 256; ++i)
        m_pictures.GreyTable[size_t(i)] = uint8_t(i);
}

// Buffers grow but never shrink here, so size() can exceed the picture and callers must work with
// their own byte counts. Running out of memory comes back as false, with the old contents kept.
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

int CLumivolDlg::WindowIndex(int viewType) const
{
    // The radiograph setting counts only while IDC_MIP is unchecked.
    return lumivol::WindowIndex(viewType, isChecked(IDC_RADIOGRAPH) && !isChecked(IDC_MIP));
}

void CLumivolDlg::SliceToDisplay()
{
    if (!m_flags.LayoutDone)
        Layout();
    if (m_view.BytesPerPixel == 0)
        CheckColorDepth();
    // Comes before the picture is resized or rewritten, since the scaled copy was made from its
    // old contents.
    DropAxialCopy();
    if (!EnsureBuffer(m_pictures.AxialPicture,
                      size_t(m_view.BytesPerPixel) * size_t(m_view.geometry.SlicePixels))) {
        showDialogError(IDS_NO_MEMORY_FOR_IMAGE, IDS_NO_MEMORY_CAPTION, reduceImagesHint());
        return;
    }
    if (m_pictures.GreyTable.empty())
        CreateGreyTable();
    // A negative view type is treated as 0.
    const int view = std::max(m_view.choice.ViewType, 0);
    if (view == kViewAxial) {
        WindowSlice();
    } else if (const int p = ProjectionOfView(view); p >= 0) {
        // The worker writes the picture: the window is applied when it delivers it,
        // so nothing (a W/L drag above all) waits for a running projection.
        if (m_workers->HasProjection(p)) {
            m_rewindowOnDelivery[size_t(p)] = true;
            return;
        }
        WindowProjection(p);
    } else {
        // Other views have no picture to window here, so nothing is repainted.
        return;
    }
    OnPaint();
}

void CLumivolDlg::WindowSlice()
{
    const std::vector<int16_t>& slice = m_pictures.SliceCopy;
    if (slice.empty())
        return;
    const GreyWindow window = DisplayWindow(m_view.windows, WindowIndex(m_view.choice.ViewType));
    windowToRgb(slice.data(), slice.size(), window, m_pictures.GreyTable.data(), m_view.BytesPerPixel,
                m_pictures.AxialPicture.data());
    // Must follow windowToRgb, which fills the same picture and would overwrite anything put there
    // earlier.
    MarkEditorRanges(slice.data(), slice.size(), m_pictures.AxialPicture.data());
}

// Projection p's finished 16-bit picture through the window of its view.
void CLumivolDlg::WindowProjection(int p)
{
    const std::vector<int16_t>& source = m_pictures.Projections[size_t(p)];
    std::vector<uint8_t>& target = m_pictures.ProjectionPictures[size_t(p)];
    const size_t count = std::min(source.size(), size_t(m_view.geometry.CubeSide) * size_t(m_view.geometry.CubeSide));
    // Cleared before the early return, so PaintProjection scales the picture again at its next
    // chance.
    m_pictures.ScaledValid[size_t(p)] = false;
    // With a CubeSide of 256 and 4 bytes per pixel, the target must hold 262144 bytes, or it is
    // left as it is.
    if (count == 0 || target.size() < count * size_t(m_view.BytesPerPixel) || m_pictures.GreyTable.empty())
        return;
    const GreyWindow window = DisplayWindow(m_view.windows, WindowIndex(ViewOfProjection(p)));
    windowToRgb(source.data(), count, window, m_pictures.GreyTable.data(), m_view.BytesPerPixel, target.data());
}

// A worker delivered projection p: a window changed while it ran is applied now.
void CLumivolDlg::ProjectionDelivered(int p)
{
    // The exchange reads and clears the mark in one step: several window changes during one run
    // lead to a single pass with the latest window.
    if (!std::exchange(m_rewindowOnDelivery[size_t(p)], false))
        return;
    WindowProjection(p);
    RequestPaint();
}

}  // namespace lumivol
