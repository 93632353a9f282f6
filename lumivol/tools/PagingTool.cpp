/*
 * Turns vertical mouse movement into a new current slice, counted from the slice and height noted
 * at the press.
 */
#include "lumivol/tools/PagingTool.h"

#include <algorithm>

namespace lumivol {

ToolEffect PagingTool::Press(const ToolEvent& event, int viewType)
{
    m_dragging = viewType == kViewAxial;
    m_startY = event.point.y();
    m_startSlice = m_volume.CurrentSlice;
    return {};
}

ToolEffect PagingTool::Move(const ToolEvent& event)
{
    // std::clamp needs its lower bound of 1 not to exceed the slice count.
    if (!m_dragging || m_volume.VolumeSlices < 1)
        return {};
    // From slice 10, 7 pixels up give 7 / 3 = 2 and slice 12.
    const int slice = std::clamp(m_startSlice + (m_startY - event.point.y()) / 3, 1, m_volume.VolumeSlices);
    if (slice == m_volume.CurrentSlice)
        return {};
    m_volume.CurrentSlice = slice;
    ToolEffect effect;
    effect.showSlice = true;
    return effect;
}

ToolEffect PagingTool::Release(const ToolEvent&)
{
    m_dragging = false;
    return {};
}

}  // namespace lumivol
