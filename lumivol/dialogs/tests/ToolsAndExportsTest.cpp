// The measuring tools and the exports, used on the main window.

#include "lumivol/dialogs/tests/DialogFixture.h"
#include "lumivol/projection/GreyWindow.h"
#include "lumivol/view/ViewGeometry.h"

#include "testsupport/RecordingDesktopService.h"
#include "testsupport/RecordingSaveFilePicker.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QImageReader>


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
        ASSERT_TRUE(projectionWorkersRunning());
    }

    // The "LL" projection runs across the rows of every slice: the slowest of the three.
    QPoint llCentre() const { return dialog->controlRect(IDC_LL_VIEW).center(); }

    QPoint axialCorner() const { return dialog->controlRect(IDC_AXIAL_VIEW).topLeft(); }
    QImage axialCanvas() const { return dialog->picture(IDC_AXIAL_VIEW)->canvas(); }
    static bool isGreen(const QImage& canvas, QPoint p) { return canvas.pixel(p) == qRgb(0, 255, 0); }
    // Where the measurements' texts stand: the view's top left.
    static constexpr QRect kTextBand{0, 0, 90, 60};
};

}  // namespace

// The region is drawn in green between the drag's corners with its statistics at the
// view's top left (their values: lumivol/tools); a click takes both away.
TEST_F(ToolsAndExports, ARegionIsDrawnWithItsStatisticsUntilTheNextClick)
{
    publishHostVolume(16, 12, 6);
    openHostVolume();
    dialog->sendCommand(IDC_ROI);
    const QImage before = axialCanvas();
    const QPoint from = overVoxel(9, 7) - axialCorner(), to = overVoxel(3, 2) - axialCorner();
    drag(overVoxel(9, 7), overVoxel(3, 2));
    const QPoint leftEdge(to.x(), (from.y() + to.y()) / 2), topEdge((from.x() + to.x()) / 2, to.y());
    WAIT_UNTIL(isGreen(axialCanvas(), leftEdge), 2000);
    const QImage region = axialCanvas();
    EXPECT_TRUE(isGreen(region, topEdge));
    EXPECT_NE(region.copy(kTextBand), before.copy(kTextBand)) << "the statistics";

    drag(overVoxel(1, 1), overVoxel(1, 1));
    WAIT_UNTIL(!isGreen(axialCanvas(), leftEdge), 2000);
    EXPECT_FALSE(isGreen(axialCanvas(), topEdge));
    EXPECT_EQ(axialCanvas().copy(kTextBand), before.copy(kTextBand));
}

// The distance is drawn in green, a cross at each end and the line between, with its
// length at the view's top left (its value: lumivol/tools); the ends stay 3 pixels
// inside the view.
TEST_F(ToolsAndExports, ADistanceIsDrawnBetweenItsEnds)
{
    publishHostVolume(16, 12, 6);
    openHostVolume();
    dialog->sendCommand(IDC_DISTANCE);
    const QImage before = axialCanvas();
    drag(axialCorner() + QPoint(10, 20), axialCorner() + QPoint(130, 180));
    WAIT_UNTIL(isGreen(axialCanvas(), QPoint(70, 100)), 2000);
    const QImage shown = axialCanvas();
    for (const QPoint& p : {QPoint(15, 20), QPoint(10, 25), QPoint(125, 180), QPoint(130, 175)})
        EXPECT_TRUE(isGreen(shown, p)) << p.x() << "," << p.y();
    EXPECT_NE(shown.copy(kTextBand), before.copy(kTextBand)) << "the length";

    const QSize view = dialog->controlRect(IDC_AXIAL_VIEW).size();
    drag(axialCorner() + QPoint(200, 200), axialCorner() + QPoint(view.width() + 40, view.height() + 40));
    WAIT_UNTIL(!isGreen(axialCanvas(), QPoint(70, 100)), 2000);
    const QPoint end(view.width() - 4, view.height() - 4);
    EXPECT_TRUE(isGreen(axialCanvas(), end - QPoint(5, 0))) << "the end's cross";
    EXPECT_TRUE(isGreen(axialCanvas(), end - QPoint(0, 5))) << "the end's cross";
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

    ASSERT_TRUE(chooseFromContextMenu(dialog.get(), axialCentre(), ID_SAVE_JPG));
    ASSERT_TRUE(chooseFromContextMenu(dialog.get(), axialCentre(), ID_SAVE_TIFF));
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

// A W/L drag on a projection view while its worker runs is handled at once: the window
// neither waits for the worker nor shows the picture it is still writing; when the
// worker delivers, the view shows the whole projection through the window the drag left.
TEST_F(ToolsAndExports, WindowLevelOnARunningProjectionIsHandledAtOnceAndWindowsTheFinishedPicture)
{
    restartProjectionsOfALargeVolume();
    dialog->sendCommand(IDC_WINDOW_LEVEL);
    const QImage before = dialog->picture(IDC_LL_VIEW)->canvas();
    // Handed over at once, as the window system does: no timer can tell the window of
    // the worker's end during the drag, so the worker is still the window's.
    sendMouse(QEvent::MouseButtonPress, llCentre());
    sendMouse(QEvent::MouseMove, llCentre() + QPoint(5, -7));
    sendMouse(QEvent::MouseButtonRelease, llCentre() + QPoint(5, -7));
    // "LL", maximum: level 720, width 2900; 5 pixels right and 7 up.
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("W=2800, L=860"));
    EXPECT_TRUE(dialog->picture(IDC_LL_VIEW)->canvas() == before) << "nothing of the running worker's picture";

    WAIT_UNTIL(!projectionWorkersRunning(), 30000);
    const ViewState& view = dialog->View();
    const size_t k = size_t(WindowIndex(kViewLL, false));
    ASSERT_EQ(view.windows.WindowWidths[k], 2800);
    const GreyWindow window{view.windows.WindowLevels[k], view.windows.WindowWidths[k], 32766};
    const std::vector<int16_t>& projection = dialog->Pictures().Projections[kLL];
    std::vector<uint8_t> expected(projection.size() * size_t(view.BytesPerPixel));
    windowToRgb(projection.data(), projection.size(), window, dialog->Pictures().GreyTable.data(), view.BytesPerPixel,
                expected.data());
    const std::vector<uint8_t>& shown = dialog->Pictures().ProjectionPictures[kLL];
    ASSERT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < shown.size(); i += size_t(view.BytesPerPixel))
        ASSERT_EQ(shown[i], expected[i]) << "pixel " << i / size_t(view.BytesPerPixel);
    WAIT_UNTIL(dialog->picture(IDC_LL_VIEW)->canvas() != before, 5000);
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
    ASSERT_TRUE(chooseFromContextMenu(dialog.get(), llCentre(), ID_SAVE_JPG));
    WAIT_UNTIL(!projectionWorkersRunning(), 30000);
    ASSERT_TRUE(chooseFromContextMenu(dialog.get(), llCentre(), ID_SAVE_JPG));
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
