#pragma once
// Pictures in the display format (3 or 4 bytes a pixel: blue, green, red and a fourth
// byte that is not read) as images that can be drawn, and their nearest-neighbour
// scaling into a view.

#include <QImage>

#include <cstdint>
#include <vector>

namespace lumivol {

// An image over the bytes (no copy): they must outlive it.
QImage displayImage(const uint8_t* bytes, int width, int height, int bytesPerPixel);

// A view of targetWidth x targetHeight pixels showing a picture of sourceWidth x
// sourceHeight pixels from its top-left corner at `scale` view pixels a picture pixel,
// alike in both directions: view pixel (x, y) is picture pixel (trunc(x / scale),
// trunc(y / scale)); view pixels past the picture are black.
void ScaleNearest(uint8_t* target, int targetWidth, int targetHeight, const uint8_t* source, int sourceWidth,
                  int sourceHeight, double scale, int bytesPerPixel);

}  // namespace lumivol
