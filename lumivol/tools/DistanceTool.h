#pragma once
// The distance between two points of the slice view or of a projection view: the end
// follows the mouse in the view where the drag started.

#include "lumivol/tools/ToolEffect.h"
#include "lumivol/tools/VoxelScale.h"

#include <optional>

namespace lumivol {

class DistanceTool : public MouseTool {
public:
    ToolEffect Press(const ToolEvent& event, int viewType);
    ToolEffect Move(const ToolEvent& event) override;
    ToolEffect Release(const ToolEvent& event) override;
    void Clear();

    bool Shown() const { return m_shown; }
    int View() const { return m_view; }
    QPoint Start() const { return m_start; }
    QPoint End() const { return m_end; }
    // The length in mm with the view's voxel scale; none before the first press.
    std::optional<double> Length(const VoxelScale& scale, double pixelSpacingX) const;

private:
    bool m_dragging = false;
    bool m_shown = false;
    int m_view = kViewAxial;
    QPoint m_start, m_end;
};

}  // namespace lumivol
