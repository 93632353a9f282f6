// Volume preparation: the crop box of the slice store becomes an 8-bit cube through the
// CT window, is smoothed slice by slice, and its normals fill VolPack's voxels.

#include "lumivol/render/PrismoClass.h"

#include "lumivol/render/ParallelSlices.h"
#include "lumivol/render/PictureSide.h"
#include "lumivol/render/PrismoNormalsThread.h"
#include "lumivol/render/StageClock.h"
#include "lumivol/imaging/ImageLibrary.h"

#include <volpack.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace lumivol {

namespace {

constexpr int kSubVoxel = 1024;  // the sampler's grid: 1/1024 voxel

}  // namespace

bool CPrismoClass::LoadVolume()
{
    ReportProgress(0, 70);
    FreeRawVoxels();
    // The sampler stays inside the store: its last column, row and slice.
    SampleLimitX = SampleLimitY = SampleLimitZ = 0;
    if (SampleStep != 1.0) {
        SampleLimitX = (Store.Columns - 1) * kSubVoxel;
        SampleLimitY = (Store.Rows - 1) * kSubVoxel;
        SampleLimitZ = (Store.SliceCount - 1) * kSubVoxel;
    }
    VolumeWidth = SampledExtent(Crop.width, SampleStep);
    VolumeHeight = SampledExtent(Crop.height, SampleStep);
    VolumeDepth = SampledExtent(Crop.depth, SampleStep);
    if (!CreateContext())
        return false;
    // VolPack renders past its buffers on longer scanlines instead of failing.
    if (std::max({VolumeWidth, VolumeHeight, VolumeDepth}) > VP_MAX_VOLUME_DIM) {
        ReportRenderError(VPERROR_LIMIT_EXCEEDED);
        return false;
    }
    if (std::min({VolumeWidth, VolumeHeight, VolumeDepth}) < 1) {
        ReportRenderError(VPERROR_BAD_VOLUME);
        return false;
    }
    const size_t voxelCount = static_cast<size_t>(VolumeWidth) * VolumeHeight * VolumeDepth;
    Voxels.Allocate(voxelCount * kVoxelBytes);
    vpSetRawVoxels(Context, Voxels.data(), static_cast<int>(Voxels.size()), kVoxelBytes, kVoxelBytes * VolumeWidth,
                   kVoxelBytes * VolumeWidth * VolumeHeight);

    RawBuffer cube;
    cube.Allocate(voxelCount);
    StageClock clock;
    ResampleSlices(cube.data());
    ThickenSingleSlice(cube.data());
    StageTimes.resample = clock.lap();
    SmoothSlices(cube.data());
    StageTimes.smooth = clock.lap();
    ForEachSliceBlock(VolumeDepth, [&](int first, int last) {
        CPrismoNormalsThread part(Context, cube.data(), static_cast<int>(cube.size()), first, last);
        part.Run();
    });
    StageTimes.normals = clock.lap();
    ReportProgress(1.0, 75);
    return true;
}

void CPrismoClass::ResampleSlices(std::uint8_t* cube)
{
    const int width = WindowHigh - WindowLow;
    // An empty window shows nothing: the cube stays 0.
    const double scale = width > 0 && Store.Slices ? 256.0 / width : 0.0;
    // Progress is told from this thread only, as its own blocks finish.
    const std::thread::id caller = std::this_thread::get_id();
    const int step = WholeSampleStep(SampleStep);
    std::atomic<int> done{0};
    ForEachSliceBlock(VolumeDepth, [&](int first, int last) {
        for (int k = first; k < last; ++k)
            ResampleSlice(cube, k, scale);
        const int finished = done += last - first;
        const int lastSlice = Crop.z + step * (finished - 1);
        if (std::this_thread::get_id() == caller && Store.SliceCount > 0 && lastSlice < Store.SliceCount)
            ReportProgress(static_cast<double>(lastSlice) / Store.SliceCount, 70);
    });
}

int CPrismoClass::SampledSlice(int k) const
{
    const int s = Crop.z + WholeSampleStep(SampleStep) * k;
    return s >= 0 && s < Store.SliceCount && s < Crop.z + Crop.depth ? s : -1;
}

void CPrismoClass::ResampleSlice(std::uint8_t* cube, int k, double scale) const
{
    const int step = WholeSampleStep(SampleStep);
    const int s = SampledSlice(k);
    std::uint8_t* out = cube + static_cast<size_t>(k) * VolumeWidth * VolumeHeight;
    // Rows past the crop, and slices outside it, stay 0.
    const bool inCrop = scale != 0.0 && s >= 0;
    int j = 0;
    for (; inCrop && j < VolumeHeight && Crop.y + step * j < Crop.y + Crop.height; ++j)
        ResampleRow(out + static_cast<size_t>(j) * VolumeWidth, j, s, scale);
    std::memset(out + static_cast<size_t>(j) * VolumeWidth, 0, static_cast<size_t>(VolumeHeight - j) * VolumeWidth);
}

void CPrismoClass::ResampleRow(std::uint8_t* out, int j, int s, double scale) const
{
    const int step = WholeSampleStep(SampleStep);
    const bool useMask = UseMask && Mask;
    const int r = Crop.y + step * j;
    for (int i = 0; i < VolumeWidth; ++i) {
        const int c = Crop.x + step * i;
        int value;
        if (useMask && MaskedOut(i, j, step))
            value = WindowLow;
        else if (step == 1)
            value = StoreValue(c, r, s);
        else {
            value = SampleTrilinear(c * kSubVoxel, r * kSubVoxel, s * kSubVoxel);
            if (value == kOutside)
                value = WindowLow;
        }
        value = std::clamp(value, static_cast<int>(WindowLow), static_cast<int>(WindowHigh));
        // The top of the window gives 256, which wraps to 0 like the bottom.
        out[i] = static_cast<std::uint8_t>(static_cast<int>((value - WindowLow) * scale));
    }
}

// The normals leave the cube's border without a gradient, so a volume of one sampled
// slice (a series of one slice, or of two at step 2) would show nothing at all. Its
// slice is given the thickness of two inside the border: it shows as the plate it is.
void CPrismoClass::ThickenSingleSlice(std::uint8_t* cube) const
{
    if (VolumeDepth < 4 || SampledSlice(0) < 0 || SampledSlice(1) >= 0)
        return;
    const size_t sliceBytes = static_cast<size_t>(VolumeWidth) * VolumeHeight;
    std::memcpy(cube + sliceBytes, cube, sliceBytes);
    std::memcpy(cube + 2 * sliceBytes, cube, sliceBytes);
    std::memset(cube, 0, sliceBytes);
}

bool CPrismoClass::MaskedOut(int i, int j, int step) const
{
    const int column = step * i;
    const int row = step * j;
    if (column >= Crop.width || row >= Crop.height)
        return false;
    return Mask[static_cast<size_t>(row) * Crop.width + column] != 0;
}

std::int16_t CPrismoClass::StoreValue(int column, int row, int slice) const
{
    if (column < 0 || row < 0 || slice < 0 || column >= Store.Columns || row >= Store.Rows ||
        slice >= Store.SliceCount || !Store.Slices[slice])
        return WindowLow;
    return Store.Slices[slice][static_cast<size_t>(row) * Store.Columns + column];
}

std::int16_t CPrismoClass::SampleTrilinear(int x, int y, int z) const
{
    if (x < kSubVoxel || y < kSubVoxel || z < 0 || x > SampleLimitX || y > SampleLimitY || z > SampleLimitZ ||
        !Store.Slices)
        return kOutside;
    const int cx = x >> 10, cy = y >> 10, cz = z >> 10;
    const int fx = x & (kSubVoxel - 1), fy = y & (kSubVoxel - 1), fz = z & (kSubVoxel - 1);
    if ((fx | fy | fz) == 0 && Store.Slices[cz])  // a whole voxel, as preparation asks: the stored value
        return Store.Slices[cz][static_cast<size_t>(cy) * Store.Columns + cx];
    // A neighbour past the last index has weight 0 there; read the edge instead.
    const int nx = std::min(cx + 1, Store.Columns - 1);
    const int ny = std::min(cy + 1, Store.Rows - 1);
    const int nz = std::min(cz + 1, Store.SliceCount - 1);
    auto plane = [&](int slice) -> int {
        const std::int16_t* values = Store.Slices[slice];
        if (!values)
            return WindowLow;
        auto v = [&](int column, int row) -> int { return values[static_cast<size_t>(row) * Store.Columns + column]; };
        const int top = v(cx, cy) + ((fx * (v(nx, cy) - v(cx, cy))) >> 10);
        const int bottom = v(cx, ny) + ((fx * (v(nx, ny) - v(cx, ny))) >> 10);
        return top + (((bottom - top) * fy) >> 10);
    };
    const int plane0 = plane(cz);
    const int plane1 = plane(nz);
    return static_cast<std::int16_t>(plane0 + ((fz * (plane1 - plane0)) >> 10));
}

void CPrismoClass::SmoothSlices(std::uint8_t* cube)
{
    if (VolumeDepth <= 0)
        return;
    const size_t sliceBytes = static_cast<size_t>(VolumeWidth) * VolumeHeight;
    ForEachSliceBlock(VolumeDepth, [&](int first, int last) {
        std::vector<std::uint8_t> scratch(sliceBytes);
        for (int k = first; k < last; ++k) {
            std::uint8_t* slice = cube + k * sliceBytes;
            std::memcpy(scratch.data(), slice, sliceBytes);
            const ImgHeader source = ImageLibrary::Describe(scratch.data(), VolumeWidth, VolumeHeight, 1);
            ImgHeader target = ImageLibrary::Describe(slice, VolumeWidth, VolumeHeight, 1);
            // Without the library (not loaded) the slice simply stays unsmoothed.
            ImageLibrary::FixedFilter(&source, &target, kImgFilterGaussian3x3);
        }
    });
}

}  // namespace lumivol
