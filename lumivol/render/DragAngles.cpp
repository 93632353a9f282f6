#include "lumivol/render/DragAngles.h"

std::atomic<int> DragAngleX{0};
std::atomic<int> DragAngleY{0};
std::atomic<int> DragAngleZ{0};
