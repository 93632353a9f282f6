#include "lumivol/projection/ProjectionJob.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace lumivol {

namespace {

constexpr int16_t kSliceAxisCeiling = 16000;

// Running sums and counts of the mean projection, one per picture element. A count
// never exceeds the slices or the rows of a volume (at most 65535), so 16 bits hold it
// and the vector kernels move half as much.
struct MeanTables {
    explicit MeanTables(size_t elements) : sum(elements, 0), count(elements, 0) {}
    std::vector<int32_t> sum;
    std::vector<uint16_t> count;
};

// The kernels below run along memory and carry no aliasing, so the compiler
// vectorises them; they are the whole cost of a projection. Each is built twice, for
// AVX2 and for the baseline, and the processor's own picks one when the program loads.
#define PROJECTION_KERNEL __attribute__((target_clones("avx2", "default")))

PROJECTION_KERNEL void maxInto(int16_t* __restrict dst, const int16_t* __restrict src, int n)
{
    for (int c = 0; c < n; ++c)
        dst[c] = src[c] > dst[c] ? src[c] : dst[c];
}

PROJECTION_KERNEL void maxIntoBelowCeiling(int16_t* __restrict dst, const int16_t* __restrict src, int n)
{
    for (int c = 0; c < n; ++c) {
        const int16_t m = src[c] > dst[c] ? src[c] : dst[c];
        dst[c] = m > kSliceAxisCeiling ? int16_t(0) : m;
    }
}

PROJECTION_KERNEL int16_t maxOf(const int16_t* __restrict src, int n, int16_t start)
{
    int16_t m = start;
    for (int c = 0; c < n; ++c)
        m = src[c] > m ? src[c] : m;
    return m;
}

PROJECTION_KERNEL void accumulateInto(int32_t* __restrict sum, uint16_t* __restrict count, const int16_t* __restrict src,
                    int n, int16_t threshold)
{
    // A mask, not a product: the processors without 32-bit vector multiplies keep up.
    for (int c = 0; c < n; ++c) {
        const int32_t v = src[c];
        const int32_t above = -int32_t(v > threshold);
        sum[c] += v & above;
        count[c] = uint16_t(count[c] + (src[c] > threshold));
    }
}

PROJECTION_KERNEL void accumulateRow(int32_t& sum, uint16_t& count, const int16_t* __restrict src, int n, int16_t threshold)
{
    int32_t s = 0;
    int32_t k = 0;
    for (int c = 0; c < n; ++c) {
        const int32_t v = src[c];
        const int32_t above = -int32_t(v > threshold);
        s += v & above;
        k -= above;
    }
    sum += s;
    count = uint16_t(count + k);
}

void finishMean(const MeanTables& tables, int16_t* picture, size_t elements)
{
    for (size_t e = 0; e < elements; ++e) {
        if (tables.count[e] == 0)
            continue;
        const int32_t mean = tables.sum[e] / int32_t(tables.count[e]);
        picture[e] = int16_t(2000 - int32_t(float(mean) * -0.3f));
    }
}

const int16_t* rowOf(const ProjectionInput& in, int storedSlice, int row)
{
    return in.slices[storedSlice] + size_t(row) * size_t(in.columns);
}

void projectSlices(const ProjectionInput& in, const ProjectionRange& r, int16_t* picture, MeanTables* mean)
{
    const int width = r.x1 - r.x0;
    const int16_t threshold = int16_t(in.datasetMin + in.meanThreshold);
    // A band of rows at a time, all slices for each band: the band of the picture (and
    // of the mean's tables) stays in the cache while each slice is read in one run.
    // Each element still sees its slices in ascending order, which the ceiling rule of
    // the maximum depends on.
    constexpr int kBandRows = 128;
    for (int band = r.y0; band < r.y1; band += kBandRows) {
        const int bandEnd = std::min(band + kBandRows, r.y1);
        for (int i = r.i0; i <= r.i1; ++i) {
            for (int y = band; y < bandEnd; ++y) {
                const int16_t* src = rowOf(in, i, y) + r.x0;
                const size_t out = size_t(y) * size_t(in.outWidth) + size_t(r.x0) + 1;
                if (mean)
                    accumulateInto(&mean->sum[out], &mean->count[out], src, width, threshold);
                else
                    maxIntoBelowCeiling(picture + out, src, width);
            }
        }
    }
}

void projectRows(const ProjectionInput& in, const ProjectionRange& r, int16_t* picture, MeanTables* mean)
{
    const int width = r.x1 - r.x0;
    const int16_t threshold = int16_t(in.datasetMin + in.meanThreshold);
    const int n = in.sliceCount;
    for (int i = r.i0; i <= r.i1; ++i) {
        const size_t out = size_t(n - 1 - i) * size_t(in.outWidth) + size_t(r.x0) + 1;
        for (int y = r.y0; y < r.y1; ++y) {
            const int16_t* src = rowOf(in, i, y) + r.x0;
            if (mean)
                accumulateInto(&mean->sum[out], &mean->count[out], src, width, threshold);
            else
                maxInto(picture + out, src, width);
        }
    }
}

void projectColumns(const ProjectionInput& in, const ProjectionRange& r, int16_t* picture, MeanTables* mean)
{
    const int width = r.x1 - r.x0;
    const int16_t threshold = int16_t(in.datasetMin + in.meanThreshold);
    const int n = in.sliceCount;
    for (int i = r.i0; i <= r.i1; ++i) {
        const size_t rowStart = size_t(n - 1 - i) * size_t(in.outWidth);
        for (int y = r.y0; y < r.y1; ++y) {
            const int16_t* src = rowOf(in, i, y) + r.x0;
            const size_t out = rowStart + size_t(y);
            if (mean)
                accumulateRow(mean->sum[out], mean->count[out], src, width, threshold);
            else
                picture[out] = maxOf(src, width, picture[out]);
        }
    }
}

// Limits the walk so that every element it writes lies inside the picture, whatever
// slab box the caller passed.
void keepInsidePicture(ProjectionAxis axis, const ProjectionInput& in, ProjectionRange& r)
{
    const int n = in.sliceCount;
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, in.columns);
    r.y1 = std::min(r.y1, in.rows);
    r.i0 = std::max(r.i0, 0);
    r.i1 = std::min(r.i1, n - 1);
    // Output rows n - 1 - i (axes Rows and Columns) must lie below outHeight.
    if (axis != ProjectionAxis::Slices)
        r.i0 = std::max(r.i0, n - in.outHeight);
    switch (axis) {
    case ProjectionAxis::Slices:
        r.x1 = std::min(r.x1, in.outWidth - 1);
        r.y1 = std::min(r.y1, in.outHeight);
        break;
    case ProjectionAxis::Rows:
        r.x1 = std::min(r.x1, in.outWidth - 1);
        break;
    case ProjectionAxis::Columns:
        r.y1 = std::min(r.y1, in.outWidth);
        break;
    }
    if (r.x1 < r.x0)
        r.x1 = r.x0;
    if (r.y1 < r.y0)
        r.y1 = r.y0;
}

}  // namespace

ProjectionRange projectionRange(ProjectionAxis axis, const ProjectionInput& in)
{
    const int n = in.sliceCount;
    const bool slabOnAxisOnly = in.slabMode == 1 || in.slabMode == 3 || in.slabMode == 4;
    const bool slabEverywhere = in.slabMode > 0 && !slabOnAxisOnly;
    const bool slabColumns = slabEverywhere || (slabOnAxisOnly && axis == ProjectionAxis::Columns);
    const bool slabRows = slabEverywhere || (slabOnAxisOnly && axis == ProjectionAxis::Rows);
    const bool slabSlices = slabEverywhere || (slabOnAxisOnly && axis == ProjectionAxis::Slices);

    ProjectionRange r;
    r.x0 = slabColumns ? in.slab.x0 : 0;
    r.x1 = slabColumns ? in.slab.x1 : in.columns - 1;
    r.y0 = slabRows ? in.slab.y0 : 0;
    r.y1 = slabRows ? in.slab.y1 : in.rows - 1;
    const int z0 = slabSlices ? in.slab.z0 : 0;
    const int z1 = slabSlices ? in.slab.z1 : n - 1;
    // The walk leaves out the first and the last display slice, unless that leaves
    // nothing: a volume or slab that thin is walked whole.
    r.i0 = axis == ProjectionAxis::Slices ? n - 1 - z1 : n - z1;
    r.i1 = n - 2 - z0;
    if (r.i0 > r.i1) {
        r.i0 = n - 1 - z1;
        r.i1 = n - 1 - z0;
    }
    keepInsidePicture(axis, in, r);
    return r;
}

void project(ProjectionAxis axis, const ProjectionInput& in, int16_t* picture)
{
    if (!in.slices || !picture || in.outWidth <= 0 || in.outHeight <= 0)
        return;
    const size_t elements = size_t(in.outWidth) * size_t(in.outHeight);
    std::fill(picture, picture + elements, in.datasetMin);
    if (in.kind == ProjectionKind::None || in.sliceCount < 1 || in.columns < 1 || in.rows < 1)
        return;

    const ProjectionRange r = projectionRange(axis, in);
    std::unique_ptr<MeanTables> mean;
    if (in.kind == ProjectionKind::Mean)
        mean = std::make_unique<MeanTables>(elements);

    switch (axis) {
    case ProjectionAxis::Slices:
        projectSlices(in, r, picture, mean.get());
        break;
    case ProjectionAxis::Rows:
        projectRows(in, r, picture, mean.get());
        break;
    case ProjectionAxis::Columns:
        projectColumns(in, r, picture, mean.get());
        break;
    }
    if (mean)
        finishMean(*mean, picture, elements);
}

}  // namespace lumivol
