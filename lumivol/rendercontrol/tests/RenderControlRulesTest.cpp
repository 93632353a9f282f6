// The rendered view's mouse rules: zoom steps, rotation and pan drags.

#include "lumivol/rendercontrol/PanDrag.h"
#include "lumivol/rendercontrol/RotationDrag.h"
#include "lumivol/rendercontrol/ZoomSteps.h"

#include <gtest/gtest.h>

using namespace lumivol;

namespace lumivol {
// Lives in the namespace of ViewAngles so that gtest finds it by argument-dependent lookup and
// prints the angles when a comparison fails.
void PrintTo(const ViewAngles& a, std::ostream* out)
{
    *out << "(" << a.x << ", " << a.y << ", " << a.z << ")";
}
}  // namespace lumivol

TEST(ZoomSteps, ADragMovesOneStepPer20PixelsWithinTheSteps)
{
    struct Case {
        const char* name;
        double startFactor;
        int startStep;
        int verticalMovement;
        int step;
        double factor;
    };
    // Each case runs factor to step, step to dragged step, and back to a factor. For 1.23 no step
    // matches, so the start is 15, one past the table, and even a drag of 0 pixels clamps it to
    // 14, factor 5.5. The factor 2.509 is 0.009 from 2.5 and still matches step 8.
    const Case cases[] = {
        {"no movement at 1.0", 1.0, 5, 0, 5, 1.0},
        {"45 pixels down", 1.0, 5, 45, 7, 2.0},
        {"19 pixels up is no step", 1.0, 5, -19, 5, 1.0},
        {"20 pixels up", 1.0, 5, -20, 4, 0.95},
        {"200 pixels up", 1.0, 5, -200, 0, 0.6},
        {"far down", 1.0, 5, 5000, 14, 5.5},
        {"a factor between steps", 1.23, 15, 0, 14, 5.5},
        {"within 0.01 of a step", 2.509, 8, 0, 8, 2.5},
        {"the smallest step", 0.6, 0, 0, 0, 0.6},
    };
    for (const Case& c : cases) {
        const int start = FindZoomStep(c.startFactor);
        EXPECT_EQ(start, c.startStep) << c.name;
        const int step = ZoomStepAfterDrag(start, c.verticalMovement);
        EXPECT_EQ(step, c.step) << c.name;
        EXPECT_DOUBLE_EQ(ZoomStepFactor(step), c.factor) << c.name;
    }
}

TEST(RotationDrag, TheWholeViewTurnsByAFullCircle)
{
    // Three different non-zero angles, so a turn added to the wrong axis, or one that replaces the
    // start angle, shows up.
    const ViewAngles start{-90, 180, 10};
    struct Case {
        const char* name;
        int dx, dy, width, height;
        bool aboutZ;
        ViewAngles angles;
    };
    // Angles are not wrapped to one circle: 180 + 360 stays 540, and 10 - 360 stays -350.
    // Truncation applies to the turn, before it is added: 3 * 360 / 400 = 2.7 becomes 2, and -2 *
    // 360 / 300 = -2.4 becomes -2, which gives {-92, 182, 10}.
    const Case cases[] = {
        {"full width", 400, 0, 400, 300, false, {-90, 540, 10}},
        {"full width with the modifier", 400, 0, 400, 300, true, {-90, 180, -350}},
        {"full height", 0, 300, 400, 300, false, {270, 180, 10}},
        {"back up and left", -100, -75, 400, 300, false, {-180, 90, 10}},
        {"2.7 and -2.4 degrees are 2 and -2", 3, -2, 400, 300, false, {-92, 182, 10}},
        {"-2.7 and 2.4 degrees are -2 and 2", -3, 2, 400, 300, false, {-88, 178, 10}},
        {"a view without size", 50, 50, 0, 0, false, {-90, 180, 10}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RotationDragAngles(start, c.dx, c.dy, c.width, c.height, c.aboutZ), c.angles) << c.name;
}

TEST(PanDrag, ThePictureFollowsTheMouseInVolumePixels)
{
    struct Case {
        int start, movement;
        double scale;
        int pan;
    };
    // In order: 35 / 0.35 = 100; -7 / 0.35 = -20, so 10 becomes -10; 3 / 2.0 = 1.5 is cut to 1, so
    // 5 becomes 6; and a scale of 0 keeps the start.
    for (const Case& c : {Case{0, 35, 0.35, 100}, Case{10, -7, 0.35, -10}, Case{5, 3, 2.0, 6}, Case{5, 3, 0.0, 5}})
        EXPECT_EQ(PanAfterDrag(c.start, c.movement, c.scale), c.pan) << c.start << " + " << c.movement;
}
