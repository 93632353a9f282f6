// The main window's volume rendering: "Calculate Prismo" starts the render worker for
// the chosen preset, its progress and picture come back through the send queue, and
// view directions re-render from the engine the worker left behind.

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/FullPrismoView.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/dialogs/RenderedPicturePainter.h"
#include "lumivol/render/RenderStrings.h"
#include "lumivol/render/ViewDirections.h"
#include "lumivol/renderworker/RenderHandOver.h"
#include "lumivol/renderworker/RenderWorker.h"
#include "lumivol/view/RenderedView.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/PictureControl.h"
#include "platform/widgets/WaitCursor.h"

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
    CRenderWorker* worker = m_workers->Render();
    return worker ? worker->Job.Engine.get() : nullptr;
}

SliceVolume CLumivolDlg::StoreVolume() const
{
    return {m_app.Slices, m_view.geometry.VolumeSlices, m_view.geometry.VolumeColumns, m_view.geometry.VolumeRows};
}

bool CLumivolDlg::RenderEngineIdle() const
{
    CPrismoClass* engine = RenderEngine();
    return engine && !engine->Busy && !RenderJobRunning();
}

void CLumivolDlg::JoinRenderJob()
{
    m_workers->EndRenderJob();
}

void CLumivolDlg::DeleteRenderWorker()
{
    m_workers->DeleteRender();
    m_flags.Rendering = false;
}

void CLumivolDlg::OnCalculatePrismo()
{
    if (m_flags.Initialising)
        return;
    // A rendering under way is not interrupted: the request waits for the job's end
    // and is dropped when the engine is still busy then.
    if (RenderJobRunning()) {
        setWindowTimer(kTimerCalculate, 20);
        return;
    }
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
    if (!start || !m_app.Slices || m_view.geometry.VolumeSlices < 1 || m_workers->Closing())
        return;
    showControl(IDC_PROGRESS, true);
    showControl(IDC_PROGRESS_TEXT, true);
    DeleteRenderWorker();
    // The rendering zoom reads the picture that the new rendering replaces.
    m_workers->CancelZoom(ZoomKind::Rendering);
    if (!RenderHandOver)
        CreateRenderHandOver();

    auto worker = std::make_unique<CRenderWorker>();
    CRenderJob& job = worker->Job;
    job.DatasetMin = m_view.geometry.DatasetMin;
    job.DatasetMax = m_view.geometry.DatasetMax;
    job.PresetSlot = ComboSelection(IDC_VIEW_TYPE) + 1;
    job.Volume = StoreVolume();
    ComputeVolumeBox();
    job.Crop = m_view.rendered.Box;
    // The old worker is gone: its mask can go too.
    m_freehandMask = FreehandCutMask(m_view, isChecked(IDC_FREEHAND));
    job.UseMask = !m_freehandMask.empty();
    job.Mask = job.UseMask ? m_freehandMask.data() : nullptr;
    job.SampleStep = SampleStepForCrop(m_view.rendered.Box);
    // The new rendering starts where the last drag or view direction left the view.
    job.Angles = m_view.rendered.DragAngles;
    job.Listener = RenderHandOver.get();
    m_view.rendered.SamplingStep = job.SampleStep;
    m_flags.Rendering = true;
    BeginRenderedPicture(m_view.rendered, m_pictures);
    if (!m_workers->StartRender(std::move(worker))) {
        m_flags.Rendering = false;
        return;
    }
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
    RenderHandOver->OnPictureScale = [this](double step) { m_view.rendered.PictureScale = step; };
}

void CLumivolDlg::OnRenderDone(CPrismoClass& engine)
{
    if (RenderEngine() != &engine)
        return;
    // The rendering zoom reads the display picture: it ends before the copy.
    m_workers->CancelZoom(ZoomKind::Rendering);
    const int bytesPerPixel = m_view.BytesPerPixel == 4 ? 4 : 3;
    m_view.rendered.RenderedWidth = engine.PictureWidth;
    m_view.rendered.RenderedHeight = engine.PictureHeight;
    const size_t pixels = static_cast<size_t>(m_view.rendered.RenderedWidth) * m_view.rendered.RenderedHeight;
    m_pictures.DisplayPicture.assign(pixels * bytesPerPixel, 0);
    ++m_pictures.ZoomedGeneration;
    const std::uint8_t* source = engine.Picture;
    std::uint8_t* target = m_pictures.DisplayPicture.data();
    for (size_t n = 0; source && n < pixels; ++n, source += 3, target += bytesPerPixel)
        std::memcpy(target, source, 3);
    const bool colour = engine.ImageIsColour;
    if (colour) {
        m_pictures.ZoomedReady = false;
        m_pictures.HasRenderedPicture = true;
        EnableRenderedTools();
    }
    m_flags.PaintMode = 2;
    OnPaint();
    if (colour && !m_pictures.ZoomedReady)
        ZoomRenderedPicture();
}

void CLumivolDlg::EnableRenderedTools()
{
    for (int id : {IDC_PAN, IDC_ZOOM, IDC_VIEW_DIRECTION, IDC_VIEW_DIRECTION_LABEL, IDC_VIEW_TYPE, IDC_VIEW_TYPE_LABEL})
        enableControl(id, true);
}

void CLumivolDlg::ChooseViewDirection(int index)
{
    qobject_cast<QComboBox*>(control(IDC_VIEW_DIRECTION))->setCurrentIndex(index);
    OnViewDirectionChosen();
}

void CLumivolDlg::ChooseViewType(int index)
{
    qobject_cast<QComboBox*>(control(IDC_VIEW_TYPE))->setCurrentIndex(index);
    setWindowTimer(kTimerViewType, 100);
}

void CLumivolDlg::OnViewDirectionChosen()
{
    if (!HasRenderWorker()) {
        platform::WaitCursor wait;
        StartRendering(true);
    }
    setWindowTimer(kTimerViewDirection, 100);
}

void CLumivolDlg::ApplyViewDirection()
{
    SetViewDirection(ComboSelection(IDC_VIEW_DIRECTION));
}

// One table of angles for both paths: a direction chosen while the engine is busy
// renders exactly as one chosen while it is idle.
void CLumivolDlg::SetViewDirection(int index)
{
    CPrismoClass* engine = RenderEngine();
    if (!engine)
        return;
    const ViewAngles& angles = ViewDirectionAt(index).angles;
    engine->Angles = angles;
    m_view.rendered.DragAngles = angles;
    // Only a direction chosen while a full rendering is under way is applied again at
    // its end: a flag left standing would turn every later rendering back to the list's
    // direction, whatever the user turned the view to since.
    if (m_flags.Rendering)
        m_flags.ViewChangePending = true;
    if (RenderEngineIdle()) {
        engine->RenderView();
        return;
    }
    m_pendingAngles = angles;
    setWindowTimer(kTimerPendingAngles, 30);
}

void CLumivolDlg::OnPendingAnglesTimer()
{
    CPrismoClass* engine = RenderEngine();
    if (!engine) {
        killWindowTimer(kTimerPendingAngles);
        return;
    }
    if (!RenderEngineIdle())
        return;
    killWindowTimer(kTimerPendingAngles);
    engine->Angles = m_pendingAngles;
    engine->RenderView();
}

void CLumivolDlg::OnRenderDoneTimer()
{
    if (!HasRenderWorker()) {
        killWindowTimer(kTimerRenderDone);
        return;
    }
    if (!m_workers->PollRenderJob(10))
        return;
    killWindowTimer(kTimerRenderDone);
    m_flags.Rendering = false;
    showControl(IDC_PROGRESS, false);
    showControl(IDC_PROGRESS_TEXT, false);
    if (m_flags.ViewChangePending) {
        if (RenderEngineIdle())
            ApplyViewDirection();
        m_flags.ViewChangePending = false;
        RequestPaint();
    }
}

void CLumivolDlg::OnRenderTimer(int id)
{
    switch (id) {
    case kTimerRenderDone:
        OnRenderDoneTimer();
        break;
    case kTimerCalculate:
        if (RenderEngine() && !RenderJobRunning()) {
            killWindowTimer(id);
            if (!RenderEngine()->Busy)
                StartRendering(true);
        }
        break;
    case kTimerPendingAngles:
        OnPendingAnglesTimer();
        break;
    case kTimerViewDirection:
        if (RenderEngineIdle()) {
            killWindowTimer(id);
            ApplyViewDirection();
        }
        break;
    case kTimerViewType:
        if (!RenderEngine() || RenderEngineIdle()) {
            killWindowTimer(id);
            RefreshPresetEditor();
            platform::WaitCursor wait;
            StartRendering(true);
        }
        break;
    default:
        break;
    }
}

void CLumivolDlg::OnPan()
{
    const PanZoomTools tools = ChoosePan({isChecked(IDC_PAN), isChecked(IDC_ZOOM)});
    setCheck(IDC_PAN, tools.pan);
    setCheck(IDC_ZOOM, tools.zoom);
}

void CLumivolDlg::OnZoom()
{
    const PanZoomTools tools = ChooseZoom({isChecked(IDC_PAN), isChecked(IDC_ZOOM)});
    setCheck(IDC_PAN, tools.pan);
    setCheck(IDC_ZOOM, tools.zoom);
}

// The picture is copied again from the engine when it is idle; a busy engine is left
// alone and the window's own copy is zoomed.
void CLumivolDlg::OnResetPanZoom()
{
    m_workers->CancelZoom(ZoomKind::Rendering);
    ResetPanZoom(m_view.rendered, m_pictures);
    if (CPrismoClass* engine = RenderEngine(); engine && RenderEngineIdle() && engine->Picture)
        OnRenderDone(*engine);
    else if (m_pictures.HasRenderedPicture)
        ZoomRenderedPicture();
    m_flags.PaintMode = 2;
    OnPaint();
}

void CLumivolDlg::PaintRendered()
{
    platform::PictureControl* view = picture(IDC_RENDERED_VIEW);
    QImage& canvas = view->canvas();
    DrawRenderedPicture(canvas, RenderedPictureCorner(RenderedCanvasSize(canvas.size()), m_view.rendered), m_view,
                        m_pictures);
    {
        QPainter p(&canvas);
        MarkCurrentView(p, kViewRendered);
    }
    view->repaintNow();
    // Every change of the picture, its zoom or its pan shows in both views.
    if (m_fullScreen && m_fullScreen->isVisible())
        m_fullScreen->PaintPicture();
}

}  // namespace lumivol
