// The slab lines of the projection views: painting, drags, cursors, "AutoSlabs" and
// the projections they limit.

#include "lumivol/dialogs/tests/DialogFixture.h"

#include "platform/Profile.h"

#include <functional>

using namespace lumivol;

namespace {

constexpr int kColumns = 96, kRows = 96, kSlices = 40;

const QColor kColumnBlue(150, 150, 255), kRowGreen(0, 255, 0), kSliceYellow(255, 255, 0);

class SlabTools : public DialogFixture {
protected:
    // Square slices: the views' pixels are DisplayScale voxels along every axis.
    void openWithSlabs(int autoSlabs)
    {
        platform::applicationProfile().writeInt("Default Settings", "AutoSlabs", autoSlabs);
        publishHostVolume(kColumns, kRows, kSlices);
        openHostVolume();
        dialog->sendCommand(IDC_VIEW_VOLUME);
        dialog->sendCommand(IDC_MIP);
        waitForProjections();
        dialog->setCheck(IDC_SLABS, true);
        dialog->sendCommand(IDC_SLABS);
        QCoreApplication::processEvents();
    }

    void waitForProjections()
    {
        WAIT_UNTIL(atRest(), 10000);
        QCoreApplication::processEvents();
    }

    QPoint inView(int control, QPoint p) const { return dialog->controlRect(control).topLeft() + p; }
    QColor pixel(int control, QPoint p) const { return dialog->picture(control)->canvas().pixelColor(p); }

    void press(int control, QPoint p) { QTest::mousePress(dialog->windowHandle(), Qt::LeftButton, {}, inView(control, p)); }
    void move(int control, QPoint p) { QTest::mouseMove(dialog->windowHandle(), inView(control, p)); }
    void release(int control, QPoint p)
    {
        QTest::mouseRelease(dialog->windowHandle(), Qt::LeftButton, {}, inView(control, p));
    }

    // The voxel a line at view pixel p stands for, as for the box edges.
    int voxel(int line, int count) const
    {
        return std::clamp(int((line + 0.5) / dialog->View().geometry.DisplayScale), 0, count - 1);
    }

    // The maximum projection of one view limited along its own axis by the slab, the
    // walk as the workers take it: stored slice i is display slice n - 1 - i, the first
    // and last display slice and the last column and row take no part, the "CC" and
    // "AP" pictures put column c at c + 1.
    std::vector<int16_t> expectedSlabMaximum(int view, bool slabs) const
    {
        const ViewState& v = dialog->View();
        const int n = kSlices, cube = v.geometry.CubeSide;
        const int z0 = slabs ? voxel(v.marks.Slabs.z0, n) : 0, z1 = slabs ? voxel(v.marks.Slabs.z1, n) : n - 1;
        const int y0 = slabs ? voxel(v.marks.Slabs.y0, kRows) : 0,
                  y1 = slabs ? voxel(v.marks.Slabs.y1, kRows) : kRows - 1;
        const int x0 = slabs ? voxel(v.marks.Slabs.x0, kColumns) : 0,
                  x1 = slabs ? voxel(v.marks.Slabs.x1, kColumns) : kColumns - 1;
        std::vector<int16_t> out(size_t(cube) * size_t(cube), v.geometry.DatasetMin);
        const int16_t* const* store = lumivolApp().Slices;
        auto take = [&](int element, int16_t value) { out[size_t(element)] = std::max(out[size_t(element)], value); };
        const int i0 = view == kCC ? n - 1 - z1 : 1, i1 = view == kCC ? n - 2 - z0 : n - 2;
        for (int i = i0; i <= i1; ++i)
            for (int r = view == kAP ? y0 : 0; r < (view == kAP ? y1 : kRows - 1); ++r)
                for (int c = view == kLL ? x0 : 0; c < (view == kLL ? x1 : kColumns - 1); ++c) {
                    const int16_t value = store[i][r * kColumns + c];
                    if (view == kCC)
                        take(r * cube + c + 1, value);
                    else if (view == kAP)
                        take((n - 1 - i) * cube + c + 1, value);
                    else
                        take((n - 1 - i) * cube + r, value);
                }
        return out;
    }

    void expectProjectionsLimited(bool slabs, const char* what)
    {
        for (int view : {kCC, kAP, kLL})
            EXPECT_EQ(dialog->Pictures().Projections[size_t(view)], expectedSlabMaximum(view, slabs))
                << what << ", projection " << view;
    }
};

}  // namespace

// Each view shows its two pairs of lines in the colours of their axis, each between the
// other pair, and two handles: the middle of the lower horizontal and of the right
// vertical line, each a left and a right block in the view's colours.
TEST_F(SlabTools, LinesAndHandlesArePaintedInTheirColoursWhereTheyLie)
{
    openWithSlabs(0);
    const ViewState& v = dialog->View();
    struct Case {
        const char* name;
        int control;
        int left, right, top, bottom;   // the vertical pair, the horizontal pair
        QColor vertical, horizontal;
        QColor lowerLeft, lowerRight, rightLeft, rightRight;
    };
    const Case cases[] = {
        {"CC", IDC_CC_VIEW, v.marks.Slabs.x0, v.marks.Slabs.x1, v.marks.Slabs.y0, v.marks.Slabs.y1, kColumnBlue,
         kRowGreen, kRowGreen, QColor(15, 150, 255), kRowGreen, kColumnBlue},
        {"AP", IDC_AP_VIEW, v.marks.Slabs.x0, v.marks.Slabs.x1, v.marks.Slabs.z0, v.marks.Slabs.z1, kColumnBlue,
         kSliceYellow, kSliceYellow, kColumnBlue, kSliceYellow, kColumnBlue},
        {"LL", IDC_LL_VIEW, v.marks.Slabs.y0, v.marks.Slabs.y1, v.marks.Slabs.z0, v.marks.Slabs.z1, kRowGreen,
         kSliceYellow, kSliceYellow, kRowGreen, kSliceYellow, kRowGreen},
    };
    for (const Case& c : cases) {
        const int midX = (c.left + c.right) / 2, midY = (c.top + c.bottom) / 2;
        EXPECT_EQ(pixel(c.control, {c.left, midY}), c.vertical) << c.name;
        EXPECT_EQ(pixel(c.control, {c.right, midY + 8}), c.vertical) << c.name;
        EXPECT_EQ(pixel(c.control, {midX, c.top}), c.horizontal) << c.name;
        EXPECT_EQ(pixel(c.control, {midX + 8, c.bottom}), c.horizontal) << c.name;
        // Past the other pair the lines end.
        EXPECT_NE(pixel(c.control, {c.left, c.bottom + 3}), c.vertical) << c.name;
        EXPECT_NE(pixel(c.control, {c.right + 3, c.top}), c.horizontal) << c.name;
        EXPECT_EQ(pixel(c.control, {midX - 2, c.bottom - 2}), c.lowerLeft) << c.name;
        EXPECT_EQ(pixel(c.control, {midX + 2, c.bottom + 2}), c.lowerRight) << c.name;
        EXPECT_EQ(pixel(c.control, {c.right - 2, midY - 2}), c.rightLeft) << c.name;
        EXPECT_EQ(pixel(c.control, {c.right + 2, midY + 2}), c.rightRight) << c.name;
    }
    // "Slabs" unchecked: no line is drawn.
    dialog->setCheck(IDC_SLABS, false);
    dialog->sendCommand(IDC_SLABS);
    QCoreApplication::processEvents();
    const Case& cc = cases[0];
    EXPECT_NE(pixel(cc.control, {cc.left, (cc.top + cc.bottom) / 2}), cc.vertical);
}

// A line follows the mouse across its own direction and stops 3 pixels short of its
// partner, under the resize cursor across it; the button-up brings the arrow back.
TEST_F(SlabTools, ADraggedLineStopsThreePixelsShortOfItsPartner)
{
    openWithSlabs(0);
    const ViewState& v = dialog->View();
    struct Case {
        const char* name;
        int control;
        QPoint grab;
        QPoint to;
        Qt::CursorShape cursor;
        const int* line;
        int expected;
    };
    // Each case is taken from the lines as the cases before left them.
    const std::function<Case()> cases[] = {
        [&] {
            const int midX = (v.marks.Slabs.x0 + v.marks.Slabs.x1) / 2;
            return Case{"AP upper slice line down past the lower one",
                        IDC_AP_VIEW,
                        {midX, v.marks.Slabs.z0},
                        {midX, v.marks.Slabs.z1 + 20},
                        Qt::SizeVerCursor,
                        &v.marks.Slabs.z0,
                        v.marks.Slabs.z1 - 3};
        },
        [&] {
            const int y = (v.marks.Slabs.y0 + v.marks.Slabs.y1) / 2 + 15;  // off the handle in the middle
            return Case{"CC right column line left past the left one",
                        IDC_CC_VIEW,
                        {v.marks.Slabs.x1, y},
                        {v.marks.Slabs.x0 - 20, y},
                        Qt::SizeHorCursor,
                        &v.marks.Slabs.x1,
                        v.marks.Slabs.x0 + 3};
        },
        [&] {
            const int y = (v.marks.Slabs.z0 + v.marks.Slabs.z1) / 2;
            return Case{"LL lower row line (drawn vertically) right, freely",
                        IDC_LL_VIEW,
                        {v.marks.Slabs.y0, y},
                        {v.marks.Slabs.y0 + 5, y + 30},
                        Qt::SizeHorCursor,
                        &v.marks.Slabs.y0,
                        v.marks.Slabs.y0 + 5};
        },
    };
    for (const std::function<Case()>& next : cases) {
        const Case c = next();
        const int expected = c.expected;
        press(c.control, c.grab);
        EXPECT_EQ(dialog->cursor().shape(), c.cursor) << c.name;
        move(c.control, (c.grab + c.to) / 2);
        move(c.control, c.to);
        release(c.control, c.to);
        EXPECT_EQ(*c.line, expected) << c.name;
        EXPECT_EQ(dialog->cursor().shape(), Qt::ArrowCursor) << c.name;
    }
}

// A handle moves both pairs of its view by the mouse's movement, keeping their
// distances, and stops where a line reaches the picture's edge.
TEST_F(SlabTools, AHandleMovesBothPairsAndStopsAtThePictureEdge)
{
    openWithSlabs(0);
    const ViewState& v = dialog->View();
    const int width = v.marks.Slabs.x1 - v.marks.Slabs.x0, height = v.marks.Slabs.y1 - v.marks.Slabs.y0;
    const int x0 = v.marks.Slabs.x0, y0 = v.marks.Slabs.y0, z0 = v.marks.Slabs.z0, z1 = v.marks.Slabs.z1;
    const QPoint handle((v.marks.Slabs.x0 + v.marks.Slabs.x1) / 2, v.marks.Slabs.y1);
    press(IDC_CC_VIEW, handle);
    EXPECT_EQ(dialog->cursor().shape(), Qt::SizeAllCursor);
    move(IDC_CC_VIEW, handle + QPoint(-5, 7));
    EXPECT_EQ(v.marks.Slabs.x0, x0 - 5);
    EXPECT_EQ(v.marks.Slabs.x1, x0 - 5 + width);
    EXPECT_EQ(v.marks.Slabs.y0, y0 + 7);
    EXPECT_EQ(v.marks.Slabs.y1, y0 + 7 + height);
    // Far up and left: the left and top lines stop at 0.
    move(IDC_CC_VIEW, {0, 0});
    release(IDC_CC_VIEW, {0, 0});
    EXPECT_EQ(dialog->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(v.marks.Slabs.x0, 0);
    EXPECT_EQ(v.marks.Slabs.y0, 0);
    EXPECT_EQ(v.marks.Slabs.x1 - v.marks.Slabs.x0, width);
    EXPECT_EQ(v.marks.Slabs.y1 - v.marks.Slabs.y0, height);
    // Far down and right: the right and bottom lines stop at the last pixel.
    const QPoint right = QPoint(v.marks.Slabs.x1, (v.marks.Slabs.y0 + v.marks.Slabs.y1) / 2);
    press(IDC_CC_VIEW, right);
    move(IDC_CC_VIEW, {v.geometry.ViewWidth + 50, v.geometry.ViewHeight + 50});
    release(IDC_CC_VIEW, {v.geometry.ViewWidth + 50, v.geometry.ViewHeight + 50});
    EXPECT_EQ(v.marks.Slabs.x1, v.geometry.ViewWidth - 1);
    EXPECT_EQ(v.marks.Slabs.y1, v.geometry.ViewHeight - 1);
    EXPECT_EQ(v.marks.Slabs.x1 - v.marks.Slabs.x0, width);
    EXPECT_EQ(v.marks.Slabs.y1 - v.marks.Slabs.y0, height);
    // The slice lines belong to the other views.
    EXPECT_EQ(v.marks.Slabs.z0, z0);
    EXPECT_EQ(v.marks.Slabs.z1, z1);
}

// With "Slabs" checked each projection takes only the voxels between the lines across
// its own axis; unchecked, the whole volume again.
TEST_F(SlabTools, TheProjectionsTakeOnlyTheSlabAlongTheirAxis)
{
    openWithSlabs(0);
    const ViewState& v = dialog->View();
    // Narrow the slices and the rows, and move the column pair by its handle.
    const int midX = (v.marks.Slabs.x0 + v.marks.Slabs.x1) / 2;
    drag(inView(IDC_AP_VIEW, {midX, v.marks.Slabs.z0}), inView(IDC_AP_VIEW, {midX, v.marks.Slabs.z0 + 25}));
    drag(inView(IDC_LL_VIEW, {v.marks.Slabs.y1, (v.marks.Slabs.z0 + v.marks.Slabs.z1) / 2}),
         inView(IDC_LL_VIEW, {v.marks.Slabs.y1 - 60, (v.marks.Slabs.z0 + v.marks.Slabs.z1) / 2}));
    const QPoint handle(v.marks.Slabs.x1, (v.marks.Slabs.z0 + v.marks.Slabs.z1) / 2);
    drag(inView(IDC_AP_VIEW, handle), inView(IDC_AP_VIEW, handle + QPoint(30, 0)));
    dialog->sendCommand(IDC_MIP);
    waitForProjections();
    expectProjectionsLimited(true, "slabs");
    EXPECT_NE(dialog->Pictures().Projections[kCC], expectedSlabMaximum(kCC, false));
    EXPECT_NE(dialog->Pictures().Projections[kAP], expectedSlabMaximum(kAP, false));
    EXPECT_NE(dialog->Pictures().Projections[kLL], expectedSlabMaximum(kLL, false));

    dialog->setCheck(IDC_SLABS, false);
    dialog->sendCommand(IDC_SLABS);
    dialog->sendCommand(IDC_MIP);
    waitForProjections();
    expectProjectionsLimited(false, "no slabs");
}

// "AutoSlabs" 0 leaves the projections alone, 1 recomputes them once the button is up,
// 2 after every movement of the drag.
TEST_F(SlabTools, AutoSlabsRecomputesAtTheButtonUpOrOnEveryMovement)
{
    struct Case {
        int autoSlabs;
        bool afterMove, afterRelease;
    };
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, true, true}};
    for (const Case& c : cases) {
        openWithSlabs(c.autoSlabs);
        const ViewState& v = dialog->View();
        const QPoint grab((v.marks.Slabs.x0 + v.marks.Slabs.x1) / 2, v.marks.Slabs.z0);
        auto recomputing = [&] { return !atRest(); };
        // The moves and the release are handled at once: no timer can reap a worker
        // before `recomputing` looks.
        press(IDC_AP_VIEW, grab);
        sendMouse(QEvent::MouseMove, inView(IDC_AP_VIEW, grab + QPoint(0, 10)));
        EXPECT_EQ(recomputing(), c.afterMove) << c.autoSlabs;
        if (c.afterMove) {
            waitForProjections();
            expectProjectionsLimited(true, "after the movement");
            sendMouse(QEvent::MouseMove, inView(IDC_AP_VIEW, grab + QPoint(0, 14)));
            EXPECT_TRUE(recomputing()) << "a second movement";
        }
        sendMouse(QEvent::MouseButtonRelease, inView(IDC_AP_VIEW, grab + QPoint(0, 14)));
        EXPECT_EQ(recomputing(), c.afterRelease) << c.autoSlabs;
        waitForProjections();
        if (c.afterRelease)
            expectProjectionsLimited(true, "after the button-up");
        else
            expectProjectionsLimited(false, "never recomputed");
        dialog.reset();
        lumivolApp().FreeSlices();
    }
}

// While projections are computed a slab tool shows only the wait cursor, and moves no
// line; the arrow comes back when they are done.
TEST_F(SlabTools, WhileProjectionsRunTheSlabToolsOnlyWait)
{
    openWithSlabs(0);
    const ViewState& v = dialog->View();
    const QPoint grab((v.marks.Slabs.x0 + v.marks.Slabs.x1) / 2, v.marks.Slabs.z0);
    const int z0 = v.marks.Slabs.z0;
    dialog->sendCommand(IDC_RADIOGRAPH);
    ASSERT_TRUE(projectionWorkersRunning());
    press(IDC_AP_VIEW, grab);
    EXPECT_EQ(dialog->cursor().shape(), Qt::WaitCursor);
    move(IDC_AP_VIEW, grab + QPoint(0, 10));
    release(IDC_AP_VIEW, grab + QPoint(0, 10));
    EXPECT_EQ(v.marks.Slabs.z0, z0);
    WAIT_UNTIL(dialog->cursor().shape() == Qt::ArrowCursor, 10000);
}
