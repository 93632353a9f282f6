/*
 * Finds missing and repeated slices by comparing neighbours in an ascending list of positions.
 * FindPositionGaps measures the steps between distinct positions against their lower median, while
 * CountRepeatedPositions works on the list with its repeats.
 */
#include "lumivol/dicom/PositionGaps.h"

#include <algorithm>
#include <cmath>

namespace lumivol {

namespace {

constexpr double kGapFactor = 1.5;
constexpr double kFarthestPositionMm = 1e6;

}  // namespace

bool IsUsablePosition(double position)
{
    return std::isfinite(position) && std::fabs(position) <= kFarthestPositionMm;
}

PositionGaps FindPositionGaps(const std::vector<double>& positions)
{
    PositionGaps gaps;
    // Repeated positions would make a usual step of 0 and hide every gap.
    std::vector<double> distinct = positions;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() < 3)
        return gaps;
    std::vector<double> steps;
    for (std::size_t i = 1; i < distinct.size(); ++i)
        steps.push_back(distinct[i] - distinct[i - 1]);
    // nth_element reorders its input, so it gets a copy: steps[i] must go on matching distinct[i]
    // and distinct[i + 1].
    std::vector<double> sorted = steps;
    const std::size_t lowerMedian = (sorted.size() - 1) / 2;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(lowerMedian), sorted.end());
    // Above 0, since distinct positions ascend, so the division below is defined.
    const double usual = sorted[lowerMedian];
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i] <= kGapFactor * usual)
            continue;
        // Positions 0, 1, 2, 5 give steps 1, 1, 3 and a usual step of 1; the step of 3 exceeds 1.5
        // and counts as 2 missing slices.
        gaps.missing += std::max(1, int(std::lround(steps[i] / usual)) - 1);
        if (gaps.count++ == 0) {
            gaps.from = distinct[i];
            gaps.to = distinct[i + 1];
        }
    }
    return gaps;
}

int CountRepeatedPositions(const std::vector<double>& positions)
{
    int repeated = 0;
    // The comparison is exact, and three slices at one position count as 2 repeats.
    for (std::size_t i = 1; i < positions.size(); ++i)
        repeated += positions[i] == positions[i - 1] ? 1 : 0;
    return repeated;
}

}  // namespace lumivol
