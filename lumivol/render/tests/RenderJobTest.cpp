// The render worker's job: a whole rendering from the stored preset to the picture
// handed over, its progress, and its ends when something fails.

#include "RenderTestSupport.h"

#include "lumivol/presets/PresetStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace lumivol {

namespace {

class RenderJobTest : public ::testing::Test {
protected:
    RenderJobTest() : volume(48, 40, 36, -1000)
    {
        volume.FillSphere(24, 20, 18, 12, 1000);
        StorePresetInSlot1(MakePreset({{800, 1200, RgbColor(200, 180, 160)}}));
        SetUpJob(job, volume, listener);
    }

    ImageLibraryForTests library;
    RecordingMessageBoxes boxes;
    PhantomVolume volume;
    RecordingListener listener;
    CRenderJob job;
};

TEST_F(RenderJobTest, PublishesOnePictureWithRisingProgressOnItsThread)
{
    std::thread worker([&] { job.Run(); });
    worker.join();
    EXPECT_TRUE(TextsOf(boxes).isEmpty()) << TextsOf(boxes).join('\n').toStdString();
    ASSERT_EQ(listener.pictures.size(), 1u);
    const RecordedPicture& picture = listener.pictures[0];
    EXPECT_EQ(picture.width, 48);
    EXPECT_EQ(picture.height, 48);
    EXPECT_FALSE(picture.toPreview);
    ASSERT_FALSE(listener.percents.empty());
    EXPECT_TRUE(std::is_sorted(listener.percents.begin(), listener.percents.end()));
    for (int milestone : {0, 75, 80, 90, 100})
        EXPECT_NE(std::find(listener.percents.begin(), listener.percents.end(), milestone), listener.percents.end())
            << milestone;
    EXPECT_EQ(listener.texts.last(), QStringLiteral("100 %"));
    EXPECT_EQ(listener.scales.back(), 1.0);
    ASSERT_TRUE(job.Engine);
    EXPECT_FALSE(job.Engine->Busy);
    EXPECT_TRUE(job.Engine->Voxels.empty()) << "only the classified volume is kept";
}

TEST_F(RenderJobTest, AWideCropRendersAtStepTwoAndAViewChangeRerenders)
{
    PhantomVolume wide(600, 40, 24, -1000);
    wide.FillBox(100, 10, 5, 500, 30, 20, 1000);
    SetUpJob(job, wide, listener);
    job.SampleStep = 2.0;
    job.Run();
    ASSERT_EQ(listener.pictures.size(), 1u);
    EXPECT_EQ(listener.pictures[0].width, 300);
    EXPECT_EQ(listener.scales.back(), 2.0);
    job.Engine->Angles.y = 90;
    EXPECT_TRUE(job.Engine->RenderView());
    EXPECT_EQ(listener.pictures.size(), 2u);
    EXPECT_TRUE(TextsOf(boxes).isEmpty()) << TextsOf(boxes).join('\n').toStdString();
}

// The job makes its picture at the angles it is given, and a drag picture leaves the
// engine's angles as they were.
TEST_F(RenderJobTest, TheJobsAnglesGiveThePictureAndADragKeepsTheEnginesAngles)
{
    PhantomVolume wide(64, 40, 24, -1000);
    wide.FillBox(10, 10, 5, 30, 30, 20, 1000);
    SetUpJob(job, wide, listener);
    job.Angles.y = 90;
    job.Run();
    ASSERT_EQ(listener.pictures.size(), 1u);
    EXPECT_EQ(job.Engine->Angles.y, 90);
    EXPECT_TRUE(job.Engine->RenderDrag({0, 0, 0}));
    EXPECT_TRUE(job.Engine->RenderView());
    ASSERT_EQ(listener.pictures.size(), 3u);
    EXPECT_EQ(job.Engine->Angles.y, 90) << "a drag picture keeps the engine's angles";
    EXPECT_EQ(listener.pictures[2].bgr, listener.pictures[0].bgr);
    EXPECT_NE(listener.pictures[1].bgr, listener.pictures[0].bgr);
}

// The engine is busy while it hands a picture over and idle once it returns, whether
// the picture was made or abandoned: the windows never clear it for it.
TEST_F(RenderJobTest, EveryPictureLeavesTheEngineIdle)
{
    job.Run();
    ASSERT_TRUE(job.Engine);
    CPrismoClass& engine = *job.Engine;
    EXPECT_FALSE(engine.Busy) << "after the job";
    EXPECT_TRUE(engine.RenderView());
    EXPECT_FALSE(engine.Busy) << "after a view";
    EXPECT_TRUE(engine.RenderDrag({30, 40, 0}));
    EXPECT_FALSE(engine.Busy) << "after a drag picture";
    ASSERT_EQ(listener.pictures.size(), 3u);
    for (const RecordedPicture& picture : listener.pictures)
        EXPECT_TRUE(picture.engineBusy);

    CPrismoClass withoutContext;
    EXPECT_FALSE(withoutContext.RenderView());
    EXPECT_FALSE(withoutContext.Busy) << "after an abandoned picture";
    EXPECT_EQ(TextsOf(boxes), QStringList{QStringLiteral("VR volume context not created")});
}

// A preset whose ranges are all off: the user hears why, nothing is published, and the
// engine is left idle for the next request.
TEST_F(RenderJobTest, NoUsedRangeEndsWithAMessageAndAnIdleEngine)
{
    PrismoSettings preset = MakePreset({{800, 1200, RgbColor(255, 0, 0)}});
    preset.use[1] = false;
    StorePresetInSlot1(preset);
    job.Run();
    ASSERT_EQ(TextsOf(boxes).size(), 1);
    EXPECT_EQ(TextsOf(boxes)[0], QStringLiteral("No CT# ranges selected. Go to Prismo Params and select range(s)."));
    EXPECT_TRUE(listener.pictures.empty());
    ASSERT_TRUE(job.Engine);
    EXPECT_FALSE(job.Engine->Busy);
}

// VolPack cannot take a volume without columns: its own message, no picture, and Busy
// cleared.
TEST_F(RenderJobTest, AVolPackFailureIsReportedAndClearsBusy)
{
    job.Crop.width = 0;
    job.Run();
    ASSERT_EQ(TextsOf(boxes).size(), 1);
    EXPECT_EQ(TextsOf(boxes)[0], QStringLiteral("invalid volume definition"));
    EXPECT_TRUE(listener.pictures.empty());
    ASSERT_TRUE(job.Engine);
    EXPECT_FALSE(job.Engine->Busy);
}

TEST_F(RenderJobTest, PresetsAreReadFreshFromTheSettings)
{
    job.Presets[1] = MakePreset({{-500, -400, RgbColor(255, 0, 0)}});  // stale copy
    job.Run();
    ASSERT_TRUE(job.Engine);
    EXPECT_EQ(job.Presets[1].low[1], 800);
    EXPECT_EQ(job.Engine->WindowLow, 799);
    EXPECT_EQ(job.Engine->WindowHigh, 1201);
}

}  // namespace

// The picture is at least as large as the volume along each of its axes: VolPack's
// compositing reads past a smaller one (a volume longer along its rows than along its
// columns and slices crashed at the first turn about y).
TEST_F(RenderJobTest, AVolumeLongAlongAnyAxisRendersAtEveryAngle)
{
    struct Case {
        int columns, rows, slices;
        int side;
    };
    const Case cases[] = {{64, 600, 64, 600}, {24, 202, 24, 204}, {300, 20, 20, 300}, {20, 20, 298, 300}};
    for (const Case& c : cases) {
        PhantomVolume volume(c.columns, c.rows, c.slices, -1000);
        volume.FillBox(1, 1, 1, c.columns - 1, c.rows - 1, c.slices - 1, 1000);
        CRenderJob tall;
        RecordingListener pictures;
        SetUpJob(tall, volume, pictures);
        tall.Run();
        ASSERT_TRUE(tall.Engine) << c.rows;
        for (int x = 0; x < 360; x += 45)
            for (int y = 0; y < 360; y += 45)
                for (int z : {0, 90}) {
                    tall.Engine->Angles = {x, y, z};
                    ASSERT_TRUE(tall.Engine->RenderView()) << x << " " << y << " " << z;
                }
        EXPECT_EQ(pictures.pictures.back().width, c.side);
        EXPECT_EQ(pictures.pictures.back().height, c.side);
    }
    EXPECT_TRUE(TextsOf(boxes).isEmpty()) << TextsOf(boxes).join('\n').toStdString();
}

}  // namespace lumivol
