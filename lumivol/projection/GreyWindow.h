#pragma once
// Turns 16-bit CT values into grey pixels of the display format through a window
// (level, width) and the 256-entry grey table: blue, green and red take the grey
// byte; with 4 bytes a pixel the fourth byte is left as it is.

#include <cstddef>
#include <cstdint>

namespace lumivol {

struct GreyWindow {
    int level = 0;
    int width = 0;
    // The window's ends are kept within [-limit, limit]: 32000 for the projections,
    // 32766 for the slice display.
    int limit = 32000;

    // The grey step 0..255 of value v: 0 below the window, 255 above it, and
    // trunc(255 x (v - low) / width) inside. The step never leaves 0..255: a width of
    // 0 makes the level itself white (the quotient is undefined there).
    int step(int v) const;
};

void windowToRgb(const int16_t* values, size_t count, const GreyWindow& window, const uint8_t* greyTable,
                 int bytesPerPixel, uint8_t* out);

}  // namespace lumivol
