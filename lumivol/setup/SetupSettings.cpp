/*
 * Loads and stores the setup values in one profile section, under the same keys in both
 * directions. The offset passes through as a plain int, so it needs SixteenBitOffset before it is
 * used.
 */
#include "lumivol/setup/SetupSettings.h"

#include "platform/Profile.h"

namespace lumivol {

namespace {

const QString kSection = QStringLiteral("Default Settings");

platform::Profile& ProfileOr(platform::Profile* profile)
{
    return profile ? *profile : platform::applicationProfile();
}

}  // namespace

std::optional<int16_t> SixteenBitOffset(long long value)
{
    // Compared before the narrowing: 70000 cast directly would become 4464.
    if (value < INT16_MIN || value > INT16_MAX)
        return std::nullopt;
    return int16_t(value);
}

SetupSettings ReadSetupSettings(platform::Profile* profile)
{
    platform::Profile& p = ProfileOr(profile);
    SetupSettings s;
    // Any stored number but 0 counts as on.
    s.autoVol = p.getInt(kSection, QStringLiteral("AutoVol"), 1) != 0;
    s.huOffset = p.getInt(kSection, QStringLiteral("HUOffset"), 0);
    return s;
}

void WriteSetupSettings(const SetupSettings& settings, platform::Profile* profile)
{
    platform::Profile& p = ProfileOr(profile);
    p.writeInt(kSection, QStringLiteral("AutoVol"), settings.autoVol ? 1 : 0);
    p.writeInt(kSection, QStringLiteral("HUOffset"), settings.huOffset);
}

}  // namespace lumivol
