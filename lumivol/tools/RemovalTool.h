#pragma once
// The removal click on the slice view: the connected object under the point, within the
// CT range the Identify editor names, is cut out of the loaded volume (its voxels take
// the marker value). The volume is changed in place, so the caller lets nothing read it
// meanwhile; the slice and the projections are then made again.

#include "lumivol/removal/RemoveObject.h"
#include "lumivol/tools/ToolEffect.h"
#include "lumivol/view/VolumeGeometry.h"

#include <cstdint>

namespace lumivol {

// The CT range of the objects the tool cuts out, and the value that replaces them (the
// dataset's lowest).
struct RemovalRange {
    int16_t low = 0;
    int16_t high = 0;
    int16_t marker = 0;
};

class RemovalTool : public MouseTool {
public:
    // Removes the object under the point of the current slice; no drag follows.
    ToolEffect Press(const ToolEvent& event, const VolumeGeometry& geometry, const RemovalVolume& volume,
                     const RemovalRange& range);
    ToolEffect Move(const ToolEvent&) override { return {}; }
    ToolEffect Release(const ToolEvent&) override { return {}; }

    // How many voxels the last click changed.
    int64_t Removed() const { return m_removed; }

private:
    int64_t m_removed = 0;
};

}  // namespace lumivol
