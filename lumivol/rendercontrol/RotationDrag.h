#pragma once
// The view angles during a rotation drag in a rendered view: the drag turns the view
// by 360 degrees across the whole width (about y, or about z with the modifier key:
// Shift in the main window, Control in the preset editor) and across the whole height
// (about x). The angles are relative to those at the press.

#include "lumivol/rendercontrol/ViewAngles.h"

namespace lumivol {

// `view` is the engine's angles at the press; dx, dy the movement in pixels since the
// press over a view of viewWidth x viewHeight pixels. Each turn is truncated toward
// zero; a view without width or height turns nothing about that axis.
ViewAngles RotationDragAngles(const ViewAngles& view, int dx, int dy, int viewWidth, int viewHeight, bool aboutZ);

}  // namespace lumivol
