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
    int cubeSide = 0;
    double displayScale = 1.0;
    int ccOffset = 0;  // the volume's horizontal offset in the "CC" picture, in view pixels
    bool box = false;
    bool freehand = false;
    std::vector<QPoint> outline;    // freehand points in voxel units of the "CC" view
    EditBox boxCC;                  // columns and rows
    EditBox boxAP;                  // columns and slices
};

// How outline and box points of the "CC" view map to volume columns and rows: u =
// trunc(scale x (x - offset - 1)), v = trunc(scale x y). Volumes with fewer columns
// than slices are stretched across the "CC" picture.
struct OutlineMapping {
    double scale = 1.0;
    int offset = 0;
};
OutlineMapping MapOutline(const VolumeBoxInput& in);

// The box for the next rendering. Width, height and depth are at least 20 and
// multiples of 4.
VolumeBox ComputeVolumeBox(const VolumeBoxInput& in);

}  // namespace lumivol
