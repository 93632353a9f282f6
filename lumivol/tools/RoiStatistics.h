#pragma once
// The statistics of a rectangular region of interest on the current slice.

#include "lumivol/tools/VoxelScale.h"

#include <QPoint>

#include <cstdint>
#include <optional>

namespace lumivol {

struct RoiStatistics {
    int64_t count = 0;
    int mean = 0;        // the sum divided by the count, truncated
    double sd = 0.0;     // around that mean, over count - 1; 0 for one voxel
    int minimum = 0;
    int maximum = 0;
    double area = 0.0;   // mm2: count x both pixel spacings
};

struct RoiSlice {
    const int16_t* values = nullptr;  // columns x rows, row by row
    int columns = 0;
    int rows = 0;
    double pixelSpacingX = 0.0;
    double pixelSpacingY = 0.0;
};

// The region between two display corners of the slice view (in any order; negative
// coordinates count as 0), both inclusive and limited to the slice. A region that
// covers no voxel of the slice (it lies in the margin past the slice's edge) has no
// statistics.
std::optional<RoiStatistics> ComputeRoiStatistics(const RoiSlice& slice, const VoxelScale& scale, QPoint start,
                                                  QPoint end);

}  // namespace lumivol
