#pragma once
// The projection jobs: a maximum-intensity or radiograph-like mean projection of the
// slice store along one of its three axes into a 16-bit picture.
//
// Slices are stored in the reverse of the display order (stored slice i is display
// slice n - 1 - i). The picture is OutWidth x OutHeight values; element (row, column)
// is picture[row * OutWidth + column]. Every element starts at DatasetMin.

#include "lumivol/projection/SlabBox.h"

#include <cstdint>

namespace lumivol {

enum class ProjectionKind { None = 0, Maximum = 1, Mean = 2 };
enum class ProjectionAxis { Slices = 1, Rows = 3, Columns = 4 };

struct ProjectionInput {
    const int16_t* const* slices = nullptr;
    int sliceCount = 0;
    int columns = 0;
    int rows = 0;
    int outWidth = 0;
    int outHeight = 0;
    ProjectionKind kind = ProjectionKind::None;
    int16_t datasetMin = 0;
    // Added to datasetMin (in 16 bits) to form the threshold of the mean.
    int16_t meanThreshold = 100;
    // 0 or negative: the whole volume; 1, 3, 4: the slab limits only the projection
    // axis; any other positive value: the slab box limits all three axes.
    int slabMode = 0;
    SlabBox slab;
};

// The voxels one job walks: columns [x0, x1), rows [y0, y1), stored slices [i0, i1],
// already limited so that every element written lies inside the picture. The outer
// slices are left out where slices remain without them.
struct ProjectionRange {
    int x0 = 0, x1 = 0;
    int y0 = 0, y1 = 0;
    int i0 = 0, i1 = -1;
};

ProjectionRange projectionRange(ProjectionAxis axis, const ProjectionInput& in);

// Fills `picture` (outWidth x outHeight values). Along the slice axis a maximum above
// 16000 becomes 0 as soon as it is reached, so the no-data value 32767 never shows;
// the other axes keep such values. The mean takes the values above the threshold and
// gives 2000 + 0.3 x their mean; elements without such values keep DatasetMin.
// Does nothing without slices; kind None leaves every element at DatasetMin.
void project(ProjectionAxis axis, const ProjectionInput& in, int16_t* picture);

}  // namespace lumivol
