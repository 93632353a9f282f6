// The volume-edit tools of the projection views: box edges and the freehand outline.

#include "lumivol/dialogs/tests/DialogFixture.h"

#include "platform/Profile.h"

using namespace lumivol;

namespace {

class VolumeEditTools : public DialogFixture {
protected:
    void openVolumeLayout()
    {
        publishHostVolume(128, 120, 40);
        openHostVolume();
        dialog->sendCommand(IDC_VIEW_VOLUME);
        ASSERT_FALSE(dialog->View().choice.AxialMode);
    }

    QPoint inView(int control, int x, int y) const { return dialog->controlRect(control).topLeft() + QPoint(x, y); }
    int display(int voxel) const { return int((voxel + 0.5) * dialog->View().geometry.DisplayScale); }
};

}  // namespace

// The right edge of the "CC" box follows the mouse, its span rounded up to a multiple
// of 4 columns; the "AP" box's columns follow; the cursor is the horizontal resize one.
TEST_F(VolumeEditTools, ABoxEdgeDragKeepsTheColumnsAMultipleOfFour)
{
    openVolumeLayout();
    // A new volume checks "Box"; pressing it again unchecks it.
    ASSERT_TRUE(dialog->isChecked(IDC_BOX));
    dialog->sendCommand(IDC_BOX);
    ASSERT_FALSE(dialog->isChecked(IDC_BOX));
    dialog->sendCommand(IDC_BOX);
    ASSERT_TRUE(dialog->isChecked(IDC_BOX));
    const ViewState& v = dialog->View();
    const double scale = v.geometry.DisplayScale;
    const int left = v.marks.Boxes.cc.left;
    const QPoint edge = inView(IDC_CC_VIEW, display(v.marks.Boxes.cc.right),
                               display((v.marks.Boxes.cc.top + v.marks.Boxes.cc.bottom) / 2));
    // Where the new right column lies in view pixels: 101 columns from the left one.
    const int x = int((left + 101) * scale);
    const int target = int((x + 0.5) / scale);
    QWindow* window = dialog->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, edge);
    EXPECT_EQ(dialog->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(window, inView(IDC_CC_VIEW, x, edge.y() - dialog->controlRect(IDC_CC_VIEW).top()));
    QTest::mouseRelease(window, Qt::LeftButton, {}, inView(IDC_CC_VIEW, x, edge.y() - dialog->controlRect(IDC_CC_VIEW).top()));
    EXPECT_EQ(dialog->cursor().shape(), Qt::ArrowCursor);
    const int span = target - left;
    EXPECT_EQ(v.marks.Boxes.cc.right - v.marks.Boxes.cc.left, (span + 3) / 4 * 4);
    EXPECT_EQ(v.marks.Boxes.cc.left, left);
    EXPECT_EQ(v.marks.Boxes.ap.left, v.marks.Boxes.cc.left);
    EXPECT_EQ(v.marks.Boxes.ap.right, v.marks.Boxes.cc.right);
}

// The outline keeps every mouse position in voxel units; the "CC" box follows its
// bounds; closing the dataset drops it.
TEST_F(VolumeEditTools, AFreehandOutlineFollowsTheMouseInVoxels)
{
    openVolumeLayout();
    dialog->sendCommand(IDC_FREEHAND);
    ASSERT_TRUE(dialog->isChecked(IDC_FREEHAND));
    ASSERT_FALSE(dialog->isChecked(IDC_BOX));
    const QPoint points[] = {{60, 50}, {120, 55}, {110, 130}, {70, 120}};
    QWindow* window = dialog->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, inView(IDC_CC_VIEW, 60, 50));
    for (const QPoint& p : points)
        QTest::mouseMove(window, inView(IDC_CC_VIEW, p.x(), p.y()));
    QTest::mouseRelease(window, Qt::LeftButton, {}, inView(IDC_CC_VIEW, 70, 120));
    const double scale = dialog->View().geometry.DisplayScale;
    const std::vector<QPoint>& outline = dialog->View().marks.FreehandOutline;
    ASSERT_GE(outline.size(), 5u);
    EXPECT_EQ(outline.front(), QPoint(int(60 / scale), int(50 / scale)));
    EXPECT_EQ(outline.back(), QPoint(int(70 / scale), int(120 / scale)));
    const EditBox& box = dialog->View().marks.Boxes.cc;
    EXPECT_EQ(box.left, int((60 + 0.5) / scale));
    EXPECT_EQ(box.top, int((50 + 0.5) / scale));
    EXPECT_EQ(box.bottom, int((130 + 0.5) / scale));
    EXPECT_EQ((box.right - box.left) % 4, 0);
    dialog->close();  // the dataset goes with the window, and its outline with it
    EXPECT_TRUE(dialog->View().marks.FreehandOutline.empty());
}

// "Auto Calc" cycles "AutoSlabs" 0, 1, 2 and back, its label following; 1 and 2
// recompute the projections.
TEST_F(VolumeEditTools, AutoCalcCyclesItsSettingAndLabel)
{
    platform::applicationProfile().writeInt("Default Settings", "AutoSlabs", 0);
    openVolumeLayout();
    struct Step {
        int setting;
        const char* label;
        bool checked;
    };
    const Step steps[] = {{1, "Semi-AutoCalc", true}, {2, "AutoCalc", true}, {0, "AutoCalc Off", false}};
    for (const Step& s : steps) {
        dialog->sendCommand(IDC_AUTO_CALC);
        EXPECT_EQ(platform::applicationProfile().getInt("Default Settings", "AutoSlabs", -1), s.setting);
        EXPECT_EQ(dialog->controlText(IDC_AUTO_CALC), s.label);
        EXPECT_EQ(dialog->isChecked(IDC_AUTO_CALC), s.checked);
        EXPECT_EQ(!atRest(), s.setting != 0) << s.label;
        WAIT_UNTIL(atRest(), 10000);
    }
}
