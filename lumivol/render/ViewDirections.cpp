#include "lumivol/render/ViewDirections.h"

namespace lumivol {

namespace {

// "Down" keeps (-90, 180): whether the engine is idle or busy, the same angles are used.
const ViewDirection kDirections[kViewDirectionCount] = {
    {"AP", {0, 0, 0}}, {"PA", {0, 180, 0}}, {"LL", {0, -90, 0}},
    {"RL", {0, 90, 0}}, {"Up", {-90, 0, 0}}, {"Down", {-90, 180, 0}},
};

}  // namespace

const ViewDirection& ViewDirectionAt(int index)
{
    return kDirections[index >= 0 && index < kViewDirectionCount ? index : 0];
}

}  // namespace lumivol
