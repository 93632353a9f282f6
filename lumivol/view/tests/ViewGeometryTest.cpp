// The main window's rules without the window. Every expected value is worked out by
// hand from the rules' formulas and written out.

#include "lumivol/view/ViewGeometry.h"
#include "lumivol/view/ViewLayout.h"
#include "lumivol/view/WindowPlacement.h"

#include <gtest/gtest.h>

#include <utility>

using namespace lumivol;

TEST(ViewGeometry, AVolumeSetsTheDisplayScalesTheCubeAndTheValueRange)
{
    struct Case {
        const char* name;
        int columns, rows, slices, workArea, viewsRoom;
        int16_t minimum, maximum;
        int64_t pixels, bytes;
        double axialScale, displayScale;
        int cubeSide, valueRange, valueShift;
    };
    const Case cases[] = {
        // display 520: 32 / 520 and 260 / 24; 2999 fits 4096
        {"small", 32, 24, 12, 700, 1500, -1000, 1999, 768, 1536, 0.0615384615, 10.8333333333, 32, 4096, 4},
        // display 900: 512 / 900 and 450 / 512; exactly 4096 keeps 4096
        {"full", 512, 512, 400, 1080, 1500, -1000, 3096, 262144, 524288, 0.5688888889, 0.87890625, 512, 4096, 4},
        // display 700: 401 slices give a cube of 404 and views 350 high: 350 / 401; 4097 needs 8192
        {"tall", 130, 100, 401, 880, 1500, -1000, 3097, 13000, 26000, 0.1857142857, 0.8728179551, 404, 8192, 5},
        // a slice of 65535 x 65535 values is past 32 bits
        {"huge", 65535, 65535, 1, 700, 1500, -32768, 32767, 4294836225LL, 8589672450LL, 126.0288461538, 0.0039673457,
         65536, 65536, 8},
        // display 860: 430 / 32 would make two views 26,875 wide; 1300 holds two of 648
        {"wide", 1000, 32, 16, 1040, 1300, -1000, 1999, 32000, 64000, 1.1627906977, 0.648, 1000, 4096, 4},
        // 430 / 64 = 6.72 a voxel; two views of 600 voxels fit 1300 at 648 / 600
        {"wider than high", 600, 64, 16, 1040, 1300, -1000, 1999, 38400, 76800, 0.6976744186, 1.08, 600, 4096, 4},
        // the width holds the height's scale: 260 / 24 = 10.83 makes two views of 348
        {"small in a narrow room", 32, 24, 12, 700, 700, -1000, 1999, 768, 1536, 0.0615384615, 10.8333333333, 32, 4096,
         4},
    };
    for (const Case& c : cases) {
        ViewState view;
        view.geometry.DatasetMin = c.minimum;
        view.geometry.DatasetMax = c.maximum;
        DeriveGeometry(view, c.columns, c.rows, c.slices, c.workArea, c.viewsRoom);
        EXPECT_EQ(view.geometry.VolumeColumns, c.columns) << c.name;
        EXPECT_EQ(view.geometry.VolumeRows, c.rows) << c.name;
        EXPECT_EQ(view.geometry.VolumeSlices, c.slices) << c.name;
        EXPECT_EQ(view.geometry.SlicePixels, c.pixels) << c.name;
        EXPECT_EQ(view.geometry.SliceBytes, c.bytes) << c.name;
        EXPECT_NEAR(view.geometry.AxialScale, c.axialScale, 1e-9) << c.name;
        EXPECT_NEAR(view.geometry.DisplayScale, c.displayScale, 1e-9) << c.name;
        EXPECT_EQ(view.geometry.CubeSide, c.cubeSide) << c.name;
        EXPECT_EQ(view.geometry.ValueRange, c.valueRange) << c.name;
        EXPECT_EQ(view.geometry.ValueShift, c.valueShift) << c.name;
    }
}

TEST(ViewGeometry, ShowingAVolumeTakesTheStoreTheSliceAndTheProjections)
{
    struct Case {
        int columns, rows, slices;
        int64_t bytes;
    };
    const Case cases[] = {
        // store 2*32*24*12 = 18432; slice 6*768 = 4608; projections 3*6*32*32 = 18432
        {32, 24, 12, 41472},
        // store 2*512*512*400 = 209715200; slice 6*262144 = 1572864; 3*6*512*512 = 4718592
        {512, 512, 400, 216006656},
        // store 2*65535^2*2 = 17179344900; slice 6*65535^2 = 25769017350; 3*6*65536^2 = 77309411328
        {65535, 65535, 2, 120257773578LL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BytesToShow(c.columns, c.rows, c.slices), c.bytes) << c.columns << " x " << c.rows;
}

TEST(ViewGeometry, BoxesTakeTenToNinetyPercentAndSlabsFifteenToEightyFive)
{
    struct Case {
        const char* name;
        int columns, rows, slices;
        double displayScale;
        EditBox cc, ap, ll;
        std::array<int, 6> slabs;  // X0, X1, Y0, Y1, Z0, Z1 in view pixels
    };
    const Case cases[] = {
        // columns: 15 and 85 voxels, (15.5, 85.5) x 2; rows 12 and 68; slices 7 and 42
        {"even", 100, 80, 50, 2.0, {10, 8, 90, 72}, {10, 5, 90, 45}, {8, 5, 72, 45}, {31, 171, 25, 137, 15, 85}},
        // 3.3, 2.7, 29.7, 24.3 truncate; columns 4 and 28 voxels at 0.5; rows 4 and 22; slices 1 and 5
        {"odd", 33, 27, 7, 0.5, {3, 2, 29, 24}, {3, 0, 29, 6}, {2, 0, 24, 6}, {2, 14, 2, 11, 0, 2}},
    };
    for (const Case& c : cases) {
        ViewState view;
        view.geometry.VolumeColumns = c.columns;
        view.geometry.VolumeRows = c.rows;
        view.geometry.VolumeSlices = c.slices;
        view.geometry.DisplayScale = c.displayScale;
        SetViewBoxesAndSlabs(view);
        EXPECT_EQ(view.marks.Boxes.cc, c.cc) << c.name;
        EXPECT_EQ(view.marks.Boxes.ap, c.ap) << c.name;
        EXPECT_EQ(view.marks.Boxes.ll, c.ll) << c.name;
        const SlabLines& s = view.marks.Slabs;
        EXPECT_EQ((std::array<int, 6>{s.x0, s.x1, s.y0, s.y1, s.z0, s.z1}),
                  c.slabs)
            << c.name;
    }
}

TEST(ViewGeometry, EachViewTakesItsWindowAndProjectionsTheirMeanWindowsFourOn)
{
    struct Case {
        int viewType;
        bool mean;
        int index;
    };
    const Case cases[] = {
        {0, false, 0}, {0, true, 0}, {1, false, 1}, {1, true, 5}, {2, false, 2}, {2, true, 6},
        {3, false, 3}, {3, true, 7}, {4, false, 4}, {4, true, 8}, {-1, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowIndex(c.viewType, c.mean), c.index) << "view " << c.viewType << " mean " << c.mean;
}

TEST(ViewGeometry, TheExportSourceIsThePictureOfTheViewType)
{
    ViewPictures pictures;
    pictures.AxialPicture.resize(10);
    for (auto& p : pictures.ProjectionPictures)
        p.resize(10);
    ViewState view;
    view.geometry.VolumeColumns = 40;
    view.geometry.VolumeRows = 30;
    view.geometry.CubeSide = 44;
    struct Case {
        int viewType;
        const uint8_t* picture;
        int width, height;
        const char* name;
    };
    const Case cases[] = {
        {0, pictures.AxialPicture.data(), 40, 30, "AXIAL"},
        {1, pictures.ProjectionPictures[0].data(), 44, 44, "CC"},
        {3, pictures.ProjectionPictures[1].data(), 44, 44, "AP"},
        {4, pictures.ProjectionPictures[2].data(), 44, 44, "LL"},
    };
    for (const Case& c : cases) {
        view.choice.ViewType = c.viewType;
        ASSERT_TRUE(SetExportSource(view, pictures)) << c.name;
        EXPECT_EQ(view.exportSource.picture, c.picture) << c.name;
        EXPECT_EQ(view.exportSource.width, c.width) << c.name;
        EXPECT_EQ(view.exportSource.height, c.height) << c.name;
        EXPECT_EQ(view.exportSource.name, c.name);
    }
    // The rendered view has nothing to save until its zoomed picture is ready; no view
    // has nothing at all. The source stays as it was.
    for (int viewType : {2, -1}) {
        view.choice.ViewType = viewType;
        EXPECT_FALSE(SetExportSource(view, pictures)) << viewType;
        EXPECT_EQ(view.exportSource.name, "LL");
    }
    pictures.ZoomedPicture.resize(10);
    pictures.ZoomedReady = true;
    view.rendered.ZoomedWidth = 120;
    view.rendered.ZoomedHeight = 100;
    view.choice.ViewType = 2;
    ASSERT_TRUE(SetExportSource(view, pictures));
    EXPECT_EQ(view.exportSource.picture, pictures.ZoomedPicture.data());
    EXPECT_EQ(view.exportSource.width, 120);
    EXPECT_EQ(view.exportSource.name, "Prismo");
}

// The freehand outline cuts the rendering's box: the inside is kept, the rest cut away;
// without "Freehand" or an outline there is no mask.
TEST(ViewGeometry, TheFreehandOutlineGivesTheRenderingsCutMask)
{
    ViewState view;
    DeriveGeometry(view, 100, 90, 40, 700, 4000);
    EXPECT_TRUE(FreehandCutMask(view, true).empty());
    view.marks.FreehandOutline = {{21, 20}, {71, 20}, {71, 60}, {21, 60}};
    ComputeVolumeBox(view, false, true);
    EXPECT_TRUE(FreehandCutMask(view, false).empty());
    const std::vector<uint8_t> mask = FreehandCutMask(view, true);
    ASSERT_EQ(mask.size(), size_t(view.rendered.Box.width) * size_t(view.rendered.Box.height));
    auto at = [&](int column, int row) {
        return mask[size_t(row - view.rendered.Box.y) * size_t(view.rendered.Box.width) +
                    size_t(column - view.rendered.Box.x)];
    };
    EXPECT_EQ(at(45, 40), 0);                       // inside
    EXPECT_EQ(at(view.rendered.Box.x, view.rendered.Box.y), 255);  // the box's corner lies outside
    EXPECT_EQ(at(20, 20), 255);                     // on the outline: u = 21 - 0 - 1
}

TEST(ViewLayout, TheVolumeLayoutPlacesFourViewsOfTheScaledVolume)
{
    ViewState view;
    view.geometry.VolumeColumns = 100;
    view.geometry.VolumeRows = 60;
    view.geometry.DisplayScale = 2.57;  // 257 -> 260 and 154.2 -> 156
    const VolumeLayout layout = LayoutVolume(view, QPoint(100, 10), 200, 30);
    EXPECT_EQ(view.geometry.ViewWidth, 260);
    EXPECT_EQ(view.geometry.ViewHeight, 156);
    EXPECT_EQ(layout.client, QSize(100 + 520 + 20, 10 + 312 + 20));
    EXPECT_EQ(layout.cc, QRect(100, 10, 267, 163));
    EXPECT_EQ(layout.rendered, QRect(365, 10, 267, 163));
    EXPECT_EQ(layout.ll, QRect(365, 171, 267, 163));
    EXPECT_EQ(layout.ap, QRect(100, 171, 267, 163));
    EXPECT_EQ(layout.progress, QRect(5, 342 - 305, 30, 300));
    EXPECT_EQ(layout.progressText, QPoint(40, 37));

    // Shorter than the button column: the window keeps the buttons.
    view.geometry.DisplayScale = 0.5;  // 50 and 30 -> 52 and 32 -> 64 and 64, the least a view takes
    EXPECT_EQ(LayoutVolume(view, QPoint(100, 10), 200, 30).client, QSize(100 + 128 + 20, 200));
}

// Whatever the volume's shape, the volume layout's window fits the work area it was
// derived for: 1600 x 1040 here, a frame 10 wider and 40 higher than the client area
// and views that start at x 200 (room 1600 - 10 - 200 - 20 = 1370 for two views).
TEST(ViewLayout, TheVolumeLayoutFitsTheWorkAreaWhateverTheVolumesShape)
{
    constexpr int kWidth = 1600, kHeight = 1040, kFrame = 10, kTitleBar = 40;
    const QPoint anchor(200, 7);
    const int room = VolumeViewsRoom(kWidth, kFrame, anchor.x());
    EXPECT_EQ(room, 1370);
    const VolumeExtent shapes[] = {{1000, 32, 16}, {600, 64, 16}, {32, 1000, 16}, {512, 512, 400}, {65535, 1, 2},
                                   {1, 1, 1},      {64, 64, 1100}, {3000, 32, 32}, {16, 16, 5000}};
    for (const VolumeExtent& shape : shapes) {
        ViewState view;
        DeriveGeometry(view, shape.columns, shape.rows, shape.slices, kHeight, room);
        const VolumeLayout layout = LayoutVolume(view, anchor, 500, 30);
        EXPECT_LE(layout.client.width() + kFrame, kWidth) << shape.columns << " x " << shape.rows;
        EXPECT_LE(layout.rendered.right() + 1, layout.client.width()) << shape.columns << " x " << shape.rows;
        EXPECT_LE(layout.client.height() + kTitleBar, kHeight) << shape.columns << " x " << shape.rows;
        EXPECT_GE(view.geometry.ViewWidth, 4) << shape.columns << " x " << shape.rows;
        // Every projection shows whole at the display scale: "CC" columns x rows, "AP"
        // columns x slices, "LL" rows x slices.
        const double scale = view.geometry.DisplayScale;
        for (auto [across, down] : {std::pair{shape.columns, shape.rows}, {shape.columns, shape.slices},
                                    {shape.rows, shape.slices}}) {
            EXPECT_LE(int(across * scale), view.geometry.ViewWidth) << shape.columns << " x " << shape.slices;
            EXPECT_LE(int(down * scale), view.geometry.ViewHeight) << shape.columns << " x " << shape.slices;
        }
    }
    // 1370 holds two views of 684 (a multiple of 4) at most.
    EXPECT_DOUBLE_EQ(DisplayScaleForRoom(1000, room), 0.684);
    EXPECT_DOUBLE_EQ(DisplayScaleForRoom(100, 2), 0.04) << "4 pixels a view at least";
}

TEST(ViewLayout, TheAxialLayoutHoldsTheDisplayAndTheButtons)
{
    ViewState view;
    view.geometry.DisplayWidth = view.geometry.DisplayHeight = 520;
    const AxialLayout tall = LayoutAxial(view, QPoint(100, 10), 300);
    EXPECT_EQ(tall.client, QSize(640, 550));
    EXPECT_EQ(tall.display, QRect(100, 10, 527, 527));
    EXPECT_EQ(LayoutAxial(view, QPoint(100, 10), 700).client, QSize(640, 700));
}

TEST(ViewLayout, TheLoadProgressIsCentredOnTheShownDisplayInsideTheWindow)
{
    const QSize bar(400, 60);
    struct Case {
        const char* name;
        QRect display, client;
        QPoint placed;
    };
    const Case cases[] = {
        // display 120..946 x 10..836, centre (533, 423); the bar's last pixel is 399 and
        // 59 from its first: (533 - 199, 423 - 29)
        {"whole display shown", {120, 10, 827, 827}, {0, 0, 967, 857}, {334, 394}},
        // the window ends at 400: the shown part is 120..946 x 10..399, centre (533, 204)
        {"window shrunk to its buttons", {120, 10, 827, 827}, {0, 0, 967, 400}, {334, 175}},
        // a window narrower than the bar: its left edge
        {"window narrower than the bar", {120, 10, 100, 100}, {0, 0, 240, 300}, {0, 30}},
        // no display shown at all: the window's centre
        {"display outside", {1000, 10, 100, 100}, {0, 0, 600, 300}, {100, 120}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceLoadProgress(bar, c.display, c.client), c.placed) << c.name;
}

// The whole window rectangle, frame and title bar included, is what is placed.
TEST(WindowPlacement, TheFrameGoesToItsStoredCornerOrTheCentreAndNeverOffTheTopOrLeft)
{
    const QSize screen(1920, 1080);
    struct Case {
        const char* name;
        QPoint stored;
        QSize frame;
        QPoint placed;
    };
    const Case cases[] = {
        {"stored", {30, 10}, {800, 600}, {30, 10}},
        {"negative moves on screen", {-8, -30}, {800, 600}, {0, 0}},
        {"left at 90 % of the width stays", {1728, 10}, {800, 600}, {1728, 10}},
        {"left past 90 % centres", {1729, 10}, {800, 600}, {560, 240}},
        {"top past 90 % centres", {10, 973}, {800, 600}, {560, 240}},
        {"larger than the screen, centred, keeps its title bar", {5000, 0}, {2000, 1200}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceMainWindow(c.stored, c.frame, screen), c.placed) << c.name;
    EXPECT_EQ(KeepFrameOnScreen(QPoint(-4, 12)), QPoint(0, 12));
    EXPECT_EQ(KeepFrameOnScreen(QPoint(7, -23)), QPoint(7, 0));
}

// A window that a layout made larger comes back onto the work area; one larger than the
// area keeps its title bar and left edge on it.
TEST(WindowPlacement, AFrameKeepsWithinTheWorkArea)
{
    const QRect area(0, 27, 1600, 1173);
    struct Case {
        const char* name;
        QRect frame;
        QPoint placed;
    } cases[] = {
        {"inside stays", {100, 100, 800, 600}, {100, 100}},
        {"past the right edge moves left", {1200, 100, 800, 600}, {800, 100}},
        {"past the bottom moves up", {100, 900, 800, 600}, {100, 600}},
        {"above the panel moves down", {100, 0, 800, 600}, {100, 27}},
        {"wider than the area: its left edge", {-1607, 100, 32082, 600}, {0, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeepFrameInArea(c.frame, area), c.placed) << c.name;
}

// The preset editor opens beside the main window where there is room, else where it
// hides none of the main window's commands, and always on the screen, whatever number
// was stored.
TEST(WindowPlacement, TheEditorGoesBesideTheMainWindowOrClearOfItsCommandsOnTheScreen)
{
    const QRect screen(0, 0, 1920, 1040);
    constexpr int kMax = 0x7fffffff;
    const QRect left(100, 50, 700, 800), leftCommands(110, 80, 100, 500);
    const QRect right(700, 50, 700, 800), rightCommands(710, 80, 100, 500);
    struct Case {
        const char* name;
        std::optional<QPoint> stored;
        QSize editor;
        QRect main, commands, screen;
        QPoint placed;
    };
    const Case cases[] = {
        {"right of the main window", std::nullopt, {600, 500}, left, leftCommands, screen, {800, 50}},
        {"no room right: left of it", std::nullopt, {600, 500}, {1000, 50, 700, 800}, {1010, 80, 100, 500}, screen,
         {400, 50}},
        // the main window at the left of a 1600 x 1200 screen: the right edge
        {"no room beside: the screen's right edge", std::nullopt, {820, 560}, {0, 0, 1130, 900}, {8, 30, 110, 500},
         {0, 0, 1600, 1200}, {780, 0}},
        // 1300 wide, at either edge it covers x 1210 to 1320 down to 530: below that
        {"both edges over the commands: below them", std::nullopt, {1300, 400}, {1200, 0, 1500, 900},
         {1210, 30, 110, 500}, screen, {620, 530}},
        {"no place clear of the commands: the right edge", std::nullopt, {1300, 600}, {1200, 0, 1500, 900},
         {1210, 30, 110, 500}, screen, {620, 0}},
        {"a screen right of the first", std::nullopt, {600, 500}, {2020, 50, 700, 800}, {2030, 80, 100, 500},
         {1920, 0, 1920, 1080}, {2720, 50}},
        {"stored", QPoint(30, 20), {600, 500}, right, rightCommands, screen, {30, 20}},
        {"stored over the commands: beside instead", QPoint(300, 100), {600, 500}, right, rightCommands, screen,
         {100, 50}},
        {"stored off the screen comes back", QPoint(-500, 2000), {600, 500}, right, rightCommands, screen, {0, 540}},
        {"stored at the integer limit", QPoint(kMax, kMax), {600, 500}, right, rightCommands, screen, {1320, 540}},
        {"stored at the lower limit", QPoint(-kMax - 1, -kMax - 1), {600, 500}, right, rightCommands, screen, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceEditorWindow(c.stored, c.editor, c.main, c.commands, c.screen), c.placed) << c.name;
}
