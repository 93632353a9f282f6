/*
 * Converts a drag in screen pixels to volume pixels and adds it to the starting pan.
 */
#include "lumivol/rendercontrol/PanDrag.h"

namespace lumivol {

int PanAfterDrag(int startPan, int movement, double displayScale)
{
    // Written as a negation so that NaN is turned away too.
    if (!(displayScale > 0.0))
        return startPan;
    return startPan + static_cast<int>(movement / displayScale);
}

}  // namespace lumivol
