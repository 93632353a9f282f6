/*
 * Builds one grey table per window, then chooses between bone and soft tissue for each pixel and
 * writes the looked-up grey. All pointers are checked first, and a missing one leaves the output
 * untouched.
 */
#include "lumivol/projection/CombineProjections.h"

#include "lumivol/projection/GreyWindow.h"

#include <algorithm>
#include <vector>

namespace lumivol {

namespace {

// The grey byte of every 16-bit value through one window, so that each pixel costs one
// lookup.
std::vector<uint8_t> GreyLookup(const GreyWindow& window, const uint8_t* greyTable)
{
    std::vector<uint8_t> lookup(65536);
    // The offset of 32768 maps the signed values to indices 0 to 65535.
    for (int v = -32768; v <= 32767; ++v)
        lookup[size_t(v + 32768)] = greyTable[window.step(v)];
    return lookup;
}

uint8_t RaisedBlue(uint8_t grey)
{
    // Grey 200 gives 210; 250 would give 262, which the cap holds at 255 instead of letting the
    // byte wrap.
    return uint8_t(std::min(int(grey * 1.05), 255));
}

}  // namespace

void CombineProjections(const CombineInput& in)
{
    if (!in.boneSource || !in.softSource || !in.greyTable || !in.output)
        return;
    const std::vector<uint8_t> bone = GreyLookup(GreyWindow{in.boneLevel, in.boneWidth, 32000}, in.greyTable);
    const std::vector<uint8_t> soft = GreyLookup(GreyWindow{in.softLevel, in.softWidth, 32000}, in.greyTable);
    const size_t stride = in.bytesPerPixel == 4 ? 4 : 3;
    for (size_t k = 0; k < in.pixelCount; ++k) {
        uint8_t* pixel = in.output + k * stride;
        const int b = in.boneSource[k];
        // Strictly above, so a value at the threshold takes the soft branch.
        if (b > in.boneThreshold) {
            const uint8_t g = bone[size_t(b + 32768)];
            pixel[0] = pixel[1] = pixel[2] = g;
        } else {
            const uint8_t g = soft[size_t(in.softSource[k] + 32768)];
            pixel[0] = RaisedBlue(g);
            pixel[1] = pixel[2] = g;
        }
    }
}

}  // namespace lumivol
