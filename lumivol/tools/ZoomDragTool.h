#pragma once
// The rendered view's zoom drag: one zoom step per 20 pixels, downwards zooming in,
// from the step the zoom was at when the button went down.

#include "lumivol/tools/ToolEffect.h"
#include "lumivol/view/ViewState.h"

namespace lumivol {

class ZoomDragTool : public MouseTool {
public:
    explicit ZoomDragTool(RenderedViewState& view) : m_view(view) {}

    ToolEffect Press(const ToolEvent& event);
    ToolEffect Move(const ToolEvent& event) override;
    ToolEffect Release(const ToolEvent& event) override;

private:
    RenderedViewState& m_view;
    bool m_dragging = false;
    QPoint m_start;
    int m_startStep = 0;
};

}  // namespace lumivol
