/*
 * Holds the single definition of the drag angles, initially zero.
 */
#include "lumivol/render/DragAngles.h"

namespace lumivol {

std::atomic<int> DragAngleX{0};
std::atomic<int> DragAngleY{0};
std::atomic<int> DragAngleZ{0};

}  // namespace lumivol
