#pragma once
// The freehand outline on the "CC" view: every position of the drag is appended in
// voxel units, and the "CC" box follows the pixels the drag passed through. The next
// rendering cuts away what lies outside the outline.

#include "lumivol/axialtools/FreehandOutline.h"
#include "lumivol/tools/ToolEffect.h"
#include "lumivol/view/ViewState.h"

namespace lumivol {

class FreehandTool : public MouseTool {
public:
    explicit FreehandTool(ViewState& view) : m_view(view) {}

    // Starts a new outline at the point.
    ToolEffect Press(const ToolEvent& event);
    ToolEffect Move(const ToolEvent& event) override;
    // Appends the last point.
    ToolEffect Release(const ToolEvent& event) override;
    bool Dragging() const { return m_dragging; }

private:
    void Append(const ToolEvent& event);

    ViewState& m_view;
    FreehandOutline m_outline;
    bool m_dragging = false;
};

}  // namespace lumivol
