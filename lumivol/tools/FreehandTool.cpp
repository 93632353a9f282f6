/*
 * Collects a drag into an outline and keeps the outline's point list and the "CC" box in step with
 * it. Press restarts the outline, and Move and Release pass their points to Append, which
 * refreshes both. The box therefore first changes at the Move or Release after a press; without a
 * press those two do nothing.
 */
#include "lumivol/tools/FreehandTool.h"

#include "lumivol/tools/BoxEdgeTool.h"

namespace lumivol {

namespace {

ToolEffect RepaintProjections()
{
    ToolEffect effect;
    effect.repaint = kProjectionViews;
    return effect;
}

}  // namespace

ToolEffect FreehandTool::Press(const ToolEvent& event)
{
    m_dragging = true;
    m_outline.Start(KeepInView(event), m_volume.DisplayScale);
    m_points = m_outline.Points();
    return RepaintProjections();
}

ToolEffect FreehandTool::Move(const ToolEvent& event)
{
    if (!m_dragging)
        return {};
    Append(event);
    return RepaintProjections();
}

ToolEffect FreehandTool::Release(const ToolEvent& event)
{
    if (!m_dragging)
        return {};
    Append(event);
    m_dragging = false;
    ToolEffect effect = RepaintProjections();
    effect.cursor = DragCursor::Arrow;
    return effect;
}

void FreehandTool::Append(const ToolEvent& event)
{
    m_outline.Append(KeepInView(event), m_volume.DisplayScale);
    m_points = m_outline.Points();
    const QRect bounds = m_outline.ViewBounds();
    // StoreDraggedBoxes takes the boxes from before and after the change, so the old state is kept
    // here.
    const VolumeEditBoxes before = BoxesInView(m_boxes, m_volume.DisplayScale, m_volume.Extent());
    VolumeEditBoxes boxes = before;
    // QRect's right and bottom are inclusive: an outline over pixels 10 to 19 gives 10 and 19.
    boxes.ccView = {bounds.left(), bounds.top(), bounds.right(), bounds.bottom()};
    DisplayToBox(boxes, kViewCC, kNoBoxEdge, m_volume.DisplayScale, m_volume.Extent());
    StoreDraggedBoxes(m_boxes, kViewCC, before, boxes);
}

}  // namespace lumivol
