// Pictures of a phantom from the six view directions: something is drawn, the colours
// are the chosen ones, and an off-centre marker lands where an independent projection
// of the same rotation puts it.

#include "RenderTestSupport.h"

#include "lumivol/render/ViewDirections.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumivol {

namespace {

constexpr ColorRef kGreen = RgbColor(0, 255, 0);
constexpr ColorRef kRed = RgbColor(255, 0, 0);
// The marker lies below the background and the body above it, so the soft edge of
// neither passes through the other's range.
constexpr std::int16_t kBackground = 0;
constexpr std::int16_t kBody = 1000;
constexpr std::int16_t kMarker = -600;

// The marker's box: off the centre on every axis, clear of the body from all six sides.
constexpr int kMarkerX0 = 46, kMarkerX1 = 54;
constexpr int kMarkerY0 = 8, kMarkerY1 = 16;
constexpr int kMarkerZ0 = 10, kMarkerZ1 = 18;

bool IsRed(const std::uint8_t* bgr) { return bgr[2] > 60 && bgr[2] > 2 * bgr[1] && bgr[2] > 2 * bgr[0]; }
bool IsGreen(const std::uint8_t* bgr) { return bgr[1] > 60 && bgr[1] > 2 * bgr[2] && bgr[1] > 2 * bgr[0]; }
bool IsBlue(const std::uint8_t* bgr) { return bgr[0] > 60 && bgr[0] > 2 * bgr[1] && bgr[0] > 2 * bgr[2]; }
bool IsLit(const std::uint8_t* bgr) { return bgr[0] + bgr[1] + bgr[2] > 0; }

class PrismoViewTest : public ::testing::Test {
protected:
    PrismoViewTest() : volume(64, 64, 64, kBackground)
    {
        volume.FillSphere(31.5, 31.5, 31.5, 14, kBody);
        volume.FillBox(kMarkerX0, kMarkerY0, kMarkerZ0, kMarkerX1, kMarkerY1, kMarkerZ1, kMarker);
        StorePresetInSlot1(MakePreset({{-700, -500, kRed}, {800, 1200, kGreen}}));
        SetUpJob(job, volume, listener);
    }

    ImageLibraryForTests library;
    RecordingMessageBoxes boxes;
    PhantomVolume volume;
    RecordingListener listener;
    CRenderJob job;
};

// Where the parallel view should put a voxel, worked out without VolPack: the volume is
// centred and scaled so that its longest side spans the picture; the rows are mirrored;
// then it turns about x, y and z in that order, each turn clockwise when seen from the
// positive end of its axis (VolPack's sense of rotation); x runs right, y up, and the
// picture is shown top row first.
struct Point2 {
    double x, y;
};
Point2 ExpectedPixel(double i, double j, double k, int sizeX, int sizeY, int sizeZ, const ViewDirection& view,
                     int side)
{
    const double pi = std::acos(-1.0);
    const double maxSize = std::max({sizeX, sizeY, sizeZ});
    double p[3] = {(i - (sizeX - 1) / 2.0) / maxSize, -(j - (sizeY - 1) / 2.0) / maxSize,
                   (k - (sizeZ - 1) / 2.0) / maxSize};
    auto rotate = [&](int axis, double degrees) {
        const double c = std::cos(degrees * pi / 180), s = -std::sin(degrees * pi / 180);
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        const double u = p[a], v = p[b];
        p[a] = c * u - s * v;
        p[b] = s * u + c * v;
    };
    rotate(0, view.angles.x + 90.0);
    rotate(1, view.angles.y);
    rotate(2, view.angles.z);
    return {(p[0] + 0.5) * side - 0.5, side - 1 - ((p[1] + 0.5) * side - 0.5)};
}

TEST_F(PrismoViewTest, EachDirectionShowsBodyAndMarkerWhereTheProjectionPutsThem)
{
    job.Run();
    ASSERT_TRUE(TextsOf(boxes).isEmpty()) << TextsOf(boxes).join('\n').toStdString();
    ASSERT_TRUE(job.Engine);
    CPrismoClass& engine = *job.Engine;
    for (int d = 0; d < kViewDirectionCount; ++d) {
        const ViewDirection& view = ViewDirectionAt(d);
        engine.Angles = view.angles;
        ASSERT_TRUE(engine.RenderView()) << view.name;
        const RecordedPicture& picture = listener.pictures.back();
        const Centroid body = CentroidOf(picture, IsGreen);
        const Centroid marker = CentroidOf(picture, IsRed);
        const Point2 expected = ExpectedPixel((kMarkerX0 + kMarkerX1 - 1) / 2.0, (kMarkerY0 + kMarkerY1 - 1) / 2.0,
                                              (kMarkerZ0 + kMarkerZ1 - 1) / 2.0, 64, 64, 64, view, picture.width);
        EXPECT_GT(marker.count, 20) << view.name;
        EXPECT_NEAR(marker.x, expected.x, 1.5) << view.name;
        EXPECT_NEAR(marker.y, expected.y, 1.5) << view.name;
        EXPECT_GT(body.count, 300) << view.name;
        EXPECT_NEAR(body.x, picture.width / 2.0, 1.5) << view.name;
        EXPECT_NEAR(body.y, picture.height / 2.0, 1.5) << view.name;
    }
}

// Each range shows in its own colour, in the display's channel order: a pure red range
// red, a pure blue one blue.
TEST_F(PrismoViewTest, RangesShowInTheColoursChosen)
{
    const struct {
        const char* name;
        ColorRef colour;
        bool (*matches)(const std::uint8_t*);
    } cases[] = {{"red", kRed, IsRed}, {"green", kGreen, IsGreen}, {"blue", RgbColor(0, 0, 255), IsBlue}};
    for (const auto& c : cases) {
        StorePresetInSlot1(MakePreset({{800, 1200, c.colour}}));
        job.Run();
        ASSERT_FALSE(listener.pictures.empty());
        const RecordedPicture& picture = listener.pictures.back();
        const int lit = CentroidOf(picture, IsLit).count;
        EXPECT_GT(lit, 300) << c.name;
        EXPECT_GT(CentroidOf(picture, c.matches).count, lit * 9 / 10) << c.name;
    }
    EXPECT_TRUE(TextsOf(boxes).isEmpty());
}

}  // namespace

}  // namespace lumivol
