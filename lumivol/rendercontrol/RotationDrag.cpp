#include "lumivol/rendercontrol/RotationDrag.h"

namespace lumivol {

namespace {

// Degrees for `movement` pixels of `extent`, truncated toward zero.
int Degrees(int movement, int extent)
{
    return extent > 0 ? static_cast<int>(static_cast<long long>(movement) * 360 / extent) : 0;
}

}  // namespace

ViewAngles RotationDragAngles(const ViewAngles& view, int dx, int dy, int viewWidth, int viewHeight, bool aboutZ)
{
    ViewAngles angles = view;
    angles.x = view.x + Degrees(dy, viewHeight);
    if (aboutZ)
        angles.z = view.z - Degrees(dx, viewWidth);
    else
        angles.y = view.y + Degrees(dx, viewWidth);
    return angles;
}

}  // namespace lumivol
