#pragma once
// The part of the volume a rendering takes: the whole volume, or the box of the
// projection views, or the bounding box of the freehand outline drawn in the "CC" view.

#include "lumivol/slices/SliceVolume.h"
#include "lumivol/view/VolumeEditBoxes.h"

#include <QPoint>

#include <array>
#include <vector>

namespace lumivol {

struct VolumeBoxInput {
    int columns = 0, rows = 0, slices = 0;
    bool box = false;
    bool freehand = false;
    std::vector<QPoint> outline;    // freehand points in voxel units of the "CC" view
    EditBox boxCC;                  // columns and rows
    EditBox boxAP;                  // columns and slices
};

// The box for the next rendering. Width, height and depth are at least 20 and
// multiples of 4. Outline and box points of the "CC" view (x, y) are the volume's
// column x - 1 and row y: the "CC" picture holds column c at x = c + 1, at the scale of
// the other axes whatever the volume's shape.
VolumeBox ComputeVolumeBox(const VolumeBoxInput& in);

}  // namespace lumivol
