// One zoom of a display-format picture: the own rescale channel by channel, and the
// library's cubic resize.

#include "lumivol/imaging/ImageLibrary.h"
#include "lumivol/zoom/FilterZoomJob.h"
#include "lumivol/zoom/ZoomKernels.h"
#include "ZoomReference.h"

#include <gtest/gtest.h>

using namespace lumivol;
using namespace zoomtest;

namespace {

const std::atomic<bool> kNoCancel{false};

// The expected bytes of one channel: the reference zoom of a source channel.
std::vector<uint8_t> expectedChannel(const TestZoom& z, int channel, Kernel kernel, double support)
{
    return referenceZoom(channelOf(z.source, z.job.BytesPerPixel, channel), z.job.SourceWidth, z.job.SourceHeight,
                         z.job.TargetWidth, z.job.TargetHeight, kernel, support);
}

}  // namespace

// Which source byte each target byte is scaled from, and with which kernel: a rendered
// picture (Smooth) and a coloured slice scale each colour byte, a grey slice scales
// its first byte into all three. The fourth byte stays 0.
TEST(FilterZoomJob, OwnRescaleScalesTheColourBytes)
{
    struct Case {
        const char* name;
        int bytesPerPixel;
        bool smooth, grey;
        int sw, sh, tw, th;
        int from[3];
    };
    const Case cases[] = {
        {"rendered, 3 bytes, growing", 3, true, true, 40, 30, 100, 75, {0, 1, 2}},
        {"rendered, 4 bytes, shrinking", 4, true, false, 90, 70, 41, 33, {0, 1, 2}},
        {"grey slice, 4 bytes, growing", 4, false, true, 33, 21, 80, 64, {0, 0, 0}},
        {"grey slice, 3 bytes, shrinking", 3, false, true, 64, 64, 30, 25, {0, 0, 0}},
        {"coloured slice, 3 bytes", 3, false, false, 32, 32, 77, 77, {0, 1, 2}},
        {"coloured slice, 4 bytes", 4, false, false, 50, 40, 31, 90, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        TestZoom z(c.sw, c.sh, c.tw, c.th, c.bytesPerPixel);
        z.job.Smooth = c.smooth;
        z.job.Grey = c.grey;
        z.job.UseLibraryResize = false;
        ASSERT_EQ(z.job.Run(kNoCancel), ZoomResult::Written) << c.name;
        const Kernel kernel = c.smooth ? HermiteKernel : BSplineKernel;
        const double support = c.smooth ? kHermiteSupport : kBSplineSupport;
        for (int b = 0; b < 3; ++b)
            EXPECT_LE(largestDifference(channelOf(z.target, c.bytesPerPixel, b),
                                        expectedChannel(z, c.from[b], kernel, support)),
                      1)
                << c.name << ", byte " << b;
        if (c.bytesPerPixel == 4) {
            EXPECT_EQ(channelOf(z.target, 4, 3), std::vector<uint8_t>(size_t(c.tw) * c.th, 0)) << c.name;
        }
    }
}

// A pure red mark of a coloured slice stays red, not black or yellow.
TEST(FilterZoomJob, ColouredSliceKeepsItsColours)
{
    for (int bytesPerPixel : {3, 4}) {
        TestZoom z(16, 16, 48, 48, bytesPerPixel);
        for (size_t i = 0; i < z.source.size(); i += bytesPerPixel) {
            z.source[i] = 0;        // blue
            z.source[i + 1] = 0;    // green
            z.source[i + 2] = 200;  // red
        }
        z.job.UseLibraryResize = false;
        ASSERT_EQ(z.job.Run(kNoCancel), ZoomResult::Written);
        EXPECT_EQ(z.target[0], 0);
        EXPECT_EQ(z.target[1], 0);
        EXPECT_NEAR(z.target[2], 200, 1);
    }
}

TEST(FilterZoomJob, LibraryPathIsTheLibrarysCubicResize)
{
    ImageLibraryModules modules;
    ASSERT_TRUE(modules.Load(NORVANE_IMAGE_LIBRARY_DIR)) << modules.error().toStdString();
    struct Case {
        int bytesPerPixel, sw, sh, tw, th;
    };
    for (const Case& c : {Case{3, 60, 40, 150, 100}, Case{4, 60, 40, 150, 100}, Case{4, 120, 90, 47, 31}}) {
        TestZoom z(c.sw, c.sh, c.tw, c.th, c.bytesPerPixel);
        z.job.Smooth = true;
        ASSERT_EQ(z.job.Run(kNoCancel), ZoomResult::Written);
        std::vector<uint8_t> expected(z.target.size());
        const ImgHeader from = ImageLibrary::Describe(z.source.data(), c.sw, c.sh, c.bytesPerPixel);
        ImgHeader to = ImageLibrary::Describe(expected.data(), c.tw, c.th, c.bytesPerPixel);
        ASSERT_EQ(ImageLibrary::Resize(&from, &to, c.tw, c.sw, c.th, c.sh, kImgInterpolateCubic), kImgOk);
        EXPECT_EQ(z.target, expected) << c.bytesPerPixel << " bytes, " << c.sw << " to " << c.tw;
    }
}

TEST(FilterZoomJob, WhatCannotBeZoomedFailsAndWhatIsCancelledSaysSo)
{
    TestZoom z(20, 20, 40, 40, 3);
    CFilterZoomJob noTarget = z.job;
    noTarget.Target = nullptr;
    noTarget.UseLibraryResize = false;
    EXPECT_EQ(noTarget.Run(kNoCancel), ZoomResult::Failed);
    CFilterZoomJob twoBytes = z.job;
    twoBytes.BytesPerPixel = 2;
    EXPECT_EQ(twoBytes.Run(kNoCancel), ZoomResult::Failed);
    CFilterZoomJob empty = z.job;
    empty.TargetHeight = 0;
    EXPECT_EQ(empty.Run(kNoCancel), ZoomResult::Failed);
    // No library loaded: the library path has nothing to call.
    EXPECT_EQ(z.job.Run(kNoCancel), ZoomResult::Failed);

    const std::atomic<bool> cancel{true};
    for (bool library : {false, true}) {
        z.job.UseLibraryResize = library;
        EXPECT_EQ(z.job.Run(cancel), ZoomResult::Cancelled);
    }
}
