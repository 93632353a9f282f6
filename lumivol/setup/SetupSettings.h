#pragma once
// The setup window's two settings in "Default Settings": "AutoVol" (start the volume
// calculations on their own, default 1) and "HUOffset" (default 0).

#include <cstdint>

namespace platform {
class Profile;
}

namespace lumivol {

struct SetupSettings {
    bool autoVol = true;
    int16_t huOffset = 0;
};

// The profile is the program's own unless one is given.
SetupSettings ReadSetupSettings(platform::Profile* profile = nullptr);
void WriteSetupSettings(const SetupSettings& settings, platform::Profile* profile = nullptr);

}  // namespace lumivol
