/*
 * Derives sample counts and the square picture's side from a box and a step, with one counting
 * rule shared by the step search and the picture size so that the two agree.
 */
#include "lumivol/render/PictureSide.h"

#include <volpack.h>

#include <algorithm>

namespace lumivol {

namespace {

int RaiseToMultipleOf4(int value)
{
    return (value + 3) / 4 * 4;
}

}  // namespace

int WholeSampleStep(double sampleStep)
{
    return std::max(1, static_cast<int>(sampleStep));
}

static_assert(kMaxSampledSide == VP_MAX_VOLUME_DIM, "VolPack's longest scanline");

double StepThatFits(const VolumeBox& box, double sampleStep)
{
    const int longest = std::max({box.width, box.height, box.depth});
    double step = sampleStep;
    // Measured on the count after rounding up to 4. A side of 1500 at step 1.5 is sampled at whole
    // step 1, giving 1500, so the step becomes 2 and the count 752.
    while (SampledExtent(longest, step) > kMaxSampledSide)
        step = WholeSampleStep(step) + 1;
    return step;
}

int SampledExtent(int extent, double sampleStep)
{
    if (extent <= 0)
        return 0;
    // A side shorter than the step (one slice at step 2) still has its first sample.
    const int samples = std::max(1, static_cast<int>(extent / static_cast<double>(WholeSampleStep(sampleStep))));
    return RaiseToMultipleOf4(samples);
}

int PictureSide(int width, int height, int depth)
{
    return std::max({RaiseToMultipleOf4(width), RaiseToMultipleOf4(height), RaiseToMultipleOf4(depth)});
}

int RenderedPictureSide(const VolumeBox& box, double sampleStep)
{
    return PictureSide(SampledExtent(box.width, sampleStep), SampledExtent(box.height, sampleStep),
                       SampledExtent(box.depth, sampleStep));
}

}  // namespace lumivol
