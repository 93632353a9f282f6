/*
 * Converts two display corners to voxel ranges and gathers the statistics in two passes: the first
 * finds sum, minimum and maximum, the second the squared deviations from the finished mean.
 */
#include "lumivol/tools/RoiStatistics.h"

#include <algorithm>
#include <cmath>

namespace lumivol {

namespace {

// Both ends are inclusive, and first > last means empty, as in the default.
struct VoxelRange {
    int first = 0;
    int last = -1;
};

// The voxels between two display coordinates of one axis, inside [0, count - 1].
VoxelRange AxisRange(int a, int b, double scale, int count)
{
    // With a = 30, b = 11, scale 0.5 and 12 voxels, low is 5 and high is 15, cut to 11. Low is not
    // cut, so a range wholly past the edge comes out empty.
    const int low = int(std::max(0, std::min(a, b)) * scale);
    const int high = int(std::max(0, std::max(a, b)) * scale);
    return VoxelRange{low, std::min(high, count - 1)};
}

}  // namespace

std::optional<RoiStatistics> ComputeRoiStatistics(const RoiSlice& slice, const VoxelScale& scale, QPoint start,
                                                  QPoint end)
{
    if (!slice.values)
        return std::nullopt;
    const VoxelRange columns = AxisRange(start.x(), end.x(), scale.x, slice.columns);
    const VoxelRange rows = AxisRange(start.y(), end.y(), scale.y, slice.rows);
    if (columns.first > columns.last || rows.first > rows.last)
        return std::nullopt;

    RoiStatistics s;
    // 64 bits, because some 65,000 voxels near 32767 already exceed an int.
    int64_t sum = 0;
    // The opposite ends of the int16_t range, so the first voxel replaces both.
    s.minimum = 32767;
    s.maximum = -32768;
    auto row = [&](int r) { return slice.values + size_t(r) * size_t(slice.columns); };
    for (int r = rows.first; r <= rows.last; ++r) {
        for (int c = columns.first; c <= columns.last; ++c) {
            const int v = row(r)[c];
            sum += v;
            s.minimum = std::min(s.minimum, v);
            s.maximum = std::max(s.maximum, v);
        }
    }
    s.count = int64_t(columns.last - columns.first + 1) * (rows.last - rows.first + 1);
    // The count is at least 1 after the range check above. A sum of -7 over 2 voxels gives -3.
    s.mean = int(sum / s.count);
    if (s.count > 1) {
        double squares = 0.0;
        for (int r = rows.first; r <= rows.last; ++r)
            for (int c = columns.first; c <= columns.last; ++c) {
                const double d = double(row(r)[c]) - s.mean;
                squares += d * d;
            }
        s.sd = std::sqrt(std::fabs(squares / double(s.count - 1)));
    }
    s.area = double(s.count) * slice.pixelSpacingX * slice.pixelSpacingY;
    return s;
}

}  // namespace lumivol
