/*
 * Converts a click to a voxel of the current slice, has the object there removed and asks for the
 * slice and projections to be renewed.
 */
#include "lumivol/tools/RemovalTool.h"

#include "lumivol/tools/VoxelScale.h"

namespace lumivol {

ToolEffect RemovalTool::Press(const ToolEvent& event, const VolumeGeometry& geometry, const RemovalVolume& volume,
                              const RemovalRange& range)
{
    // Reset before the early return, so a click that removes nothing does not report the previous
    // count.
    m_removed = 0;
    if (geometry.CurrentSlice < 1 || !volume.slices)
        return {};
    const QPoint voxel = VoxelScale::Axial(geometry.VolumeColumns, geometry.VolumeRows, geometry.DisplayWidth, geometry.DisplayHeight)
                             .ToVoxel(event.point);
    m_removed = RemoveObject(volume, {voxel.x(), voxel.y(), geometry.CurrentSlice}, range.low, range.high, range.marker);
    ToolEffect effect;
    effect.showSlice = true;
    effect.restartProjections = true;
    return effect;
}

}  // namespace lumivol
