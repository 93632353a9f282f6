// The volume-edit tools of the projection views: "Box" and "Freehand", the box
// outlines' reach, and the freehand outline as drawn on the "CC" view.

#include "lumivol/dialogs/LumivolDlg.h"

#include "lumivol/dialogs/LumivolDlgTemplate.h"

#include <QPainter>

namespace lumivol {

// "Box" and "Freehand" toggle like "Pan" and "Zoom": one of them or neither.
void CLumivolDlg::ChooseVolumeEdit(int id)
{
    const bool on = !isChecked(id);
    setCheck(IDC_BOX, id == IDC_BOX && on);
    setCheck(IDC_FREEHAND, id == IDC_FREEHAND && on);
    RequestPaint();
}

// The box of a view is drawn, and can be dragged, with "Box" checked, or with
// "Freehand" for the "AP" and "LL" views.
bool CLumivolDlg::BoxDrawn(int viewType) const
{
    if (viewType != kViewCC && viewType != kViewAP && viewType != kViewLL)
        return false;
    return isChecked(IDC_BOX) || (viewType != kViewCC && isChecked(IDC_FREEHAND));
}

// The outline in red on the "CC" view, its voxel points scaled to the view.
void CLumivolDlg::DrawFreehandOutline(QPainter& p) const
{
    if (!isChecked(IDC_FREEHAND) || m_view.marks.FreehandOutline.size() < 2)
        return;
    QPolygon line;
    for (const QPoint& point : m_view.marks.FreehandOutline)
        line << QPoint(int(point.x() * m_view.geometry.DisplayScale), int(point.y() * m_view.geometry.DisplayScale));
    p.setPen(QPen(QColor(255, 0, 0), 1));
    p.drawPolyline(line);
}

}  // namespace lumivol
