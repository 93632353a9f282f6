#pragma once
// The rendered view's pan drag: the picture follows the mouse, in volume pixels.

#include "lumivol/tools/ToolEffect.h"
#include "lumivol/view/ViewState.h"

namespace lumivol {

class PanDragTool : public MouseTool {
public:
    explicit PanDragTool(ViewState& view) : m_view(view) {}

    ToolEffect Press(const ToolEvent& event);
    ToolEffect Move(const ToolEvent& event) override;
    ToolEffect Release(const ToolEvent& event) override;

private:
    ViewState& m_view;
    bool m_dragging = false;
    QPoint m_start;
    int m_startX = 0, m_startY = 0;
};

}  // namespace lumivol
