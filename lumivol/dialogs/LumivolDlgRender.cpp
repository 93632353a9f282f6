// The main window's volume rendering: "Calculate Prismo" starts the render worker for
// the chosen preset, its progress and picture come back through the send queue, and
// view directions re-render from the engine the worker left behind.

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/render/RenderStrings.h"
#include "lumivol/render/ViewDirections.h"
#include "lumivol/renderworker/RenderHandOver.h"
#include "lumivol/renderworker/RenderWorker.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/PictureControl.h"
#include "platform/widgets/WaitCursor.h"
#include "platform/widgets/WorkerWait.h"

#include <QComboBox>
#include <QPainter>
#include <QProgressBar>

#include <algorithm>
#include <cstring>

namespace lumivol {

int CLumivolDlg::ComboSelection(int id) const
{
    auto* combo = qobject_cast<QComboBox*>(control(id));
    return combo ? std::max(0, combo->currentIndex()) : 0;
}

CPrismoClass* CLumivolDlg::RenderEngine() const
{
    return RenderWorker ? RenderWorker->Job.Engine.get() : nullptr;
}

bool CLumivolDlg::RenderEngineIdle() const
{
    CPrismoClass* engine = RenderEngine();
    return engine && !engine->Busy && !RenderWorker->isRunning();
}

void CLumivolDlg::DeleteRenderWorker()
{
    if (!RenderWorker)
        return;
    // The job reads the slice store and sends to this window: it must end first, and
    // its sends are served meanwhile. A job always ends; the store must not go under it.
    platform::waitForWorker(RenderWorker.get(), -1);
    RenderWorker.reset();
    Rendering = false;
}

void CLumivolDlg::OnCalculatePrismo()
{
    if (Initialising)
        return;
    // A rendering under way is not interrupted: the request is dropped.
    if (RenderWorker && RenderWorker->isRunning())
        return;
    StartRendering(true);
}

void CLumivolDlg::StartRendering(bool start)
{
    if (start && CountActiveRanges() < 1) {
        platform::messageBoxes().show(RenderString(kStrNoRangesSelected), RenderString(kStrLumivolError),
                                      platform::kMbOk);
        return;
    }
    HasRenderedPicture = false;
    if (!start || !m_app.Slices || VolumeSlices < 1)
        return;
    showControl(IDC_PROGRESS, true);
    showControl(IDC_PROGRESS_TEXT, true);
    DeleteRenderWorker();
    if (!RenderHandOver)
        CreateRenderHandOver();

    auto worker = std::make_unique<CRenderWorker>();
    CRenderJob& job = worker->Job;
    job.DatasetMin = DatasetMin;
    job.DatasetMax = DatasetMax;
    job.PresetSlot = ComboSelection(IDC_VIEW_TYPE) + 1;
    job.Slices = m_app.Slices;
    job.SliceCount = VolumeSlices;
    job.Columns = VolumeColumns;
    job.Rows = VolumeRows;
    ComputeVolumeBox();
    job.CropX = Box.x;
    job.CropY = Box.y;
    job.CropSlice = Box.z;
    job.CropWidth = Box.width;
    job.CropHeight = Box.height;
    job.CropDepth = Box.depth;
    job.SampleStep = SampleStepForCrop(Box.width, Box.height);
    job.Listener = RenderHandOver.get();
    SamplingStep = job.SampleStep;
    Rendering = true;
    if (!worker->start()) {
        Rendering = false;
        return;
    }
    RenderWorker = std::move(worker);
    setWindowTimer(kTimerRenderDone, 20);
}

void CLumivolDlg::CreateRenderHandOver()
{
    RenderHandOver = std::make_unique<CRenderHandOver>(this);
    RenderHandOver->OnProgress = [this](int percent, const QString& text) {
        if (auto* bar = qobject_cast<QProgressBar*>(control(IDC_PROGRESS)))
            bar->setValue(percent);
        setControlText(IDC_PROGRESS_TEXT, text);
    };
    RenderHandOver->OnPicture = [this](CPrismoClass& engine, bool) { OnRenderDone(engine); };
    RenderHandOver->OnPictureScale = [this](double step) { PictureScale = step; };
}

void CLumivolDlg::OnRenderDone(CPrismoClass& engine)
{
    const int bytesPerPixel = BytesPerPixel == 4 ? 4 : 3;
    RenderedWidth = engine.PictureWidth;
    RenderedHeight = engine.PictureHeight;
    DisplayPicture.assign(static_cast<size_t>(RenderedWidth) * RenderedHeight * bytesPerPixel, 0);
    const std::uint8_t* source = engine.Picture;
    std::uint8_t* target = DisplayPicture.data();
    for (int n = 0; n < RenderedWidth * RenderedHeight; ++n, source += 3, target += bytesPerPixel)
        std::memcpy(target, source, 3);
    HasRenderedPicture = true;
    PaintRendered();
    engine.Busy = false;
}

void CLumivolDlg::OnViewDirectionChosen()
{
    if (!RenderWorker) {
        platform::WaitCursor wait;
        StartRendering(true);
    }
    setWindowTimer(kTimerViewDirection, 100);
}

void CLumivolDlg::SetViewDirection(int index)
{
    CPrismoClass* engine = RenderEngine();
    if (!engine)
        return;
    const ViewDirection& view = ViewDirectionAt(index);
    engine->ViewAngleX = view.angleX;
    engine->ViewAngleY = view.angleY;
    engine->ViewAngleZ = view.angleZ;
    engine->RenderView();
    engine->Busy = false;
}

void CLumivolDlg::OnRenderTimer(int id)
{
    switch (id) {
    case kTimerRenderDone:
        if (!RenderWorker) {
            killWindowTimer(id);
        } else if (RenderWorker->join(10)) {
            killWindowTimer(id);
            Rendering = false;
            showControl(IDC_PROGRESS, false);
            showControl(IDC_PROGRESS_TEXT, false);
        }
        break;
    case kTimerViewDirection:
        if (RenderEngineIdle()) {
            killWindowTimer(id);
            SetViewDirection(ComboSelection(IDC_VIEW_DIRECTION));
        }
        break;
    case kTimerViewType:
        if (!RenderEngine() || RenderEngineIdle()) {
            killWindowTimer(id);
            platform::WaitCursor wait;
            StartRendering(true);
        }
        break;
    default:
        break;
    }
}

void CLumivolDlg::PaintRendered()
{
    platform::PictureControl* view = picture(IDC_RENDERED_VIEW);
    QImage& canvas = view->canvas();
    canvas.fill(Qt::black);
    if (HasRenderedPicture && !DisplayPicture.empty()) {
        const int bytesPerPixel = BytesPerPixel == 4 ? 4 : 3;
        const QImage picture(DisplayPicture.data(), RenderedWidth, RenderedHeight, RenderedWidth * bytesPerPixel,
                             bytesPerPixel == 4 ? QImage::Format_RGB32 : QImage::Format_BGR888);
        const QImage scaled = picture.scaled(canvas.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&canvas);
        p.drawImage((canvas.width() - scaled.width()) / 2, (canvas.height() - scaled.height()) / 2, scaled);
    }
    view->repaintNow();
}

}  // namespace lumivol
