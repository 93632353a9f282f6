// The volume-edit tools of the projection views: the box edges that limit the next
// rendering, and the freehand outline on the "CC" view that cuts the volume.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/axialtools/ToolChoice.h"
#include "lumivol/axialtools/ViewGeometry.h"
#include "lumivol/dialogs/LumivolDlgTemplate.h"

#include <QCursor>
#include <QPainter>

namespace lumivol {

namespace {

EditBox ToEditBox(const std::array<int, 4>& b)
{
    return {b[0], b[1], b[2], b[3]};
}

std::array<int, 4> FromEditBox(const EditBox& b)
{
    return {b.left, b.top, b.right, b.bottom};
}

Qt::CursorShape ToQtCursor(DragCursor cursor)
{
    switch (cursor) {
    case DragCursor::Wait:
        return Qt::WaitCursor;
    case DragCursor::SizeAll:
        return Qt::SizeAllCursor;
    case DragCursor::SizeWE:
        return Qt::SizeHorCursor;
    case DragCursor::SizeNS:
        return Qt::SizeVerCursor;
    case DragCursor::Arrow:
        break;
    }
    return Qt::ArrowCursor;
}

}  // namespace

// "Box" and "Freehand" toggle like "Pan" and "Zoom": one of them or neither.
void CLumivolDlg::ChooseVolumeEdit(int id)
{
    const bool on = !isChecked(id);
    setCheck(IDC_BOX, id == IDC_BOX && on);
    setCheck(IDC_FREEHAND, id == IDC_FREEHAND && on);
    RequestPaint();
}

VolumeEditBoxes CLumivolDlg::EditBoxes() const
{
    VolumeEditBoxes boxes;
    boxes.cc = ToEditBox(m_view.BoxCC);
    boxes.ap = ToEditBox(m_view.BoxAP);
    boxes.ll = ToEditBox(m_view.BoxLL);
    BoxToDisplay(boxes, m_view.DisplayScale, Extent());
    return boxes;
}

VolumeExtent CLumivolDlg::Extent() const
{
    return {m_view.VolumeColumns, m_view.VolumeRows, m_view.VolumeSlices};
}

// The box of a view can be dragged where it is drawn: "Box" checked, or "Freehand"
// for the "AP" and "LL" views.
int CLumivolDlg::BoxEdgeAt(const QPoint& client) const
{
    const int type = m_view.ViewType;
    const bool drawn = isChecked(IDC_BOX) || (type != kViewCC && isChecked(IDC_FREEHAND));
    if (!drawn || (type != kViewCC && type != kViewAP && type != kViewLL))
        return kNoBoxEdge;
    return BoxHitTest(EditBoxes(), type, PointInView(client, type));
}

// The drags of the volume layout's projection views (slab handles and lines, box
// edges, the freehand outline); false when the button-down starts none of them.
bool CLumivolDlg::StartVolumeEditDrag(const QPoint& client)
{
    ButtonDownState state;
    state.datasetLoaded = true;
    state.viewType = m_view.ViewType;
    state.slabsOn = isChecked(IDC_SLABS);
    state.projectionsRunning = HasProjectionWorkers();
    if (state.slabsOn) {
        const QPoint point = PointInView(client, m_view.ViewType);
        state.onSlabHandle = SlabHandleHitTest(CurrentSlabLines(), m_view.ViewType, point);
        state.slabLine = SlabLineHitTest(CurrentSlabLines(), m_view.ViewType, point);
    }
    state.freehandChecked = isChecked(IDC_FREEHAND);
    state.boxEdge = BoxEdgeAt(client);
    state.toolIndex = ToolIndex();
    const LeftDrag drag = ChooseLeftDrag(state);
    switch (drag) {
    case LeftDrag::SlabHandle:
    case LeftDrag::SlabLine:
    case LeftDrag::WaitForProjections:
        return StartSlabDrag(drag, client);
    case LeftDrag::BoxEdge:
        m_edit.boxEdge = state.boxEdge;
        m_edit.view = m_view.ViewType;
        setCursor(ToQtCursor(BoxEdgeCursor(state.boxEdge)));
        return true;
    case LeftDrag::Freehand:
        m_edit.freehand = true;
        m_freehand.Start(PointInView(client, kViewCC), m_view.DisplayScale);
        m_view.FreehandOutline = m_freehand.Points();
        RequestPaint();
        return true;
    default:
        return false;
    }
}

bool CLumivolDlg::VolumeEditDrag(const QPoint& client)
{
    if (SlabDragMove(client))
        return true;
    if (m_edit.boxEdge != kNoBoxEdge) {
        VolumeEditBoxes boxes = EditBoxes();
        DragBoxEdge(boxes, m_edit.view, m_edit.boxEdge, PointInView(client, m_edit.view), m_view.DisplayScale,
                    Extent());
        m_view.BoxCC = FromEditBox(boxes.cc);
        m_view.BoxAP = FromEditBox(boxes.ap);
        m_view.BoxLL = FromEditBox(boxes.ll);
    } else if (m_edit.freehand) {
        AppendFreehandPoint(client);
    } else {
        return false;
    }
    RequestPaint();
    return true;
}

// The "CC" box follows the outline's bounds.
void CLumivolDlg::AppendFreehandPoint(const QPoint& client)
{
    m_freehand.Append(PointInView(client, kViewCC), m_view.DisplayScale);
    m_view.FreehandOutline = m_freehand.Points();
    const QRect bounds = m_freehand.ViewBounds();
    VolumeEditBoxes boxes = EditBoxes();
    boxes.ccView = {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()};
    DisplayToBox(boxes, kViewCC, kNoBoxEdge, m_view.DisplayScale, Extent());
    m_view.BoxCC = FromEditBox(boxes.cc);
}

void CLumivolDlg::EndVolumeEditDrag(const QPoint& client)
{
    const bool slab = EndSlabDrag();
    if (m_edit.freehand)
        AppendFreehandPoint(client);
    const bool edit = m_edit.freehand || m_edit.boxEdge != kNoBoxEdge;
    if (edit)
        RequestPaint();
    m_edit = EditDrag();
    // A slab tool's wait cursor stays until the projections are done.
    if (edit || slab)
        unsetCursor();
}

// The outline in red on the "CC" view, its voxel points scaled to the view.
void CLumivolDlg::DrawFreehandOutline(QPainter& p) const
{
    if (!isChecked(IDC_FREEHAND) || m_view.FreehandOutline.size() < 2)
        return;
    QPolygon line;
    for (const QPoint& point : m_view.FreehandOutline)
        line << QPoint(int(point.x() * m_view.DisplayScale), int(point.y() * m_view.DisplayScale));
    p.setPen(QPen(QColor(255, 0, 0), 1));
    p.drawPolyline(line);
}

}  // namespace lumivol
