#include "lumivol/zoom/ZoomImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumivol {

namespace {

// For each target index, its source indices and weights: entries begin[k] to
// begin[k + 1] of `index` and `weight`.
struct Contributors {
    std::vector<int> begin;
    std::vector<int> index;
    std::vector<float> weight;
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
            list.weight.push_back(static_cast<float>(w));
        }
    }
    list.begin.push_back(static_cast<int>(list.index.size()));
    return list;
}

uint8_t ToZoomSample(float sum)
{
    return static_cast<uint8_t>(std::clamp(sum, 0.0f, static_cast<float>(kZoomMaximum)));
}

// Rows of `source` (width sourceWidth) into rows of `target` (width list.begin.size() - 1).
bool ZoomRows(uint8_t* target, const uint8_t* source, int sourceWidth, int rows, const Contributors& list,
              const std::atomic<bool>& cancel)
{
    const int targetWidth = static_cast<int>(list.begin.size()) - 1;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = source + static_cast<size_t>(y) * sourceWidth;
        uint8_t* out = target + static_cast<size_t>(y) * targetWidth;
        for (int k = 0; k < targetWidth; ++k) {
            float sum = 0.0f;
            for (int e = list.begin[k]; e < list.begin[k + 1]; ++e)
                sum += list.weight[e] * row[list.index[e]];
            out[k] = ToZoomSample(sum);
            if (cancel.load(std::memory_order_relaxed))
                return false;
        }
    }
    return true;
}

// Columns of `source` (rows of `width`) into the rows of `target`: each target row is
// the weighted sum of its contributing source rows.
bool ZoomColumns(uint8_t* target, const uint8_t* source, int width, const Contributors& list,
                 const std::atomic<bool>& cancel)
{
    const int targetHeight = static_cast<int>(list.begin.size()) - 1;
    std::vector<float> sums(static_cast<size_t>(width));
    for (int k = 0; k < targetHeight; ++k) {
        std::fill(sums.begin(), sums.end(), 0.0f);
        for (int e = list.begin[k]; e < list.begin[k + 1]; ++e) {
            const float w = list.weight[e];
            const uint8_t* row = source + static_cast<size_t>(list.index[e]) * width;
            for (int x = 0; x < width; ++x)
                sums[x] += w * row[x];
        }
        uint8_t* out = target + static_cast<size_t>(k) * width;
        for (int x = 0; x < width; ++x) {
            out[x] = ToZoomSample(sums[x]);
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
        source.height < 1)
        return false;
    const Contributors columns = MakeContributors(target.width, source.width, kernel, support);
    const Contributors rows = MakeContributors(target.height, source.height, kernel, support);
    std::vector<uint8_t> between(static_cast<size_t>(target.width) * source.height);
    return ZoomRows(between.data(), source.pixels, source.width, source.height, columns, cancel) &&
           ZoomColumns(target.pixels, between.data(), target.width, rows, cancel);
}

}  // namespace lumivol
