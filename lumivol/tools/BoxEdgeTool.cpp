/*
 * Drags one edge of a volume-edit box with the mouse and carries the result into the stored boxes.
 * Press picks the view and the edge, Move converts the stored boxes to view pixels, drags there
 * and hands both states to StoreDraggedBoxes, and Release ends the drag. The edge doubles as the
 * drag state, so Move and Release do nothing after a press that hit no edge.
 */
#include "lumivol/tools/BoxEdgeTool.h"

#include <utility>

namespace lumivol {

namespace {

bool ProjectionView(int viewType)
{
    return (ViewBit(viewType) & kProjectionViews) != 0;
}

}  // namespace

void StoreDraggedBoxes(ProjectionBoxes& boxes, int draggedView, const VolumeEditBoxes& before,
                       const VolumeEditBoxes& after)
{
    boxes = after;
    for (int type : {int(kViewCC), int(kViewAP), int(kViewLL)}) {
        // The dragged view keeps all its converted corners; only the other boxes get unmoved ones
        // back.
        if (type == draggedView)
            continue;
        EditBox& box = boxes.Of(type);
        const EditBox& old = before.Of(type);
        int EditBox::*const corners[] = {&EditBox::left, &EditBox::top, &EditBox::right, &EditBox::bottom};
        for (int EditBox::*corner : corners)
            if (after.View(type).*corner == before.View(type).*corner)
                box.*corner = old.*corner;
        // Restored and newly converted corners can now be mixed, so a pair may be out of order.
        if (box.left > box.right)
            std::swap(box.left, box.right);
        if (box.top > box.bottom)
            std::swap(box.top, box.bottom);
    }
}

VolumeEditBoxes BoxEdgeTool::InView() const
{
    return BoxesInView(m_boxes, m_volume.DisplayScale, m_volume.Extent());
}

int BoxEdgeTool::EdgeAt(const ToolEvent& event, int viewType) const
{
    if (!ProjectionView(viewType))
        return kNoBoxEdge;
    return BoxHitTest(InView(), viewType, KeepInView(event));
}

ToolEffect BoxEdgeTool::Press(const ToolEvent& event, int viewType)
{
    m_viewType = viewType;
    m_edge = EdgeAt(event, viewType);
    ToolEffect effect;
    if (m_edge != kNoBoxEdge)
        effect.cursor = BoxEdgeCursor(m_edge);
    return effect;
}

ToolEffect BoxEdgeTool::Move(const ToolEvent& event)
{
    if (!Dragging())
        return {};
    // The reference that tells which corners this step moved.
    const VolumeEditBoxes before = InView();
    VolumeEditBoxes boxes = before;
    DragBoxEdge(boxes, m_viewType, m_edge, KeepInView(event), m_volume.DisplayScale, m_volume.Extent());
    StoreDraggedBoxes(m_boxes, m_viewType, before, boxes);
    ToolEffect effect;
    effect.repaint = kProjectionViews;
    return effect;
}

ToolEffect BoxEdgeTool::Release(const ToolEvent&)
{
    if (!Dragging())
        return {};
    m_edge = kNoBoxEdge;
    ToolEffect effect;
    effect.repaint = kProjectionViews;
    effect.cursor = DragCursor::Arrow;
    return effect;
}

}  // namespace lumivol
