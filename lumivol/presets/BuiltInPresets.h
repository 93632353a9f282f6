#pragma once

#include "lumivol/presets/PrismoSettings.h"

namespace lumivol {

constexpr int kPresetSlotCount = 7;  // 0: the Identify tool; 1 to 6: the view types

// The built-in preset of a slot (0 to 6); slot numbers outside give slot 0's.
const PrismoSettings& BuiltInPreset(int slot);

}  // namespace lumivol
