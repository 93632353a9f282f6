/*
 * Shifts the rendered view's pan by the mouse movement since the press and asks for that view to
 * be repainted.
 */
#include "lumivol/tools/PanDragTool.h"

#include "lumivol/rendercontrol/PanDrag.h"

namespace lumivol {

ToolEffect PanDragTool::Press(const ToolEvent& event)
{
    m_dragging = true;
    m_start = event.point;
    m_startX = m_view.PanX;
    m_startY = m_view.PanY;
    return {};
}

ToolEffect PanDragTool::Move(const ToolEvent& event)
{
    if (!m_dragging)
        return {};
    const QPoint moved = event.point - m_start;
    // The pan at the press plus the whole movement is used, so rounding in one move is not carried
    // into the next.
    m_view.PanX = PanAfterDrag(m_startX, moved.x(), m_volume.DisplayScale);
    m_view.PanY = PanAfterDrag(m_startY, moved.y(), m_volume.DisplayScale);
    ToolEffect effect;
    effect.repaint = ViewBit(kViewRendered);
    return effect;
}

ToolEffect PanDragTool::Release(const ToolEvent&)
{
    m_dragging = false;
    return {};
}

}  // namespace lumivol
