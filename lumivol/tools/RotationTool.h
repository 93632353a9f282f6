#pragma once
// The rotation drag of a rendered view: the drag turns the view by 360 degrees across
// the view's whole width (about y, or about z with the modifier key) and its whole
// height (about x), relative to the engine's angles at the press. Each move asks for a
// picture at the angles reached; the engine keeps its own angles until the button-up
// hands it the drag's.

#include "lumivol/rendercontrol/RotationDrag.h"
#include "lumivol/tools/ToolEffect.h"

namespace lumivol {

class RotationTool : public MouseTool {
public:
    ToolEffect Press(const ToolEvent& event, const ViewAngles& engineAngles);
    ToolEffect Move(const ToolEvent& event) override;
    ToolEffect Release(const ToolEvent& event) override;

    bool Dragging() const { return m_dragging; }
    // The angles the drag has reached (those of the press before any move).
    ViewAngles Angles() const { return m_angles; }

private:
    bool m_dragging = false;
    QPoint m_start;
    ViewAngles m_pressAngles;
    ViewAngles m_angles;
};

}  // namespace lumivol
