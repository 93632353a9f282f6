#pragma once
// The zoom's own rescale of one 8-bit channel: a separable filtered resize, rows first
// into an intermediate byte image, then columns, each from precomputed contributor
// lists.
//
// Target index k of a direction scaled by s = target / source is centred on source
// position c = k / s. Growing (s >= 1): contributors j from ceil(c - support) to
// floor(c + support), weight kernel(c - j). Shrinking: the kernel is widened to
// support / s, weight kernel((c - j) s) s. An index left of the source mirrors to -j,
// right of it to 2 width - j - 1; one that is still outside (a source narrower than
// the kernel) takes the nearest edge pixel. Sums, in double precision, are clamped to
// 0..250 and truncated.

#include <atomic>
#include <cstdint>

namespace lumivol {

// One channel of a picture: `pixelStep` bytes from one pixel to the next (1 for a
// plane of its own, 3 or 4 for a channel of a display-format picture), rows of
// width x pixelStep bytes without padding.
struct GreyPlane {
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pixelStep = 1;
};

using ZoomKernel = double (*)(double t);

// Scales the whole source into the whole target. `cancel` is polled after every
// computed pixel; false when it was raised (the target is then incomplete) or a plane
// is empty.
bool ZoomImage(const GreyPlane& target, const GreyPlane& source, ZoomKernel kernel, double support,
               const std::atomic<bool>& cancel);

// The highest value the rescale writes.
constexpr int kZoomMaximum = 250;

}  // namespace lumivol
