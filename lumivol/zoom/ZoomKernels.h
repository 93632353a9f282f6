#pragma once
// The two filter kernels of the zoom's own rescale, as functions of the distance t in
// source pixels.

#include <cmath>

namespace lumivol {

// Cubic Hermite: smooth, no overshoot; used for rendered pictures.
inline double HermiteKernel(double t)
{
    const double a = std::fabs(t);
    return a < 1.0 ? (2.0 * a - 3.0) * a * a + 1.0 : 0.0;
}
constexpr double kHermiteSupport = 1.0;

// Cubic B-spline: softer, wider; used for the slice picture.
inline double BSplineKernel(double t)
{
    const double a = std::fabs(t);
    if (a < 1.0)
        return 0.5 * a * a * a - a * a + 2.0 / 3.0;
    if (a < 2.0) {
        const double b = 2.0 - a;
        return b * b * b / 6.0;
    }
    return 0.0;
}
constexpr double kBSplineSupport = 2.0;

}  // namespace lumivol
