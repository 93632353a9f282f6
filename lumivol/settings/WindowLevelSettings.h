#pragma once
// The main dialog's nine windows (level and width of CT values), kept in section "WL"
// of the program's profile.
//
// Index k is the view type (0 axial slice, 1 "CC", 2 rendered, 3 "AP", 4 "LL"), plus 4
// when a projection view shows the radiograph-like mean instead of the maximum.
// Values are kept as 16-bit signed numbers, the width of the pictures' windows, so
// that every reader of the settings sees the same window: a stored 70000 reads as 4464.

#include <QString>
#include <QtGlobal>

#include <array>

namespace platform {
class Profile;
}

namespace lumivol {

class WindowLevelSettings {
public:
    static constexpr int kWindowCount = 9;
    static const QString kSection;  // "WL"

    // Starts with the defaults; the profile is the program's own unless one is given.
    explicit WindowLevelSettings(platform::Profile* profile = nullptr);

    // Reads the 18 values, each with its own default.
    void LoadWindowLevels();
    // Writes the 18 values as signed decimal numbers.
    void SaveWindowLevels() const;

    std::array<qint16, kWindowCount> WindowLevels;
    std::array<qint16, kWindowCount> WindowWidths;

private:
    platform::Profile& profile() const;

    platform::Profile* m_profile;
};

}  // namespace lumivol
