/*
 * Derives view angles from the movement since the press, asks for a drag picture on each move and
 * for the angles to be committed at the release.
 */
#include "lumivol/tools/RotationTool.h"

namespace lumivol {

ToolEffect RotationTool::Press(const ToolEvent& event, const ViewAngles& engineAngles)
{
    m_dragging = true;
    m_start = event.point;
    m_pressAngles = m_angles = engineAngles;
    return {};
}

ToolEffect RotationTool::Move(const ToolEvent& event)
{
    if (!m_dragging)
        return {};
    const QPoint moved = event.point - m_start;
    // Starting from the press angles and the whole movement, a skipped Move loses nothing.
    m_angles = RotationDragAngles(m_pressAngles, moved.x(), moved.y(), event.view.width(), event.view.height(),
                                  event.modifier);
    ToolEffect effect;
    effect.renderDrag = true;
    return effect;
}

ToolEffect RotationTool::Release(const ToolEvent&)
{
    // Without a drag, m_angles may be left from an earlier one and must not be committed.
    if (!m_dragging)
        return {};
    m_dragging = false;
    ToolEffect effect;
    effect.commitAngles = true;
    return effect;
}

}  // namespace lumivol
