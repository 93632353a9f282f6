#include "lumivol/tools/ZoomDragTool.h"

#include "lumivol/rendercontrol/ZoomSteps.h"

namespace lumivol {

ToolEffect ZoomDragTool::Press(const ToolEvent& event)
{
    m_dragging = true;
    m_start = event.point;
    m_startStep = FindZoomStep(m_view.ZoomFactor);
    return {};
}

// The zoom works on the window's own copy of the picture: the engine is not asked.
ToolEffect ZoomDragTool::Move(const ToolEvent& event)
{
    if (!m_dragging)
        return {};
    m_view.ZoomFactor = ZoomStepFactor(ZoomStepAfterDrag(m_startStep, event.point.y() - m_start.y()));
    ToolEffect effect;
    effect.rezoomRendered = true;
    effect.repaint = ViewBit(kViewRendered);
    return effect;
}

ToolEffect ZoomDragTool::Release(const ToolEvent&)
{
    m_dragging = false;
    return {};
}

}  // namespace lumivol
