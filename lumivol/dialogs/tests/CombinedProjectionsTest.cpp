// "Calc R&&M": the three projection pictures combine the bone and the soft-tissue
// projections, each through its window, as the settings give them.

#include "lumivol/dialogs/tests/DialogFixture.h"
#include "lumivol/settings/CombinedWindowSettings.h"

using namespace lumivol;

namespace {

int windowed(int value, int level, int width, const std::vector<uint8_t>& grey)
{
    const int half = width / 2;
    const int high = std::min(level + half, 32000), low = std::max(level - half, -32000);
    const double t = value < low ? 0.0 : value > high ? 1.0 : double(value - low) / width;
    return grey[size_t(int(255 * t))];
}

using CombinedProjections = DialogFixture;

// Bone wins above the threshold in neutral grey; soft tissue is blue-tinted by 5 %. A
// typed threshold that is no 16-bit whole number is refused with its message: the box
// shows the threshold in force again, and the pictures keep to it.
TEST_F(CombinedProjections, EachPixelFollowsTheBoneOrTheSoftWindow)
{
    const CombinedWindow soft[] = {{3030, 2200}, {722, -400}, {1180, -400}};
    const CombinedWindow bone[] = {{5600, 380}, {2240, 1120}, {2980, 1160}};
    const CombinedView views[] = {CombinedView::CC, CombinedView::AP, CombinedView::LL};
    for (int p = 0; p < 3; ++p) {
        WriteCombinedWindow(views[p], CombinedWindowKind::Soft, soft[p]);
        WriteCombinedWindow(views[p], CombinedWindowKind::BoneAsMip, bone[p]);
    }
    WriteBoneThreshold(true, 250);
    publishHostVolume(24, 20, 12);
    openHostVolume();
    EXPECT_FALSE(dialog->isControlVisible(IDC_CALC_RM));

    // The copies the pictures are made of: the maximum and the mean projection of the
    // whole volume.
    std::vector<int16_t> maxima[3], means[3];
    for (int p = 0; p < 3; ++p) {
        maxima[p] = expectedProjection(p, true, lumivolApp().Slices, 24, 20, 12);
        means[p] = expectedProjection(p, false, lumivolApp().Slices, 24, 20, 12);
    }
    struct Step {
        const char* typed;  // null: "Calc R&&M" turned on
        int threshold;
        QString refusal;
    };
    const Step steps[] = {
        {nullptr, 250, {}},
        {"1200", 1200, {}},
        {"many", 1200, "Please enter an integer."},
        {"40000", 1200, "Please enter an integer between -32768 and 32767."},
        {"12.5", 1200, "Please enter an integer."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed ? step.typed : "Calc R&M");
        boxes.clear();
        if (!step.typed) {
            dialog->sendCommand(IDC_CALC_RM);
        } else {
            // A typed threshold takes effect when "Bone W/L" is chosen again; it
            // recomputes from the copies: no new projection.
            dialog->setControlText(IDC_BONE_THRESHOLD, QString::fromLatin1(step.typed));
            dialog->sendCommand(IDC_SOFT_WL);
            dialog->sendCommand(IDC_BONE_WL);
        }
        const int threshold = step.threshold;
        ASSERT_TRUE(dialog->isChecked(IDC_CALC_RM));
        EXPECT_FALSE(projectionWorkersRunning());
        EXPECT_EQ(ReadBoneThreshold(true), threshold);
        EXPECT_EQ(dialog->controlText(IDC_BONE_THRESHOLD), QString::number(threshold));
        if (step.refusal.isEmpty()) {
            EXPECT_EQ(boxes.count(), 0);
        } else {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.boxes()[0].text, step.refusal);
        }
        const size_t bytes = size_t(dialog->View().BytesPerPixel);
        const std::vector<uint8_t>& grey = dialog->Pictures().GreyTable;
        int boneSeen = 0, softSeen = 0;
        for (int p = 0; p < 3; ++p) {
            const std::vector<int16_t>& maximum = maxima[p];
            const std::vector<int16_t>& mean = means[p];
            const std::vector<uint8_t>& picture = dialog->Pictures().ProjectionPictures[size_t(p)];
            ASSERT_EQ(picture.size(), maximum.size() * bytes);
            for (size_t i = 0; i < maximum.size(); ++i) {
                const bool isBone = maximum[i] > threshold;
                const int g = isBone ? windowed(maximum[i], bone[p].centre, bone[p].width, grey)
                                     : windowed(mean[i], soft[p].centre, soft[p].width, grey);
                const int blue = isBone ? g : std::min(255, int(g * 1.05));
                ASSERT_EQ(picture[i * bytes], blue) << p << " " << i;
                ASSERT_EQ(picture[i * bytes + 1], g) << p << " " << i;
                ASSERT_EQ(picture[i * bytes + 2], g) << p << " " << i;
                (isBone ? boneSeen : softSeen) += 1;
            }
        }
        EXPECT_GT(boneSeen, 0);
        EXPECT_GT(softSeen, 0);
    }
}

// With "Calc R&&M" on, the window/level tool changes the view's bone window in the
// settings (or its soft window with "Soft W/L") and the pictures follow.
TEST_F(CombinedProjections, TheWindowLevelToolChangesTheCombinedWindows)
{
    WriteCombinedWindow(CombinedView::CC, CombinedWindowKind::BoneAsMip, {5600, 380});
    WriteCombinedWindow(CombinedView::AP, CombinedWindowKind::Soft, {722, -400});
    publishHostVolume(24, 20, 12);
    openHostVolume();
    dialog->sendCommand(IDC_CALC_RM);
    dialog->sendCommand(IDC_VIEW_VOLUME);
    ASSERT_TRUE(dialog->isChecked(IDC_WINDOW_LEVEL));
    // No box edge to catch the drags first.
    dialog->sendCommand(IDC_BOX);
    ASSERT_FALSE(dialog->isChecked(IDC_BOX));
    const QPoint cc = dialog->controlRect(IDC_CC_VIEW).center();
    drag(cc, cc + QPoint(3, -2));
    CombinedWindow bone = ReadCombinedWindow(CombinedView::CC, CombinedWindowKind::BoneAsMip, CombinedDefaults::MouseTool);
    EXPECT_EQ(bone.width, 5600 - 60);
    EXPECT_EQ(bone.centre, 380 + 40);
    EXPECT_FALSE(projectionWorkersRunning());

    dialog->sendCommand(IDC_SOFT_WL);
    const QPoint ap = dialog->controlRect(IDC_AP_VIEW).center();
    drag(ap, ap + QPoint(-2, 0));
    const CombinedWindow soft = ReadCombinedWindow(CombinedView::AP, CombinedWindowKind::Soft, CombinedDefaults::MouseTool);
    EXPECT_EQ(soft.width, 722 + 40);
    EXPECT_EQ(soft.centre, -400);
    bone = ReadCombinedWindow(CombinedView::CC, CombinedWindowKind::BoneAsMip, CombinedDefaults::MouseTool);
    EXPECT_EQ(bone.width, 5600 - 60);
}

}  // namespace
