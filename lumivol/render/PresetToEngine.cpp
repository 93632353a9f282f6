/*
 * Carries a preset into the engine in two passes. The first spans the CT window over the used
 * ranges; the second writes each range's limits as fractions of that window, so it must run after
 * it. Colours and opacity go from percentages and bytes to factors.
 */
#include "lumivol/render/PresetToEngine.h"

#include "lumivol/render/PrismoClass.h"

#include <algorithm>

namespace lumivol {

namespace {

constexpr int kWindowLimit = 32000;

void SetWindow(const PrismoSettings& preset, CPrismoClass& engine)
{
    int low = kWindowLimit + 1;
    int high = -kWindowLimit - 1;
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        if (!preset.use[k])
            continue;
        low = std::min(low, preset.low[k] - 1);
        high = std::max(high, preset.high[k] + 1);
    }
    // With no used range the start values still stand, low 32001 above high -32001.
    if (low > high)
        return;
    engine.WindowLow = static_cast<std::int16_t>(std::max(low, -kWindowLimit));
    engine.WindowHigh = static_cast<std::int16_t>(std::min(high, kWindowLimit));
}

float Fraction(int ct, std::int16_t windowLow, float width)
{
    if (width <= 0.0f)
        return 0.0f;
    return std::clamp(static_cast<float>(ct - windowLow) / width, 0.0f, 1.0f);
}

}  // namespace

void ApplyPresetToEngine(const PrismoSettings& preset, CPrismoClass& engine)
{
    SetWindow(preset, engine);
    const float width = static_cast<float>(engine.WindowHigh - engine.WindowLow);
    for (int k = 1; k <= PrismoSettings::kRanges; ++k) {
        material& m = *engine.Materials[k - 1];
        // A lone used range 100 to 300 gives the window 99 to 301, so Low is 1/202 and High
        // 201/202. Unused ranges may lie outside the window and are clamped.
        m.Low = Fraction(preset.low[k], engine.WindowLow, width);
        m.High = Fraction(preset.high[k], engine.WindowLow, width);
        m.Opacity = static_cast<float>((100.0 - preset.transparency[k]) / 100.0);
        m.Active = preset.use[k] ? 1 : 0;
        const float brightness = static_cast<float>(preset.brightness[k]) / 100.0f;
        m.Red = brightness * static_cast<float>(RedOf(preset.colour[k])) / 255.0f;
        m.Green = brightness * static_cast<float>(GreenOf(preset.colour[k])) / 255.0f;
        m.Blue = brightness * static_cast<float>(BlueOf(preset.colour[k])) / 255.0f;
        engine.UpdateClassification();
    }
}

}  // namespace lumivol
