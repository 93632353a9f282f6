#include "lumivol/view/RenderedView.h"

#include "lumivol/render/PictureSide.h"

#include <gtest/gtest.h>

using namespace lumivol;

TEST(RenderedView, APictureSideAndItsZoomedSizes)
{
    struct Case {
        int columns, rows, slices;
        double step, zoom;
        int side, zoomedStart, target;  // zoomed size at the start (raised), then written
    } cases[] = {
        {601, 20, 400, 1.0, 1.0, 604, 604, 604},  // the columns, raised to a multiple of 4
        {200, 20, 398, 1.0, 1.0, 400, 400, 400},  // the slices win
        {32, 64, 32, 1.0, 1.0, 64, 64, 64},       // the rows win
        {602, 20, 100, 1.0, 0.95, 604, 576, 573},  // 573.8: truncated, then raised at the start
        {64, 64, 64, 1.0, 5.5, 64, 352, 352},
        {20, 20, 21, 1.0, 0.6, 24, 16, 14},  // 14.4
        // At step 2 the engine's picture has 300 samples a side (601 / 2, truncated).
        {601, 24, 20, 2.0, 1.0, 600, 600, 600},
        {100, 602, 40, 2.0, 1.0, 608, 608, 608},  // 301 samples, raised to 304
    };
    for (const Case& c : cases) {
        RenderedViewState view;
        ViewPictures pictures;
        pictures.HasRenderedPicture = pictures.ZoomedReady = true;
        view.Box.width = c.columns;
        view.Box.height = c.rows;
        view.Box.depth = c.slices;
        view.SamplingStep = c.step;
        view.ZoomFactor = c.zoom;
        BeginRenderedPicture(view, pictures);
        EXPECT_EQ(view.PictureSide, c.side) << c.columns;
        // The engine's picture of the same box, shown at full resolution, is as large.
        EXPECT_EQ(view.PictureSide, RenderedPictureSide(view.Box, c.step) * int(c.step)) << c.columns;
        EXPECT_EQ(view.ZoomedWidth, c.zoomedStart) << c.columns;
        EXPECT_EQ(view.ZoomedHeight, c.zoomedStart) << c.columns;
        EXPECT_EQ(ZoomTargetSize(view), QSize(c.target, c.target)) << c.columns;
        EXPECT_FALSE(pictures.HasRenderedPicture || pictures.ZoomedReady);
    }
    const RenderedViewState empty;
    EXPECT_TRUE(ZoomTargetSize(empty).isEmpty()) << "no rendering yet";
}

TEST(RenderedView, ThePictureStandsCentredAndMovesWithThePan)
{
    RenderedViewState view;
    view.ZoomedWidth = view.ZoomedHeight = 300;
    EXPECT_EQ(RenderedCanvasSize(QSize(401, 398)), QSize(404, 400));
    EXPECT_EQ(RenderedPictureCorner(QSize(404, 400), view), QPoint(52, 50));
    view.PanX = -7;
    view.PanY = 12;
    EXPECT_EQ(RenderedPictureCorner(QSize(404, 400), view), QPoint(45, 62));
    ViewPictures pictures;
    pictures.ZoomedReady = true;
    view.ZoomFactor = 2.5;
    ResetPanZoom(view, pictures);
    EXPECT_EQ(view.ZoomFactor, 1.0);
    EXPECT_EQ(RenderedPictureCorner(QSize(404, 400), view), QPoint(52, 50));
    EXPECT_FALSE(pictures.ZoomedReady);
}

TEST(RenderedView, PanAndZoomAreNeverBothOn)
{
    struct Case {
        PanZoomTools before;
        PanZoomTools afterPan, afterZoom;
    } cases[] = {
        {{false, false}, {true, false}, {false, true}},
        {{true, false}, {false, false}, {false, true}},
        {{false, true}, {true, false}, {false, false}},
        {{true, true}, {false, true}, {true, false}},  // a state the window never has: one step mends it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChoosePan(c.before), c.afterPan) << c.before.pan << c.before.zoom;
        EXPECT_EQ(ChooseZoom(c.before), c.afterZoom) << c.before.pan << c.before.zoom;
    }
}
