/*
 * Moves nine level and width pairs between two parallel arrays and the profile, with one table
 * giving the keys and defaults for each index. The constructor fills in defaults without reading
 * the profile, so stored values appear only after LoadWindowLevels. Loading narrows to 16 bits and
 * saving writes the arrays as they stand, so a stored 70000 that is loaded and saved becomes 4464.
 */
#include "lumivol/settings/WindowLevelSettings.h"

#include "platform/Profile.h"

namespace lumivol {

namespace {

// Row k describes index k of both arrays, so moving a row changes which view gets its values.
struct WindowKeys {
    const char* levelKey;
    int levelDefault;
    const char* widthKey;
    int widthDefault;
};

// In the order the values are read and written.
constexpr WindowKeys kWindowKeys[WindowLevelSettings::kWindowCount] = {
    {"AXL", 80, "AXW", 3000},
    {"CCMIPSL", 440, "CCMIPSW", 2920},
    {"PrismoMIPSL", 140, "PrismoMIPSW", 350},
    {"APMIPSL", 1100, "APMIPSW", 1580},
    {"LLMIPSL", 720, "LLMIPSW", 2900},
    {"CCRADL", 2200, "CCRADW", 3030},
    {"PrismoRADL", 140, "PrismoRADW", 350},
    {"APRADL", 2130, "APRADW", 2400},
    {"LLRADL", 1790, "LLRADW", 3010},
};

// The settings keep whatever number was stored; the dialog works in 16 bits and wraps
// larger values, as every other reader of these settings does.
qint16 toWindowValue(int value)
{
    // Going through unsigned keeps the mask well defined for negative numbers: -400 comes back as
    // -400, while 40000 becomes -25536.
    return static_cast<qint16>(static_cast<quint16>(static_cast<unsigned>(value) & 0xFFFFu));
}

}  // namespace

const QString WindowLevelSettings::kSection = QStringLiteral("WL");

// The pointer is kept and not owned, so a given profile must outlive this object.
WindowLevelSettings::WindowLevelSettings(platform::Profile* profile) : m_profile(profile)
{
    for (int k = 0; k < kWindowCount; ++k) {
        WindowLevels[k] = toWindowValue(kWindowKeys[k].levelDefault);
        WindowWidths[k] = toWindowValue(kWindowKeys[k].widthDefault);
    }
}

platform::Profile& WindowLevelSettings::profile() const
{
    return m_profile ? *m_profile : platform::applicationProfile();
}

void WindowLevelSettings::LoadWindowLevels()
{
    platform::Profile& settings = profile();
    for (int k = 0; k < kWindowCount; ++k) {
        const WindowKeys& keys = kWindowKeys[k];
        WindowLevels[k] = toWindowValue(settings.getInt(kSection, keys.levelKey, keys.levelDefault));
        WindowWidths[k] = toWindowValue(settings.getInt(kSection, keys.widthKey, keys.widthDefault));
    }
}

void WindowLevelSettings::SaveWindowLevels() const
{
    platform::Profile& settings = profile();
    for (int k = 0; k < kWindowCount; ++k) {
        settings.writeInt(kSection, kWindowKeys[k].levelKey, WindowLevels[k]);
        settings.writeInt(kSection, kWindowKeys[k].widthKey, WindowWidths[k]);
    }
}

}  // namespace lumivol
