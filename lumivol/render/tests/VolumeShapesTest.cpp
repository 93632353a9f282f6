// Volumes of awkward shapes and contents, rendered from the six view directions and a
// sweep of angles: thin and tall, flat, nearly empty and wholly transparent ones, each
// whole and cut to a box like the main window's default one. VolPack keeps each run of
// its classified scanlines in one byte, so a scanline over 255 voxels is where these
// break; every volume here has such an axis. Run under the sanitizers in CI.

#include "RenderTestSupport.h"

#include "lumivol/render/PictureSide.h"
#include "lumivol/render/ViewDirections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lumivol {

namespace {

constexpr std::int16_t kAir = -1000;
constexpr std::int16_t kBone = 1000;

enum class Content {
    Transparent,  // nothing in any range: every voxel classifies as empty
    SmallBlock,   // one small bright block, the rest empty
    Rod,          // a bright rod along the longest axis
    Slab,         // every slice bright, for flat volumes
};

struct ShapeCase {
    const char* name;
    int columns, rows, slices;
    Content content;
    VolumeBox box;  // width 0: the whole volume
    double step = 1.0;
};

void Fill(PhantomVolume& v, Content content)
{
    const int longest = std::max({v.Columns, v.Rows, v.Slices});
    switch (content) {
    case Content::Transparent:
        break;
    case Content::SmallBlock:
        v.FillBox(v.Columns / 2 - 2, v.Rows / 2 - 2, v.Slices / 2 - 2, v.Columns / 2 + 2, v.Rows / 2 + 2,
                  v.Slices / 2 + 2, kBone);
        break;
    case Content::Rod:
        if (longest == v.Slices)
            v.FillBox(v.Columns / 2 - 2, v.Rows / 2 - 2, 4, v.Columns / 2 + 2, v.Rows / 2 + 2, v.Slices - 4, kBone);
        else if (longest == v.Columns)
            v.FillBox(4, v.Rows / 2 - 2, v.Slices / 2 - 2, v.Columns - 4, v.Rows / 2 + 2, v.Slices / 2 + 2, kBone);
        else
            v.FillBox(v.Columns / 2 - 2, 4, v.Slices / 2 - 2, v.Columns / 2 + 2, v.Rows - 4, v.Slices / 2 + 2, kBone);
        break;
    case Content::Slab:
        v.FillBox(v.Columns / 4, v.Rows / 4, 0, v.Columns * 3 / 4, v.Rows * 3 / 4, v.Slices, kBone);
        break;
    }
}

// The six directions, then turns about every axis at once.
std::vector<ViewDirection> ViewsToRender()
{
    std::vector<ViewDirection> views;
    for (int d = 0; d < kViewDirectionCount; ++d)
        views.push_back(ViewDirectionAt(d));
    for (int a = 0; a < 360; a += 37)
        views.push_back({"sweep", {a, 2 * a + 11, a / 2}});
    return views;
}

bool IsLit(const std::uint8_t* bgr) { return bgr[0] + bgr[1] + bgr[2] > 0; }

class VolumeShapesTest : public ::testing::TestWithParam<ShapeCase> {
protected:
    VolumeShapesTest() { StorePresetInSlot1(MakePreset({{800, 1200, RgbColor(230, 220, 200)}, {-500, 200, kRed}})); }

    static constexpr ColorRef kRed = RgbColor(255, 0, 0);
    ImageLibraryForTests library;
    RecordingMessageBoxes boxes;
    RecordingListener listener;
};

TEST_P(VolumeShapesTest, RendersEveryViewWithoutFault)
{
    const ShapeCase& c = GetParam();
    PhantomVolume volume(c.columns, c.rows, c.slices, kAir);
    Fill(volume, c.content);
    CRenderJob job;
    SetUpJob(job, volume, listener);
    if (c.box.width > 0)
        job.Crop = c.box;
    job.SampleStep = c.step;
    job.Run();
    ASSERT_TRUE(TextsOf(boxes).isEmpty()) << TextsOf(boxes).join('\n').toStdString();
    ASSERT_TRUE(job.Engine);
    const int side = RenderedPictureSide(job.Crop, c.step);
    for (const ViewDirection& view : ViewsToRender()) {
        const std::string where = std::string(view.name) + " " + std::to_string(view.angles.x);
        job.Engine->Angles = view.angles;
        ASSERT_TRUE(job.Engine->RenderView()) << where;
        const RecordedPicture& picture = listener.pictures.back();
        EXPECT_EQ(picture.width, side) << where;
        EXPECT_EQ(picture.height, side) << where;
        if (c.content == Content::Transparent) {
            EXPECT_EQ(CentroidOf(picture, IsLit).count, 0) << where;
        }
    }
    EXPECT_TRUE(TextsOf(boxes).isEmpty()) << TextsOf(boxes).join('\n').toStdString();
}

// The box the main window takes by default for a series of 64 x 64 x 300: 20 rows at the
// back, where the rod of this phantom does not reach.
constexpr VolumeBox kDefaultBoxOfTallSeries{0, 44, 0, 60, 20, 296};

INSTANTIATE_TEST_SUITE_P(
    ThinTallFlatAndEmpty, VolumeShapesTest,
    ::testing::Values(ShapeCase{"TallTransparent", 8, 8, 300, Content::Transparent, {}},
                      ShapeCase{"WideTransparent", 300, 8, 8, Content::Transparent, {}},
                      ShapeCase{"LongRowsTransparent", 8, 300, 8, Content::Transparent, {}},
                      ShapeCase{"TallSmallBlock", 8, 8, 300, Content::SmallBlock, {}},
                      ShapeCase{"TallRod", 12, 12, 300, Content::Rod, {}},
                      ShapeCase{"WideRod", 300, 12, 12, Content::Rod, {}},
                      ShapeCase{"TallSeriesInItsDefaultBox", 64, 64, 300, Content::Rod, kDefaultBoxOfTallSeries},
                      ShapeCase{"FlatSlab", 300, 300, 4, Content::Slab, {}},
                      // Two slices of 512 x 512, sampled every second voxel: 256 x 256 x 4.
                      ShapeCase{"TwoSlicesAtStepTwo", 512, 512, 2, Content::Slab, {}, 2.0},
                      ShapeCase{"TwoTransparentSlicesAtStepTwo", 512, 512, 2, Content::Transparent, {}, 2.0},
                      // Fewer slices than the step: every axis keeps at least one sample.
                      ShapeCase{"OneSliceAtStepTwo", 512, 512, 1, Content::Slab, {}, 2.0},
                      ShapeCase{"TwoSlicesAtStepFour", 512, 512, 2, Content::Slab, {}, 4.0},
                      ShapeCase{"ThreeSlicesAtStepFour", 512, 512, 3, Content::Slab, {}, 4.0},
                      ShapeCase{"ThreeColumnsAtStepFour", 3, 64, 64, Content::Transparent, {}, 4.0}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace lumivol
