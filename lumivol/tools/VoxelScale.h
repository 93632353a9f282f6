#pragma once
// How points of a view relate to the view and to voxels.

#include "lumivol/view/VolumeGeometry.h"

#include <QPoint>
#include <QRect>

namespace lumivol {

// A drag's points stay inside the view shrunk by 3 pixels on every side: a drag acts on
// the view it began in, and its frame is drawn in the outer 3 pixels. An empty view
// leaves the point as it is.
QPoint ClampToView(const QPoint& point, const QRect& view);

// Voxels per view pixel, per axis. The axial picture fills a square display however
// many rows and columns the slice has, so its two axes convert differently when they
// differ; the projection views show DisplayScale view pixels a voxel along both axes.
struct VoxelScale {
    double x = 1.0;
    double y = 1.0;

    static VoxelScale Axial(int columns, int rows, int displayWidth, int displayHeight);
    static VoxelScale Projection(int cubeSide, int viewWidth, int viewHeight);

    // The voxel under a view position, truncated toward zero.
    QPoint ToVoxel(const QPoint& viewPoint) const;
};

// The scale of a view of the loaded volume: the axial display's for the slice view,
// else the projection views' (DisplayScale).
VoxelScale VoxelScaleOfView(const VolumeGeometry& volume, int viewType);

}  // namespace lumivol
