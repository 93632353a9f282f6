#pragma once
// The volume-edit boxes of the projection views: an edge dragged in its view moves the
// same coordinate of the other two boxes with it; the next rendering takes the volume
// inside them.

#include "lumivol/tools/ToolEffect.h"
#include "lumivol/view/VolumeEditBoxes.h"
#include "lumivol/view/VolumeGeometry.h"

namespace lumivol {

// Stores the voxel boxes after a drag step of the view's box. The other boxes keep the
// voxel of every coordinate whose view pixel the step left where it was: below one view
// pixel a voxel the way from voxels to view pixels and back is not exact, and a box must
// not creep because another one was dragged.
void StoreDraggedBoxes(ProjectionBoxes& boxes, int draggedView, const VolumeEditBoxes& before,
                       const VolumeEditBoxes& after);

class BoxEdgeTool : public MouseTool {
public:
    BoxEdgeTool(ProjectionBoxes& boxes, const VolumeGeometry& volume) : m_boxes(boxes), m_volume(volume) {}

    // The edge of the view's box within reach of the point; kNoBoxEdge for none.
    int EdgeAt(const ToolEvent& event, int viewType) const;
    ToolEffect Press(const ToolEvent& event, int viewType);
    ToolEffect Move(const ToolEvent& event) override;
    ToolEffect Release(const ToolEvent& event) override;
    bool Dragging() const { return m_edge != kNoBoxEdge; }

private:
    VolumeEditBoxes InView() const;

    ProjectionBoxes& m_boxes;
    const VolumeGeometry& m_volume;
    int m_edge = kNoBoxEdge;
    int m_viewType = kViewCC;
};

}  // namespace lumivol
