#pragma once
// The distance tool's length: the drag's two view points converted to voxels per axis,
// times the pixel spacing in x (the one spacing the views are drawn with).

#include "lumivol/tools/VoxelScale.h"

#include <QPoint>

namespace lumivol {

double MeasureDistance(QPoint start, QPoint end, const VoxelScale& scale, double pixelSpacingX);

}  // namespace lumivol
