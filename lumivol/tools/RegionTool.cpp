/*
 * Keeps one rectangle through the states empty, dragging and done. Press sets both corners, Move
 * shifts the end and Release sorts them; Statistics answers only in the done state.
 */
#include "lumivol/tools/RegionTool.h"

#include <algorithm>

namespace lumivol {

namespace {

ToolEffect RepaintSlice()
{
    ToolEffect effect;
    effect.repaint = ViewBit(kViewAxial);
    return effect;
}

}  // namespace

ToolEffect RegionTool::Press(const ToolEvent& event)
{
    // This click leaves m_dragging false, so its own Move and Release do nothing and a new region
    // needs another press.
    if (m_done) {
        Clear();
        return RepaintSlice();
    }
    m_dragging = true;
    m_shown = true;
    m_start = m_end = KeepInView(event);
    return {};
}

ToolEffect RegionTool::Move(const ToolEvent& event)
{
    if (!m_dragging)
        return {};
    m_end = KeepInView(event);
    return RepaintSlice();
}

ToolEffect RegionTool::Release(const ToolEvent&)
{
    if (!m_dragging)
        return {};
    m_dragging = false;
    // The end is the one the last Move set. A drag from (40, 10) to (15, 30) is stored as (15, 10)
    // and (40, 30).
    const QPoint a = m_start, b = m_end;
    m_start = QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
    m_end = QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y()));
    m_done = true;
    return RepaintSlice();
}

void RegionTool::Clear()
{
    m_dragging = m_shown = m_done = false;
}

std::optional<RoiStatistics> RegionTool::Statistics(const RoiSlice& slice, const VoxelScale& scale) const
{
    if (!m_done || !slice.values)
        return std::nullopt;
    return ComputeRoiStatistics(slice, scale, m_start, m_end);
}

}  // namespace lumivol
