#pragma once
// One share of the normals: for a block of slices of the smoothed 8-bit cube, writes
// every voxel's value, gradient magnitude and encoded surface normal into the VolPack
// context's raw voxels. Shares of one cube write disjoint slices and only read the
// cube and the context's layout, so they run side by side.

#include <cstdint>

typedef struct _vp_context vpContext;  // VolPack's context, as volpack.h declares it

namespace lumivol {

struct _vp_context;

class CPrismoNormalsThread {
public:
    static constexpr int kBadVoxelLayout = 1010;

    CPrismoNormalsThread(vpContext* context, const std::uint8_t* scalars, int scalarsSize, int firstSlice,
                         int lastSlice);

    // 0, or kBadVoxelLayout when the voxels are not laid out as the engine declares
    // them. A cube whose size differs from the context's volume is left alone (0).
    int Run() { return ComputeNormals(); }
    int ComputeNormals();

private:
    vpContext* Context;
    const std::uint8_t* Scalars;
    int ScalarsSize;
    int FirstSlice;
    int LastSlice;  // one past the last slice of this share
};

}  // namespace lumivol
