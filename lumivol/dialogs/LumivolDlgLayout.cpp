// The two layouts and the painting of the views.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/DisplayPicture.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "lumivol/view/ViewLayout.h"
#include "lumivol/view/WindowPlacement.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/PictureControl.h"
#include "platform/widgets/ScreenInfo.h"

#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <cstdlib>

namespace lumivol {

namespace {

// How long the first open waits for the window to be on the screen: at most 100 steps
// of 20 ms.
constexpr int kExposeWaitSteps = 100;
constexpr int kExposeWaitStepMs = 20;

// The controls of each projection view: "CC", "AP", "LL".
const int kProjectionControls[kProjectionCount] = {IDC_CC_VIEW, IDC_AP_VIEW, IDC_LL_VIEW};

// The frame of the view the tools and exports act on: apart from the colours of the
// box (red), the measurements (green) and the slab lines.
const QColor kCurrentViewFrame(255, 128, 0);

// A window grown to the right or down by a layout comes back onto the work area: its
// buttons stay in reach.
void keepInWorkArea(QWidget& window)
{
    const QPoint placed = KeepFrameInArea(window.frameGeometry(), platform::workArea(&window));
    if (placed != window.frameGeometry().topLeft())
        window.move(placed);
}

}  // namespace

void CLumivolDlg::OnViewAxials()
{
    ChooseTool(IDC_PAGING);
    for (int id : {1011, 1012, 1013, 1014, 1015})
        enableControl(id, true);
    showControl(IDC_PROGRESS, false);
    showControl(IDC_PROGRESS_TEXT, false);
    for (int id : {1049, 1041, 1044, 1093, 1096, 1095, 1097, 1046, 1048, 1009, 1010, 1059, 1071, 1074, 1069, 1099,
                   1100, 1101, 1102, 1103})
        enableControl(id, false);
    enableControl(IDC_RESET_PAN_ZOOM, true);
    m_view.choice.AxialMode = true;
    m_view.choice.ViewType = 0;
    Layout();
    ShowSlice();
}

void CLumivolDlg::OnViewVolume()
{
    for (int id : {IDC_PAGING, IDC_ROI, IDC_IDENTIFY})
        enableControl(id, false);
    enableControl(IDC_WINDOW_LEVEL, true);
    if (m_view.choice.IdentifyMode)
        OnIdentify();  // the volume layout ends the identification
    setCheck(IDC_IDENTIFY, false);
    ChooseTool(IDC_WINDOW_LEVEL);
    for (int id : {1049, 1050, 1041, 1044, 1046, 1048, 1009, 1010, 1059, 1071, 1074, 1093, 1096, 1095, 1097, 1069})
        enableControl(id, true);
    m_view.choice.AxialMode = false;
    Layout();
    m_flags.PaintMode = 0;
    OnPaint();
}

void CLumivolDlg::Layout()
{
    const QPoint anchor = controlRect(IDC_AXIAL_VIEW).topLeft();
    // The button column stays reachable when the views are shorter than it.
    const int buttonsBottom = controlRect(IDC_EXIT).bottom() + 1 + 5;
    showControl(IDC_AXIAL_VIEW, m_view.choice.AxialMode);
    for (int id : {1005, 1006, 1007, 1008})
        showControl(id, !m_view.choice.AxialMode);
    if (m_view.choice.AxialMode) {
        const AxialLayout layout = LayoutAxial(m_view, anchor, buttonsBottom);
        resizeClient(layout.client);
        keepInWorkArea(*this);
        moveControl(IDC_AXIAL_VIEW, layout.display);
        m_flags.LayoutDone = true;
        return;
    }
    const VolumeLayout layout = LayoutVolume(m_view, anchor, buttonsBottom, controlRect(IDC_PROGRESS).width());
    resizeClient(layout.client);
    keepInWorkArea(*this);
    m_flags.LayoutDone = true;
    moveControl(IDC_CC_VIEW, layout.cc);
    moveControl(IDC_RENDERED_VIEW, layout.rendered);
    moveControl(IDC_LL_VIEW, layout.ll);
    moveControl(IDC_AP_VIEW, layout.ap);
    m_pictures.ScaledValid.fill(false);
    moveControl(IDC_PROGRESS, layout.progress);
    showControl(IDC_PROGRESS, false);
    QRect text = controlRect(IDC_PROGRESS_TEXT);
    text.moveTopLeft(layout.progressText);
    moveControl(IDC_PROGRESS_TEXT, text);
    showControl(IDC_PROGRESS_TEXT, false);
}

int CLumivolDlg::VolumeViewsRoom() const
{
    return lumivol::VolumeViewsRoom(platform::workArea(this).width(), frameGeometry().width() - width(),
                                    controlRect(IDC_AXIAL_VIEW).left());
}

void CLumivolDlg::CheckColorDepth()
{
    m_view.BytesPerPixel = platform::screenBitsPerPixel() / 8;
    m_app.DisplayBytesPerPixel = m_view.BytesPerPixel;
    if (m_view.BytesPerPixel < 3) {
        platform::messageBoxes().show(dialogString(IDS_COLOR_DEPTH), dialogString(IDS_INFORMATION), platform::kMbOk);
        std::exit(-1);
    }
}

// "Repaint without erasing": the views are drawn once the current command is done.
void CLumivolDlg::RequestPaint()
{
    if (m_paintPending)
        return;
    m_paintPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_paintPending)
            OnPaint();
    });
}

void CLumivolDlg::OnPaint()
{
    m_paintPending = false;
    if (m_view.BytesPerPixel < 1)
        CheckColorDepth();
    if (m_view.choice.AxialMode) {
        PaintAxial();
    } else {
        if (m_flags.PaintMode == 0 || m_flags.PaintMode == 1)
            PaintProjection(kCC);
        if (m_flags.PaintMode == 0 || m_flags.PaintMode == 2)
            PaintRendered();
        if (m_flags.PaintMode == 0 || m_flags.PaintMode == 3)
            PaintProjection(kAP);
        if (m_flags.PaintMode == 0 || m_flags.PaintMode == 4)
            PaintProjection(kLL);
    }
    m_flags.PaintMode = 0;
}

void CLumivolDlg::PaintAxial()
{
    platform::PictureControl* view = picture(IDC_AXIAL_VIEW);
    QImage& canvas = view->canvas();
    if (m_pictures.AxialPicture.empty()) {
        canvas.fill(Qt::black);
        view->repaintNow();
        if (m_app.AutoStart && !m_app.HostMode) {
            // The folder of the command line opens once, right after the first paint.
            m_app.AutoStart = false;
            OpenStartFolderOnceShown(kExposeWaitSteps);
        }
        return;
    }
    if (!m_pictures.AxialCopyValid)
        StartAxialZoom();
    QPainter p(&canvas);
    if (m_workers->Zooms().Ready(ZoomKind::Painting)) {
        p.drawImage(0, 0,
                    displayImage(m_pictures.AxialCopy.data(), m_view.geometry.DisplayWidth,
                                 m_view.geometry.DisplayHeight, m_view.BytesPerPixel));
    } else {
        // Until the zoom has written the whole copy, the slice itself is stretched.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(QRect(0, 0, m_view.geometry.DisplayWidth, m_view.geometry.DisplayHeight),
                    displayImage(m_pictures.AxialPicture.data(), m_view.geometry.VolumeColumns,
                                 m_view.geometry.VolumeRows, m_view.BytesPerPixel));
    }
    DrawMeasurements(p, kViewAxial);
    p.end();
    view->repaintNow();
}

// The load keeps this thread busy: it starts only once the window is on the screen
// and painted, so the user sees the controls and the black display, then the progress.
void CLumivolDlg::OpenStartFolderOnceShown(int stepsLeft)
{
    QTimer::singleShot(stepsLeft == kExposeWaitSteps ? 0 : kExposeWaitStepMs, this, [this, stepsLeft] {
        const bool exposed = windowHandle() && windowHandle()->isExposed();
        if (!exposed && stepsLeft > 0) {
            OpenStartFolderOnceShown(stepsLeft - 1);
            return;
        }
        repaint();
        OpenDataset(false);
    });
}

// A rectangle 3 pixels wide just inside the view.
void CLumivolDlg::DrawViewFrame(QPainter& p, const QColor& colour) const
{
    p.setPen(QPen(colour, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(1, 1), QPoint(m_view.geometry.ViewWidth - 2, m_view.geometry.ViewHeight - 2)));
}

void CLumivolDlg::MarkCurrentView(QPainter& p, int viewType) const
{
    if (m_view.choice.ViewType == viewType)
        DrawViewFrame(p, kCurrentViewFrame);
}

void CLumivolDlg::PaintProjection(int index)
{
    const size_t i = size_t(index);
    platform::PictureControl* view = picture(kProjectionControls[index]);
    const std::vector<uint8_t>& source = m_pictures.ProjectionPictures[i];
    std::vector<uint8_t>& scaled = m_pictures.ScaledProjections[i];
    const int side = m_view.geometry.CubeSide, width = m_view.geometry.ViewWidth, height = m_view.geometry.ViewHeight;
    const int bytes = m_view.BytesPerPixel;
    const size_t pictureBytes = size_t(side) * size_t(side) * size_t(bytes);
    if (source.size() < pictureBytes || pictureBytes == 0 || width <= 0 || height <= 0)
        return;
    const size_t scaledBytes = size_t(width) * size_t(height) * size_t(bytes);
    // A picture its worker is still writing is not read: the view keeps the scaled
    // copy it has until the worker has ended.
    const bool written = m_workers->HasProjection(index);
    if (!written && (!m_pictures.ScaledValid[i] || scaled.size() < scaledBytes)) {
        if (!EnsureBuffer(scaled, scaledBytes))
            return;
        // At the scale of the boxes, slab lines and outlines drawn over it.
        ScaleNearest(scaled.data(), width, height, source.data(), side, side, m_view.geometry.DisplayScale, bytes);
        m_pictures.ScaledValid[i] = true;
    }
    QImage composed(view->canvas().size(), QImage::Format_RGB32);
    composed.fill(Qt::black);
    QPainter p(&composed);
    if (scaled.size() >= scaledBytes)
        p.drawImage(0, 0, displayImage(scaled.data(), width, height, bytes));
    const int viewType = ViewOfProjection(index);
    if (BoxDrawn(viewType)) {
        const EditBox& b = m_view.marks.Boxes.Of(viewType);
        auto display = [this](int voxel) { return int((voxel + 0.5) * m_view.geometry.DisplayScale); };
        p.setPen(QPen(QColor(255, 0, 0), 1));
        // End points are exclusive: the outline encloses the box's pixels and no more.
        p.drawRect(QRect(QPoint(display(b.left), display(b.top)), QPoint(display(b.right) - 1, display(b.bottom) - 1)));
    }
    if (index == kCC)
        DrawFreehandOutline(p);
    DrawMeasurements(p, viewType);
    DrawSlabMarks(p, viewType);
    MarkCurrentView(p, viewType);
    p.end();
    view->canvas() = composed;
    view->repaintNow();
}

}  // namespace lumivol
