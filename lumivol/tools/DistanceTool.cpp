/*
 * Keeps the two end points of a measured line and computes its length on demand. Release ends the
 * drag but leaves the line shown and measurable; Clear hides it.
 */
#include "lumivol/tools/DistanceTool.h"

#include "lumivol/tools/Distance.h"

namespace lumivol {

ToolEffect DistanceTool::Press(const ToolEvent& event, int viewType)
{
    m_dragging = true;
    m_shown = true;
    m_view = viewType;
    // Both ends start at the same point, so a click without a move measures 0.
    m_start = m_end = KeepInView(event);
    ToolEffect effect;
    effect.repaint = ViewBit(viewType);
    return effect;
}

ToolEffect DistanceTool::Move(const ToolEvent& event)
{
    if (!m_dragging)
        return {};
    m_end = KeepInView(event);
    ToolEffect effect;
    effect.repaint = ViewBit(m_view);
    return effect;
}

ToolEffect DistanceTool::Release(const ToolEvent&)
{
    m_dragging = false;
    return {};
}

void DistanceTool::Clear()
{
    m_dragging = m_shown = false;
}

std::optional<double> DistanceTool::Length(const VoxelScale& scale, double pixelSpacingX) const
{
    if (!m_shown)
        return std::nullopt;
    return MeasureDistance(m_start, m_end, scale, pixelSpacingX);
}

}  // namespace lumivol
