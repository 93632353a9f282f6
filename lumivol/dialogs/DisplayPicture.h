#pragma once
// Pictures in the display format (3 or 4 bytes a pixel: blue, green, red and a fourth
// byte that is not read) as images that can be drawn, and their nearest-neighbour
// scaling.

#include <QImage>

#include <cstdint>
#include <vector>

namespace lumivol {

// An image over the bytes (no copy): they must outlive it.
QImage displayImage(const uint8_t* bytes, int width, int height, int bytesPerPixel);

// Target pixel (i, j) of targetHeight x targetWidth is source pixel
// (trunc(sourceHeight / targetHeight x i), trunc(sourceWidth / targetWidth x j)).
void ScaleNearest(uint8_t* target, const uint8_t* source, int sourceHeight, int sourceWidth, int targetHeight,
                  int targetWidth, int bytesPerPixel);

}  // namespace lumivol
