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

SliceVolume CLumivolDlg::StoreVolume() const
{
    return {m_app.Slices, m_view.VolumeSlices, m_view.VolumeColumns, m_view.VolumeRows};
}

bool CLumivolDlg::RenderJobRunning() const
{
    return RenderWorker && RenderWorker->isRunning();
}

bool CLumivolDlg::RenderEngineIdle() const
{
    CPrismoClass* engine = RenderEngine();
    return engine && !engine->Busy && !RenderWorker->isRunning();
}

void CLumivolDlg::JoinRenderJob()
{
    if (RenderWorker)
        platform::waitForWorker(RenderWorker.get(), -1);
}

void CLumivolDlg::DeleteRenderWorker()
{
    if (!RenderWorker)
        return;
    // The job reads the slice store and sends to this window: it must end first, and
    // its sends are served meanwhile. A job always ends; the store must not go under it.
    platform::waitForWorker(RenderWorker.get(), -1);
    RenderWorker.reset();
    m_view.Rendering = false;
}

void CLumivolDlg::OnCalculatePrismo()
{
    if (m_view.Initialising)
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
    m_pictures.HasRenderedPicture = false;
    m_pictures.ZoomedReady = false;
    ++m_pictures.ZoomedGeneration;
    if (!start || !m_app.Slices || m_view.VolumeSlices < 1)
        return;
    showControl(IDC_PROGRESS, true);
    showControl(IDC_PROGRESS_TEXT, true);
    DeleteRenderWorker();
    if (!RenderHandOver)
        CreateRenderHandOver();

    auto worker = std::make_unique<CRenderWorker>();
    CRenderJob& job = worker->Job;
    job.DatasetMin = m_view.DatasetMin;
    job.DatasetMax = m_view.DatasetMax;
    job.PresetSlot = ComboSelection(IDC_VIEW_TYPE) + 1;
    job.Volume = StoreVolume();
    ComputeVolumeBox();
    job.Crop = m_view.Box;
    // The old worker is gone: its mask can go too.
    m_freehandMask = FreehandCutMask(m_view, isChecked(IDC_FREEHAND));
    job.UseMask = !m_freehandMask.empty();
    job.Mask = job.UseMask ? m_freehandMask.data() : nullptr;
    job.SampleStep = SampleStepForCrop(m_view.Box.width, m_view.Box.height);
    job.Listener = RenderHandOver.get();
    m_view.SamplingStep = job.SampleStep;
    m_view.Rendering = true;
    if (!worker->start()) {
        m_view.Rendering = false;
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
    RenderHandOver->OnPictureScale = [this](double step) { m_view.PictureScale = step; };
}

void CLumivolDlg::OnRenderDone(CPrismoClass& engine)
{
    const int bytesPerPixel = m_view.BytesPerPixel == 4 ? 4 : 3;
    m_view.RenderedWidth = engine.PictureWidth;
    m_view.RenderedHeight = engine.PictureHeight;
    const size_t pixels = static_cast<size_t>(m_view.RenderedWidth) * m_view.RenderedHeight;
    m_pictures.DisplayPicture.assign(pixels * bytesPerPixel, 0);
    const std::uint8_t* source = engine.Picture;
    std::uint8_t* target = m_pictures.DisplayPicture.data();
    for (size_t n = 0; n < pixels; ++n, source += 3, target += bytesPerPixel)
        std::memcpy(target, source, 3);
    m_pictures.HasRenderedPicture = true;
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
            m_view.Rendering = false;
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
    if (m_pictures.HasRenderedPicture && !m_pictures.DisplayPicture.empty()) {
        const int bytesPerPixel = m_view.BytesPerPixel == 4 ? 4 : 3;
        const int width = m_view.RenderedWidth, height = m_view.RenderedHeight;
        const QImage picture(m_pictures.DisplayPicture.data(), width, height, width * bytesPerPixel,
                             bytesPerPixel == 4 ? QImage::Format_RGB32 : QImage::Format_BGR888);
        const QImage scaled = picture.scaled(canvas.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&canvas);
        p.drawImage((canvas.width() - scaled.width()) / 2, (canvas.height() - scaled.height()) / 2, scaled);
    }
    view->repaintNow();
}

}  // namespace lumivol
