// The owner's account of its zoom workers: which completions count, per kind.

#include "lumivol/zoom/ZoomWorkers.h"
#include "ZoomReference.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace lumivol;

namespace {

ZoomCompletion completion(ZoomKind kind, uint64_t ticket, ZoomResult result = ZoomResult::Written)
{
    return MakeZoomCompletion(kind, ticket, kind == ZoomKind::Rendering, false, result);
}

// A picture and its zoom target that a worker may use (the own rescale).
zoomtest::TestZoom ownZoom(int sw, int sh, int tw, int th)
{
    zoomtest::TestZoom z(sw, sh, tw, th, 3);
    // The library path fails when no image library is loaded; the own rescale needs none, so these
    // zooms can end as Written.
    z.job.UseLibraryResize = false;
    return z;
}

// Zoom workers whose handler records the completions that count.
struct RecordingWorkers {
    // Declared before the workers, so it is destroyed after them: the handler has a living vector
    // until the last worker is joined.
    std::vector<ZoomCompletion> seen;
    CZoomWorkers workers{[this](const ZoomCompletion& c) { seen.push_back(c); }};
};

// Serves queued completions until `done` holds (bounded).
template <typename Done>
bool serveUntil(Done done)
{
    QElapsedTimer clock;
    clock.start();
    // Each turn serves events for up to about 10 ms, and after 30 seconds the wait gives up. The
    // final call of done tells a timeout from success.
    while (!done() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

}  // namespace

TEST(ZoomBook, CountsOnlyTheCurrentWorkerOfEachKindOnce)
{
    CZoomBook book;
    const uint64_t paintingOld = book.Begin(ZoomKind::Painting);
    // Replaces the first painting ticket without a Retire: pending stays 1, not 2, and only the
    // newer ticket can count.
    const uint64_t painting = book.Begin(ZoomKind::Painting);
    const uint64_t rendering = book.Begin(ZoomKind::Rendering);
    struct Step {
        const char* name;
        ZoomCompletion completion;
        bool counts;
        int paintingPending;
        bool paintingReady;
    };
    // The steps share one book, so their order matters: the rendering completion counts yet leaves
    // painting at 1 pending, the current painting ticket takes it to 0 and ready, and its repeat
    // is refused without undoing ready.
    const Step steps[] = {
        {"a stale painting zoom", completion(ZoomKind::Painting, paintingOld), false, 1, false},
        {"the rendering zoom", completion(ZoomKind::Rendering, rendering), true, 1, false},
        {"the rendering ticket as a preview", completion(ZoomKind::Preview, rendering), false, 1, false},
        {"the current painting zoom", completion(ZoomKind::Painting, painting), true, 0, true},
        {"the same completion again", completion(ZoomKind::Painting, painting), false, 0, true},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(book.Complete(s.completion), s.counts) << s.name;
        EXPECT_EQ(book.Pending(ZoomKind::Painting), s.paintingPending) << s.name;
        EXPECT_EQ(book.Ready(ZoomKind::Painting), s.paintingReady) << s.name;
    }
    EXPECT_TRUE(book.Ready(ZoomKind::Rendering));
    EXPECT_EQ(book.Pending(ZoomKind::Preview), 0);
    book.Invalidate(ZoomKind::Rendering);
    EXPECT_FALSE(book.Ready(ZoomKind::Rendering));
}

TEST(ZoomBook, UnfinishedOrRetiredZoomsMarkNothing)
{
    for (ZoomResult result : {ZoomResult::Cancelled, ZoomResult::Failed}) {
        CZoomBook book;
        const uint64_t ticket = book.Begin(ZoomKind::Preview);
        // An unfinished zoom's completion still counts, so pending falls to 0; it just does not
        // make the picture ready.
        EXPECT_TRUE(book.Complete(completion(ZoomKind::Preview, ticket, result)));
        EXPECT_EQ(book.Pending(ZoomKind::Preview), 0);
        EXPECT_FALSE(book.Ready(ZoomKind::Preview));
    }
    CZoomBook book;
    const uint64_t ticket = book.Begin(ZoomKind::Rendering);
    // Retiring spends the ticket: even a Written completion that comes afterwards is refused.
    book.Retire(ZoomKind::Rendering);
    EXPECT_EQ(book.Pending(ZoomKind::Rendering), 0);
    EXPECT_FALSE(book.Complete(completion(ZoomKind::Rendering, ticket)));
    EXPECT_FALSE(book.Ready(ZoomKind::Rendering));
}

TEST(ZoomCompletion, CodesFollowTheKernelAndTheNotifyFlag)
{
    struct Case {
        bool smooth, notify;
        int dataCode, command;
    };
    // Smooth alone picks the data code, 105 or 104. The command is 0 unless notify is set, then
    // 107 for smooth and 104 otherwise.
    for (const Case& c : {Case{true, false, 105, 0}, Case{true, true, 105, 107}, Case{false, false, 104, 0},
                          Case{false, true, 104, 104}}) {
        const ZoomCompletion z = MakeZoomCompletion(ZoomKind::Preview, 1, c.smooth, c.notify, ZoomResult::Written);
        EXPECT_EQ(z.dataCode, c.dataCode);
        EXPECT_EQ(z.command, c.command);
    }
}

TEST(ZoomWorkers, ACancelledZoomMarksNothing)
{
    RecordingWorkers recording;
    auto& [seen, workers] = recording;
    zoomtest::TestZoom pictures = ownZoom(1200, 1200, 3000, 3000);
    ASSERT_TRUE(workers.Start(ZoomKind::Rendering, pictures.job));
    // The count is 1 even if the thread has already ended, because its completion waits in the
    // event queue until events are served.
    EXPECT_EQ(workers.Pending(ZoomKind::Rendering), 1);
    workers.Cancel(ZoomKind::Rendering);
    EXPECT_EQ(workers.Pending(ZoomKind::Rendering), 0);
    // Cancel has joined the thread, so a completion it posted is already queued; serving it here
    // shows that the retired ticket is refused.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(workers.Ready(ZoomKind::Rendering));
}

// A zoom replaced by a new one of its kind may still have its completion on the way:
// only the new zoom's completion marks the picture ready.
TEST(ZoomWorkers, AStaleCompletionIsIgnored)
{
    RecordingWorkers recording;
    auto& [seen, workers] = recording;
    zoomtest::TestZoom first = ownZoom(40, 40, 80, 80), second = ownZoom(40, 40, 80, 80);
    // Gives the second zoom another data code than the first, so the check below can tell whose
    // completion was counted.
    second.job.Smooth = true;
    ASSERT_TRUE(workers.Start(ZoomKind::Painting, first.job));
    // No events are served between the two starts, so a completion the first zoom managed to post
    // is still queued with its old ticket.
    ASSERT_TRUE(workers.Start(ZoomKind::Painting, second.job));
    ASSERT_TRUE(serveUntil([&] { return workers.Pending(ZoomKind::Painting) == 0; }));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].dataCode, kZoomDataRendered);
    EXPECT_TRUE(workers.Ready(ZoomKind::Painting));
}

// The axial copy is read only when the painting zoom's own completion has come, not
// when some other zoom ends meanwhile.
TEST(ZoomWorkers, ARenderingZoomEndingDuringAPaintingZoomLeavesItPending)
{
    RecordingWorkers recording;
    auto& [seen, workers] = recording;
    zoomtest::TestZoom axial = ownZoom(300, 300, 900, 900), rendered = ownZoom(30, 30, 60, 60);
    rendered.job.Smooth = true;
    ASSERT_TRUE(workers.Start(ZoomKind::Painting, axial.job));
    ASSERT_TRUE(workers.Start(ZoomKind::Rendering, rendered.job));
    // Finish joins and takes the completion without serving events, so painting stays pending
    // below even if its thread has ended.
    EXPECT_TRUE(workers.Finish(ZoomKind::Rendering));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, ZoomKind::Rendering);
    EXPECT_EQ(workers.Pending(ZoomKind::Painting), 1);
    EXPECT_FALSE(workers.Ready(ZoomKind::Painting));

    ASSERT_TRUE(serveUntil([&] { return workers.Pending(ZoomKind::Painting) == 0; }));
    EXPECT_TRUE(workers.Ready(ZoomKind::Painting));
    // The rendering zoom's queued completion came too, and was not counted again.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(seen.size(), 2u);
}

TEST(ZoomWorkers, GoingAwayWhileZoomingStopsTheWorkers)
{
    // The pictures outlive the block below: the workers' destructor, at its end, joins threads
    // that may still be writing to them.
    zoomtest::TestZoom preview = ownZoom(1000, 1000, 4000, 4000);
    zoomtest::TestZoom painting = ownZoom(1000, 1000, 4000, 4000);
    int completions = 0;
    {
        CZoomWorkers workers([&completions](const ZoomCompletion&) { ++completions; });
        ASSERT_TRUE(workers.Start(ZoomKind::Preview, preview.job));
        ASSERT_TRUE(workers.Start(ZoomKind::Painting, painting.job));
    }
    // Nothing runs on the pictures any more, and no completion arrives.
    const std::vector<uint8_t> previewAfter = preview.target, paintingAfter = painting.target;
    // Leaves 100 ms in which a thread still running would make the targets differ from their
    // copies.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100)
        QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(preview.target == previewAfter);
    EXPECT_TRUE(painting.target == paintingAfter);
    // Completions posted before the block ended went with the receiver, as no events were served
    // inside it.
    EXPECT_EQ(completions, 0);
}
