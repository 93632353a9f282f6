#pragma once
// Gaps in the slice positions of a series: where slices are missing, the volume stacks
// its neighbours as if they were one step apart, and every distance across is short.

#include <vector>

namespace lumivol {

struct PositionGaps {
    int count = 0;     // steps that are gaps
    int missing = 0;   // slices that would fill them, at the usual step
    double from = 0;   // the first gap, between these two positions (mm)
    double to = 0;
};

// The gaps between the ascending `positions`: steps longer than one and a half times
// the series' usual step (the median step), which a single missing slice already makes.
// None when the usual step is 0 (slices at one position) or there are fewer than three.
PositionGaps FindPositionGaps(const std::vector<double>& positions);

}  // namespace lumivol
