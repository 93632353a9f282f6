#pragma once
// The rendered view's pan drag: the picture follows the mouse, in volume pixels.

#include "lumivol/tools/ToolEffect.h"
#include "lumivol/view/ViewState.h"

namespace lumivol {

class PanDragTool : public MouseTool {
public:
    // Volume pixels follow the volume layout's display scale.
    PanDragTool(RenderedViewState& view, const VolumeGeometry& volume) : m_view(view), m_volume(volume) {}

    ToolEffect Press(const ToolEvent& event);
    ToolEffect Move(const ToolEvent& event) override;
    ToolEffect Release(const ToolEvent& event) override;

private:
    RenderedViewState& m_view;
    const VolumeGeometry& m_volume;
    bool m_dragging = false;
    QPoint m_start;
    int m_startX = 0, m_startY = 0;
};

}  // namespace lumivol
