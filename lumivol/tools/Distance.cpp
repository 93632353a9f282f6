/*
 * Scales the x and y differences of the drag separately, then multiplies their hypotenuse by the
 * one pixel spacing.
 */
#include "lumivol/tools/Distance.h"

#include <cmath>

namespace lumivol {

double MeasureDistance(QPoint start, QPoint end, const VoxelScale& scale, double pixelSpacingX)
{
    const double dx = double(end.x() - start.x()) * scale.x;
    const double dy = double(end.y() - start.y()) * scale.y;
    return std::hypot(dx, dy) * pixelSpacingX;
}

}  // namespace lumivol
