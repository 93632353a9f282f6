#pragma once
// The pan of the rendered view during a pan drag: the picture follows the mouse, in
// volume pixels.

namespace lumivol {

// The pan after a movement of `movement` screen pixels from `startPan`, with the
// display's scale of volume pixels to screen pixels; truncated toward zero. A scale
// of 0 or less moves nothing.
int PanAfterDrag(int startPan, int movement, double displayScale);

}  // namespace lumivol
