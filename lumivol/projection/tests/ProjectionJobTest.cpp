/*
 * Checks the fast projections against a plain walk that visits one voxel at a time, and the grey
 * window against steps worked out by hand. Volume makes repeatable data, inputFor turns it into a
 * ProjectionInput, and referenceRange and referenceProjection work out the expected picture
 * without calling the code under test. Further tests pin down the slice ranges of thin volumes,
 * slabs reaching outside the volume, the no-data value and the threshold of the mean. Pictures are
 * often preset to a value the projection would not produce, so an element left unwritten shows up.
 */
#include "lumivol/projection/GreyWindow.h"
#include "lumivol/projection/ProjectionJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace lumivol;

namespace {

// A small volume with values spread over the CT range, a few no-data voxels and a
// few very high ones.
struct Volume {
    // The table holds pointers into `data`, so it is built after the slices have their final size.
    // Tests may overwrite voxels in place, but resizing a slice would leave its pointer dangling,
    // and a copy of the object would still point into the original.
    Volume(int columns, int rows, int slices, unsigned seed) : columns(columns), rows(rows), count(slices)
    {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> ct(-1000, 3000);
        data.resize(size_t(slices));
        for (auto& slice : data) {
            slice.resize(size_t(columns) * size_t(rows));
            for (auto& v : slice) {
                const int pick = int(random() % 50);
                // About one voxel in fifty is no-data and another one in fifty lies from 16001 to
                // 17000, just above the limit at which a maximum along the slices falls to 0. The
                // rest stay between -1000 and 3000.
                v = int16_t(pick == 0 ? 32767 : pick == 1 ? 16001 + int(random() % 1000) : ct(random));
            }
        }
        for (auto& slice : data)
            table.push_back(slice.data());
    }
    int columns, rows, count;
    std::vector<std::vector<int16_t>> data;
    std::vector<const int16_t*> table;
};

// The ranges the walk takes, straight from the table of the projections (bounds
// inclusive, the last column and row left out, slices stored in the reverse of the
// display order), written without the production code's range.
struct ReferenceRange {
    int x0, x1, y0, y1;  // columns x0 to x1 - 1, rows y0 to y1 - 1
    int i0, i1;          // stored slices, inclusive
};

ReferenceRange referenceRange(ProjectionAxis axis, const ProjectionInput& in)
{
    const int n = in.sliceCount;
    const int mode = in.slabMode;
    const bool axisOnly = mode == 1 || mode == 3 || mode == 4;
    const bool everywhere = mode > 0 && !axisOnly;
    // The inclusive last index serves as an exclusive end in the walk, which is how the last
    // column and row drop out: 13 columns give x from 0 to 11.
    ReferenceRange r{0, in.columns - 1, 0, in.rows - 1, 0, 0};
    int z0 = 0, z1 = n - 1;
    if (everywhere || (axisOnly && axis == ProjectionAxis::Columns)) {
        r.x0 = in.slab.x0;
        r.x1 = in.slab.x1;
    }
    if (everywhere || (axisOnly && axis == ProjectionAxis::Rows)) {
        r.y0 = in.slab.y0;
        r.y1 = in.slab.y1;
    }
    if (everywhere || (axisOnly && axis == ProjectionAxis::Slices)) {
        z0 = in.slab.z0;
        z1 = in.slab.z1;
    }
    // Display slices z0 to z1 are turned into stored ones, with the ends swapped. For 9 slices and
    // a slab from 1 to 6, the slice axis walks stored 2 to 6 and the other axes 3 to 6. The
    // fallback for thin volumes and slabs is not repeated here, so this reference suits only
    // ranges that keep at least one slice.
    r.i0 = axis == ProjectionAxis::Slices ? n - 1 - z1 : n - z1;
    r.i1 = n - 2 - z0;
    return r;
}

// The walk written out as plainly as possible, one voxel at a time in the order of the
// projection's definition, to compare the fast kernels with. Voxels outside the volume and
// elements outside the picture are skipped.
std::vector<int16_t> referenceProjection(ProjectionAxis axis, const ProjectionInput& in)
{
    const int n = in.sliceCount;
    const int cube = in.outWidth;
    std::vector<int16_t> out(size_t(cube) * size_t(in.outHeight), in.datasetMin);
    std::vector<int> sum(out.size(), 0), count(out.size(), 0);
    const ReferenceRange r = referenceRange(axis, in);
    // The cast wraps the sum to 16 bits, as the threshold is defined. Here -1000 + 100 gives -900.
    const int16_t threshold = int16_t(in.datasetMin + in.meanThreshold);
    auto visit = [&](int row, int column, int16_t v) {
        if (row < 0 || row >= in.outHeight || column < 0 || column >= cube)
            return;
        const int element = row * cube + column;
        if (in.kind == ProjectionKind::Maximum) {
            if (v > out[size_t(element)])
                out[size_t(element)] = v;
            // The reset happens at each step, not at the end, so later slices can still raise the
            // element: 500, 32767, 300 ends at 300, while 300, 500, 32767 ends at 0. The slices
            // must therefore be visited in rising stored order.
            if (axis == ProjectionAxis::Slices && out[size_t(element)] > 16000)
                out[size_t(element)] = 0;
        } else if (v > threshold) {
            sum[size_t(element)] += v;
            count[size_t(element)] += 1;
        }
    };
    auto inVolume = [&](int x, int y) { return x >= 0 && x < in.columns && y >= 0 && y < in.rows; };
    // A slab may reach outside the volume, so the slice index is limited before the slice pointer
    // is read.
    for (int i = std::max(r.i0, 0); i <= std::min(r.i1, n - 1); ++i) {
        const int16_t* s = in.slices[i];
        if (axis == ProjectionAxis::Slices) {
            // Columns are shifted right by one in the picture, so picture column 0 keeps
            // DatasetMin.
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x)
                    if (inVolume(x, y))
                        visit(y, x + 1, s[y * in.columns + x]);
        } else if (axis == ProjectionAxis::Rows) {
            // The picture row is the display slice, n - 1 - i, and the column shift is the same as
            // along the slices.
            for (int x = r.x0; x < r.x1; ++x)
                for (int y = r.y0; y < r.y1; ++y)
                    if (inVolume(x, y))
                        visit(n - 1 - i, x + 1, s[y * in.columns + x]);
        } else {
            // Here the picture column is the volume's row y, without a shift.
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x)
                    if (inVolume(x, y))
                        visit(n - 1 - i, y, s[y * in.columns + x]);
        }
    }
    if (in.kind == ProjectionKind::Mean) {
        // The order of rounding matters for equality with the fast code: the mean is an integer
        // division first, then the product with -0.3 is truncated toward zero. A sum of 2003 over
        // 2 values gives 1001, then -300, so 2300.
        for (size_t e = 0; e < out.size(); ++e)
            if (count[e] != 0)
                out[e] = int16_t(2000 - int(float(sum[e] / count[e]) * -0.3f));
    }
    return out;
}

ProjectionInput inputFor(const Volume& v, ProjectionKind kind, int slabMode, SlabBox slab = {})
{
    // The input points into `v`, which must outlive it. The picture is a square whose side is the
    // largest extent rounded up to a multiple of 4, so 13 x 11 x 9 gives 16 x 16 and each axis
    // fits.
    ProjectionInput in;
    in.slices = v.table.data();
    in.sliceCount = v.count;
    in.columns = v.columns;
    in.rows = v.rows;
    const int largest = std::max({v.columns, v.rows, v.count});
    in.outWidth = in.outHeight = (largest + 3) / 4 * 4;
    in.kind = kind;
    in.datasetMin = -1000;
    in.slabMode = slabMode;
    in.slab = slab;
    return in;
}

// The name becomes part of the test's name, so it must be unique and hold only characters that
// GoogleTest accepts there.
struct ProjectionCase {
    const char* name;
    ProjectionKind kind;
    int slabMode;
};

class ProjectionAgainstReference : public ::testing::TestWithParam<ProjectionCase> {};

}  // namespace

TEST_P(ProjectionAgainstReference, EachAxisEqualsAPlainVoxelByVoxelProjectionOfItsRange)
{
    const ProjectionCase c = GetParam();
    // Three different extents, and a slab with different bounds on each axis, make swapped axes
    // visible.
    const Volume volume(13, 11, 9, 7);
    const SlabBox slab{2, 9, 3, 8, 1, 6};
    const ProjectionInput in = inputFor(volume, c.kind, c.slabMode, slab);
    for (ProjectionAxis axis : {ProjectionAxis::Slices, ProjectionAxis::Rows, ProjectionAxis::Columns}) {
        // The preset 12345 does not occur in the volume, so an element the projection fails to
        // initialise differs from the reference.
        std::vector<int16_t> picture(size_t(in.outWidth) * size_t(in.outHeight), 12345);
        project(axis, in, picture.data());
        EXPECT_EQ(picture, referenceProjection(axis, in)) << "axis " << int(axis);
    }
}

// Modes -1 and 0 both mean the whole volume, and 2 and 7 both mean the full box. With 1, 3 and 4
// the number does not choose the axis: each of the three projections is limited along its own
// axis.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ProjectionAgainstReference,
    ::testing::Values(ProjectionCase{"MaximumWholeVolume", ProjectionKind::Maximum, -1},
                      ProjectionCase{"MeanWholeVolume", ProjectionKind::Mean, 0},
                      ProjectionCase{"MaximumSlabSliceAxis", ProjectionKind::Maximum, 1},
                      ProjectionCase{"MeanSlabRowAxis", ProjectionKind::Mean, 3},
                      ProjectionCase{"MaximumSlabColumnAxis", ProjectionKind::Maximum, 4},
                      ProjectionCase{"MeanSlabBox", ProjectionKind::Mean, 2},
                      ProjectionCase{"MaximumSlabBox", ProjectionKind::Maximum, 7}),
    [](const ::testing::TestParamInfo<ProjectionCase>& info) { return std::string(info.param.name); });

TEST(ProjectionRange, FourSlicesWithoutSlabsSkipTheOuterSlices)
{
    const Volume volume(8, 8, 4, 1);
    // Stored slice 3 is display slice 0 and is left out on all three axes. Stored slice 0, the
    // last in display order, is left out only along the rows and columns.
    const ProjectionInput in = inputFor(volume, ProjectionKind::Maximum, -1);
    const ProjectionRange slices = projectionRange(ProjectionAxis::Slices, in);
    EXPECT_EQ(slices.i0, 0);
    EXPECT_EQ(slices.i1, 2);
    for (ProjectionAxis axis : {ProjectionAxis::Rows, ProjectionAxis::Columns}) {
        const ProjectionRange r = projectionRange(axis, in);
        EXPECT_EQ(r.i0, 1);
        EXPECT_EQ(r.i1, 2);
    }
}

// Where leaving the outer slices out would leave nothing (a series of one slice, of two
// across the slices, or a slab of one slice), every slice of the volume or slab is
// walked: the picture shows what there is.
TEST(ProjectionRange, AVolumeOrSlabTooThinToLeaveItsOuterSlicesOutIsWalkedWhole)
{
    // A slab at display slice 4 of 9 would give stored 4 to 3 along the slices, which is empty, so
    // the whole slab, 4 to 4, is walked. The slab from 4 to 5 along the rows would also give 4 to
    // 3 and falls back to 3 to 4. Three slices along the rows still leave slice 1, so the usual
    // range holds.
    const struct {
        const char* name;
        int slices;
        int slabMode;
        SlabBox slab;
        ProjectionAxis axis;
        int i0, i1;
    } cases[] = {
        {"one slice, along the slices", 1, -1, {}, ProjectionAxis::Slices, 0, 0},
        {"one slice, along the rows", 1, -1, {}, ProjectionAxis::Rows, 0, 0},
        {"one slice, along the columns", 1, -1, {}, ProjectionAxis::Columns, 0, 0},
        {"two slices, along the slices", 2, -1, {}, ProjectionAxis::Slices, 0, 0},
        {"two slices, along the rows", 2, -1, {}, ProjectionAxis::Rows, 0, 1},
        {"three slices, along the rows", 3, -1, {}, ProjectionAxis::Rows, 1, 1},
        {"a slab of one slice, along the slices", 9, 2, {0, 7, 0, 7, 4, 4}, ProjectionAxis::Slices, 4, 4},
        {"a slab of one slice, along the columns", 9, 2, {0, 7, 0, 7, 4, 4}, ProjectionAxis::Columns, 4, 4},
        {"a slab of two slices, along the rows", 9, 2, {0, 7, 0, 7, 4, 5}, ProjectionAxis::Rows, 3, 4},
    };
    for (const auto& c : cases) {
        const Volume volume(8, 8, c.slices, 5);
        const ProjectionInput in = inputFor(volume, ProjectionKind::Maximum, c.slabMode, c.slab);
        const ProjectionRange r = projectionRange(c.axis, in);
        EXPECT_EQ(r.i0, c.i0) << c.name;
        EXPECT_EQ(r.i1, c.i1) << c.name;
        std::vector<int16_t> picture(size_t(in.outWidth) * size_t(in.outHeight));
        project(c.axis, in, picture.data());
        // At least one element must differ from DatasetMin, which shows that the range was walked
        // and not just computed.
        EXPECT_NE(std::count(picture.begin(), picture.end(), in.datasetMin), long(picture.size())) << c.name;
    }
}

TEST(ProjectionRange, SlabBoxOutsideTheVolumeWritesNothingOutsideThePicture)
{
    const Volume volume(8, 6, 5, 3);
    ProjectionInput in = inputFor(volume, ProjectionKind::Maximum, 2, SlabBox{-5, 40, -3, 50, -7, 90});
    for (ProjectionAxis axis : {ProjectionAxis::Slices, ProjectionAxis::Rows, ProjectionAxis::Columns}) {
        // Eight extra values behind the 8 x 8 picture act as a guard: a write past its end would
        // replace a 777. The box exceeds the volume at both ends of each axis, so the range has to
        // be limited by the code under test.
        std::vector<int16_t> picture(size_t(in.outWidth) * size_t(in.outHeight) + 8, 777);
        project(axis, in, picture.data());
        for (size_t k = picture.size() - 8; k < picture.size(); ++k)
            EXPECT_EQ(picture[k], 777);
    }
}

TEST(ProjectionMaximum, NoDataShowsAsZeroOnlyAlongTheSlices)
{
    Volume volume(8, 8, 6, 5);
    // Filling in place keeps the pointers in the volume's table valid.
    for (auto& slice : volume.data)
        std::fill(slice.begin(), slice.end(), int16_t(32767));
    const ProjectionInput in = inputFor(volume, ProjectionKind::Maximum, -1);
    std::vector<int16_t> picture(size_t(in.outWidth) * size_t(in.outHeight));
    project(ProjectionAxis::Slices, in, picture.data());
    // Each 32767 exceeds the 0 left by the one before and is reset again, so the element ends at 0
    // however many slices are walked.
    EXPECT_EQ(picture[size_t(2 * in.outWidth + 3)], 0);
    project(ProjectionAxis::Rows, in, picture.data());
    // Picture row 6 - 1 - 2 = 3 shows stored slice 2, well inside the walked slices 1 to 4.
    EXPECT_EQ(picture[size_t((6 - 1 - 2) * in.outWidth + 3)], 32767);
}

TEST(ProjectionMean, ValuesAtOrBelowTheThresholdLeaveDatasetMin)
{
    Volume volume(8, 8, 6, 5);
    // The value equals the threshold exactly, and the comparison is strict, so no voxel counts
    // towards the mean.
    for (auto& slice : volume.data)
        std::fill(slice.begin(), slice.end(), int16_t(-900));  // DatasetMin + 100
    const ProjectionInput in = inputFor(volume, ProjectionKind::Mean, -1);
    for (ProjectionAxis axis : {ProjectionAxis::Slices, ProjectionAxis::Rows, ProjectionAxis::Columns}) {
        // The preset 5 shows that elements without a counted voxel are really set to DatasetMin.
        std::vector<int16_t> picture(size_t(in.outWidth) * size_t(in.outHeight), 5);
        project(axis, in, picture.data());
        EXPECT_EQ(std::count(picture.begin(), picture.end(), int16_t(-1000)), ptrdiff_t(picture.size()));
    }
}

TEST(ProjectionMean, ConstantVolumeGives2000PlusThreeTenths)
{
    Volume volume(8, 8, 6, 5);
    for (auto& slice : volume.data)
        std::fill(slice.begin(), slice.end(), int16_t(1000));
    const ProjectionInput in = inputFor(volume, ProjectionKind::Mean, -1);
    std::vector<int16_t> picture(size_t(in.outWidth) * size_t(in.outHeight));
    project(ProjectionAxis::Slices, in, picture.data());
    // The mean of equal values is 1000 whatever the number of slices, so the result is 2000 + 300.
    EXPECT_EQ(picture[size_t(3 * in.outWidth + 4)], 2300);
    EXPECT_EQ(picture[0], -1000);  // column 0 is never written
}

struct GreyCase {
    int level, width, limit, value, grey;
};

TEST(GreyWindow, StepsFollowTheWindowFormula)
{
    // At level 1000 and width 400 the value 1000 lies at 200 / 400 of 255, step 127. At level
    // 32000 and width 4000 the upper end is cut to 32766 but the slope keeps the full width: 2766
    // / 4000 of 255 is step 176, not 255. For width 0 the level itself counts as white. For width
    // -50 the ends are swapped, so values below 25 give 0 and 25 gives 255.
    const GreyCase cases[] = {
        {1000, 400, 32000, 800, 0},     {1000, 400, 32000, 1000, 127}, {1000, 400, 32000, 1200, 255},
        {1000, 400, 32000, 1300, 255},  {80, 3000, 32766, -1420, 0},   {80, 3000, 32766, 1580, 255},
        {80, 3000, 32766, 1579, 254},   {32000, 4000, 32766, 32766, 176}, {0, 0, 32000, 0, 255},
        {0, 0, 32000, -1, 0},           {0, -50, 32000, 0, 0},         {0, -50, 32000, 25, 255},      {0, -50, 32000, -30, 0},
        {-32000, 20000, 32766, -32766, 0},
    };
    for (const GreyCase& c : cases) {
        const GreyWindow window{c.level, c.width, c.limit};
        EXPECT_EQ(window.step(c.value), c.grey) << c.level << "/" << c.width << " value " << c.value;
    }
}

TEST(GreyWindow, FourBytePixelsKeepTheirFourthByte)
{
    const int16_t values[] = {800, 1000, 1200};
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(255 - i);  // an inverted table shows that the table is used
    for (int bytes : {3, 4}) {
        std::vector<uint8_t> out(size_t(3 * bytes), 0xAB);
        windowToRgb(values, 3, GreyWindow{1000, 400, 32000}, table, bytes, out.data());
        // The steps are 0, 127 and 255, which the inverted table turns into 255, 128 and 0.
        const uint8_t expected[] = {255, 128, 0};
        for (int k = 0; k < 3; ++k) {
            // All three colour bytes of a pixel carry the same grey, and pixels follow each other
            // without padding.
            for (int b = 0; b < 3; ++b) {
                EXPECT_EQ(out[size_t(k * bytes + b)], expected[k]);
            }
            if (bytes == 4) {
                EXPECT_EQ(out[size_t(k * bytes + 3)], 0xAB);
            }
        }
    }
}
