#pragma once
// The freehand outline on the "CC" view: every position of the drag is appended in
// voxel units, and the "CC" box follows the pixels the drag passed through. The next
// rendering cuts away what lies outside the outline.

#include "lumivol/tools/ToolEffect.h"
#include "lumivol/view/FreehandOutline.h"
#include "lumivol/view/VolumeEditBoxes.h"
#include "lumivol/view/VolumeGeometry.h"

namespace lumivol {

class FreehandTool : public MouseTool {
public:
    // The outline's points in voxel units, the boxes (the "CC" box follows the outline).
    FreehandTool(std::vector<QPoint>& points, ProjectionBoxes& boxes, const VolumeGeometry& volume)
        : m_points(points), m_boxes(boxes), m_volume(volume)
    {
    }

    // Starts a new outline at the point.
    ToolEffect Press(const ToolEvent& event);
    ToolEffect Move(const ToolEvent& event) override;
    // Appends the last point.
    ToolEffect Release(const ToolEvent& event) override;
    bool Dragging() const { return m_dragging; }

private:
    void Append(const ToolEvent& event);

    std::vector<QPoint>& m_points;
    ProjectionBoxes& m_boxes;
    const VolumeGeometry& m_volume;
    FreehandOutline m_outline;
    bool m_dragging = false;
};

}  // namespace lumivol
