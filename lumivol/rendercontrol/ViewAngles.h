#pragma once
// The angles (degrees) a rendered view is turned by about x, y and z: the engine's
// view, the drag angles that the windows share, a view direction of the list.

namespace lumivol {

struct ViewAngles {
    int x = 0, y = 0, z = 0;
    bool operator==(const ViewAngles& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const ViewAngles& o) const { return !(*this == o); }
};

}  // namespace lumivol
