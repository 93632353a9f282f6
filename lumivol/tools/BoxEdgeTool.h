#pragma once
// The volume-edit boxes of the projection views: an edge dragged in its view moves the
// same coordinate of the other two boxes with it; the next rendering takes the volume
// inside them.

#include "lumivol/axialtools/VolumeEditBoxes.h"
#include "lumivol/tools/ToolEffect.h"
#include "lumivol/view/ViewState.h"

namespace lumivol {

// The boxes of the view state in voxels and as drawn in their views.
VolumeEditBoxes EditBoxesOf(const ViewState& view);
// Stores the voxel boxes after a drag step of the view's box. The other boxes keep the
// voxel of every coordinate whose view pixel the step left where it was: below one view
// pixel a voxel the way from voxels to view pixels and back is not exact, and a box must
// not creep because another one was dragged.
void StoreDraggedBoxes(ViewState& view, int draggedView, const VolumeEditBoxes& before,
                       const VolumeEditBoxes& after);

class BoxEdgeTool : public MouseTool {
public:
    explicit BoxEdgeTool(ViewState& view) : m_view(view) {}

    // The edge of the view's box within reach of the point; kNoBoxEdge for none.
    int EdgeAt(const ToolEvent& event, int viewType) const;
    ToolEffect Press(const ToolEvent& event, int viewType);
    ToolEffect Move(const ToolEvent& event) override;
    ToolEffect Release(const ToolEvent& event) override;
    bool Dragging() const { return m_edge != kNoBoxEdge; }

private:
    ViewState& m_view;
    int m_edge = kNoBoxEdge;
    int m_viewType = kViewCC;
};

}  // namespace lumivol
