#pragma once
// The removal tool: a three-dimensional six-neighbour flood fill from a clicked voxel
// through every connected voxel whose value lies in a CT range, overwriting them with
// a marker value (the dataset's lowest CT value). The volume is changed in place and
// the change is not undone.

#include <cstdint>

namespace lumivol {

// The slice table as the slice store holds it: sliceCount pointers, each to columns x
// rows values row by row. Slice number k (1-based, as the main window counts) is
// entry k - 1.
struct RemovalVolume {
    int16_t* const* slices = nullptr;
    int sliceCount = 0;
    int columns = 0;
    int rows = 0;
};

struct RemovalSeed {
    int column = 0;
    int row = 0;
    int sliceNumber = 1;
};

// Changes the whole connected object, however large, and returns how many voxels it
// changed. A seed outside the volume, or whose value lies outside [low, high], changes
// nothing and returns 0. A range that holds the marker itself is filled once all the
// same: changed voxels are never taken again.
int64_t RemoveObject(const RemovalVolume& volume, const RemovalSeed& seed, int16_t low, int16_t high,
                     int16_t marker);

}  // namespace lumivol
