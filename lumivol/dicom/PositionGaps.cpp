#include "lumivol/dicom/PositionGaps.h"

#include <algorithm>
#include <cmath>

namespace lumivol {

namespace {

constexpr double kGapFactor = 1.5;

}  // namespace

PositionGaps FindPositionGaps(const std::vector<double>& positions)
{
    PositionGaps gaps;
    if (positions.size() < 3)
        return gaps;
    std::vector<double> steps;
    for (std::size_t i = 1; i < positions.size(); ++i)
        steps.push_back(positions[i] - positions[i - 1]);
    std::vector<double> sorted = steps;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double usual = sorted[sorted.size() / 2];
    if (usual <= 0)
        return gaps;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] <= kGapFactor * usual)
            continue;
        gaps.missing += std::max(1, int(std::lround(steps[i] / usual)) - 1);
        if (gaps.count++ == 0) {
            gaps.from = positions[i];
            gaps.to = positions[i + 1];
        }
    }
    return gaps;
}

}  // namespace lumivol
