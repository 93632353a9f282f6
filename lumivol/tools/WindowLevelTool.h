#pragma once
// Window/level by dragging on a view: right narrows the window, up raises the level,
// 20 CT steps a pixel. The drag changes one of the view state's windows, or, while the
// combined bone and soft-tissue projections are on, the combined window of the view in
// the settings.

#include "lumivol/settings/CombinedWindowSettings.h"
#include "lumivol/settings/WindowLevelSettings.h"
#include "lumivol/tools/ToolEffect.h"

#include <optional>

namespace lumivol {

// Which window a drag changes.
struct WindowTarget {
    int index = 0;                         // one of the view state's windows (0 to 8)
    std::optional<CombinedView> combined;  // set: this view's combined window instead
    CombinedWindowKind kind = CombinedWindowKind::Soft;
};

class WindowLevelTool : public MouseTool {
public:
    // The combined windows are the program's profile's unless one is given.
    explicit WindowLevelTool(WindowLevelSettings& windows, platform::Profile* profile = nullptr)
        : m_windows(windows), m_profile(profile)
    {
    }

    ToolEffect Press(const ToolEvent& event, const WindowTarget& target);
    ToolEffect Move(const ToolEvent& event) override;
    ToolEffect Release(const ToolEvent& event) override;

    // The window the drag has reached (the one at the press before any move).
    CombinedWindow Window() const { return m_window; }

private:
    WindowLevelSettings& m_windows;
    platform::Profile* m_profile;
    bool m_dragging = false;
    WindowTarget m_target;
    QPoint m_start;
    CombinedWindow m_startWindow{0, 0};
    CombinedWindow m_window{0, 0};
};

}  // namespace lumivol
