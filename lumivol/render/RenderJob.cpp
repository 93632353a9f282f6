#include "lumivol/render/RenderJob.h"

#include "lumivol/presets/PresetStore.h"
#include "lumivol/render/PresetToEngine.h"
#include "lumivol/render/PrismoListener.h"
#include "lumivol/render/RenderStrings.h"
#include "platform/MessageBoxService.h"

#include <algorithm>
#include <new>

namespace lumivol {

namespace {

void ReportNoMemory()
{
    platform::messageBoxes().show(RenderString(kStrNoMemoryForEngine), RenderString(kStrPrismoError),
                                  platform::kMbOk);
}

}  // namespace

void CRenderJob::Run()
{
    if (Listener && ReportsProgress)
        Listener->progressChanged(0, QStringLiteral("0 %"));
    Engine.reset();
    try {
        Engine = std::make_unique<CPrismoClass>();
    } catch (const std::bad_alloc&) {
        ReportNoMemory();
        return;
    }
    // Busy for the whole job, and clear however it ends: the main window never waits
    // for a dead job.
    CPrismoClass::BusyScope busy(*Engine);
    try {
        RunPipeline(*Engine);
    } catch (const std::bad_alloc&) {
        // A volume too large for memory: say so and keep the program running.
        ReportNoMemory();
    }
}

bool CRenderJob::RunPipeline(CPrismoClass& engine)
{
    engine.Listener = Listener;
    engine.ReportsProgress = ReportsProgress;
    engine.WindowLow = DatasetMin;
    engine.WindowHigh = DatasetMax;
    engine.UseMask = UseMask;
    engine.ToPreview = false;
    // Colour mode first: the materials count their shading entries by it, and in grey
    // mode every range would take the first one's colour.
    engine.ColourMode = true;

    RefreshPresets();
    ApplyPresetToEngine(Presets[std::clamp(PresetSlot, 1, kPresetSlotCount - 1)], engine);

    engine.Store = Volume;
    engine.Crop = Crop;
    engine.Mask = Mask;
    engine.SampleStep = StepThatFits(Crop, SampleStep);

    if (!engine.LoadVolume())
        return false;
    engine.GradientBlend = 1.0f;
    engine.SetClassification();
    engine.RenderClassified = 0;
    if (!engine.BuildOctree())
        return false;
    SetLights(engine);

    engine.ToPreview = false;
    engine.RenderClassified = 0;
    engine.SetClassification();
    if (!engine.ClassifyVolume() || !engine.SetShading(true))
        return false;
    engine.RenderClassified = 1;
    engine.ReportProgress(1.0, 90);

    engine.Angles = Angles;
    engine.FreeRawVoxels();
    return engine.RenderView();
}

void CRenderJob::RefreshPresets()
{
    PresetStore store;
    store.LoadPresets();
    for (int slot = 1; slot < kPresetSlotCount; ++slot)
        Presets[slot] = store.Slots[slot];
}

void CRenderJob::SetLights(CPrismoClass& engine)
{
    // The pictures are lit by light 1 alone.
    const bool lightOn[4] = {false, true, false, false};
    for (int light = 0; light < 4; ++light) {
        engine.EnableLight(light, lightOn[light]);
        if (ShiftKeyDown && ShiftKeyDown())
            engine.RenderImage();
    }
}

}  // namespace lumivol
