// The window/level values of section "WL": defaults, 16-bit reading, round trip.

#include "lumivol/settings/CombinedWindowSettings.h"
#include "lumivol/settings/WindowLevelSettings.h"

#include "platform/Profile.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>

namespace lumivol {

namespace {

// Each test process has a settings store of its own (testsupport), so a fresh profile
// is an empty one.
class WindowLevelSettingsTest : public ::testing::Test {
protected:
    platform::Profile m_profile{"Norvane", "Lumivol"};
};

TEST_F(WindowLevelSettingsTest, AFreshProfileGivesTheDefaults)
{
    WindowLevelSettings settings(&m_profile);
    settings.LoadWindowLevels();
    EXPECT_EQ(settings.WindowLevels[0], 80);
    EXPECT_EQ(settings.WindowWidths[0], 3000);
    EXPECT_EQ(settings.WindowLevels[7], 2130);
    EXPECT_EQ(settings.WindowWidths[8], 3010);
}

TEST_F(WindowLevelSettingsTest, AStoredValueIsReadAs16Bits)
{
    m_profile.writeInt("WL", "AXW", 70000);
    m_profile.writeString("WL", "AXL", "-400");
    WindowLevelSettings settings(&m_profile);
    settings.LoadWindowLevels();
    EXPECT_EQ(settings.WindowWidths[0], 4464);
    EXPECT_EQ(settings.WindowLevels[0], -400);
}

TEST_F(WindowLevelSettingsTest, SavedValuesAreReadBackByTheNextRun)
{
    WindowLevelSettings saved(&m_profile);
    for (int k = 0; k < WindowLevelSettings::kWindowCount; ++k) {
        saved.WindowLevels[k] = static_cast<qint16>(-100 * k - 1);
        saved.WindowWidths[k] = static_cast<qint16>(1000 + k);
    }
    saved.SaveWindowLevels();

    WindowLevelSettings loaded(&m_profile);
    loaded.LoadWindowLevels();
    EXPECT_EQ(loaded.WindowLevels, saved.WindowLevels);
    EXPECT_EQ(loaded.WindowWidths, saved.WindowWidths);
    // Other keys of the section keep their names: the level of the "LL" mean view.
    EXPECT_EQ(m_profile.getInt("WL", "LLRADL", 0), -801);
    EXPECT_EQ(m_profile.getInt("wl", "llradw", 0), 1008);
}

TEST_F(WindowLevelSettingsTest, CombinedWindowsHaveTwoSetsOfDefaults)
{
    const CombinedWindow mouse =
        ReadCombinedWindow(CombinedView::AP, CombinedWindowKind::Soft, CombinedDefaults::MouseTool, &m_profile);
    const CombinedWindow recalculation =
        ReadCombinedWindow(CombinedView::AP, CombinedWindowKind::Soft, CombinedDefaults::Recalculation, &m_profile);
    EXPECT_EQ(mouse.width, 2350);
    EXPECT_EQ(mouse.centre, 1250);
    EXPECT_EQ(recalculation.width, 722);
    EXPECT_EQ(recalculation.centre, -400);
    EXPECT_EQ(ReadBoneThreshold(true, &m_profile), 250);
    EXPECT_EQ(ReadBoneThreshold(false, &m_profile), 0);

    // Once stored, both readers see the stored window.
    WriteCombinedWindow(CombinedView::LL, CombinedWindowKind::BoneAsRad, {900, -50}, &m_profile);
    EXPECT_EQ(m_profile.getInt("WL", "LatBoneRadW", 0), 900);
    for (CombinedDefaults defaults : {CombinedDefaults::MouseTool, CombinedDefaults::Recalculation}) {
        const CombinedWindow window =
            ReadCombinedWindow(CombinedView::LL, CombinedWindowKind::BoneAsRad, defaults, &m_profile);
        EXPECT_EQ(window.width, 900);
        EXPECT_EQ(window.centre, -50);
    }
}

}  // namespace

}  // namespace lumivol
