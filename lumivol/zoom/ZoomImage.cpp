#include "lumivol/zoom/ZoomImage.h"

#include "platform/ParallelBlocks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumivol {

namespace {

// Far above the rounding error of any sum, far below a step of the picture's values.
constexpr double kTruncationGuard = 1e-6;

// Below this many pixels a pass is not worth another thread.
constexpr long kPixelsPerThread = 1L << 17;

// For each target index, its source indices and weights: entries begin[k] to
// begin[k + 1] of `index` and `weight`.
struct Contributors {
    std::vector<int> begin;
    std::vector<int> index;
    std::vector<double> weight;
};

int ReflectIntoSource(int j, int length)
{
    if (j < 0)
        j = -j;
    else if (j >= length)
        j = 2 * length - j - 1;
    return std::clamp(j, 0, length - 1);
}

Contributors MakeContributors(int targetLength, int sourceLength, ZoomKernel kernel, double support)
{
    const double scale = static_cast<double>(targetLength) / sourceLength;
    const bool shrinking = scale < 1.0;
    const double reach = shrinking ? support / scale : support;
    Contributors list;
    list.begin.reserve(static_cast<size_t>(targetLength) + 1);
    for (int k = 0; k < targetLength; ++k) {
        list.begin.push_back(static_cast<int>(list.index.size()));
        const double centre = k / scale;
        const int last = static_cast<int>(std::floor(centre + reach));
        for (int j = static_cast<int>(std::ceil(centre - reach)); j <= last; ++j) {
            const double w = shrinking ? kernel((centre - j) * scale) * scale : kernel(centre - j);
            // The kernel's own ends weigh nothing.
            if (w == 0.0)
                continue;
            list.index.push_back(ReflectIntoSource(j, sourceLength));
            list.weight.push_back(w);
        }
    }
    list.begin.push_back(static_cast<int>(list.index.size()));
    return list;
}

// Clamped to 0..250 and truncated. Weights that add up to one in exact arithmetic may
// add up to a hair below it: such a sum is truncated as the exact one would be, or
// flat areas would lose a value in each pass.
uint8_t ToZoomSample(double sum)
{
    return static_cast<uint8_t>(static_cast<int>(std::clamp(sum, 0.0, double(kZoomMaximum)) + kTruncationGuard));
}

// Rows [firstRow, lastRow) of `source` into the same rows of `target` (a plane of its
// own, list.begin.size() - 1 wide).
bool ZoomRows(uint8_t* target, const GreyPlane& source, int firstRow, int lastRow, const Contributors& list,
              const std::atomic<bool>& cancel)
{
    const int targetWidth = static_cast<int>(list.begin.size()) - 1;
    const size_t step = static_cast<size_t>(source.pixelStep);
    for (int y = firstRow; y < lastRow; ++y) {
        const uint8_t* row = source.pixels + static_cast<size_t>(y) * source.width * step;
        uint8_t* out = target + static_cast<size_t>(y) * targetWidth;
        for (int k = 0; k < targetWidth; ++k) {
            double sum = 0.0;
            for (int e = list.begin[k]; e < list.begin[k + 1]; ++e)
                sum += list.weight[e] * row[list.index[e] * step];
            out[k] = ToZoomSample(sum);
            if (cancel.load(std::memory_order_relaxed))
                return false;
        }
    }
    return true;
}

// sums[x] += weight x row[x] for a whole row; restrict lets the loop vectorise.
void AddWeightedRow(double* __restrict sums, const uint8_t* __restrict row, double weight, int width)
{
    for (int x = 0; x < width; ++x)
        sums[x] += weight * row[x];
}

// Columns of `source` (a plane of its own, target.width wide) into rows [firstRow,
// lastRow) of `target`: each target row is the weighted sum of its contributing
// source rows.
bool ZoomColumns(const GreyPlane& target, const uint8_t* source, int firstRow, int lastRow,
                 const Contributors& list, const std::atomic<bool>& cancel)
{
    const int width = target.width;
    const size_t step = static_cast<size_t>(target.pixelStep);
    std::vector<double> sums(static_cast<size_t>(width));
    for (int k = firstRow; k < lastRow; ++k) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int e = list.begin[k]; e < list.begin[k + 1]; ++e)
            AddWeightedRow(sums.data(), source + static_cast<size_t>(list.index[e]) * width, list.weight[e], width);
        uint8_t* out = target.pixels + static_cast<size_t>(k) * width * step;
        for (int x = 0; x < width; ++x) {
            out[x * step] = ToZoomSample(sums[x]);
            if (cancel.load(std::memory_order_relaxed))
                return false;
        }
    }
    return true;
}

}  // namespace

bool ZoomImage(const GreyPlane& target, const GreyPlane& source, ZoomKernel kernel, double support,
               const std::atomic<bool>& cancel)
{
    if (!target.pixels || !source.pixels || target.width < 1 || target.height < 1 || source.width < 1 ||
        source.height < 1 || target.pixelStep < 1 || source.pixelStep < 1)
        return false;
    const Contributors columns = MakeContributors(target.width, source.width, kernel, support);
    const Contributors rows = MakeContributors(target.height, source.height, kernel, support);
    std::vector<uint8_t> between(static_cast<size_t>(target.width) * source.height);
    // Each pass is split by the rows it writes; every thread polls the cancel signal.
    const auto across = [&](int first, int last) {
        return ZoomRows(between.data(), source, first, last, columns, cancel);
    };
    const auto down = [&](int first, int last) {
        return ZoomColumns(target, between.data(), first, last, rows, cancel);
    };
    return platform::forEachBlock(source.height, target.width, kPixelsPerThread, across) &&
           platform::forEachBlock(target.height, target.width, kPixelsPerThread, down);
}

}  // namespace lumivol
