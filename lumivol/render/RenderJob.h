#pragma once
// A full rendering, as the render worker runs it on its own thread: a fresh engine for
// the chosen preset, the whole pipeline, and the picture handed to the listener. The
// engine stays in the job afterwards so that view changes re-render from it.
//
// The owner fills the inputs, runs Run() on the worker thread, and reads Engine only
// after the thread has ended (or while the listener is told of a picture).

#include "lumivol/presets/BuiltInPresets.h"
#include "lumivol/presets/PrismoSettings.h"
#include "lumivol/render/PictureSide.h"
#include "lumivol/render/PrismoClass.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace lumivol {

class PrismoListener;

// The sampling step for a crop: every voxel up to 511 columns and rows, every second one
// beyond, where a full-resolution rendering would take too long to be interactive; and
// as many more as VolPack needs to take the crop's longest side.
inline double SampleStepForCrop(const VolumeBox& crop)
{
    return StepThatFits(crop, (crop.width > 511 || crop.height > 511) ? 2.0 : 1.0);
}

class CRenderJob {
public:
    void Run();

    // Inputs.
    std::int16_t DatasetMin = 0;
    std::int16_t DatasetMax = 0;
    PrismoSettings Presets[kPresetSlotCount];  // slots 1 to 6 are refreshed from the settings
    int PresetSlot = 1;                        // the View Type selection + 1
    SliceVolume Volume;
    VolumeBox Crop;
    bool UseMask = false;
    const std::uint8_t* Mask = nullptr;
    double SampleStep = 1.0;  // raised where VolPack cannot take the crop at it
    // The view angles of the picture: a new rendering keeps the view that the one
    // before was turned to.
    ViewAngles Angles;
    PrismoListener* Listener = nullptr;
    bool ReportsProgress = true;
    // Held Shift renders a picture after each light switch (for looking at the
    // lighting); null: never held.
    std::function<bool()> ShiftKeyDown;

    // Output: the engine of the last run (null until a run made one).
    std::unique_ptr<CPrismoClass> Engine;

private:
    bool RunPipeline(CPrismoClass& engine);
    void RefreshPresets();
    void SetLights(CPrismoClass& engine);
};

}  // namespace lumivol
