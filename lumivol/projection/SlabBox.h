#pragma once
// The slab box that limits the projections: voxel indices, both bounds inclusive, the
// slices in display order (stored slice i is display slice n - 1 - i). The view draws
// it as slab lines, the main window hands it to the projection workers, and the
// projection jobs walk it: one shape for all three.

namespace lumivol {

struct SlabBox {
    int x0 = 0, x1 = 0;  // columns
    int y0 = 0, y1 = 0;  // rows
    int z0 = 0, z1 = 0;  // slices

    // From the first to the last column, row and slice.
    static SlabBox Whole(int columns, int rows, int slices) { return {0, columns - 1, 0, rows - 1, 0, slices - 1}; }
};

}  // namespace lumivol
