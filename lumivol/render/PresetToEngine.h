#pragma once
// How a preset slot becomes the engine's CT window and its four materials.

#include "lumivol/presets/PrismoSettings.h"

namespace lumivol {

class CPrismoClass;

// The window reaches one CT number beyond every used range (so no used range touches
// the window's ends, which both map to 0); ranges 1 to 4 become materials 0 to 3, each
// followed by UpdateClassification. With no used range the engine's window is kept.
void ApplyPresetToEngine(const PrismoSettings& preset, CPrismoClass& engine);

}  // namespace lumivol
