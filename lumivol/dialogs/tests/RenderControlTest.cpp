// The main window's volume rendering: "Calculate Prismo" renders the chosen preset on
// the render worker, progress reaches the progress bar and its text, and the picture
// shows in the rendered view; every built-in preset renders from every view direction.

#include "DialogFixture.h"

#include "lumivol/render/PrismoClass.h"
#include "lumivol/renderworker/RenderWorker.h"

#include <QComboBox>
#include <QProgressBar>

using namespace lumivol;

namespace {

constexpr int kSide = 32;

class RenderControl : public DialogFixture {
protected:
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

    bool renderIdle() const
    {
        CPrismoClass* engine = dialog->RenderEngine();
        return !dialog->View().Rendering && engine && !engine->Busy && !dialog->RenderJobRunning() &&
               !dialog->hasWindowTimer(109) && !dialog->hasWindowTimer(110);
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
    QTRY_VERIFY_WITH_TIMEOUT(dialog->Pictures().HasRenderedPicture && renderIdle(), 20000);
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
    EXPECT_EQ(dialog->View().RenderedWidth, std::max(dialog->View().Box.width, (dialog->View().Box.depth + 3) / 4 * 4))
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
        QTRY_VERIFY_WITH_TIMEOUT(dialog->Pictures().HasRenderedPicture && renderIdle(), 20000);
        std::vector<uint8_t> previous;
        for (int direction = 0; direction < 6; ++direction) {
            choose(IDC_VIEW_DIRECTION, direction);
            QTRY_VERIFY_WITH_TIMEOUT(dialog->Pictures().HasRenderedPicture && renderIdle(), 20000);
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
    QTRY_VERIFY_WITH_TIMEOUT(dialog->Pictures().HasRenderedPicture && renderIdle(), 20000);
    dialog->sendCommand(IDC_MIP);
    EXPECT_FALSE(dialog->Pictures().HasRenderedPicture);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->HasProjectionWorkers() && dialog->isControlEnabled(IDC_VIEW_VOLUME), 10000);
    QTest::qWait(50);  // the repaint after the projections
    const QImage shown = dialog->picture(IDC_RENDERED_VIEW)->canvas();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), qRgb(0, 0, 0)) << x << ", " << y;
}

// The offset changes the store only after the render job that reads it has ended; the
// engine stays for re-renders.
TEST_F(RenderControl, AnOffsetChangeWaitsForTheRenderJob)
{
    openHead();
    dialog->sendCommand(IDC_CALCULATE_PRISMO);
    ASSERT_TRUE(dialog->HasRenderWorker());
    dialog->ApplyHuOffsetChange(5);
    EXPECT_FALSE(dialog->RenderJobRunning());
    EXPECT_TRUE(dialog->HasRenderWorker());
    EXPECT_EQ(lumivolApp().Slices[16][16 * kSide + 16], 1505);
}

TEST_F(RenderControl, ClosingTheDatasetWhileRenderingEndsCleanly)
{
    openHead();
    dialog->sendCommand(IDC_CALCULATE_PRISMO);
    dialog->CloseDataset();
    EXPECT_FALSE(dialog->HasRenderWorker());
    EXPECT_FALSE(dialog->Pictures().HasRenderedPicture);
}

}  // namespace
