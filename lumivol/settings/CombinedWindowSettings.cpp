/*
 * Maps a view and a kind of projection to a pair of settings keys, then reads or writes the two
 * numbers there. One constant table supplies the keys and both sets of defaults, so a read and a
 * write of the same window cannot use different keys. The bone thresholds follow the same pattern
 * with one key for each value of the flag.
 */
#include "lumivol/settings/CombinedWindowSettings.h"

#include "lumivol/settings/WindowLevelSettings.h"
#include "platform/Profile.h"

namespace lumivol {

namespace {

struct CombinedKeys {
    const char* widthKey;
    const char* centreKey;
    // Both defaults are written {width, centre}, the member order of CombinedWindow.
    CombinedWindow mouseToolDefault;
    CombinedWindow recalculationDefault;
};

// [kind][view]
constexpr CombinedKeys kCombinedKeys[3][3] = {
    {
        {"CCRadW", "CCRadC", {3030, 2200}, {3030, 2200}},
        {"APRadW", "APRadC", {2350, 1250}, {722, -400}},
        {"LatRadW", "LatRadC", {3010, 1150}, {1180, -400}},
    },
    {
        {"CCBoneMIPW", "CCBoneMIPC", {4000, -400}, {5600, 380}},
        {"APBoneMIPW", "APBoneMIPC", {4000, -400}, {2240, 1120}},
        {"LatBoneMIPW", "LatBoneMIPC", {4000, -400}, {2980, 1160}},
    },
    {
        {"CCBoneRadW", "CCBoneRadC", {4000, -400}, {3120, 0}},
        {"APBoneRadW", "APBoneRadC", {4000, -400}, {1042, -400}},
        {"LatBoneRadW", "LatBoneRadC", {4000, -400}, {862, -400}},
    },
};

// Kind picks the row and view the column by enumerator value, with no range check, so the enums
// and the table must keep the same order: BoneAsRad (2) with LL (2) gives "LatBoneRadW".
const CombinedKeys& keysOf(CombinedView view, CombinedWindowKind kind)
{
    return kCombinedKeys[static_cast<int>(kind)][static_cast<int>(view)];
}

platform::Profile& profileOr(platform::Profile* profile)
{
    return profile ? *profile : platform::applicationProfile();
}

const char* thresholdKey(bool boneAsMip)
{
    return boneAsMip ? "RMThreshBoneMIP" : "RMThreshBoneRAD";
}

}  // namespace

CombinedWindow ReadCombinedWindow(CombinedView view, CombinedWindowKind kind, CombinedDefaults defaults,
                                  platform::Profile* profile)
{
    const CombinedKeys& keys = keysOf(view, kind);
    // Refers into the table, which outlives the call.
    const CombinedWindow& fallback =
        defaults == CombinedDefaults::MouseTool ? keys.mouseToolDefault : keys.recalculationDefault;
    platform::Profile& settings = profileOr(profile);
    // Width and centre fall back separately: with a stored width of 900 and no stored centre, AP,
    // Soft and MouseTool give {900, 1250}.
    return {settings.getInt(WindowLevelSettings::kSection, keys.widthKey, fallback.width),
            settings.getInt(WindowLevelSettings::kSection, keys.centreKey, fallback.centre)};
}

void WriteCombinedWindow(CombinedView view, CombinedWindowKind kind, CombinedWindow window,
                         platform::Profile* profile)
{
    const CombinedKeys& keys = keysOf(view, kind);
    platform::Profile& settings = profileOr(profile);
    settings.writeInt(WindowLevelSettings::kSection, keys.widthKey, window.width);
    settings.writeInt(WindowLevelSettings::kSection, keys.centreKey, window.centre);
}

int ReadBoneThreshold(bool boneAsMip, platform::Profile* profile)
{
    return profileOr(profile).getInt(WindowLevelSettings::kSection, thresholdKey(boneAsMip), boneAsMip ? 250 : 0);
}

void WriteBoneThreshold(bool boneAsMip, int threshold, platform::Profile* profile)
{
    profileOr(profile).writeInt(WindowLevelSettings::kSection, thresholdKey(boneAsMip), threshold);
}

}  // namespace lumivol
