#include "lumivol/tools/RemovalTool.h"

#include "lumivol/axialtools/ViewGeometry.h"

namespace lumivol {

ToolEffect RemovalTool::Press(const ToolEvent& event, const ViewState& view, const RemovalVolume& volume,
                              const RemovalRange& range)
{
    m_removed = 0;
    if (view.CurrentSlice < 1 || !volume.slices)
        return {};
    const QPoint voxel = VoxelScale::Axial(view.VolumeColumns, view.VolumeRows, view.DisplayWidth, view.DisplayHeight)
                             .ToVoxel(event.point);
    m_removed = RemoveObject(volume, {voxel.x(), voxel.y(), view.CurrentSlice}, range.low, range.high, range.marker);
    ToolEffect effect;
    effect.showSlice = true;
    effect.restartProjections = true;
    return effect;
}

}  // namespace lumivol
