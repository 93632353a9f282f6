// The main window's volume rendering: "Calculate Prismo" renders the chosen preset on
// the render worker, progress reaches the progress bar and its text, and the picture
// shows in the rendered view; every built-in preset renders from every view direction.

#include "DialogFixture.h"

#include "lumivol/dialogs/FullPrismoView.h"
#include "lumivol/export/ExportPicture.h"
#include "lumivol/export/tests/WholeExportPictures.h"
#include "lumivol/render/PrismoClass.h"
#include "lumivol/rendercontrol/ZoomSteps.h"
#include "lumivol/renderworker/RenderWorker.h"
#include "platform/SaveFilePicker.h"
#include "platform/widgets/PopupMenu.h"
#include "testsupport/RecordingSaveFilePicker.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <tiffio.h>

using namespace lumivol;

namespace {

constexpr int kSide = 32;

class RenderControl : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        loadImageLibrary();
    }

    // A head of soft tissue with a bony core and a marker off the centre, in air;
    // without smoothing (no image library here) each value lies inside the ranges that
    // should show it, and every preset shows part of the marker.
    void openHead()
    {
        publishHostVolume(kSide, kSide, kSide);
        openHostVolume();
        qint16** slices = lumivolApp().Slices;
        for (int z = 0; z < kSide; ++z)
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    const int dx = x - 16, dy = y - 16, dz = z - 16;
                    const int r2 = dx * dx + dy * dy + dz * dz;
                    qint16 value = r2 < 36 ? 1500 : r2 < 144 ? 150 : -1000;
                    if (x >= 24 && x < 29 && y >= 4 && y < 9 && z >= 5 && z < 11)
                        value = z < 8 ? 150 : 1000;
                    slices[z][y * kSide + x] = value;
                }
        dialog->sendCommand(IDC_VIEW_VOLUME);
    }

    void choose(int comboId, int index)
    {
        qobject_cast<QComboBox*>(dialog->control(comboId))->setCurrentIndex(index);
        dialog->sendCommand(comboId);
    }

    bool renderIdle() const { return renderEngine() && atRest(); }

    void renderAndWait()
    {
        dialog->sendCommand(IDC_CALCULATE_PRISMO);
        WAIT_UNTIL(dialog->Pictures().HasRenderedPicture && renderIdle(), 20000);
    }

    bool zoomedReady() const { return dialog->Pictures().ZoomedReady; }

    // The rendered view's canvas at the zoomed picture's place, against that picture.
    bool viewShowsZoomedPicture() const
    {
        const ViewState& view = dialog->View();
        const QImage canvas = dialog->picture(IDC_RENDERED_VIEW)->canvas();
        const int bytes = view.BytesPerPixel == 4 ? 4 : 3;
        const QPoint corner(view.rendered.PanX + (canvas.width() + 3) / 4 * 4 / 2 - view.rendered.ZoomedWidth / 2,
                            view.rendered.PanY + (canvas.height() + 3) / 4 * 4 / 2 - view.rendered.ZoomedHeight / 2);
        const uint8_t* zoomed = dialog->Pictures().ZoomedPicture.data();
        // Inside the frame that marks the current view.
        const QRect inside(QPoint(3, 3), QPoint(view.geometry.ViewWidth - 4, view.geometry.ViewHeight - 4));
        int compared = 0;
        for (int y = 0; y < view.rendered.ZoomedHeight; y += 3)
            for (int x = 0; x < view.rendered.ZoomedWidth; x += 3) {
                const QPoint at = corner + QPoint(x, y);
                if (!canvas.rect().contains(at) || !inside.contains(at))
                    continue;
                const uint8_t* p = zoomed + (size_t(y) * size_t(view.rendered.ZoomedWidth) + size_t(x)) * size_t(bytes);
                if (canvas.pixel(at) != qRgb(p[2], p[1], p[0]))
                    return false;
                ++compared;
            }
        return compared > 0;
    }

    int litPixels() const
    {
        const int bytes = dialog->View().BytesPerPixel == 4 ? 4 : 3;
        const std::vector<uint8_t>& picture = dialog->Pictures().DisplayPicture;
        int lit = 0;
        for (size_t i = 0; i + 2 < picture.size(); i += size_t(bytes))
            lit += picture[i] + picture[i + 1] + picture[i + 2] > 0;
        return lit;
    }
};

TEST_F(RenderControl, CalculateRendersTheCurrentPresetWithProgressIntoTheRenderedView)
{
    openHead();
    dialog->sendCommand(IDC_CALCULATE_PRISMO);
    WAIT_UNTIL(dialog->Pictures().HasRenderedPicture && renderIdle(), 20000);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(qobject_cast<QProgressBar*>(dialog->control(IDC_PROGRESS))->value(), 100);
    EXPECT_EQ(dialog->controlText(IDC_PROGRESS_TEXT), QStringLiteral("100 %"));
    EXPECT_FALSE(dialog->isControlVisible(IDC_PROGRESS)) << "hidden once the worker has ended";
    // The bar stands at the left edge, 300 high, fills from the bottom and has no text
    // of its own: the percentage stands beside it.
    auto* bar = qobject_cast<QProgressBar*>(dialog->control(IDC_PROGRESS));
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_FALSE(bar->invertedAppearance());
    EXPECT_FALSE(bar->isTextVisible());
    EXPECT_EQ(bar->height(), 300);
    bar->setValue(50);
    bar->show();
    const QImage half = bar->grab().toImage();
    EXPECT_NE(half.pixel(half.width() / 2, half.height() - 4), half.pixel(half.width() / 2, 3)) << "half full";
    EXPECT_EQ(dialog->View().rendered.RenderedWidth,
              std::max(dialog->View().rendered.Box.width, (dialog->View().rendered.Box.depth + 3) / 4 * 4))
        << "the picture of the volume box";
    EXPECT_GT(litPixels(), 100);
    const QImage shown = dialog->picture(IDC_RENDERED_VIEW)->canvas();
    int shownLit = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            shownLit += shown.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_GT(shownLit, 100);
}

TEST_F(RenderControl, EveryBuiltInPresetRendersFromEveryDirection)
{
    openHead();
    for (int type = 0; type < 6; ++type) {
        choose(IDC_VIEW_TYPE, type);
        WAIT_UNTIL(dialog->Pictures().HasRenderedPicture && renderIdle(), 20000);
        std::vector<uint8_t> previous;
        for (int direction = 0; direction < 6; ++direction) {
            choose(IDC_VIEW_DIRECTION, direction);
            WAIT_UNTIL(dialog->Pictures().HasRenderedPicture && renderIdle(), 20000);
            EXPECT_GT(litPixels(), 50) << "preset " << type << ", direction " << direction;
            EXPECT_NE(dialog->Pictures().DisplayPicture, previous) << "preset " << type << ", direction " << direction;
            previous = dialog->Pictures().DisplayPicture;
        }
    }
    EXPECT_EQ(boxes.count(), 0);
}

// New projections take the rendered picture with them; the rendered view is black
// until the next rendering.
TEST_F(RenderControl, ARenderingDoesNotSurviveNewProjections)
{
    openHead();
    dialog->sendCommand(IDC_CALCULATE_PRISMO);
    WAIT_UNTIL(dialog->Pictures().HasRenderedPicture && renderIdle(), 20000);
    dialog->sendCommand(IDC_MIP);
    EXPECT_FALSE(dialog->Pictures().HasRenderedPicture);
    WAIT_UNTIL(atRest() && dialog->isControlEnabled(IDC_VIEW_VOLUME), 10000);
    auto black = [this] {
        const QImage shown = dialog->picture(IDC_RENDERED_VIEW)->canvas();
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != qRgb(0, 0, 0))
                    return false;
        return true;
    };
    WAIT_UNTIL(black(), 5000);  // the repaint after the projections
}

// The offset changes the store only after the render job that reads it has ended; the
// engine stays for re-renders.
TEST_F(RenderControl, AnOffsetChangeWaitsForTheRenderJob)
{
    openHead();
    dialog->sendCommand(IDC_CALCULATE_PRISMO);
    // Its picture waits for this thread: the job cannot have ended yet.
    ASSERT_TRUE(renderJobRunning());
    dialog->ApplyHuOffsetChange(5);
    EXPECT_FALSE(renderJobRunning());
    EXPECT_NE(renderEngine(), nullptr);
    EXPECT_EQ(lumivolApp().Slices[16][16 * kSide + 16], 1505);
}

// Closing while a rendering runs: the job's last picture arrives while the close waits
// for it, and starts no zoom on the pictures that go (a 128^3 volume at zoom 5.5, whose
// zoom outlasts the close; run under the sanitizers).
enum class CloseBy { Exit, CloseBox };

class ClosingWhileRendering : public RenderControl, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(ClosingWhileRendering, StartsNoZoomOnThePicturesThatGo)
{
    publishHostVolume(128, 128, 128);
    openHostVolume();
    dialog->sendCommand(IDC_VIEW_VOLUME);
    renderAndWait();
    dialog->sendCommand(IDC_ZOOM);
    const QRect frame = dialog->controlRect(IDC_RENDERED_VIEW);
    drag(frame.center(), frame.center() + QPoint(0, 200));
    WAIT_UNTIL(zoomedReady(), 20000);
    ASSERT_EQ(dialog->View().rendered.ZoomFactor, 5.5);

    dialog->sendCommand(IDC_CALCULATE_PRISMO);
    ASSERT_TRUE(renderJobRunning());
    switch (GetParam()) {
    case CloseBy::Exit:
        dialog->sendCommand(IDC_EXIT);
        break;
    case CloseBy::CloseBox:
        dialog->close();
        break;
    }
    EXPECT_EQ(renderEngine(), nullptr);
    EXPECT_FALSE(renderJobRunning());
    EXPECT_FALSE(zooms().HasWorker(ZoomKind::Rendering));
    EXPECT_FALSE(zooms().HasWorker(ZoomKind::Painting));
    EXPECT_FALSE(dialog->Pictures().HasRenderedPicture);
    EXPECT_TRUE(dialog->Pictures().ZoomedPicture.empty());
}

INSTANTIATE_TEST_SUITE_P(RenderControl, ClosingWhileRendering,
                         ::testing::Values(CloseBy::Exit, CloseBy::CloseBox));

// Each picture comes zoomed for the view at the view's zoom, from the picture's own
// recorded size, and the view shows it at its place.
TEST_F(RenderControl, TheRenderedViewShowsThePictureZoomedAtItsZoomAndPan)
{
    openHead();
    renderAndWait();
    WAIT_UNTIL(zoomedReady(), 5000);
    const ViewState& view = dialog->View();
    const int side = (std::max(view.rendered.Box.width, view.rendered.Box.depth) + 3) / 4 * 4;
    EXPECT_EQ(view.rendered.PictureSide, side) << "the box's side";
    EXPECT_EQ(view.rendered.ZoomedWidth, side);
    EXPECT_TRUE(viewShowsZoomedPicture());

    dialog->sendCommand(IDC_ZOOM);
    const QRect frame = dialog->controlRect(IDC_RENDERED_VIEW);
    drag(frame.center(), frame.center() + QPoint(0, 45));
    EXPECT_EQ(view.rendered.ZoomFactor, 2.0) << "45 pixels down: two steps";
    WAIT_UNTIL(zoomedReady(), 5000);
    EXPECT_EQ(view.rendered.ZoomedWidth, 2 * side);
    EXPECT_TRUE(viewShowsZoomedPicture());

    dialog->sendCommand(IDC_PAN);
    EXPECT_FALSE(dialog->isChecked(IDC_ZOOM));
    drag(frame.center(), frame.center() + QPoint(35, -14));
    EXPECT_EQ(view.rendered.PanX, int(35 / view.geometry.DisplayScale));
    EXPECT_EQ(view.rendered.PanY, int(-14 / view.geometry.DisplayScale));
    EXPECT_TRUE(viewShowsZoomedPicture());

    dialog->sendCommand(IDC_RESET_PAN_ZOOM);
    EXPECT_EQ(view.rendered.ZoomFactor, 1.0);
    EXPECT_EQ(view.rendered.PanX, 0);
    WAIT_UNTIL(zoomedReady(), 5000);
    EXPECT_EQ(view.rendered.ZoomedWidth, side);
    EXPECT_TRUE(viewShowsZoomedPicture());
}

TEST_F(RenderControl, PanAndZoomAreExclusiveByButtonAndMenu)
{
    openHead();
    struct Step {
        int command;
        bool pan, zoom;
    } steps[] = {
        {IDC_PAN, true, false}, {32809, false, true}, {IDC_ZOOM, false, false},
        {32810, true, false},   {IDC_ZOOM, false, true}, {32810, true, false}, {32810, false, false},
    };
    for (const Step& step : steps) {
        dialog->sendCommand(step.command);
        EXPECT_EQ(dialog->isChecked(IDC_PAN), step.pan) << step.command;
        EXPECT_EQ(dialog->isChecked(IDC_ZOOM), step.zoom) << step.command;
    }
}

// A drag across the whole view turns it by a full turn; the angles stay on release.
TEST_F(RenderControl, ARotationDragAcrossTheViewTurnsOnce)
{
    openHead();
    renderAndWait();
    CPrismoClass* engine = renderEngine();
    const QSize frame = dialog->controlRect(IDC_RENDERED_VIEW).size();
    const QPoint start(100, 100);
    struct Case {
        bool shift;
        int y, z;
    } cases[] = {{false, 360, 0}, {true, 360, -360}};
    for (const Case& c : cases) {
        dialog->RenderedMouseDown(start);
        const std::vector<uint8_t> before = dialog->Pictures().DisplayPicture;
        dialog->RenderedMouseMove(start + QPoint(frame.width() / 2, 0), frame, c.shift);
        EXPECT_NE(dialog->Pictures().DisplayPicture, before) << "each step of the drag is rendered at once";
        dialog->RenderedMouseMove(start + QPoint(frame.width(), 0), frame, c.shift);
        dialog->RenderedMouseUp();
        EXPECT_EQ(engine->Angles.y, c.y);
        EXPECT_EQ(engine->Angles.z, c.z);
        EXPECT_FALSE(engine->Busy);
    }
}

// The six view directions of the View Direction list, with their angles (x, y, z).
struct DirectionAngles {
    const char* name;
    int x, y, z;
};
const DirectionAngles kDirections[] = {
    {"AP", 0, 0, 0}, {"PA", 0, 180, 0}, {"LL", 0, -90, 0}, {"RL", 0, 90, 0}, {"Up", -90, 0, 0}, {"Down", -90, 180, 0},
};

// Each direction chosen in the list renders at its angles.
TEST_F(RenderControl, EachViewDirectionRendersAtItsAngles)
{
    openHead();
    renderAndWait();
    auto* list = qobject_cast<QComboBox*>(dialog->control(IDC_VIEW_DIRECTION));
    for (int index = 0; index < 6; ++index) {
        const DirectionAngles& d = kDirections[index];
        EXPECT_EQ(list->itemText(index), QString::fromLatin1(d.name));
        choose(IDC_VIEW_DIRECTION, index);
        WAIT_UNTIL(renderIdle(), 20000);
        CPrismoClass* engine = renderEngine();
        EXPECT_EQ(engine->Angles.x, d.x) << d.name;
        EXPECT_EQ(engine->Angles.y, d.y) << d.name;
        EXPECT_EQ(engine->Angles.z, d.z) << d.name;
    }
}

// A direction chosen while the engine makes a picture waits for it (its timer finds
// the engine busy at each turn) and renders after it, as it would have at once.
TEST_F(RenderControl, DirectionsChosenWhileBusyAreRenderedAfter)
{
    openHead();
    renderAndWait();
    CPrismoClass* engine = renderEngine();
    choose(IDC_VIEW_DIRECTION, 5);
    WAIT_UNTIL(renderIdle(), 20000);
    const std::vector<uint8_t> downWhenIdle = dialog->Pictures().DisplayPicture;
    for (int index : {1, 5}) {
        choose(IDC_VIEW_DIRECTION, 0);
        WAIT_UNTIL(renderIdle(), 20000);
        engine->Busy = true;  // a picture is being made
        choose(IDC_VIEW_DIRECTION, index);
        ASSERT_FALSE(atRest());
        QTimer* waiting = nullptr;  // the window's timer of the choice, every 100 ms
        for (QTimer* timer : dialog->findChildren<QTimer*>())
            if (timer->isActive() && timer->interval() == 100)
                waiting = timer;
        ASSERT_TRUE(waiting);
        int turns = 0;
        const QMetaObject::Connection counting = QObject::connect(waiting, &QTimer::timeout, [&turns] { ++turns; });
        WAIT_UNTIL(turns >= 3, 5000);
        QObject::disconnect(counting);
        EXPECT_TRUE(waiting->isActive()) << "waits while the engine is busy";
        EXPECT_EQ(engine->Angles.y, 0) << "nothing rendered meanwhile";
        engine->Busy = false;
        WAIT_UNTIL(atRest(), 5000);
        EXPECT_EQ(engine->Angles.x, kDirections[index].x);
        EXPECT_EQ(engine->Angles.y, kDirections[index].y);
    }
    EXPECT_EQ(dialog->Pictures().DisplayPicture, downWhenIdle);
}

// The axial display shows the slice zoomed by the painting zoom once it is complete.
TEST_F(RenderControl, TheAxialDisplayShowsTheZoomedCopy)
{
    publishHostVolume(64, 48, 8);
    openHostVolume();
    const ViewState& view = dialog->View();
    auto showsTheCopy = [&] {
        const QImage canvas = dialog->picture(IDC_AXIAL_VIEW)->canvas();
        const uint8_t* copy = dialog->Pictures().AxialCopy.data();
        const int bytes = view.BytesPerPixel;
        for (int y = 0; y < view.geometry.DisplayHeight; y += 7)
            for (int x = 0; x < view.geometry.DisplayWidth; x += 7) {
                const uint8_t* p = copy + (size_t(y) * size_t(view.geometry.DisplayWidth) + size_t(x)) * size_t(bytes);
                if (canvas.pixel(x, y) != qRgb(p[2], p[1], p[0]))
                    return false;
            }
        return true;
    };
    // The copy is read once its zoom has ended; the repaint follows.
    WAIT_UNTIL(zooms().Ready(ZoomKind::Painting) && showsTheCopy(), 5000);
    drag(axialCentre(), axialCentre() + QPoint(0, 3));  // the paging tool: one slice down
    ASSERT_EQ(dialog->View().geometry.CurrentSlice, 3);
    EXPECT_FALSE(zooms().Ready(ZoomKind::Painting)) << "a new slice: the old copy is not shown";
    WAIT_UNTIL(zooms().Ready(ZoomKind::Painting), 5000);
}

}  // namespace

namespace {

// A main window that records the commands it is sent.
class RecordingMainWindow : public CLumivolDlg {
public:
    using CLumivolDlg::CLumivolDlg;
    std::vector<int> commands;

protected:
    void onCommand(int id) override
    {
        commands.push_back(id);
        CLumivolDlg::onCommand(id);
    }
};

class FullScreen : public RenderControl {
protected:
    CFullPrismoView* openView()
    {
        dialog->sendCommand(32777);
        return QTest::qWaitFor([this] { return shownWindow<CFullPrismoView>() != nullptr; }, 2000)
                   ? shownWindow<CFullPrismoView>()
                   : nullptr;
    }

    // The window whose context menu saves the rendered picture, and where it opens:
    // the main window's rendered view, or the full-screen view (opened here).
    struct MenuPlace {
        QWidget* window = nullptr;
        QPoint at;
    };
    MenuPlace renderedMenu(bool fullScreen)
    {
        if (!fullScreen)
            return {dialog.get(), dialog->controlRect(IDC_RENDERED_VIEW).center()};
        QWidget* view = shownWindow<CFullPrismoView>() ? shownWindow<CFullPrismoView>() : openView();
        return {view, view ? view->rect().center() : QPoint()};
    }

    DisplayPictureRef zoomedPicture() const
    {
        const ViewState& state = dialog->View();
        return {dialog->Pictures().ZoomedPicture.data(), state.rendered.ZoomedWidth, state.rendered.ZoomedHeight,
                state.BytesPerPixel == 4 ? 4 : 3};
    }

    static exporttest::GreyPicture readTiff(const QString& path)
    {
        exporttest::GreyPicture grey;
        TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "r");
        if (!tiff)
            return grey;
        uint32_t width = 0, height = 0;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        grey.width = int(width);
        grey.height = int(height);
        grey.values.resize(size_t(width) * height);
        for (uint32_t y = 0; y < height; ++y)
            TIFFReadScanline(tiff, grey.values.data() + size_t(y) * width, y, 0);
        TIFFClose(tiff);
        return grey;
    }
};

// The rendered picture saves from the main window's menu and from the full-screen
// view's, as the rendered picture it is, also when the main window's last click was
// on a projection view; the files hold that picture.
TEST_F(FullScreen, TheRenderedPictureSavesFromBothMenus)
{
    openHead();
    renderAndWait();
    WAIT_UNTIL(zoomedReady(), 5000);
    testsupport::RecordingSaveFilePicker files;
    const QString folder = testsupport::sandboxDir() + "/rendered/";
    ASSERT_TRUE(QDir().mkpath(folder));
    for (bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen ? "full-screen view" : "main window");
        const QString name = folder + (fullScreen ? "full" : "main");
        files.planChoice(name + ".jpg");
        files.planChoice(name + ".tif");
        if (fullScreen) {
            chooseFromContextMenu(dialog.get(), dialog->controlRect(IDC_CC_VIEW).center(), kNoCommand);
            ASSERT_EQ(dialog->View().choice.ViewType, kViewCC);
        }
        const MenuPlace menu = renderedMenu(fullScreen);
        ASSERT_TRUE(menu.window);
        ASSERT_TRUE(chooseFromContextMenu(menu.window, menu.at, ID_SAVE_JPG));
        ASSERT_TRUE(chooseFromContextMenu(menu.window, menu.at, ID_SAVE_TIFF));
        EXPECT_EQ(boxes.count(), 0);
        const JpegLayout jpeg = PlanJpegPicture(zoomedPicture(), kExportRendered, fullScreen);
        EXPECT_EQ(QImageReader(name + ".jpg").size(), QSize(jpeg.width, jpeg.height));
        const exporttest::GreyPicture expected = exporttest::WholeTiffPicture(zoomedPicture(), kExportRendered);
        const exporttest::GreyPicture written = readTiff(name + ".tif");
        EXPECT_EQ(written.width, expected.width);
        EXPECT_EQ(written.height, expected.height);
        EXPECT_TRUE(written.values == expected.values);
    }
    EXPECT_EQ(files.requests().size(), 4u);
}

// A rendered picture replaced while the menu was open is not the one the user chose:
// nothing is asked for and nothing saved.
TEST_F(FullScreen, APictureReplacedWhileTheMenuIsOpenIsNotSaved)
{
    openHead();
    renderAndWait();
    WAIT_UNTIL(zoomedReady(), 5000);
    testsupport::RecordingSaveFilePicker files;
    int direction = 0;
    for (bool fullScreen : {false, true})
        for (int command : {int(ID_SAVE_JPG), int(ID_SAVE_TIFF)}) {
            const MenuPlace menu = renderedMenu(fullScreen);
            ASSERT_TRUE(menu.window);
            WAIT_UNTIL(renderIdle() && zoomedReady(), 20000);
            const std::vector<uint8_t> before = dialog->Pictures().DisplayPicture;
            ASSERT_TRUE(chooseFromContextMenu(menu.window, menu.at, command, [&] {
                choose(IDC_VIEW_DIRECTION, ++direction);
                WAIT_UNTIL(renderIdle() && zoomedReady() && dialog->Pictures().DisplayPicture != before, 20000);
            }));
            EXPECT_NE(dialog->Pictures().DisplayPicture, before) << "replaced";
        }
    EXPECT_TRUE(files.requests().empty());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(FullScreen, ShowsTheZoomedPictureWithTheZoomInItsTitle)
{
    openHead();
    renderAndWait();
    dialog->sendCommand(IDC_ZOOM);
    const QRect frame = dialog->controlRect(IDC_RENDERED_VIEW);
    drag(frame.center(), frame.center() + QPoint(0, 60));
    WAIT_UNTIL(zoomedReady(), 5000);
    CFullPrismoView* view = openView();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->windowTitle().endsWith(QStringLiteral("Current Zoomfactor=2.5"))) << view->windowTitle().toStdString();
    EXPECT_TRUE(view->isMaximized() || view->windowState().testFlag(Qt::WindowMaximized));
    // It fills the work area and may be resized: no fixed size for the window manager.
    EXPECT_TRUE(view->frameGeometry().contains(view->screen()->availableGeometry()));
    EXPECT_NE(view->minimumSize(), view->maximumSize());
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    const ViewState& state = dialog->View();
    const QImage canvas = view->picture(1000)->canvas();
    const QPoint corner(canvas.width() / 2 + state.rendered.PanX - state.rendered.ZoomedWidth / 2,
                        state.rendered.PanY + canvas.height() / 2 - state.rendered.ZoomedHeight / 2);
    const int bytes = state.BytesPerPixel == 4 ? 4 : 3;
    const uint8_t* zoomed = dialog->Pictures().ZoomedPicture.data();
    for (int y = 0; y < state.rendered.ZoomedHeight; y += 5)
        for (int x = 0; x < state.rendered.ZoomedWidth; x += 5) {
            const uint8_t* p = zoomed + (size_t(y) * size_t(state.rendered.ZoomedWidth) + size_t(x)) * size_t(bytes);
            ASSERT_EQ(canvas.pixel(corner + QPoint(x, y)), qRgb(p[2], p[1], p[0])) << x << ", " << y;
        }
    EXPECT_EQ(canvas.pixel(0, 0), qRgb(0, 0, 0));

    // Its menu shows the main window's tools and preset; from the keyboard it opens
    // 5 pixels into the client area.
    dialog->sendCommand(IDC_PAN);
    std::unique_ptr<platform::PopupMenu> menu = view->LoadMenu();
    EXPECT_TRUE(menu->isItemChecked(32783));
    EXPECT_FALSE(menu->isItemChecked(32782));
    EXPECT_TRUE(menu->isItemChecked(32803)) << "Bone/Teeth";
    EXPECT_EQ(view->MenuPosition(QPoint(-1, -1)), view->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(view->MenuPosition(QPoint(300, 200)), QPoint(300, 200));
    dialog->sendCommand(32777);
    WAIT_UNTIL(!shownWindow<CFullPrismoView>(), 2000);
}

TEST_F(FullScreen, APresetChosenThereShowsABarUntilTheRenderingEnds)
{
    openHead();
    renderAndWait();
    CFullPrismoView* view = openView();
    ASSERT_TRUE(view);
    view->sendCommand(32804);  // "Bone"
    ASSERT_TRUE(view->ProgressBar());
    EXPECT_EQ(view->ProgressBar()->size(), QSize(400, 30));
    EXPECT_EQ(qobject_cast<QComboBox*>(dialog->control(IDC_VIEW_TYPE))->currentIndex(), 1);
    WAIT_UNTIL(!view->ProgressBar(), 20000);
    // The bar goes with the main window's; the rendering's last steps (the zoom of its
    // picture) may still follow, and bring no second bar.
    WAIT_UNTIL(renderIdle(), 20000);
    EXPECT_FALSE(view->ProgressBar());
    EXPECT_TRUE(view->LoadMenu()->isItemChecked(32804));
}

TEST_F(FullScreen, CloseAndTheCloseBoxDeleteTheView)
{
    openHead();
    renderAndWait();
    for (bool closeBox : {false, true}) {
        QPointer<CFullPrismoView> view = openView();
        ASSERT_TRUE(view);
        if (closeBox)
            view->close();
        else
            view->sendCommand(32784);
        EXPECT_FALSE(shownWindow<CFullPrismoView>());
        WAIT_UNTIL(view.isNull(), 2000);
    }
}

// The export items reach the main window with the rendered picture as its source.
TEST_F(FullScreen, ExportCommandsReachTheMainWindow)
{
    publishHostVolume(kSide, kSide, kSide);
    lumivolApp().HostMode = true;
    lumivolApp().AutoStart = true;
    auto* main = new RecordingMainWindow(lumivolApp());
    dialog.reset(main);
    dialog->show();
    WAIT_UNTIL(dialog->isControlEnabled(IDC_VIEW_VOLUME), 10000);
    dialog->sendCommand(IDC_VIEW_VOLUME);
    renderAndWait();
    WAIT_UNTIL(zoomedReady(), 5000);
    CFullPrismoView* view = openView();
    ASSERT_TRUE(view);
    dialog->SetRenderedExportSource();
    EXPECT_EQ(dialog->View().exportSource.picture, dialog->Pictures().ZoomedPicture.data());
    main->commands.clear();
    for (int id : {32773, 32808, 32828})
        view->sendCommand(id);
    EXPECT_EQ(main->commands, (std::vector<int>{32773, 32808, 32828}));
}

}  // namespace

namespace {

// A volume wider than 511 columns renders at step 2: every user of the picture takes
// its recorded size (run under the sanitizers in CI).
TEST_F(RenderControl, AWideVolumeRendersAndZoomsAtStepTwo)
{
    publishHostVolume(601, 24, 20);
    openHostVolume();
    dialog->sendCommand(IDC_VIEW_VOLUME);
    dialog->setCheck(IDC_BOX, false);
    dialog->sendCommand(IDC_CALCULATE_PRISMO);
    WAIT_UNTIL(dialog->Pictures().HasRenderedPicture && renderIdle() && zoomedReady(), 30000);
    const ViewState& view = dialog->View();
    EXPECT_EQ(view.rendered.SamplingStep, 2.0);
    EXPECT_EQ(view.rendered.PictureSide, 600);  // the engine's 300 samples a side, at step 2
    EXPECT_EQ(size_t(view.rendered.RenderedWidth) * size_t(view.rendered.RenderedHeight) *
                  size_t(view.BytesPerPixel == 4 ? 4 : 3),
              dialog->Pictures().DisplayPicture.size());
    EXPECT_TRUE(viewShowsZoomedPicture());
    dialog->sendCommand(IDC_ZOOM);
    const QRect frame = dialog->controlRect(IDC_RENDERED_VIEW);
    drag(frame.center(), frame.center() + QPoint(0, 200));
    WAIT_UNTIL(zoomedReady(), 10000);
    EXPECT_EQ(view.rendered.ZoomFactor, 5.5);
    EXPECT_TRUE(viewShowsZoomedPicture());
    dialog->sendCommand(32777);
    ASSERT_TRUE(shownWindow<CFullPrismoView>());
    dialog->SetRenderedExportSource();
    EXPECT_EQ(view.exportSource.width, view.rendered.ZoomedWidth);
}

// Series of one or two slices, and one longer than VolPack takes along a side, show
// in every view of the volume layout: the projections, the rendering at the step that
// fits, and a view direction after it, without a message.
TEST_F(RenderControl, ThinAndLongSeriesShowInEveryView)
{
    const struct {
        int columns, rows, slices;
        bool box;
        double step;
    } cases[] = {{64, 64, 1, true, 1.0},    {16, 16, 1, false, 1.0},    {512, 512, 1, false, 2.0},
                 {512, 512, 2, false, 2.0}, {32, 32, 1100, false, 2.0}, {32, 32, 1300, true, 2.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + "x" + std::to_string(c.slices) +
                     (c.box ? " in the box" : " whole"));
        publishHostVolume(c.columns, c.rows, c.slices);
        openHostVolume();
        dialog->sendCommand(IDC_VIEW_VOLUME);
        WAIT_UNTIL(atRest(), 10000);
        const int16_t datasetMin = dialog->View().geometry.DatasetMin;
        for (const std::vector<int16_t>& projection : dialog->Pictures().Projections)
            EXPECT_NE(std::count(projection.begin(), projection.end(), datasetMin), long(projection.size()));
        dialog->setCheck(IDC_BOX, c.box);
        renderAndWait();
        EXPECT_EQ(dialog->View().rendered.SamplingStep, c.step);
        EXPECT_GT(litPixels(), 0) << "the rendering";
        choose(IDC_VIEW_DIRECTION, 4);  // "Up", across the slices
        WAIT_UNTIL(renderIdle(), 20000);
        EXPECT_GT(litPixels(), 0) << "the view from above";
        for (const testsupport::RecordedMessageBox& box : boxes.boxes())
            ADD_FAILURE() << box.text.toStdString();
        boxes.clear();
        dialog.reset();
        lumivolApp().FreeSlices();
    }
}

}  // namespace
