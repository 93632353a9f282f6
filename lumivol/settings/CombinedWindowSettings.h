#pragma once
// The windows and thresholds of the combined bone/soft-tissue projections, in section
// "WL". They are never cached: every use reads the settings anew. The window/level
// mouse tool and the recalculation of the projections read the same keys with
// different defaults; both sets are kept here, side by side.

#include <QString>

namespace platform {
class Profile;
}

namespace lumivol {

enum class CombinedView { CC, AP, LL };
enum class CombinedWindowKind { Soft, BoneAsMip, BoneAsRad };
enum class CombinedDefaults { MouseTool, Recalculation };

struct CombinedWindow {
    int width;
    int centre;
};

// The profile is the program's own unless one is given.
CombinedWindow ReadCombinedWindow(CombinedView view, CombinedWindowKind kind, CombinedDefaults defaults,
                                  platform::Profile* profile = nullptr);
void WriteCombinedWindow(CombinedView view, CombinedWindowKind kind, CombinedWindow window,
                         platform::Profile* profile = nullptr);

// "RMThreshBoneMIP" (default 250) or "RMThreshBoneRAD" (default 0).
int ReadBoneThreshold(bool boneAsMip, platform::Profile* profile = nullptr);
void WriteBoneThreshold(bool boneAsMip, int threshold, platform::Profile* profile = nullptr);

}  // namespace lumivol
