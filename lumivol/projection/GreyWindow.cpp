/*
 * Maps values through a window to grey steps, and computes the step once per possible 16-bit value
 * so that converting pixels needs only lookups.
 */
#include "lumivol/projection/GreyWindow.h"

#include <algorithm>
#include <array>

namespace lumivol {

int GreyWindow::step(int v) const
{
    const int half = width / 2;
    const int high = std::min(level + half, limit);
    const int low = std::max(level - half, -limit);
    if (v < low)
        return 0;
    if (v > high)
        return 255;
    // With width 0 only the level itself gets here, and returning now avoids the division.
    if (width <= 0)
        return 255;
    // Level 40 and width 400 start at -160, so value 40 gives 0.5 and step 127.
    const double t = double(v - low) / double(width);
    return std::clamp(int(t * 255.0), 0, 255);
}

void windowToRgb(const int16_t* values, size_t count, const GreyWindow& window, const uint8_t* greyTable,
                 int bytesPerPixel, uint8_t* out)
{
    // One table lookup per value: the window's step for every 16-bit value.
    std::array<uint8_t, 65536> grey;
    for (int v = -32768; v <= 32767; ++v)
        grey[size_t(v + 32768)] = greyTable[window.step(v)];
    const size_t stride = bytesPerPixel > 3 ? 4 : 3;
    for (size_t k = 0; k < count; ++k) {
        const uint8_t g = grey[size_t(values[k] + 32768)];
        uint8_t* pixel = out + k * stride;
        pixel[0] = g;
        pixel[1] = g;
        pixel[2] = g;
    }
}

}  // namespace lumivol
