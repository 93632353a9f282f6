/*
 * Computes a block of slices of the cube into VolPack's raw voxels. Size, strides and target
 * address come from the context, so its volume size and voxel memory must be set first. Each inner
 * voxel gets its gradient from the differences of its six neighbours, which may belong to another
 * share's slices but are only read.
 */
#include "lumivol/render/PrismoNormalsThread.h"

#include <volpack.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lumivol {

namespace {

struct VolumeLayout {
    int xlen = 0, ylen = 0, zlen = 0;
    int xstride = 0, ystride = 0, zstride = 0;
    void* voxels = nullptr;
};

VolumeLayout ReadLayout(vpContext* context)
{
    VolumeLayout layout;
    vpGeti(context, VP_XLEN, &layout.xlen);
    vpGeti(context, VP_YLEN, &layout.ylen);
    vpGeti(context, VP_ZLEN, &layout.zlen);
    vpGeti(context, VP_VOXEL_XSTRIDE, &layout.xstride);
    vpGeti(context, VP_VOXEL_YSTRIDE, &layout.ystride);
    vpGeti(context, VP_VOXEL_ZSTRIDE, &layout.zstride);
    vpGetp(context, VP_VOXEL_DATA, &layout.voxels);
    return layout;
}

// Two-byte normal first, then value and gradient, as CreateContext declares the fields. memcpy
// keeps the machine's byte order and needs no aligned address.
void WriteVoxel(std::uint8_t* voxel, int normal, int value, int gradient)
{
    const std::uint16_t encoded = static_cast<std::uint16_t>(normal);
    std::memcpy(voxel, &encoded, sizeof encoded);
    voxel[2] = static_cast<std::uint8_t>(value);
    voxel[3] = static_cast<std::uint8_t>(gradient);
}

}  // namespace

CPrismoNormalsThread::CPrismoNormalsThread(vpContext* context, const std::uint8_t* scalars, int scalarsSize,
                                           int firstSlice, int lastSlice)
    : Context(context), Scalars(scalars), ScalarsSize(scalarsSize), FirstSlice(firstSlice), LastSlice(lastSlice)
{
}

int CPrismoNormalsThread::ComputeNormals()
{
    if (!Context || !Scalars)
        return 0;
    const VolumeLayout l = ReadLayout(Context);
    if (static_cast<long long>(ScalarsSize) != static_cast<long long>(l.xlen) * l.ylen * l.zlen)
        return 0;
    // Strides may be wider than the packed size, but smaller ones would make voxels, rows or
    // slices overlap.
    if (l.xstride < 4 || l.ystride < l.xstride * l.xlen || l.zstride < l.ystride * l.ylen || !l.voxels)
        return kBadVoxelLayout;
    auto* voxels = static_cast<std::uint8_t*>(l.voxels);
    const long rowLen = l.xlen;
    const long sliceLen = static_cast<long>(l.xlen) * l.ylen;
    const int last = std::min(LastSlice, l.zlen);
    for (int k = std::max(0, FirstSlice); k < last; ++k) {
        for (int j = 0; j < l.ylen; ++j) {
            const std::uint8_t* v = Scalars + k * sliceLen + j * rowLen;
            std::uint8_t* out = voxels + static_cast<long>(k) * l.zstride + static_cast<long>(j) * l.ystride;
            // Voxels on the volume's faces lack a neighbour on one side, so they keep their value
            // with normal and gradient 0.
            const bool borderRow = k == 0 || k == l.zlen - 1 || j == 0 || j == l.ylen - 1;
            for (int i = 0; i < l.xlen; ++i, out += l.xstride) {
                if (borderRow || i == 0 || i == l.xlen - 1) {
                    WriteVoxel(out, 0, v[i], 0);
                    continue;
                }
                const int gx = v[i + 1] - v[i - 1];
                const int gy = v[i + rowLen] - v[i - rowLen];
                const int gz = v[i + sliceLen] - v[i - sliceLen];
                const double m = std::sqrt(static_cast<double>(gx * gx + gy * gy + gz * gz));
                // Half the length, rounded: differences 60, 80 and 0 give 100, stored as 50. The
                // largest, 255 on all three axes, gives 221, the last entry of the gradient table.
                const int gradient = static_cast<int>(m * 0.5 + 0.5);
                // Equal neighbours give length 0, which must not be divided by.
                const int normal = m < VP_EPS ? 0 : vpNormalIndex(gx / m, gy / m, gz / m);
                WriteVoxel(out, normal, v[i], gradient);
            }
        }
    }
    return 0;
}

}  // namespace lumivol
