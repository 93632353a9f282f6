/*
 * Translates between zoom factors, indices into a fixed table and mouse drags. The index
 * kZoomStepCount means that no step matched; the other two functions clamp it to the last step.
 */
#include "lumivol/rendercontrol/ZoomSteps.h"

#include <algorithm>
#include <cmath>

namespace lumivol {

namespace {

constexpr int kPixelsPerStep = 20;
// Smaller than half the narrowest gap (0.05, around 0.95), so at most one step can match.
constexpr double kStepTolerance = 0.01;

}  // namespace

const double kZoomSteps[kZoomStepCount] = {0.6, 0.7, 0.8, 0.9, 0.95, 1.0, 1.5, 2.0,
                                           2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5};

int FindZoomStep(double zoomFactor)
{
    for (int step = 0; step < kZoomStepCount; ++step)
        if (std::fabs(kZoomSteps[step] - zoomFactor) < kStepTolerance)
            return step;
    return kZoomStepCount;
}

int ZoomStepAfterDrag(int startStep, int verticalMovement)
{
    // The division drops part steps in both directions: 45 pixels give 2 steps, -19 give none.
    return std::clamp(startStep + verticalMovement / kPixelsPerStep, 0, kZoomStepCount - 1);
}

double ZoomStepFactor(int step)
{
    return kZoomSteps[std::clamp(step, 0, kZoomStepCount - 1)];
}

}  // namespace lumivol
