#pragma once
// Paging through the slices by dragging on the slice view: moving up pages forward,
// one slice every 3 pixels, within the volume.

#include "lumivol/tools/ToolEffect.h"
#include "lumivol/view/VolumeGeometry.h"

namespace lumivol {

class PagingTool : public MouseTool {
public:
    explicit PagingTool(VolumeGeometry& volume) : m_volume(volume) {}

    // Pages only on the slice view; a press on another view starts nothing.
    ToolEffect Press(const ToolEvent& event, int viewType);
    ToolEffect Move(const ToolEvent& event) override;
    ToolEffect Release(const ToolEvent& event) override;

private:
    VolumeGeometry& m_volume;
    bool m_dragging = false;
    int m_startY = 0;
    int m_startSlice = 0;
};

}  // namespace lumivol
