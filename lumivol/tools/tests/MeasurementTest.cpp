#include "lumivol/tools/Distance.h"
#include "lumivol/tools/MeasurementTexts.h"
#include "lumivol/tools/RoiStatistics.h"
#include "lumivol/tools/VoxelScale.h"
#include "lumivol/view/ViewTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace lumivol;

namespace {

// A slice whose value at (column, row) is 10 x column - row, so every voxel differs.
struct Slice {
    Slice(int columns, int rows) : columns(columns), rows(rows), values(size_t(columns) * size_t(rows))
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                values[size_t(r) * size_t(columns) + size_t(c)] = int16_t(10 * c - r);
    }
    RoiSlice roi(double spacingX = 0.25, double spacingY = 0.5) const
    {
        return RoiSlice{values.data(), columns, rows, spacingX, spacingY};
    }
    int columns, rows;
    std::vector<int16_t> values;
};

// The statistics of the voxels [c0, c1] x [r0, r1], computed plainly.
RoiStatistics Expected(const Slice& s, int c0, int c1, int r0, int r1, double spacingX, double spacingY)
{
    std::vector<double> v;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            v.push_back(s.values[size_t(r) * size_t(s.columns) + size_t(c)]);
    double sum = 0;
    for (double x : v)
        sum += x;
    RoiStatistics e;
    e.count = int64_t(v.size());
    e.mean = int(std::trunc(sum / double(v.size())));
    double squares = 0;
    for (double x : v)
        squares += (x - e.mean) * (x - e.mean);
    e.sd = v.size() > 1 ? std::sqrt(squares / double(v.size() - 1)) : 0.0;
    e.minimum = int(*std::min_element(v.begin(), v.end()));
    e.maximum = int(*std::max_element(v.begin(), v.end()));
    e.area = double(v.size()) * spacingX * spacingY;
    return e;
}

TEST(RoiStatistics, MatchesThePlainComputationOverTheVoxelsTheRegionCovers)
{
    struct Case {
        const char* name;
        int columns, rows, displayWidth, displayHeight;
        QPoint start, end;
        int c0, c1, r0, r1;  // the voxels expected inside
    };
    const Case cases[] = {
        // 64 columns on 256 display pixels: 4 pixels a voxel.
        {"inside", 64, 64, 256, 256, {8, 12}, {40, 20}, 2, 10, 3, 5},
        {"corners in any order", 64, 64, 256, 256, {40, 20}, {8, 12}, 2, 10, 3, 5},
        {"negative corners count as 0", 64, 64, 256, 256, {-30, -9}, {5, 5}, 0, 1, 0, 1},
        {"across the slice's right and bottom edges", 64, 64, 256, 256, {240, 248}, {300, 290}, 60, 63, 62, 63},
        {"one voxel", 64, 64, 256, 256, {9, 9}, {10, 10}, 2, 2, 2, 2},
        // 64 columns but 32 rows in a square display: rows convert by 32 / 256.
        {"non-square slice", 64, 32, 256, 256, {16, 16}, {64, 200}, 4, 16, 2, 25},
        {"non-square slice, bottom rows", 64, 32, 256, 256, {0, 250}, {3, 255}, 0, 0, 31, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Slice slice(c.columns, c.rows);
        const auto scale = VoxelScale::Axial(c.columns, c.rows, c.displayWidth, c.displayHeight);
        const std::optional<RoiStatistics> got = ComputeRoiStatistics(slice.roi(), scale, c.start, c.end);
        ASSERT_TRUE(got.has_value());
        const RoiStatistics want = Expected(slice, c.c0, c.c1, c.r0, c.r1, 0.25, 0.5);
        EXPECT_EQ(got->count, want.count);
        EXPECT_EQ(got->mean, want.mean);
        EXPECT_NEAR(got->sd, want.sd, 1e-9);
        EXPECT_EQ(got->minimum, want.minimum);
        EXPECT_EQ(got->maximum, want.maximum);
        EXPECT_DOUBLE_EQ(got->area, want.area);
    }
}

TEST(RoiStatistics, ARegionOverNoVoxelHasNoStatistics)
{
    // A slice of 32 rows shown in 256 display rows, and a wide display margin to the
    // right of a slice of 64 columns shown in 512.
    const Slice slice(64, 32);
    const auto scale = VoxelScale::Axial(64, 32, 128, 128);
    EXPECT_FALSE(ComputeRoiStatistics(slice.roi(), scale, {130, 10}, {200, 40}).has_value());
    EXPECT_FALSE(ComputeRoiStatistics(slice.roi(), scale, {10, 128}, {40, 160}).has_value());
    EXPECT_FALSE(ComputeRoiStatistics(RoiSlice{}, scale, {0, 0}, {10, 10}).has_value());
}

TEST(RoiStatistics, AFullSliceOfHighValuesDoesNotOverflow)
{
    // 512 x 512 x 30000 is far past the 32-bit range.
    RoiSlice slice;
    std::vector<int16_t> values(512 * 512, 30000);
    values[0] = 29000;
    slice = RoiSlice{values.data(), 512, 512, 0.2, 0.2};
    const auto got = ComputeRoiStatistics(slice, VoxelScale::Axial(512, 512, 512, 512), {0, 0}, {511, 511});
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->count, 512 * 512);
    EXPECT_EQ(got->mean, 29999);  // 30000 - 1000 / 262144, truncated
    EXPECT_EQ(got->minimum, 29000);
    EXPECT_EQ(got->maximum, 30000);
    // 262143 values 1 above the mean and one 999 below it.
    EXPECT_NEAR(got->sd, std::sqrt((262143.0 + 999.0 * 999.0) / 262143.0), 1e-9);
    EXPECT_NEAR(got->area, 512 * 512 * 0.04, 1e-6);
}

TEST(MeasureDistance, ConvertsEachAxisWithItsOwnRatio)
{
    struct Case {
        const char* name;
        VoxelScale scale;
        QPoint start, end;
        double expected;
    };
    const Case cases[] = {
        // 400 columns and 300 rows on a 700 x 700 display.
        {"axial, horizontal", VoxelScale::Axial(400, 300, 700, 700), {10, 10}, {80, 10}, 70.0 * 400 / 700 * 0.3},
        {"axial, vertical", VoxelScale::Axial(400, 300, 700, 700), {10, 10}, {10, 80}, 70.0 * 300 / 700 * 0.3},
        {"axial, diagonal", VoxelScale::Axial(400, 300, 700, 700), {0, 0}, {70, 70},
         std::hypot(70.0 * 400 / 700, 70.0 * 300 / 700) * 0.3},
        // CubeSide 400 on a view of 228 x 172 pixels.
        {"projection", VoxelScale::Projection(400, 228, 172), {5, 5}, {105, 5}, 100.0 * 400 / 228 * 0.3},
        {"projection, vertical", VoxelScale::Projection(400, 228, 172), {5, 5}, {5, 105}, 100.0 * 400 / 172 * 0.3},
        {"no view yet", VoxelScale::Projection(400, 0, 0), {5, 5}, {105, 5}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(MeasureDistance(c.start, c.end, c.scale, 0.3), c.expected, 1e-9);
    }
}

// The slice view converts by the axial display, the projection views by the display
// scale they are painted at: what the window measures with in each view.
TEST(VoxelScaleOfView, TheSliceByTheAxialDisplayAndTheProjectionsByTheirView)
{
    VolumeGeometry volume;
    volume.VolumeColumns = 400;
    volume.VolumeRows = 300;
    volume.DisplayWidth = volume.DisplayHeight = 700;
    volume.CubeSide = 1100;  // a long series: its views are narrow and tall
    volume.ViewWidth = 112;
    volume.ViewHeight = 308;
    volume.DisplayScale = 0.28;
    const VoxelScale axial = VoxelScaleOfView(volume, kViewAxial);
    EXPECT_DOUBLE_EQ(axial.x, 400.0 / 700);
    EXPECT_DOUBLE_EQ(axial.y, 300.0 / 700);
    for (int viewType : {int(kViewCC), int(kViewAP), int(kViewLL)}) {
        const VoxelScale projection = VoxelScaleOfView(volume, viewType);
        EXPECT_DOUBLE_EQ(projection.x, 1 / 0.28) << viewType;
        EXPECT_DOUBLE_EQ(projection.y, 1 / 0.28) << viewType;
    }
}

TEST(ClampToView, KeepsADragInsideTheViewShrunkByThree)
{
    const QRect view(10, 20, 100, 50);  // x 10..109, y 20..69
    struct Case {
        QPoint in, out;
    };
    const Case cases[] = {
        {{50, 40}, {50, 40}}, {{0, 0}, {13, 23}}, {{500, 500}, {106, 66}}, {{13, 66}, {13, 66}}, {{12, 67}, {13, 66}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClampToView(c.in, view), c.out) << c.in.x() << "," << c.in.y();
    EXPECT_EQ(ClampToView({500, 1}, QRect(0, 0, 4, 4)), QPoint(500, 1));
}

// The texts beside the marks are shown: their numbers take the user's decimal
// separator (and no group separators, as printf writes them); the formats' own text,
// a full stop of a translated label too, stays as it is.
TEST(MeasurementTexts, NumbersShowTheUsersDecimalSeparator)
{
    RoiStatistics s;
    s.mean = -1000;
    s.sd = 12.34;
    s.minimum = -1024;
    s.maximum = 3071;
    s.area = 1234.56;
    const QStringList formats{"Mean=%d ", "SD=%3.1f ", "HU min=%d ", "HU max=%d ", "Area=%4.1f mm2 "};
    struct Case {
        QLocale locale;
        QStringList roi;
        QString distance;
        QString translated;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany),
         {"Mean=-1000 ", "SD=12,3 ", "HU min=-1024 ", "HU max=3071 ", "Area=1234,6 mm2 "}, "D=5,0 mm",
         "Abst.=5,0 mm (100%)"},
        {QLocale::c(), {"Mean=-1000 ", "SD=12.3 ", "HU min=-1024 ", "HU max=3071 ", "Area=1234.6 mm2 "}, "D=5.0 mm",
         "Abst.=5.0 mm (100%)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoiStatisticsTexts(s, formats, c.locale), c.roi) << c.locale.name().toStdString();
        EXPECT_EQ(DistanceText("D=%3.1f mm", 4.96, c.locale), c.distance) << c.locale.name().toStdString();
        EXPECT_EQ(DistanceText("Abst.=%3.1f mm (100%%)", 4.96, c.locale), c.translated);
    }
}

}  // namespace
