#pragma once
// The region of interest on the slice view: dragged as a rectangle, then shown with the
// statistics of the voxels under it until the next button-down takes it away.

#include "lumivol/tools/RoiStatistics.h"
#include "lumivol/tools/ToolEffect.h"

#include <optional>

namespace lumivol {

class RegionTool : public MouseTool {
public:
    // A press while a finished region is shown only takes it away.
    ToolEffect Press(const ToolEvent& event);
    ToolEffect Move(const ToolEvent& event) override;
    // Orders the corners and finishes the region.
    ToolEffect Release(const ToolEvent& event) override;
    void Clear();

    bool Shown() const { return m_shown; }
    bool Done() const { return m_done; }
    QPoint Start() const { return m_start; }
    QPoint End() const { return m_end; }
    // The finished region's statistics on the slice; none before it is finished.
    std::optional<RoiStatistics> Statistics(const RoiSlice& slice, const VoxelScale& scale) const;

private:
    bool m_dragging = false;
    bool m_shown = false;
    bool m_done = false;
    QPoint m_start, m_end;
};

}  // namespace lumivol
