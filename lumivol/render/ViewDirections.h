#pragma once

#include "lumivol/rendercontrol/ViewAngles.h"

namespace lumivol {

// The six fixed view directions, in the order of the View Direction list.

struct ViewDirection {
    const char* name;
    ViewAngles angles;
};

constexpr int kViewDirectionCount = 6;

// "AP", "PA", "LL", "RL", "Up", "Down"; an index outside 0 to 5 gives "AP".
const ViewDirection& ViewDirectionAt(int index);

}  // namespace lumivol
