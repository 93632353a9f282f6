/*
 * Checks how gaps, repeats and unusable values are told from a list of slice positions. Most gap
 * cases start from one regular run of 40 positions with slices taken out, so the expected ends of
 * a gap are elements of that same run. The rest are short lists written out by hand, for repeated
 * positions and for too few slices to judge.
 */
#include "lumivol/dicom/PositionGaps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumivol {

namespace {

// Each position is multiplied out from the start rather than summed, so rounding errors do not
// build up along the run.
std::vector<double> stepsOf(double step, int count, double start = 0)
{
    std::vector<double> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back(start + step * i);
    return positions;
}

// Takes its list by value, so the caller's run stays whole and can still supply the expected ends.
std::vector<double> without(std::vector<double> positions, std::size_t from, std::size_t count)
{
    positions.erase(positions.begin() + std::ptrdiff_t(from), positions.begin() + std::ptrdiff_t(from + count));
    return positions;
}

}  // namespace

TEST(PositionGaps, StepsLongerThanTheUsualOneAreGaps)
{
    const std::vector<double> regular = stepsOf(0.2, 40, -4.0);
    std::vector<double> unevenButWhole = regular;
    unevenButWhole[10] += 0.05;  // steps of 0.25 and 0.15 beside it
    // The later slices go first, so that index 5 still means the same slice. Slices 30, 31 and 5
    // are gone: two gaps, three missing, the first from regular[4] to regular[6].
    std::vector<double> twoGaps = without(without(regular, 30, 2), 5, 1);
    // `from` and `to` describe the first gap only and are 0 when there is none. Two slices have a
    // single step and nothing to compare it with, so even 5 mm is no gap.
    const struct {
        const char* what;
        std::vector<double> positions;
        int count;
        int missing;
        double from;
        double to;
    } cases[] = {
        {"regular", regular, 0, 0, 0, 0},
        {"uneven within half a step", unevenButWhole, 0, 0, 0, 0},
        {"one slice missing", without(regular, 12, 1), 1, 1, regular[11], regular[13]},
        {"ten slices missing", without(regular, 20, 10), 1, 10, regular[19], regular[30]},
        {"two gaps, the first told", twoGaps, 2, 3, regular[4], regular[6]},
        {"every slice twice", {0, 0, 0.2, 0.2, 0.4, 0.4, 0.6, 0.6}, 0, 0, 0, 0},
        {"every slice twice, one missing", {0, 0, 0.2, 0.2, 0.6, 0.6, 0.8, 0.8}, 1, 1, 0.2, 0.6},
        {"three slices, the middle one missing", {0, 0.2, 0.6}, 1, 1, 0.2, 0.6},
        {"two slices", {0, 5}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PositionGaps gaps = FindPositionGaps(c.positions);
        EXPECT_EQ(gaps.count, c.count);
        EXPECT_EQ(gaps.missing, c.missing);
        EXPECT_DOUBLE_EQ(gaps.from, c.from);
        EXPECT_DOUBLE_EQ(gaps.to, c.to);
    }
}

TEST(PositionGaps, RepeatedPositionsAreCounted)
{
    EXPECT_EQ(CountRepeatedPositions({}), 0);
    EXPECT_EQ(CountRepeatedPositions({0, 0.2, 0.4}), 0);
    // Only the copies after the first count: one for 0 and two for 0.2 make 3.
    EXPECT_EQ(CountRepeatedPositions({0, 0, 0.2, 0.2, 0.2, 0.4}), 3);
}

TEST(PositionGaps, OnlyFiniteNearbyPositionsAreUsable)
{
    // The limit itself is usable on both sides; 1.000001e6 lies just beyond it.
    for (double usable : {0.0, -123.4, 1e6, -1e6})
        EXPECT_TRUE(IsUsablePosition(usable)) << usable;
    for (double unusable : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 1.000001e6})
        EXPECT_FALSE(IsUsablePosition(unusable)) << unusable;
}

}  // namespace lumivol
