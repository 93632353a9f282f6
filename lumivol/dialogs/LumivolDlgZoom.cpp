// The main window's zooms: the axial picture scaled to the display copy for painting,
// and the rendered picture zoomed for the rendered view after each picture. A zoom
// reads and writes the window's pictures on its own thread; before the window touches
// either picture again it cancels and joins that zoom, and only a completed zoom of
// the current worker marks its picture ready.

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/LumivolDlg.h"
#include "lumivol/view/RenderedView.h"

namespace lumivol {

namespace {

CFilterZoomJob ZoomJob(const std::vector<uint8_t>& source, QSize sourceSize, std::vector<uint8_t>& target,
                       QSize targetSize, int bytesPerPixel)
{
    CFilterZoomJob job;
    job.Source = source.data();
    job.SourceWidth = sourceSize.width();
    job.SourceHeight = sourceSize.height();
    job.Target = target.data();
    job.TargetWidth = targetSize.width();
    job.TargetHeight = targetSize.height();
    job.BytesPerPixel = bytesPerPixel;
    return job;
}

size_t PictureBytes(QSize size, int bytesPerPixel)
{
    return size_t(std::max(0, size.width())) * size_t(std::max(0, size.height())) * size_t(bytesPerPixel);
}

}  // namespace

// The axial picture is about to change: its zoom ends and the copy no longer matches.
void CLumivolDlg::DropAxialCopy()
{
    m_workers->CancelZoom(ZoomKind::Painting);
    m_pictures.AxialCopyValid = false;
}

void CLumivolDlg::StartAxialZoom()
{
    const int bytesPerPixel = m_view.BytesPerPixel;
    const QSize source(m_view.geometry.VolumeColumns, m_view.geometry.VolumeRows),
        target(m_view.geometry.DisplayWidth, m_view.geometry.DisplayHeight);
    if (m_pictures.AxialPicture.size() < PictureBytes(source, bytesPerPixel) || target.isEmpty())
        return;
    m_workers->CancelZoom(ZoomKind::Painting);
    if (!EnsureBuffer(m_pictures.AxialCopy, PictureBytes(target, bytesPerPixel)))
        return;
    CFilterZoomJob job = ZoomJob(m_pictures.AxialPicture, source, m_pictures.AxialCopy, target, bytesPerPixel);
    job.Smooth = false;
    // The slice of the preset editor's identification is in colour: every channel counts.
    job.Grey = !m_view.choice.IdentifyMode;
    job.UseLibraryResize = m_app.UseLibraryResize;
    m_workers->StartZoom(ZoomKind::Painting, job);
    m_pictures.AxialCopyValid = true;
}

void CLumivolDlg::ZoomRenderedPicture()
{
    const int bytesPerPixel = m_view.BytesPerPixel == 4 ? 4 : 3;
    const QSize source(m_view.rendered.RenderedWidth, m_view.rendered.RenderedHeight);
    const QSize target = ZoomTargetSize(m_view.rendered);
    if (target.isEmpty() || source.isEmpty() || m_pictures.DisplayPicture.size() < PictureBytes(source, bytesPerPixel))
        return;
    m_workers->CancelZoom(ZoomKind::Rendering);
    m_pictures.ZoomedReady = false;
    ++m_pictures.ZoomedGeneration;
    if (!EnsureBuffer(m_pictures.ZoomedPicture, PictureBytes(target, bytesPerPixel)))
        return;
    m_view.rendered.ZoomedWidth = target.width();
    m_view.rendered.ZoomedHeight = target.height();
    CFilterZoomJob job = ZoomJob(m_pictures.DisplayPicture, source, m_pictures.ZoomedPicture, target, bytesPerPixel);
    job.Smooth = true;
    job.Grey = !m_view.choice.IdentifyMode;
    job.UseLibraryResize = m_app.UseLibraryResize;
    m_workers->StartZoom(ZoomKind::Rendering, job);
}

void CLumivolDlg::OnZoomDone(const ZoomCompletion& completion)
{
    if (completion.kind == ZoomKind::Rendering) {
        m_pictures.ZoomedReady = m_workers->Zooms().Ready(ZoomKind::Rendering);
        if (m_view.choice.AxialMode)
            return;
        m_flags.PaintMode = 2;
        OnPaint();
    } else if (completion.kind == ZoomKind::Painting) {
        RequestPaint();
    }
}

}  // namespace lumivol
