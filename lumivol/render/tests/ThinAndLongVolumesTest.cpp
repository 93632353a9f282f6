// Series of one or two slices, and series longer than VolPack takes along one side (a
// scanline of at most 1024 samples): each renders what it holds, the long ones at the
// first sampling step that fits, whatever step was asked for.

#include "RenderTestSupport.h"

#include "lumivol/render/ViewDirections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace lumivol {

namespace {

struct VolumeCase {
    const char* name;
    int columns, rows, slices;
    double askedStep;
    double renderedStep;
    int side;  // of the picture
};

void PrintTo(const VolumeCase& c, std::ostream* out)
{
    *out << c.name;
}

class ThinAndLongVolumes : public ::testing::TestWithParam<VolumeCase> {
protected:
    ThinAndLongVolumes() { StorePresetInSlot1(MakePreset({{800, 1200, RgbColor(230, 220, 200)}})); }

    ImageLibraryForTests library;
    RecordingMessageBoxes boxes;
    RecordingListener listener;
};

int LitPixels(const RecordedPicture& picture)
{
    return CentroidOf(picture, [](const std::uint8_t* bgr) { return bgr[0] + bgr[1] + bgr[2] > 0; }).count;
}

// The columns and rows of the picture that hold a lit pixel.
struct LitExtent {
    int width = 0, height = 0;
};
LitExtent LitExtentOf(const RecordedPicture& picture)
{
    int left = picture.width, right = -1, top = picture.height, bottom = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* bgr = picture.Pixel(x, y);
            if (bgr[0] + bgr[1] + bgr[2] == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    return right < 0 ? LitExtent{} : LitExtent{right - left + 1, bottom - top + 1};
}

// A bar of bone through every slice, half the width and height of the volume.
TEST_P(ThinAndLongVolumes, RenderWhatTheyHold)
{
    const VolumeCase& c = GetParam();
    PhantomVolume volume(c.columns, c.rows, c.slices, -1000);
    volume.FillBox(c.columns / 4, c.rows / 4, 0, c.columns * 3 / 4, c.rows * 3 / 4, c.slices, 1000);
    CRenderJob job;
    SetUpJob(job, volume, listener);
    job.SampleStep = c.askedStep;
    job.Run();
    ASSERT_TRUE(TextsOf(boxes).isEmpty()) << TextsOf(boxes).join('\n').toStdString();
    ASSERT_EQ(listener.pictures.size(), 1u);
    EXPECT_EQ(listener.scales.back(), c.renderedStep);
    EXPECT_EQ(listener.pictures.back().width, c.side);
    EXPECT_EQ(listener.pictures.back().height, c.side);
    // The bar's end from "Up" (across the slices), its sides from "AP" and "LL": in
    // samples, the step's share of its columns and rows, whatever the slices (the
    // smoothing widens it by a sample on either side at most).
    const int barColumns = int(c.columns / 2 / c.renderedStep);
    const int barRows = int(c.rows / 2 / c.renderedStep);
    for (int direction : {4, 0, 2}) {
        SCOPED_TRACE(ViewDirectionAt(direction).name);
        job.Engine->Angles = ViewDirectionAt(direction).angles;
        ASSERT_TRUE(job.Engine->RenderView());
        const RecordedPicture& picture = listener.pictures.back();
        const LitExtent lit = LitExtentOf(picture);
        if (direction == 4) {
            EXPECT_GT(LitPixels(picture), barColumns * barRows / 2);
            EXPECT_NEAR(lit.width, barColumns, 2);
            EXPECT_NEAR(lit.height, barRows, 2);
        } else {
            EXPECT_NEAR(lit.width, direction == 0 ? barColumns : barRows, 2);
        }
    }
    EXPECT_TRUE(TextsOf(boxes).isEmpty()) << TextsOf(boxes).join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    OneSliceToThreeThousand, ThinAndLongVolumes,
    ::testing::Values(VolumeCase{"OneSliceOf512AtStepTwo", 512, 512, 1, 2.0, 2.0, 256},
                      VolumeCase{"OneSliceOf64", 64, 64, 1, 1.0, 1.0, 64},
                      VolumeCase{"OneSliceOf16", 16, 16, 1, 1.0, 1.0, 16},
                      VolumeCase{"TwoSlicesOf512AtStepTwo", 512, 512, 2, 2.0, 2.0, 256},
                      VolumeCase{"TwoSlicesOf64", 64, 64, 2, 1.0, 1.0, 64},
                      // 1100 samples do not fit: every second one, 550 raised to 552.
                      VolumeCase{"ElevenHundredSlicesOf64", 64, 64, 1100, 1.0, 2.0, 552},
                      VolumeCase{"ThreeThousandSlicesOf32", 32, 32, 3000, 1.0, 3.0, 1000},
                      // A step asked for that already fits stays.
                      VolumeCase{"ThreeThousandSlicesOf32AtStepFour", 32, 32, 3000, 4.0, 4.0, 752},
                      VolumeCase{"ElevenHundredColumns", 1100, 16, 16, 1.0, 2.0, 552}),
    [](const ::testing::TestParamInfo<VolumeCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace lumivol
