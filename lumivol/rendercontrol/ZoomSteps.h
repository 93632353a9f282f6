#pragma once
// The rendered view's zoom steps and the zoom drag that moves between them.

namespace lumivol {

constexpr int kZoomStepCount = 15;
// 0.6, 0.7, 0.8, 0.9, 0.95, 1.0, 1.5, 2.0, ... 5.5.
extern const double kZoomSteps[kZoomStepCount];

// The index of the first step within 0.01 of `zoomFactor`, or kZoomStepCount (15)
// when none is.
int FindZoomStep(double zoomFactor);

// The step after a zoom drag of `verticalMovement` pixels (downwards positive) from
// `startStep`: one step per 20 pixels, truncated toward zero, within 0..14.
int ZoomStepAfterDrag(int startStep, int verticalMovement);

// The zoom factor of a step (0..14; others are clamped into it).
double ZoomStepFactor(int step);

}  // namespace lumivol
