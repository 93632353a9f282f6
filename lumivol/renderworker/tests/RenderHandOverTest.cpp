// The render worker hands progress and its picture to a window on the GUI thread while
// that thread waits for it, and a re-render on the GUI thread hands over at once.

#include "lumivol/presets/PresetStore.h"
#include "lumivol/renderworker/RenderHandOver.h"
#include "lumivol/renderworker/RenderWorker.h"
#include "platform/widgets/WorkerWait.h"
#include "testsupport/RecordingMessageBoxService.h"

#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace lumivol {

namespace {

constexpr int kSide = 32;

// A 32^3 store with a ball of CT 1000 in it, and slot 1 showing CT 800 to 1200.
class RenderHandOverTest : public ::testing::Test {
protected:
    RenderHandOverTest() : slices(kSide, std::vector<std::int16_t>(kSide * kSide, -1000))
    {
        for (int z = 0; z < kSide; ++z)
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    // The ball is centred on voxel 16 and leaves out distance 10 itself, so along
                    // an axis it covers voxels 7 to 25.
                    const int dx = x - 16, dy = y - 16, dz = z - 16;
                    if (dx * dx + dy * dy + dz * dz < 100)
                        slices[z][y * kSide + x] = 1000;
                }
        // Taken once all slices have their size, since the volume handed to the job refers to
        // these pointers and not to a copy of the voxels.
        for (auto& slice : slices)
            pointers.push_back(slice.data());
        PresetStore store;
        store.CurrentSlot = 1;
        PresetEditorValues values;
        values.use[1] = true;
        values.low[1] = 800;
        values.high[1] = 1200;
        values.brightness[1] = 100;
        store.CurrentColours[1] = 0xFFFFFF;
        store.SavePreset(values);

        // The listener is left for each test to set, because the hand-over belongs to the test's
        // own window.
        CRenderJob& job = worker.Job;
        job.DatasetMin = -1000;
        job.DatasetMax = 1000;
        job.Volume = {pointers.data(), kSide, kSide, kSide};
        job.Crop = VolumeBox::Whole(job.Volume);
    }

    testsupport::RecordingMessageBoxService boxes;
    std::vector<std::vector<std::int16_t>> slices;
    std::vector<const std::int16_t*> pointers;
    // Declared last and so destroyed first: its destructor joins the thread before the slices and
    // pointers that the job reads are freed.
    CRenderWorker worker;
};

TEST_F(RenderHandOverTest, ProgressAndPictureReachTheWindowOnTheGuiThread)
{
    QWidget window;
    CRenderHandOver handOver(&window);
    QThread* const gui = QThread::currentThread();
    std::vector<int> percents;
    int pictures = 0;
    // The handlers change these locals without a lock, which relies on them running on this
    // thread; allOnGui checks just that and stays false after a single call from elsewhere.
    bool allOnGui = true;
    std::vector<std::uint8_t> copied;
    handOver.OnProgress = [&](int percent, const QString&) {
        allOnGui = allOnGui && QThread::currentThread() == gui;
        percents.push_back(percent);
    };
    handOver.OnPicture = [&](CPrismoClass& engine, bool toPreview) {
        allOnGui = allOnGui && QThread::currentThread() == gui;
        EXPECT_FALSE(toPreview);
        EXPECT_TRUE(engine.Busy) << "the picture arrives while the engine is still at work";
        // Copied as one block, which takes rows of exactly width * 3 bytes with no padding between
        // them. The copy is made inside the handler, while the rendering thread is held.
        copied.assign(engine.Picture, engine.Picture + engine.PictureWidth * engine.PictureHeight * 3);
        ++pictures;
    };
    worker.Job.Listener = &handOver;
    ASSERT_TRUE(worker.start());
    // This wait has to serve the send queue. A plain join would block the GUI thread while the
    // worker waits for its handlers to run there.
    ASSERT_TRUE(platform::waitForWorker(&worker, 60000));

    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(allOnGui);
    EXPECT_EQ(pictures, 1);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);
    // 32 * 32 pixels of 3 bytes make 3072. The next check needs at least one non-zero byte among
    // them, so an all-black picture fails.
    EXPECT_EQ(copied.size(), static_cast<size_t>(kSide * kSide * 3));
    EXPECT_NE(std::count(copied.begin(), copied.end(), 0), static_cast<long>(copied.size())) << "an empty picture";
    ASSERT_TRUE(worker.Job.Engine);
    EXPECT_FALSE(worker.Job.Engine->Busy);

    // The worker has ended, so its engine can be used from this thread. No wait follows
    // RenderView: the second picture must have been counted by the time it returns.
    worker.Job.Engine->Angles.y = 180;
    EXPECT_TRUE(worker.Job.Engine->RenderView());
    EXPECT_EQ(pictures, 2) << "a re-render on the GUI thread hands over at once";
}

TEST_F(RenderHandOverTest, AWindowThatIsGoneGetsNothing)
{
    auto window = std::make_unique<QWidget>();
    CRenderHandOver handOver(window.get());
    int calls = 0;
    handOver.OnProgress = [&](int, const QString&) { ++calls; };
    handOver.OnPicture = [&](CPrismoClass&, bool) { ++calls; };
    worker.Job.Listener = &handOver;
    // The window goes before the worker starts, so every callback finds the target gone. The
    // rendering must still run to its end and leave the engine idle.
    window.reset();
    ASSERT_TRUE(worker.start());
    ASSERT_TRUE(platform::waitForWorker(&worker, 60000));
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(worker.Job.Engine);
    EXPECT_FALSE(worker.Job.Engine->Busy);
}

}  // namespace

}  // namespace lumivol
