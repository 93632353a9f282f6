/*
 * Drives the opened dialog with mouse drags, clicks and commands, then checks the pictures, window
 * values, title and stored settings it is left with. The tests publish a synthetic host volume,
 * open it, act on it and compare the results with greys and projections computed separately
 * through expectedGrey and expectedProjection. The order matters: the screen override and the
 * voxels are set before opening, and projections are read only once their workers are at rest.
 * CurrentSlice counts from 1 while the slice arrays count from 0, so slice 3 is index 2.
 */
#include "lumivol/dialogs/tests/DialogFixture.h"

#include "platform/Profile.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTimer>

#include <cmath>

using namespace lumivol;

namespace {

// The parameter is the display's bits per pixel. WithParamInterface adds it to a fixture that
// already is a test; TestWithParam would bring in a second Test base.
class SliceDisplay : public DialogFixture, public ::testing::WithParamInterface<int> {};

}  // namespace

// Every CT value of a table, written into the shown slice, becomes the grey of the
// window formula in the display's pixel format.
TEST_P(SliceDisplay, TheSlicePictureFollowsTheWindowFormula)
{
    const int bitsPerPixel = GetParam();
    platform::setScreenOverride(bitsPerPixel, kWorkArea);
    publishHostVolume(16, 12, 5);
    // Level 80 and width 3000 span 80 - 1500 = -1420 to 80 + 1500 = 1580. The table therefore
    // holds both ends, the values one step inside them, and the int16_t extremes, where clamping
    // or overflow would show. Its 11 values fit into the first row of 16.
    const int16_t ct[] = {-32768, -1420, -1419, -1000, 0, 80, 700, 1579, 1580, 3000, 32767};
    for (size_t k = 0; k < std::size(ct); ++k)
        host.slice(2)[k] = ct[k];
    openHostVolume();
    ASSERT_EQ(dialog->View().geometry.CurrentSlice, 2);
    // Five slices open at slice 2, which is index 1. The table lies in index 2, so the view has to
    // move to slice 3 before its picture can be compared.
    drag(axialCentre(), axialCentre() - QPoint(0, 3));  // the paging tool: one slice up
    ASSERT_EQ(dialog->View().geometry.CurrentSlice, 3);

    const int bytes = bitsPerPixel / 8;
    ASSERT_EQ(dialog->View().BytesPerPixel, bytes);
    const auto& picture = dialog->Pictures().AxialPicture;
    ASSERT_GE(picture.size(), size_t(16 * 12 * bytes));
    // Pixels are indexed without regard to row ends. That holds here because 16 pixels take 48 or
    // 64 bytes, both multiples of 4, so rows aligned to 4 bytes need no padding. Only the three
    // colour bytes are compared; the fourth byte of a 32-bit pixel is left open.
    for (size_t k = 0; k < 16 * 12; ++k) {
        const int v = host.slice(2)[k];
        const int grey = expectedGrey(v, 80, 3000);
        for (int b = 0; b < 3; ++b)
            ASSERT_EQ(picture[k * size_t(bytes) + size_t(b)], grey) << "value " << v << " byte " << b;
    }
    // The display shows the table's values scaled up: sample the middle of each voxel.
    const QImage shown = dialog->picture(IDC_AXIAL_VIEW)->grab().toImage();
    const double sx = double(dialog->View().geometry.DisplayWidth) / 16,
                 sy = double(dialog->View().geometry.DisplayHeight) / 12;
    // Adding 0.5 before scaling hits the middle of the enlarged voxel, away from its borders. With
    // sx = 32, for example, value 3 is sampled at x = 112, inside its span of 96 to 127.
    for (size_t k = 0; k < std::size(ct); ++k) {
        const int grey = expectedGrey(ct[k], 80, 3000);
        EXPECT_EQ(shown.pixelColor(int((k + 0.5) * sx), int(0.5 * sy)), QColor(grey, grey, grey)) << "value " << ct[k];
    }
}

INSTANTIATE_TEST_SUITE_P(PixelFormats, SliceDisplay, ::testing::Values(24, 32));

using Tools = DialogFixture;

// View Volume on a series far wider than high, in a window placed right of the middle
// of a 1600 x 1200 work area: the window, its buttons and its four views stay on the
// work area.
class WideVolume : public DialogFixture, public ::testing::WithParamInterface<VolumeExtent> {};

namespace lumivol {
// Lies in the namespace of VolumeExtent because GoogleTest finds PrintTo by argument-dependent
// lookup; without it a failure would print the parameter as raw bytes.
void PrintTo(const VolumeExtent& shape, std::ostream* out)
{
    *out << shape.columns << " x " << shape.rows << " x " << shape.slices;
}
}  // namespace lumivol

TEST_P(WideVolume, TheVolumeLayoutKeepsTheWindowOnTheWorkArea)
{
    const VolumeExtent shape = GetParam();
    platform::setScreenOverride(32, 1200, 1600);
    publishHostVolume(shape.columns, shape.rows, shape.slices);
    openHostVolume();
    // The move comes before View Volume, so the layout has to deal with a window that already
    // stands far to the right.
    dialog->move(500, 40);
    dialog->sendCommand(IDC_VIEW_VOLUME);
    const QRect area = platform::workArea(dialog.get());
    const QRect frame = dialog->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << ", " << frame.y() << ", " << frame.width();
    // Control rectangles are relative to the dialog. Being inside its rect, together with the
    // frame being inside the work area, puts them on the work area too.
    for (int id : {IDC_OPEN_DATASET, IDC_EXIT, IDC_CC_VIEW, IDC_RENDERED_VIEW, IDC_LL_VIEW, IDC_AP_VIEW})
        EXPECT_TRUE(dialog->rect().contains(dialog->controlRect(id))) << id;
    const VolumeGeometry& geometry = dialog->View().geometry;
    // The shapes have 1000 / 32 = 31 and 600 / 64 = 9 times as many columns as rows, so a factor
    // of 4 leaves room for rounding but fails if the views are squeezed to fit.
    EXPECT_GT(geometry.ViewWidth, 4 * geometry.ViewHeight) << "the views keep the volume's shape";
}

INSTANTIATE_TEST_SUITE_P(Shapes, WideVolume, ::testing::Values(VolumeExtent{1000, 32, 16}, VolumeExtent{600, 64, 16}),
                         [](const ::testing::TestParamInfo<VolumeExtent>& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite; columns and rows are enough to tell these
                             // shapes apart.
                             return std::to_string(info.param.columns) + "x" + std::to_string(info.param.rows);
                         });

TEST_F(Tools, PagingDragsMoveOneSliceEveryThreePixelsUpwards)
{
    publishHostVolume(16, 16, 10);
    openHostVolume();
    ASSERT_EQ(dialog->View().geometry.CurrentSlice, 5);
    // Ten pixels hold three full steps of 3, so 5 + 3 = 8 and the odd pixel has no effect. The 200
    // pixels downwards would be 66 slices; paging stops at slice 1.
    drag(axialCentre(), axialCentre() - QPoint(0, 10));
    EXPECT_EQ(dialog->View().geometry.CurrentSlice, 8);
    EXPECT_TRUE(dialog->windowTitle().startsWith("Lumivol [8/10]"));
    drag(axialCentre(), axialCentre() + QPoint(0, 200));
    EXPECT_EQ(dialog->View().geometry.CurrentSlice, 1);
}

TEST_F(Tools, WindowLevelDragsChangeTheViewsWindow)
{
    publishHostVolume(16, 16, 10);
    openHostVolume();
    dialog->sendCommand(IDC_WINDOW_LEVEL);
    ASSERT_TRUE(dialog->isChecked(IDC_WINDOW_LEVEL));
    // Each pixel to the right takes 20 off the width and each pixel up adds 20 to the level: 3
    // right and 2 up turn W 3000, L 80 into W 2940, L 120.
    drag(axialCentre(), axialCentre() + QPoint(3, -2));
    EXPECT_EQ(dialog->View().windows.WindowWidths[0], 3000 - 60);
    EXPECT_EQ(dialog->View().windows.WindowLevels[0], 80 + 40);
    EXPECT_EQ(dialog->windowTitle(), "W=2940, L=120");
    // The picture follows the new window.
    const int v = lumivolApp().Slices[4][0];
    EXPECT_EQ(dialog->Pictures().AxialPicture[0], expectedGrey(v, 120, 2940));
}

TEST_F(Tools, ExitSavesTheWindowsAndTheCloseBoxDoesNot)
{
    struct Case {
        const char* name;
        bool exitButton;
        int storedWidth;
    };
    // The close box has to come first: it must find no stored width, and the exit case writes one
    // to the profile. As nothing was saved, the second round starts from 3000 again and stores
    // 3000 - 60 = 2940.
    const Case cases[] = {{"close box", false, -1}, {"exit", true, 2940}};
    for (const Case& c : cases) {
        publishHostVolume(16, 16, 10);
        openHostVolume();
        dialog->sendCommand(IDC_WINDOW_LEVEL);
        drag(axialCentre(), axialCentre() + QPoint(3, 0));
        if (c.exitButton)
            QTest::mouseClick(dialog->control(IDC_EXIT), Qt::LeftButton);
        else
            dialog->close();
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        platform::Profile& profile = platform::applicationProfile();
        EXPECT_EQ(profile.getInt("WL", "AXW", -1), c.storedWidth) << c.name;
        // The position is stored either way. The default is an unlikely number, since -1 could be
        // a real window position.
        EXPECT_NE(profile.getInt("Default WindowPositions", "DlgLeft", -12345), -12345) << c.name;
        // The dataset is closed: no picture, no worker is left.
        EXPECT_TRUE(dialog->Pictures().AxialPicture.empty()) << c.name;
        dialog.reset();
        lumivolApp().FreeSlices();
    }
}

TEST_F(Tools, TheVolumeLayoutShowsTheThreeProjectionsThroughTheirWindows)
{
    publishHostVolume(24, 20, 8);
    openHostVolume();
    dialog->sendCommand(IDC_VIEW_VOLUME);
    EXPECT_FALSE(dialog->View().choice.AxialMode);
    EXPECT_EQ(dialog->View().geometry.ViewWidth % 4, 0);
    EXPECT_GT(dialog->View().geometry.ViewWidth, dialog->View().geometry.ViewHeight);  // more columns than rows
    // Switching from the mean to the maximum in one dialog also shows that the second run replaces
    // the first one's projections, and that MIPS follows the last command.
    for (int mip : {0, 1}) {
        dialog->sendCommand(mip ? IDC_MIP : IDC_RADIOGRAPH);
        WAIT_UNTIL(atRest(), 10000);
        // View types of projections 0, 1 and 2, used as indices into the windows: 1, 3 and 4 for
        // the maximum, 5, 7 and 8 for the mean. Byte 4 * 100 is the first byte of pixel 100 at 32
        // bits per pixel.
        const int viewTypes[] = {1, 3, 4};
        for (int p = 0; p < 3; ++p) {
            const std::vector<int16_t> expected = expectedProjection(p, mip, lumivolApp().Slices, 24, 20, 8);
            EXPECT_EQ(dialog->Pictures().Projections[size_t(p)], expected) << "projection " << p << " mip " << mip;
            // Each view through its own window: the maximum's, or the mean's four on.
            const size_t k = size_t(viewTypes[p] + (mip ? 0 : 4));
            const WindowLevelSettings& windows = dialog->View().windows;
            EXPECT_EQ(dialog->Pictures().ProjectionPictures[size_t(p)][4 * 100],
                      expectedGrey(expected[100], windows.WindowLevels[k], windows.WindowWidths[k]));
        }
        EXPECT_EQ(platform::applicationProfile().getInt("Default Settings", "MIPS", -1), mip);
    }
    const QImage cc = dialog->picture(IDC_CC_VIEW)->grab().toImage();
    EXPECT_EQ(cc.size(), QSize(dialog->View().geometry.ViewWidth + 7, dialog->View().geometry.ViewHeight + 7));
}

// The view the tools and exports act on wears a frame 3 pixels wide just inside its
// edge; a click on another view moves it there.
TEST_F(Tools, TheCurrentViewWearsItsFrame)
{
    publishHostVolume(40, 40, 40);
    openHostVolume();
    dialog->sendCommand(IDC_VIEW_VOLUME);
    const int views[] = {IDC_AP_VIEW, IDC_LL_VIEW, IDC_RENDERED_VIEW, IDC_CC_VIEW};
    auto framed = [this](int control) {
        const QImage canvas = dialog->picture(control)->canvas();
        const ViewState& view = dialog->View();
        const QRgb frame = qRgb(255, 128, 0);
        // Samples the first and third pixel columns at the left, the middle of the frame at the
        // right and at the top. One differing pixel is enough to call the view unframed.
        for (const QPoint& edge : {QPoint(0, view.geometry.ViewHeight / 2), QPoint(2, view.geometry.ViewHeight / 2),
                                   QPoint(view.geometry.ViewWidth - 2, view.geometry.ViewHeight / 2),
                                   QPoint(view.geometry.ViewWidth / 2, 1)})
            if (canvas.pixel(edge) != frame)
                return false;
        return true;
    };
    for (int clicked : views) {
        QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, dialog->controlRect(clicked).center());
        // The repaint follows the click through the event loop, so the new frame is waited for;
        // after that the other views must have lost theirs.
        WAIT_UNTIL(framed(clicked), 2000);
        for (int other : views)
            EXPECT_EQ(framed(other), other == clicked) << clicked << ": " << other;
    }
}

TEST_F(Tools, TheContextMenuNamesThePictureToExport)
{
    publishHostVolume(24, 20, 8);
    openHostVolume();
    dialog->sendCommand(IDC_VIEW_VOLUME);
    QWidget* rendered = dialog->control(IDC_RENDERED_VIEW);
    // The event goes to the dialog, so its position is in dialog coordinates, as is the geometry
    // of a child control.
    QContextMenuEvent onRendered(QContextMenuEvent::Mouse, rendered->geometry().center(),
                                 dialog->mapToGlobal(rendered->geometry().center()));
    QApplication::sendEvent(dialog.get(), &onRendered);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, "3D Image Filtering not finished. Please try again");

    // On the "AP" view the menu opens (closed here at once) and names the picture.
    chooseFromContextMenu(dialog.get(), dialog->control(IDC_AP_VIEW)->geometry().center(), kNoCommand);
    EXPECT_EQ(dialog->View().choice.ViewType, 3);
    EXPECT_EQ(dialog->View().exportSource.name, "AP");
    // The export source points at the projection's own picture buffer, index 1 for "AP", and is
    // set by opening the menu even though no command is chosen. The box count stays at 1, so this
    // view raised no message.
    EXPECT_EQ(dialog->View().exportSource.picture, dialog->Pictures().ProjectionPictures[1].data());
    EXPECT_EQ(boxes.count(), 1);
}
