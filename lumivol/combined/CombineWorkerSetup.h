#pragma once
// The inputs of one view's combining worker: its two copies, the soft-tissue window
// and the bone window of that view from the settings, and the threshold.

#include "lumivol/combined/CombinedCopies.h"

#include <cstdint>

namespace platform {
class Profile;
}

namespace lumivol {

class CWorkerThreads;

struct CombineChoice {
    bool boneAsRad = false;      // "Bone as Rad" checked: the bone picture is the radiograph
    int boneThreshold = 0;       // the "Thresh:" box
    const uint8_t* greyTable = nullptr;
    int bytesPerPixel = 3;
    uint8_t* output = nullptr;   // the view's display picture, PixelCount() pixels
};

// Fills a worker (not started) to combine the view; false, leaving it as it was, when
// the view's copies are missing.
bool SetUpCombineWorker(CWorkerThreads& worker, CombinedView view, const CombinedCopies& copies,
                        const CombineChoice& choice, platform::Profile* profile = nullptr);

}  // namespace lumivol
