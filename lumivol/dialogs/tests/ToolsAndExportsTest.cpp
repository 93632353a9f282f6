// The measuring tools and the exports, used on the main window.

#include "lumivol/dialogs/tests/DialogFixture.h"
#include "lumivol/projection/GreyWindow.h"
#include "lumivol/tools/RoiStatistics.h"
#include "lumivol/view/ViewGeometry.h"

#include "testsupport/RecordingDesktopService.h"
#include "testsupport/RecordingSaveFilePicker.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QImageReader>

#include <cmath>

using namespace lumivol;

namespace {

class ToolsAndExports : public DialogFixture {
protected:
    // A volume large enough that its projections are still running when the next
    // command comes: the volume layout, then the projections started again.
    void restartProjectionsOfALargeVolume()
    {
        publishHostVolume(512, 512, 256);
        openHostVolume();
        dialog->sendCommand(IDC_VIEW_VOLUME);
        dialog->sendCommand(IDC_MIP);
        ASSERT_TRUE(dialog->HasProjectionWorkers());
    }

    // The "LL" projection runs across the rows of every slice: the slowest of the three.
    QPoint llCentre() const { return dialog->controlRect(IDC_LL_VIEW).center(); }
};

}  // namespace

// The region's statistics are those of the voxels under its corners, both inclusive.
TEST_F(ToolsAndExports, ARegionDrawsTheStatisticsOfTheVoxelsUnderIt)
{
    publishHostVolume(16, 12, 6);
    openHostVolume();
    dialog->sendCommand(IDC_ROI);
    drag(overVoxel(9, 7), overVoxel(3, 2));
    const std::optional<RoiStatistics> s = dialog->RegionStatistics();
    ASSERT_TRUE(s.has_value());
    const int16_t* slice = lumivolApp().Slices[dialog->View().geometry.CurrentSlice - 1];
    int64_t sum = 0;
    int lowest = 32767, highest = -32768;
    for (int row = 2; row <= 7; ++row)
        for (int column = 3; column <= 9; ++column) {
            const int v = slice[row * 16 + column];
            sum += v;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    EXPECT_EQ(s->count, 42);
    EXPECT_EQ(s->mean, int(sum / 42));
    EXPECT_EQ(s->minimum, lowest);
    EXPECT_EQ(s->maximum, highest);
    EXPECT_DOUBLE_EQ(s->area, 42 * 0.2 * 0.25);
    // A click takes the finished region away.
    drag(overVoxel(1, 1), overVoxel(1, 1));
    EXPECT_FALSE(dialog->RegionStatistics().has_value());
}

// The distance converts per axis on a non-square slice, in floating point.
TEST_F(ToolsAndExports, ADistanceIsMeasuredInMillimetres)
{
    publishHostVolume(16, 12, 6);
    openHostVolume();
    dialog->sendCommand(IDC_DISTANCE);
    const QRect view = dialog->controlRect(IDC_AXIAL_VIEW);
    const QPoint from = view.topLeft() + QPoint(10, 20), to = view.topLeft() + QPoint(130, 180);
    drag(from, to);
    const double sx = 16.0 / dialog->View().geometry.DisplayWidth, sy = 12.0 / dialog->View().geometry.DisplayHeight;
    ASSERT_TRUE(dialog->MeasuredDistance().has_value());
    EXPECT_NEAR(*dialog->MeasuredDistance(), std::hypot(120 * sx, 160 * sy) * 0.2, 1e-9);
    // The drag's points stay 3 pixels inside the view.
    drag(view.topLeft() + QPoint(10, 10), view.topLeft() - QPoint(40, 40));
    EXPECT_NEAR(*dialog->MeasuredDistance(), std::hypot(7 * sx, 7 * sy) * 0.2, 1e-9);
}

// Both exports of the slice write the chosen files; the folder opens on the desktop.
TEST_F(ToolsAndExports, TheSliceSavesAsJpegAndTiffAndTheFolderOpens)
{
    publishHostVolume(16, 12, 6);
    openHostVolume();
    testsupport::RecordingSaveFilePicker files;
    testsupport::RecordingDesktopService desktop;
    const QString folder = testsupport::sandboxDir() + "/exports/";
    ASSERT_TRUE(QDir().mkpath(folder));
    files.planChoice(folder + "slice.png");
    files.planChoice(folder + "slice");

    ASSERT_EQ(dialog->ViewHitTest(axialCentre()), kViewAxial);
    ASSERT_TRUE(dialog->SetExportSource());
    dialog->sendCommand(ID_SAVE_JPG);
    dialog->sendCommand(ID_SAVE_TIFF);
    EXPECT_EQ(boxes.count(), 0);

    // 16 x 12: no blank edge, nothing padded past the multiple of 4.
    QImageReader jpeg(folder + "slice.jpg");
    EXPECT_EQ(jpeg.size(), QSize(16, 12));
    QFile tiff(folder + "slice.tif");
    ASSERT_TRUE(tiff.open(QIODevice::ReadOnly));
    EXPECT_EQ(tiff.read(4), QByteArray("II*\0", 4));

    dialog->sendCommand(ID_OPEN_LAST_SAVE_FOLDER);
    EXPECT_EQ(desktop.opened, QStringList{folder});
}

// A W/L drag on a projection view while its worker runs takes the finished picture:
// what the view shows is the whole projection through the window stored.
TEST_F(ToolsAndExports, WindowLevelOnARunningProjectionWindowsTheFinishedPicture)
{
    restartProjectionsOfALargeVolume();
    dialog->sendCommand(IDC_WINDOW_LEVEL);
    drag(llCentre(), llCentre() + QPoint(5, -7));
    WAIT_UNTIL(!dialog->HasProjectionWorkers(), 30000);
    const ViewState& view = dialog->View();
    const size_t k = size_t(WindowIndex(kViewLL, false));
    const GreyWindow window{view.windows.WindowLevels[k], view.windows.WindowWidths[k], 32766};
    const std::vector<int16_t>& projection = dialog->Pictures().Projections[kLL];
    std::vector<uint8_t> expected(projection.size() * size_t(view.BytesPerPixel));
    windowToRgb(projection.data(), projection.size(), window, dialog->Pictures().GreyTable.data(), view.BytesPerPixel,
                expected.data());
    const std::vector<uint8_t>& shown = dialog->Pictures().ProjectionPictures[kLL];
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); i += size_t(view.BytesPerPixel))
        ASSERT_EQ(shown[i], expected[i]) << "pixel " << i / size_t(view.BytesPerPixel);
}

// A projection exported while its worker runs is saved once the worker has ended: the
// file is the one saved from the finished picture.
TEST_F(ToolsAndExports, AProjectionExportedWhileItsWorkerRunsIsTheFinishedOne)
{
    testsupport::RecordingSaveFilePicker files;
    const QString folder = testsupport::sandboxDir() + "/projection/";
    ASSERT_TRUE(QDir().mkpath(folder));
    files.planChoice(folder + "running.jpg");
    files.planChoice(folder + "finished.jpg");
    restartProjectionsOfALargeVolume();
    ASSERT_EQ(dialog->ViewHitTest(llCentre()), kViewLL);
    ASSERT_TRUE(dialog->SetExportSource());
    dialog->sendCommand(ID_SAVE_JPG);
    WAIT_UNTIL(!dialog->HasProjectionWorkers(), 30000);
    ASSERT_TRUE(dialog->SetExportSource());
    dialog->sendCommand(ID_SAVE_JPG);
    EXPECT_EQ(boxes.count(), 0);
    QFile running(folder + "running.jpg"), finished(folder + "finished.jpg");
    ASSERT_TRUE(running.open(QIODevice::ReadOnly));
    ASSERT_TRUE(finished.open(QIODevice::ReadOnly));
    EXPECT_TRUE(running.readAll() == finished.readAll());
}

// A rendered picture replaced after the menu chose it is not saved.
TEST_F(ToolsAndExports, NothingIsSavedWithoutAPictureFromTheMenu)
{
    testsupport::RecordingSaveFilePicker files;
    dialog = std::make_unique<CLumivolDlg>(lumivolApp());
    dialog->sendCommand(ID_SAVE_JPG);
    dialog->sendCommand(ID_SAVE_TIFF);
    EXPECT_TRUE(files.requests().empty());
}
