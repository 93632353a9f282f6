/*
 * Changes a window's width and centre with the mouse, either a combined projection's or one from
 * the window settings. Press reads the starting values, and Move writes the result straight back
 * to the same place, so Release has nothing left to store.
 */
#include "lumivol/tools/WindowLevelTool.h"

#include <algorithm>

namespace lumivol {

namespace {

constexpr int kStepsPerPixel = 20;

}  // namespace

ToolEffect WindowLevelTool::Press(const ToolEvent& event, const WindowTarget& target)
{
    m_dragging = true;
    m_target = target;
    m_start = event.point;
    if (target.combined) {
        const CombinedWindow w = ReadCombinedWindow(*target.combined, target.kind, CombinedDefaults::MouseTool, m_profile);
        // The drag works in the 16 bits the other windows have.
        m_startWindow = {int(int16_t(w.width)), int(int16_t(w.centre))};
    } else {
        // The index is limited to the arrays here and again in Move, so both use the same entry.
        const size_t k = size_t(std::clamp(target.index, 0, WindowLevelSettings::kWindowCount - 1));
        m_startWindow = {m_windows.WindowWidths[k], m_windows.WindowLevels[k]};
    }
    m_window = m_startWindow;
    return {};
}

ToolEffect WindowLevelTool::Move(const ToolEvent& event)
{
    if (!m_dragging)
        return {};
    // Right narrows the window and up raises its centre. From width 400, 10 pixels right give 400
    // - 200 = 200, and 20 pixels would give 0, which is raised to 2.
    const int dx = (event.point.x() - m_start.x()) * kStepsPerPixel;
    const int dy = (m_start.y() - event.point.y()) * kStepsPerPixel;
    m_window.width = std::clamp(m_startWindow.width - dx, 2, 32767);
    m_window.centre = std::clamp(m_startWindow.centre + dy, -32768, 32767);
    ToolEffect effect;
    if (m_target.combined) {
        WriteCombinedWindow(*m_target.combined, m_target.kind, m_window, m_profile);
        effect.recombine = true;
        return effect;
    }
    const size_t k = size_t(std::clamp(m_target.index, 0, WindowLevelSettings::kWindowCount - 1));
    // The limits above fit 16 bits, so the casts lose nothing.
    m_windows.WindowWidths[k] = qint16(m_window.width);
    m_windows.WindowLevels[k] = qint16(m_window.centre);
    effect.rewindow = true;
    return effect;
}

ToolEffect WindowLevelTool::Release(const ToolEvent&)
{
    m_dragging = false;
    return {};
}

}  // namespace lumivol
