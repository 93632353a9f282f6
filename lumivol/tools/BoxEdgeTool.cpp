#include "lumivol/tools/BoxEdgeTool.h"

#include <utility>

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

VolumeExtent ExtentOf(const ViewState& view)
{
    return {view.VolumeColumns, view.VolumeRows, view.VolumeSlices};
}

bool ProjectionView(int viewType)
{
    return (ViewBit(viewType) & kProjectionViews) != 0;
}

}  // namespace

VolumeEditBoxes EditBoxesOf(const ViewState& view)
{
    VolumeEditBoxes boxes;
    boxes.cc = ToEditBox(view.BoxCC);
    boxes.ap = ToEditBox(view.BoxAP);
    boxes.ll = ToEditBox(view.BoxLL);
    BoxToDisplay(boxes, view.DisplayScale, ExtentOf(view));
    return boxes;
}

void StoreDraggedBoxes(ViewState& view, int draggedView, const VolumeEditBoxes& before,
                       const VolumeEditBoxes& after)
{
    VolumeEditBoxes kept = after;
    for (int type : {int(kViewCC), int(kViewAP), int(kViewLL)}) {
        if (type == draggedView)
            continue;
        EditBox& box = type == kViewCC ? kept.cc : type == kViewAP ? kept.ap : kept.ll;
        const EditBox& old = type == kViewCC ? before.cc : type == kViewAP ? before.ap : before.ll;
        const EditBox& oldView = before.View(type);
        const EditBox& newView = after.View(type);
        int EditBox::*const corners[] = {&EditBox::left, &EditBox::top, &EditBox::right, &EditBox::bottom};
        for (int EditBox::*corner : corners)
            if (newView.*corner == oldView.*corner)
                box.*corner = old.*corner;
        if (box.left > box.right)
            std::swap(box.left, box.right);
        if (box.top > box.bottom)
            std::swap(box.top, box.bottom);
    }
    view.BoxCC = FromEditBox(kept.cc);
    view.BoxAP = FromEditBox(kept.ap);
    view.BoxLL = FromEditBox(kept.ll);
}

int BoxEdgeTool::EdgeAt(const ToolEvent& event, int viewType) const
{
    if (!ProjectionView(viewType))
        return kNoBoxEdge;
    return BoxHitTest(EditBoxesOf(m_view), viewType, KeepInView(event));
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
    const VolumeEditBoxes before = EditBoxesOf(m_view);
    VolumeEditBoxes boxes = before;
    DragBoxEdge(boxes, m_viewType, m_edge, KeepInView(event), m_view.DisplayScale, ExtentOf(m_view));
    StoreDraggedBoxes(m_view, m_viewType, before, boxes);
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
