#pragma once
// The size of a rendering's picture: one rule for the engine that makes the picture and
// for the views that show it.

#include "lumivol/slices/SliceVolume.h"

namespace lumivol {

// The whole sampling step of a rendering: 1 or more.
int WholeSampleStep(double sampleStep);

// The most samples VolPack takes along any side of a volume: a side is a scanline of
// one of its run-length volumes, and it composites past its buffers on longer ones.
constexpr int kMaxSampledSide = 1024;

// `sampleStep`, or the first whole step above it at which every side of `box` fits in
// kMaxSampledSide samples.
double StepThatFits(const VolumeBox& box, double sampleStep);

// The samples along one side of a box of `extent` voxels, taken every `sampleStep`
// voxels: truncated, at least one, then raised to a multiple of 4 (0 for an empty side).
int SampledExtent(int extent, double sampleStep);

// The side of the square picture of a volume of width x height x depth samples: its
// longest side, raised to a multiple of 4. VolPack's compositing reads past a picture
// that is shorter than the volume along any of its axes (an oblique view is clipped at
// the picture's edges, which VolPack does safely).
int PictureSide(int width, int height, int depth);

// The side, in samples, of the picture that a rendering of `box` at `sampleStep` makes.
int RenderedPictureSide(const VolumeBox& box, double sampleStep);

}  // namespace lumivol
