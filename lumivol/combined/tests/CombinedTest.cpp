/*
 * Checks the stored projection copies and the worker set up from them. The first test follows the
 * copies through storing, a change of size and freeing. The second sets up a worker for three view
 * and bone choices, compares its fields with fixed windows, runs it and compares its picture with
 * one made by calling CombineProjections directly.
 */
#include "lumivol/combined/CombineWorkerSetup.h"
#include "lumivol/combined/CombinedCopies.h"
#include "lumivol/projection/CombineProjections.h"
#include "lumivol/projection/WorkerThreads.h"
#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lumivol;

namespace {

TEST(CombinedCopies, KeepsSixCopiesUntilFreedOrTheSizeChanges)
{
    CombinedCopies copies;
    std::vector<int16_t> projection(16);
    EXPECT_FALSE(copies.Complete());
    for (CopyKind kind : {CopyKind::Radiograph, CopyKind::Maximum})
        for (CombinedView view : {CombinedView::CC, CombinedView::AP, CombinedView::LL}) {
            // The value tells the slots apart: LL's maximum copy holds 2 * 10 + 1 = 21, AP's
            // radiograph 1 * 10 + 0 = 10.
            projection.assign(16, int16_t(static_cast<int>(view) * 10 + (kind == CopyKind::Maximum)));
            copies.Store(kind, view, projection.data(), projection.size());
        }
    EXPECT_TRUE(copies.Complete());
    EXPECT_EQ(copies.PixelCount(), 16u);
    EXPECT_EQ(copies.Copy(CopyKind::Maximum, CombinedView::LL)[15], 21);
    EXPECT_EQ(copies.Copy(CopyKind::Radiograph, CombinedView::AP)[0], 10);
    // The projection changes afterwards; the copy does not.
    projection.assign(16, 99);
    EXPECT_EQ(copies.Copy(CopyKind::Maximum, CombinedView::LL)[0], 21);

    std::vector<int16_t> larger(20, 5);
    // One store of 20 values drops the five other copies of 16, so the set is incomplete again.
    copies.Store(CopyKind::Radiograph, CombinedView::CC, larger.data(), larger.size());
    EXPECT_FALSE(copies.Complete());
    EXPECT_EQ(copies.Copy(CopyKind::Maximum, CombinedView::LL), nullptr);
    copies.Free();
    EXPECT_EQ(copies.Copy(CopyKind::Radiograph, CombinedView::CC), nullptr);
    EXPECT_EQ(copies.PixelCount(), 0u);
}

TEST(SetUpCombineWorker, TakesTheViewsCopiesAndWindows)
{
    platform::Profile profile("Norvane", "Lumivol");
    CombinedCopies copies;
    std::vector<int16_t> mean(64), maximum(64);
    for (size_t k = 0; k < 64; ++k) {
        // The two pictures differ, so a mixed-up source shows in the output: the mean runs from
        // -1000 to 1520, the maximum from -500 to 5800.
        mean[k] = int16_t(k * 40 - 1000);
        maximum[k] = int16_t(k * 100 - 500);
    }
    for (CombinedView view : {CombinedView::CC, CombinedView::AP, CombinedView::LL}) {
        copies.Store(CopyKind::Radiograph, view, mean.data(), mean.size());
        copies.Store(CopyKind::Maximum, view, maximum.data(), maximum.size());
    }
    std::vector<uint8_t> grey(256), out(64 * 3), expected;
    // An identity table: grey value i stays i.
    for (int i = 0; i < 256; ++i)
        grey[size_t(i)] = uint8_t(i);
    // The AP row below expects this width of 1500, while its level of -400 is not written here.
    profile.writeInt("WL", "APBoneRadW", 1500);  // a stored window wins over the default

    struct Case {
        const char* name;
        CombinedView view;
        bool boneAsRad;
        int softWidth, softLevel, boneWidth, boneLevel;
    };
    const Case cases[] = {
        {"CC, bone as MIP", CombinedView::CC, false, 3030, 2200, 5600, 380},
        {"AP, bone as Rad", CombinedView::AP, true, 722, -400, 1500, -400},
        {"LL, bone as MIP", CombinedView::LL, false, 1180, -400, 2980, 1160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWorkerThreads worker;
        // The cases write to the same output buffer, so a worker has to be joined and its picture
        // compared before the next one starts.
        const CombineChoice choice{c.boneAsRad, 250, grey.data(), 3, out.data()};
        ASSERT_TRUE(SetUpCombineWorker(worker, c.view, copies, choice, &profile));
        EXPECT_TRUE(worker.Combine);
        EXPECT_EQ(worker.SoftSource, copies.Copy(CopyKind::Radiograph, c.view));
        EXPECT_EQ(worker.BoneSource, copies.Copy(c.boneAsRad ? CopyKind::Radiograph : CopyKind::Maximum, c.view));
        EXPECT_EQ(worker.PixelCount, 64u);
        EXPECT_EQ(worker.SoftWidth, c.softWidth);
        EXPECT_EQ(worker.SoftLevel, c.softLevel);
        EXPECT_EQ(worker.BoneWidth, c.boneWidth);
        EXPECT_EQ(worker.BoneLevel, c.boneLevel);
        EXPECT_EQ(worker.BoneThreshold, 250);
        ASSERT_TRUE(worker.start());
        ASSERT_TRUE(worker.join(10000));

        // The reference picture takes its windows from the case table and not from the worker, so
        // it does not depend on what the setup wrote there.
        CombineInput in;
        in.boneSource = worker.BoneSource;
        in.softSource = worker.SoftSource;
        in.pixelCount = 64;
        in.boneWidth = c.boneWidth;
        in.boneLevel = c.boneLevel;
        in.softWidth = c.softWidth;
        in.softLevel = c.softLevel;
        in.boneThreshold = 250;
        in.greyTable = grey.data();
        expected.assign(64 * 3, 0);
        in.output = expected.data();
        CombineProjections(in);
        EXPECT_EQ(out, expected);
    }

    // Output and grey table are valid here, so the refusal comes from the missing copies alone,
    // and Combine must still be false afterwards.
    CWorkerThreads untouched;
    CombinedCopies empty;
    EXPECT_FALSE(SetUpCombineWorker(untouched, CombinedView::CC, empty, CombineChoice{false, 0, grey.data(), 3, out.data()},
                                    &profile));
    EXPECT_FALSE(untouched.Combine);
}

}  // namespace
