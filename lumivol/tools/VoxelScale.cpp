/*
 * Clamps points to a view and converts them to voxels by a factor per axis, built either from
 * picture sizes or from the display scale.
 */
#include "lumivol/tools/VoxelScale.h"

#include "lumivol/view/ViewTypes.h"

#include <algorithm>

namespace lumivol {

namespace {

double Ratio(int voxels, int pixels)
{
    // A display without size gives 0, which maps every point to voxel 0 instead of dividing by
    // zero.
    return pixels > 0 ? double(voxels) / double(pixels) : 0.0;
}

}  // namespace

QPoint ClampToView(const QPoint& point, const QRect& view)
{
    // A view 100 pixels wide allows x from 3 to 96. At 6 pixels or fewer nothing is left, and
    // std::clamp would get bounds in the wrong order.
    const QRect inner = view.adjusted(3, 3, -3, -3);
    if (inner.isEmpty())
        return point;
    return QPoint(std::clamp(point.x(), inner.left(), inner.right()),
                  std::clamp(point.y(), inner.top(), inner.bottom()));
}

VoxelScale VoxelScale::Axial(int columns, int rows, int displayWidth, int displayHeight)
{
    return VoxelScale{Ratio(columns, displayWidth), Ratio(rows, displayHeight)};
}

VoxelScale VoxelScale::Projection(int cubeSide, int viewWidth, int viewHeight)
{
    return VoxelScale{Ratio(cubeSide, viewWidth), Ratio(cubeSide, viewHeight)};
}

QPoint VoxelScale::ToVoxel(const QPoint& viewPoint) const
{
    return QPoint(int(viewPoint.x() * x), int(viewPoint.y() * y));
}

VoxelScale VoxelScaleOfView(const VolumeGeometry& volume, int viewType)
{
    if (viewType == kViewAxial)
        return VoxelScale::Axial(volume.VolumeColumns, volume.VolumeRows, volume.DisplayWidth, volume.DisplayHeight);
    // The projections show at DisplayScale view pixels a voxel along both axes.
    const double perPixel = volume.DisplayScale > 0 ? 1.0 / volume.DisplayScale : 0.0;
    // A DisplayScale of 2 makes each view pixel half a voxel, so pixel 7 falls in voxel 3.
    return VoxelScale{perPixel, perPixel};
}

}  // namespace lumivol
