// The two layouts and the painting of the views.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/app/LumivolApp.h"
#include "lumivol/dialogs/DialogStrings.h"
#include "lumivol/dialogs/DisplayPicture.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"
#include "platform/MessageBoxService.h"
#include "platform/widgets/PictureControl.h"
#include "platform/widgets/ScreenInfo.h"

#include <QPainter>
#include <QTimer>

#include <cstdlib>

namespace lumivol {

namespace {

int roundUpTo4(int v)
{
    return (v + 3) / 4 * 4;
}

// The controls of each projection view: "CC", "AP", "LL".
const int kProjectionControls[CLumivolDlg::kProjectionCount] = {IDC_CC_VIEW, IDC_AP_VIEW, IDC_LL_VIEW};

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
    AxialMode = true;
    ViewType = 0;
    Layout();
    ShowSlice();
}

void CLumivolDlg::OnViewVolume()
{
    for (int id : {IDC_PAGING, IDC_ROI, IDC_IDENTIFY})
        enableControl(id, false);
    enableControl(IDC_WINDOW_LEVEL, true);
    setCheck(IDC_IDENTIFY, false);
    ChooseTool(IDC_WINDOW_LEVEL);
    for (int id : {1049, 1050, 1041, 1044, 1046, 1048, 1009, 1010, 1059, 1071, 1074, 1093, 1096, 1095, 1097, 1069})
        enableControl(id, true);
    AxialMode = false;
    Layout();
    PaintMode = 0;
    OnPaint();
}

void CLumivolDlg::Layout()
{
    const QPoint anchor = controlRect(IDC_AXIAL_VIEW).topLeft();
    const int exitBottom = controlRect(IDC_EXIT).bottom() + 1 + 5;
    if (AxialMode) {
        showControl(IDC_AXIAL_VIEW, true);
        for (int id : {1005, 1006, 1007, 1008})
            showControl(id, false);
        // The button column stays reachable when the display is shorter than it.
        resizeClient(QSize(anchor.x() + DisplayWidth + 20, std::max(anchor.y() + DisplayHeight + 20, exitBottom)));
        moveControl(IDC_AXIAL_VIEW, QRect(anchor, QSize(DisplayWidth + 7, DisplayHeight + 7)));
        LayoutDone = true;
        return;
    }
    showControl(IDC_AXIAL_VIEW, false);
    for (int id : {1005, 1006, 1007, 1008})
        showControl(id, true);
    ViewWidth = roundUpTo4(int(VolumeColumns * DisplayScale));
    ViewHeight = roundUpTo4(int(VolumeRows * DisplayScale));
    resizeClient(QSize(anchor.x() + 2 * ViewWidth + 20, std::max(anchor.y() + 2 * ViewHeight + 20, exitBottom)));
    LayoutDone = true;
    const QSize view(ViewWidth + 7, ViewHeight + 7);
    const QRect cc(anchor, view);
    const QRect rendered = cc.translated(ViewWidth + 5, 0);
    const QRect ll = rendered.translated(0, ViewHeight + 5);
    const QRect ap = ll.translated(-(ViewWidth + 5), 0);
    moveControl(IDC_CC_VIEW, cc);
    moveControl(IDC_RENDERED_VIEW, rendered);
    moveControl(IDC_LL_VIEW, ll);
    moveControl(IDC_AP_VIEW, ap);
    for (auto& valid : ScaledValid)
        valid = false;
    QRect progress = controlRect(IDC_PROGRESS);
    progress = QRect(5, height() - 305, progress.width(), 300);
    moveControl(IDC_PROGRESS, progress);
    showControl(IDC_PROGRESS, false);
    QRect text = controlRect(IDC_PROGRESS_TEXT);
    text.moveTopLeft(QPoint(progress.width() + 10, progress.top()));
    moveControl(IDC_PROGRESS_TEXT, text);
    showControl(IDC_PROGRESS_TEXT, false);
}

void CLumivolDlg::CheckColorDepth()
{
    BytesPerPixel = platform::screenBitsPerPixel() / 8;
    m_app.DisplayBytesPerPixel = BytesPerPixel;
    if (BytesPerPixel < 3) {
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
    if (BytesPerPixel < 1)
        CheckColorDepth();
    if (AxialMode) {
        PaintAxial();
    } else {
        if (PaintMode == 0 || PaintMode == 1)
            PaintProjection(kCC);
        if (PaintMode == 0 || PaintMode == 2)
            PaintRendered();
        if (PaintMode == 0 || PaintMode == 3)
            PaintProjection(kAP);
        if (PaintMode == 0 || PaintMode == 4)
            PaintProjection(kLL);
    }
    PaintMode = 0;
}

void CLumivolDlg::PaintAxial()
{
    platform::PictureControl* view = picture(IDC_AXIAL_VIEW);
    QImage& canvas = view->canvas();
    if (AxialPicture.empty()) {
        canvas.fill(Qt::black);
        view->repaintNow();
        if (m_app.AutoStart && !m_app.HostMode) {
            // The folder of the command line opens once, right after the first paint.
            m_app.AutoStart = false;
            QTimer::singleShot(0, this, [this] { OpenDataset(false); });
        }
        return;
    }
    const QImage slice = displayImage(AxialPicture.data(), VolumeColumns, VolumeRows, BytesPerPixel);
    QPainter p(&canvas);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRect(0, 0, DisplayWidth, DisplayHeight), slice);
    p.end();
    view->repaintNow();
}

void CLumivolDlg::PaintProjection(int index)
{
    const size_t i = size_t(index);
    platform::PictureControl* view = picture(kProjectionControls[index]);
    const size_t pictureBytes = size_t(CubeSide) * size_t(CubeSide) * size_t(BytesPerPixel);
    if (ProjectionPictures[i].size() < pictureBytes || pictureBytes == 0 || ViewWidth <= 0 || ViewHeight <= 0)
        return;
    const size_t scaledBytes = size_t(ViewWidth) * size_t(ViewHeight) * size_t(BytesPerPixel);
    if (!ScaledValid[i] || ScaledProjections[i].size() < scaledBytes) {
        if (!EnsureBuffer(ScaledProjections[i], scaledBytes))
            return;
        ScaleNearest(ScaledProjections[i].data(), ProjectionPictures[i].data(), CubeSide, CubeSide, ViewHeight,
                     ViewWidth, BytesPerPixel);
        ScaledValid[i] = true;
    }
    // The columns run across the "CC" and "AP" pictures: the volume sits in the middle.
    ProjectionOffset = (CubeSide - VolumeColumns) / 2;
    const int shift = index == kLL ? 0 : ProjectionOffset;
    QImage composed(view->canvas().size(), QImage::Format_RGB32);
    composed.fill(Qt::black);
    QPainter p(&composed);
    p.drawImage(shift, 0, displayImage(ScaledProjections[i].data(), ViewWidth, ViewHeight, BytesPerPixel));
    const bool box = isChecked(IDC_BOX) || (index != kCC && isChecked(IDC_FREEHAND));
    if (box) {
        const std::array<int, 4>& b = index == kCC ? BoxCC : index == kAP ? BoxAP : BoxLL;
        auto display = [this](int voxel) { return int((voxel + 0.5) * DisplayScale); };
        p.setPen(QPen(QColor(255, 0, 0), 1));
        // End points are exclusive, as the outline was always drawn.
        p.drawRect(QRect(QPoint(display(b[0]), display(b[1])), QPoint(display(b[2]) - 1, display(b[3]) - 1)));
    }
    p.end();
    view->canvas() = composed;
    view->repaintNow();
}


}  // namespace lumivol
