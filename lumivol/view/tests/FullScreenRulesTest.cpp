/*
 * Checks the full screen rendering's rules on plain values, without a window: the title text,
 * where the zoomed picture lies, which picture an export takes, and when the mirrored progress bar
 * moves or goes.
 */
#include "lumivol/view/FullScreenRules.h"

#include <gtest/gtest.h>

using namespace lumivol;

TEST(FullScreenRules, TheTitleShowsTheZoomInTheUsersLocale)
{
    const QString format = QStringLiteral("Lumivol Full Prismo Window          Current Zoomfactor=%2.1f");
    EXPECT_EQ(FullScreenTitle(format, 2.5, QLocale::c()),
              QStringLiteral("Lumivol Full Prismo Window          Current Zoomfactor=2.5"));
    EXPECT_TRUE(FullScreenTitle(format, 2.5, QLocale(QLocale::German, QLocale::Germany)).endsWith("=2,5"));
}

TEST(FullScreenRules, ThePictureAndTheExportSource)
{
    RenderedViewState view;
    ViewPictures pictures;
    view.ZoomedWidth = view.ZoomedHeight = 600;
    view.RenderedWidth = view.RenderedHeight = 152;
    view.PanX = 10;
    view.PanY = -4;
    // Half the canvas plus the pan less half the picture: x = 512 + 10 - 300 = 222, with 1025 / 2
    // truncated to 512, and y = 350 - 4 - 300 = 46.
    EXPECT_EQ(FullScreenPictureCorner(QSize(1025, 700), view), QPoint(512 + 10 - 300, -4 + 350 - 300));

    EXPECT_EQ(RenderedExportSource(view, pictures).picture, nullptr) << "nothing rendered";
    pictures.DisplayPicture.assign(152 * 152 * 4, 1);
    ExportSource source = RenderedExportSource(view, pictures);
    EXPECT_EQ(source.picture, pictures.DisplayPicture.data());
    EXPECT_EQ(source.width, 152) << "the picture's recorded size, not one made from the side and the step";
    pictures.ZoomedPicture.assign(600 * 600 * 4, 2);
    // The display picture is still filled, so this shows that a ready zoomed picture wins, and
    // that the size then comes from ZoomedWidth, not RenderedWidth.
    pictures.ZoomedReady = true;
    source = RenderedExportSource(view, pictures);
    EXPECT_EQ(source.picture, pictures.ZoomedPicture.data());
    EXPECT_EQ(source.width, 600);
    EXPECT_EQ(source.name, QStringLiteral("Prismo"));
}

TEST(FullScreenRules, TheMirroredBarGoesWhenTheRenderingEndsOrNeverStarts)
{
    // Position 99 both updates and ends in one step; while the bar is not shown, `ahead` alone
    // decides between waiting and ending.
    struct Case {
        bool shown;
        int position;
        bool ahead;
        bool update, end;
    } cases[] = {
        {true, 40, true, true, false},    // running
        {true, 99, true, true, true},     // done
        {false, 0, true, false, false},   // asked for, not yet started
        {false, 0, false, false, true},   // ended, or never started: no ranges
    };
    for (const Case& c : cases) {
        const ProgressMirrorStep step = MirrorProgress(c.shown, c.position, c.ahead);
        EXPECT_EQ(step.update, c.update) << c.shown << c.position << c.ahead;
        EXPECT_EQ(step.end, c.end) << c.shown << c.position << c.ahead;
    }
}
