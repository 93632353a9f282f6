// The preset editor's preview: the current slot rendered by a fresh engine on this
// thread, at step 4 while a slider or the picture is dragged, 2 at the end of a change
// and 1 on request, zoomed into the picture control; dragging on the dialog's free
// area turns it (Control: about z), with the drag angles that the main window's
// rotation shares.

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/DisplayPicture.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/dialogs/ThresholdDlg.h"
#include "lumivol/dialogs/ThresholdDlgTemplate.h"
#include "lumivol/render/PrismoClass.h"
#include "lumivol/render/RenderStrings.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/PictureControl.h"
#include "platform/widgets/WaitCursor.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

#include <cstring>

namespace lumivol {

void PreviewListener::pictureReady(CPrismoClass& engine, bool)
{
    m_editor.OnPreviewRendered(engine);
}

bool CThresholdDlg::MainHasActiveRange() const
{
    return m_main.CountActiveRanges() >= 1;
}

void CThresholdDlg::OnFullResolutionPreview()
{
    m_previewStep = 1;
    OnPreview();
}

void CThresholdDlg::SchedulePreview(int step)
{
    const bool scheduled = m_scheduledStep != 0;
    m_scheduledStep = step;
    if (scheduled)
        return;
    QTimer::singleShot(0, this, [this] {
        m_previewStep = m_scheduledStep;
        m_scheduledStep = 0;
        OnPreview();
    });
}

void CThresholdDlg::OnPreview()
{
    if (!MainHasActiveRange()) {
        platform::messageBoxes().show(RenderString(kStrNoRangesSelected), RenderString(kStrLumivolError),
                                      platform::kMbOk);
        return;
    }
    platform::WaitCursor wait;
    OnApply();
    // The zoom reads the picture copy of the engine that goes now.
    m_zooms.Cancel(ZoomKind::Preview);
    auto job = std::make_unique<CRenderJob>();
    job->DatasetMin = m_sliderMin;
    job->DatasetMax = m_sliderMax;
    job->PresetSlot = std::clamp(m_store.CurrentSlot, 1, kPresetSlotCount - 1);
    job->Volume = m_main.StoreVolume();
    job->Crop = m_main.View().rendered.Box;
    job->UseMask = false;
    job->Mask = nullptr;
    job->SampleStep = m_previewStep;
    // Every preview starts from the drag angles that it shares with the main window.
    job->Angles = m_main.View().rendered.DragAngles;
    job->Listener = m_listener.get();
    job->ReportsProgress = false;
    m_lastPreviewStep = m_previewStep;
    m_previewStep = 2;
    ++m_previewCount;
    m_preview = std::move(job);
    m_preview->Run();
}

void CThresholdDlg::DropPreview()
{
    m_zooms.Cancel(ZoomKind::Preview);
    m_preview.reset();
    m_pictureCopy.clear();
    m_copySize = QSize();
    m_zoomed.clear();
    m_zoomedSize = QSize();
    PaintPreview();
}

void CThresholdDlg::OnPreviewRendered(CPrismoClass& engine)
{
    if (&engine != PreviewEngine())
        return;
    m_zooms.Cancel(ZoomKind::Preview);
    const int bytesPerPixel = m_main.View().BytesPerPixel == 4 ? 4 : 3;
    m_copySize = QSize(engine.PictureWidth, engine.PictureHeight);
    const size_t pixels = size_t(engine.PictureWidth) * size_t(engine.PictureHeight);
    m_pictureCopy.assign(pixels * size_t(bytesPerPixel), 0);
    const uint8_t* source = engine.Picture;
    uint8_t* target = m_pictureCopy.data();
    for (size_t n = 0; source && n < pixels; ++n, source += 3, target += bytesPerPixel)
        std::memcpy(target, source, 3);
    ZoomPreview(engine);
    PaintPreview();
}

// The editor waits for its zoom: the picture is scaled before it is shown.
void CThresholdDlg::ZoomPreview(const CPrismoClass& engine)
{
    if (m_pictureRect.isEmpty())
        m_pictureRect = PreviewPictureSize(controlRect(IDC_PREVIEW_PICTURE).size());
    const int bytesPerPixel = m_main.View().BytesPerPixel == 4 ? 4 : 3;
    if (m_pictureRect.isEmpty() || m_copySize.isEmpty())
        return;
    m_zoomedSize = m_pictureRect;
    m_zoomed.assign(size_t(m_zoomedSize.width()) * size_t(m_zoomedSize.height()) * size_t(bytesPerPixel), 0);
    CFilterZoomJob job;
    job.Source = m_pictureCopy.data();
    job.SourceWidth = engine.PictureWidth;
    job.SourceHeight = engine.PictureHeight;
    job.Target = m_zoomed.data();
    job.TargetWidth = m_zoomedSize.width();
    job.TargetHeight = m_zoomedSize.height();
    job.BytesPerPixel = bytesPerPixel;
    job.Smooth = true;
    job.Grey = false;
    job.UseLibraryResize = lumivolApp().UseLibraryResize;
    if (m_zooms.Start(ZoomKind::Preview, job, true))
        m_zooms.Finish(ZoomKind::Preview);
}

void CThresholdDlg::PaintPreview()
{
    platform::PictureControl* view = picture(IDC_PREVIEW_PICTURE);
    QImage& canvas = view->canvas();
    canvas.fill(Qt::black);
    const int bytesPerPixel = m_main.View().BytesPerPixel == 4 ? 4 : 3;
    QPainter p(&canvas);
    if (m_zooms.Ready(ZoomKind::Preview))
        p.drawImage(0, 0, displayImage(m_zoomed.data(), m_zoomedSize.width(), m_zoomedSize.height(), bytesPerPixel));
    else if (!m_pictureCopy.empty())
        p.drawImage(0, 0, displayImage(m_pictureCopy.data(), m_copySize.width(), m_copySize.height(), bytesPerPixel));
    p.end();
    view->repaintNow();
    m_pictureRect = PreviewPictureSize(canvas.size());
}

// The preview turns with the same rotation drag as the main window's rendered view
// (about z with Control here), relative to its engine's angles at the press.
void CThresholdDlg::onLButtonDown(const QPoint& client)
{
    CPrismoClass* engine = PreviewEngine();
    if (m_mode == Mode::Identify || !engine || engine->Busy)
        return;
    m_previewStep = 4;
    OnPreview();
    if (const CPrismoClass* preview = PreviewEngine())
        m_rotation.Press(RotationEvent(client), preview->Angles);
}

void CThresholdDlg::onMouseMove(const QPoint& client, bool leftButton)
{
    CPrismoClass* engine = PreviewEngine();
    if (!leftButton || !engine || engine->Busy)
        return;
    if (!m_rotation.Move(RotationEvent(client)).renderDrag)
        return;
    const ViewAngles angles = m_rotation.Angles();
    m_main.SetDragAngles(angles);
    engine->RenderDrag(angles);
}

void CThresholdDlg::onLButtonUp(const QPoint& client)
{
    if (m_mode == Mode::Identify)
        return;
    m_previewStep = 2;
    OnPreview();
    CPrismoClass* engine = PreviewEngine();
    if (m_rotation.Release(RotationEvent(client)).commitAngles && engine)
        engine->Angles = m_rotation.Angles();
}

ToolEvent CThresholdDlg::RotationEvent(const QPoint& client) const
{
    return {mapToGlobal(client), controlRect(IDC_PREVIEW_PICTURE).size(),
            QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)};
}

}  // namespace lumivol
