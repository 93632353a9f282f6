#pragma once
// Gaps and repeats in the slice positions of a series: where slices are missing, the
// volume stacks its neighbours as if they were one step apart, and every distance
// across is short; where two slices share a position (two reconstructions of one study
// in one folder), it stacks both, and every distance across is long.

#include <vector>

namespace lumivol {

struct PositionGaps {
    int count = 0;     // steps that are gaps
    int missing = 0;   // slices that would fill them, at the usual step
    double from = 0;   // the first gap, between these two positions (mm)
    double to = 0;
};

// A slice position the loader places among the others: a finite number within a
// kilometre of the scanner's origin. Anything else (NaN, inf, 1e300) says nothing of
// where the slice is.
bool IsUsablePosition(double position);

// The gaps between the distinct values of the ascending `positions`: steps longer than
// one and a half times the series' usual step (the lower median step, so that of three
// slices the shorter step is the usual one), which a single missing slice already makes.
// None when there are fewer than three distinct positions.
PositionGaps FindPositionGaps(const std::vector<double>& positions);

// How many of the ascending `positions` repeat the one before them.
int CountRepeatedPositions(const std::vector<double>& positions);

}  // namespace lumivol
