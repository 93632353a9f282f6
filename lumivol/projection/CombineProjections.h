#pragma once
// The combined bone and soft-tissue picture of one projection view: where the bone
// projection lies above a threshold the pixel is the bone value through the bone
// window in neutral grey; elsewhere it is the soft-tissue value through the soft
// window, its blue byte raised by 5 %.

#include <cstddef>
#include <cstdint>

namespace lumivol {

struct CombineInput {
    const int16_t* boneSource = nullptr;
    const int16_t* softSource = nullptr;
    size_t pixelCount = 0;
    int boneWidth = 0, boneLevel = 0;
    int softWidth = 0, softLevel = 0;
    // A bone value equal to the threshold is soft tissue.
    int boneThreshold = 0;
    const uint8_t* greyTable = nullptr;  // 256 entries
    // 3 or 4; with 4 the fourth byte of each pixel is left as it is.
    int bytesPerPixel = 3;
    uint8_t* output = nullptr;  // blue, green, red
};

// The windows end within [-32000, 32000]; a width of 0 or less makes the values inside
// the window white instead of dividing by it, so the grey table is never read outside
// its 256 entries.
void CombineProjections(const CombineInput& in);

}  // namespace lumivol
