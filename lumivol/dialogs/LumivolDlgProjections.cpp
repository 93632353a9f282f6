// The three projection workers: started here, joined by the window timers.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/projection/WorkerThreads.h"
#include "platform/Profile.h"

#include <new>

namespace lumivol {

namespace {

struct ProjectionJobSpec {
    int job;
    int timer;
    int window;  // the view type, whose window the picture takes
};

const ProjectionJobSpec kJobs[kProjectionCount] = {
    {CWorkerThreads::kJobSlices, 101, 1},
    {CWorkerThreads::kJobRows, 103, 3},
    {CWorkerThreads::kJobColumns, 104, 4},
};

}  // namespace

int CLumivolDlg::ProjectionKind() const
{
    if (isChecked(IDC_MIP))
        return 0;
    if (isChecked(IDC_RADIOGRAPH))
        return 1;
    return -1;
}

void CLumivolDlg::OnMip()
{
    ChooseProjectionKind(true);
}

void CLumivolDlg::OnRadiograph()
{
    ChooseProjectionKind(false);
}

// "MIP" and "Radiogr." are one choice of two: store it, check the one and recompute,
// after the running workers when there are any.
void CLumivolDlg::ChooseProjectionKind(bool maximum)
{
    platform::applicationProfile().writeInt("Default Settings", "MIPS", maximum ? 1 : 0);
    setCheck(IDC_MIP, maximum);
    setCheck(IDC_RADIOGRAPH, !maximum);
    if (m_flags.Initialising)
        return;
    if (HasProjectionWorkers())
        setWindowTimer(106, 20);
    else
        StartProjections();
}

void CLumivolDlg::StartProjections()
{
    if (!m_app.Slices || m_view.geometry.VolumeSlices < 1 || m_view.geometry.CubeSide < 1)
        return;
    if (m_view.BytesPerPixel < 1)
        CheckColorDepth();
    // The buffers are replaced below: whatever still writes them ends first.
    JoinProjectionWorkers();
    if (m_pictures.GreyTable.empty())
        CreateGreyTable();
    const int kind = ProjectionKind() + 1;
    const bool mean = kind == 2;
    const size_t elements = size_t(m_view.geometry.CubeSide) * size_t(m_view.geometry.CubeSide);
    // The new workers take the windows as they are now.
    m_rewindowOnDelivery.fill(false);
    for (int p = 0; p < kProjectionCount; ++p) {
        const ProjectionJobSpec& spec = kJobs[p];
        try {
            m_pictures.ProjectionPictures[size_t(p)].assign(elements * size_t(m_view.BytesPerPixel), 0);
            m_pictures.Projections[size_t(p)].assign(elements, 0);
        } catch (const std::bad_alloc&) {
            // The views of this and the later projections stay empty.
            showDialogError(IDS_NO_MEMORY_FOR_IMAGE, IDS_NO_MEMORY_CAPTION, reduceImagesHint());
            break;
        }
        m_pictures.ScaledValid[size_t(p)] = false;
        auto worker = std::make_unique<CWorkerThreads>();
        worker->Kind = kind;
        worker->Job = spec.job;
        worker->Slices = m_app.Slices;
        worker->Projection = m_pictures.Projections[size_t(p)].data();
        worker->Output = m_pictures.ProjectionPictures[size_t(p)].data();
        worker->SliceCount = m_view.geometry.VolumeSlices;
        worker->Columns = m_view.geometry.VolumeColumns;
        worker->Rows = m_view.geometry.VolumeRows;
        worker->OutWidth = m_view.geometry.CubeSide;
        worker->OutHeight = m_view.geometry.CubeSide;
        worker->BytesPerPixel = m_view.BytesPerPixel;
        worker->GreyTable = m_pictures.GreyTable.data();
        const size_t k = size_t(spec.window + (mean ? 4 : 0));
        worker->WindowLevel = m_view.windows.WindowLevels[k];
        worker->WindowWidth = m_view.windows.WindowWidths[k];
        FillSlabBox(*worker);
        worker->DatasetMin = m_view.geometry.DatasetMin;
        worker->DatasetMax = m_view.geometry.DatasetMax;
        if (!m_workers->StartProjection(p, std::move(worker)))
            continue;
        setWindowTimer(spec.timer, 20);
        // New projections take the rendered picture with them: the rendered view stays
        // empty until the next rendering.
        if (p == kCC)
            StartRendering(false);
    }
    setWindowTimer(105, 20);
}

}  // namespace lumivol
