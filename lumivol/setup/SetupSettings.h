#pragma once
// The setup window's two settings in "Default Settings": "AutoVol" (start the volume
// calculations on their own, default 1) and "HUOffset" (default 0).

#include <cstdint>
#include <optional>

namespace platform {
class Profile;
}

namespace lumivol {

struct SetupSettings {
    bool autoVol = true;
    int huOffset = 0;  // as stored: it may lie outside 16 bits, and is then no offset
};

// `value` as an HU offset: none outside the 16-bit range, never wrapped.
std::optional<int16_t> SixteenBitOffset(long long value);

// The profile is the program's own unless one is given.
SetupSettings ReadSetupSettings(platform::Profile* profile = nullptr);
void WriteSetupSettings(const SetupSettings& settings, platform::Profile* profile = nullptr);

}  // namespace lumivol
