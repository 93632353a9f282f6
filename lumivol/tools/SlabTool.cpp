/*
 * Drags slab lines singly or by their handle. Press picks the target and notes the starting state,
 * Move changes the shared lines, and Release drops the target. The wait state is separate:
 * WaitForProjections sets it and ProjectionsDone clears it.
 */
#include "lumivol/tools/SlabTool.h"

namespace lumivol {

ToolEffect SlabTool::Press(const ToolEvent& event, int viewType, int autoSlabs, QSize picture)
{
    const QPoint point = KeepInView(event);
    m_view = viewType;
    m_start = point;
    m_picture = picture;
    // A handle drag applies the whole offset to this copy, not to lines already moved.
    m_startLines = m_lines;
    m_autoSlabs = autoSlabs;
    m_handle = SlabHandleHitTest(m_lines, viewType, point);
    // A handle takes precedence over a line, so at most one of the two targets is set.
    m_line = m_handle ? kNoSlabLine : SlabLineHitTest(m_lines, viewType, point);
    ToolEffect effect;
    if (m_handle)
        effect.cursor = DragCursor::SizeAll;
    else if (m_line != kNoSlabLine)
        effect.cursor = SlabLineCursor(m_line, viewType);
    return effect;
}

ToolEffect SlabTool::Move(const ToolEvent& event)
{
    if (!Dragging())
        return {};
    const QPoint point = KeepInView(event);
    if (m_handle)
        DragSlabHandle(m_lines, m_startLines, m_view, point - m_start, m_picture);
    else
        DragSlabLine(m_lines, m_line, m_view, point);
    ToolEffect effect;
    effect.repaint = kProjectionViews;
    // The "AutoSlabs" value was taken at the press, so a later change of the setting does not
    // affect this drag.
    effect.restartProjections = RecomputeOnSlabMove(m_autoSlabs);
    return effect;
}

ToolEffect SlabTool::Release(const ToolEvent&)
{
    if (!Dragging())
        return {};
    m_handle = false;
    m_line = kNoSlabLine;
    ToolEffect effect;
    effect.restartProjections = RecomputeOnSlabRelease(m_autoSlabs);
    effect.cursor = DragCursor::Arrow;
    return effect;
}

ToolEffect SlabTool::WaitForProjections()
{
    m_waiting = true;
    ToolEffect effect;
    effect.cursor = DragCursor::Wait;
    return effect;
}

bool SlabTool::ProjectionsDone()
{
    // True only for the first call after a wait began, so the cursor is given back once.
    const bool waited = m_waiting;
    m_waiting = false;
    return waited;
}

}  // namespace lumivol
