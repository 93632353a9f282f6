// Volume preparation: the CT window onto 8 bits, the cube's size, sampling at step 2,
// crop boxes that reach past the store, the cut-away mask, and the normals.

#include "RenderTestSupport.h"

#include "lumivol/render/ParallelSlices.h"

#include <gtest/gtest.h>

#include <cstring>

namespace lumivol {

namespace {

// The 8-bit value that preparation stored for output voxel (i, j, k).
int ValueAt(const CPrismoClass& engine, int i, int j, int k)
{
    const size_t index = (static_cast<size_t>(k) * engine.VolumeHeight + j) * engine.VolumeWidth + i;
    return engine.Voxels[index * CPrismoClass::kVoxelBytes + 2];
}
int GradientAt(const CPrismoClass& engine, int i, int j, int k)
{
    const size_t index = (static_cast<size_t>(k) * engine.VolumeHeight + j) * engine.VolumeWidth + i;
    return engine.Voxels[index * CPrismoClass::kVoxelBytes + 3];
}
int NormalAt(const CPrismoClass& engine, int i, int j, int k)
{
    const size_t index = (static_cast<size_t>(k) * engine.VolumeHeight + j) * engine.VolumeWidth + i;
    std::uint16_t normal;
    std::memcpy(&normal, &engine.Voxels[index * CPrismoClass::kVoxelBytes], sizeof normal);
    return normal;
}

void UseWholeStore(CPrismoClass& engine, const PhantomVolume& volume)
{
    engine.Store = volume.Volume();
    engine.Crop = VolumeBox::Whole(engine.Store);
}

// No image library here: the cube is not smoothed, so stored values can be checked.
TEST(PrismoPreparation, WindowMapsOntoEightBitsAndBothEndsGiveZero)
{
    PhantomVolume volume(8, 8, 8, 0);
    const struct {
        std::int16_t ct;
        int expected;
    } cases[] = {{1050, 128}, {1000, 0}, {900, 0}, {1100, 0}, {2000, 0}, {1001, 2}, {1099, 253}};
    for (int n = 0; n < static_cast<int>(std::size(cases)); ++n)
        volume.At(n, 3, 3) = cases[n].ct;
    CPrismoClass engine;
    UseWholeStore(engine, volume);
    engine.WindowLow = 1000;
    engine.WindowHigh = 1100;
    ASSERT_TRUE(engine.LoadVolume());
    for (int n = 0; n < static_cast<int>(std::size(cases)); ++n)
        EXPECT_EQ(ValueAt(engine, n, 3, 3), cases[n].expected) << "CT " << cases[n].ct;
}

TEST(PrismoPreparation, AnEmptyWindowGivesAnEmptyCube)
{
    PhantomVolume volume(8, 8, 8, 500);
    CPrismoClass engine;
    UseWholeStore(engine, volume);
    engine.WindowLow = engine.WindowHigh = 500;
    ASSERT_TRUE(engine.LoadVolume());
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(ValueAt(engine, 4, 4, k), 0);
}

TEST(PrismoPreparation, CubeSidesAreTheCropOverTheStepRaisedToFour)
{
    const struct {
        int crop;
        double step;
        int expected;
    } cases[] = {{400, 1.0, 400}, {401, 1.0, 404}, {600, 2.0, 300}, {601, 2.0, 300}, {9, 4.0, 4}};
    PhantomVolume volume(4, 4, 4, 0);
    for (const auto& c : cases) {
        CPrismoClass engine;
        UseWholeStore(engine, volume);
        engine.Crop.width = c.crop;
        engine.SampleStep = c.step;
        engine.WindowLow = -1;
        engine.WindowHigh = 1;
        ASSERT_TRUE(engine.LoadVolume());
        EXPECT_EQ(engine.VolumeWidth, c.expected) << c.crop << " at step " << c.step;
    }
}

// The engine itself refuses a side longer than VolPack takes (the render job samples
// such a volume coarser first): VolPack's own message, and no voxels.
TEST(PrismoPreparation, ASideLongerThanVolPackTakesIsRefused)
{
    RecordingMessageBoxes boxes;
    PhantomVolume volume(8, 8, 1100, 0);
    CPrismoClass engine;
    UseWholeStore(engine, volume);
    engine.WindowLow = -1;
    engine.WindowHigh = 1;
    EXPECT_FALSE(engine.LoadVolume());
    EXPECT_EQ(TextsOf(boxes), QStringList{QStringLiteral("limit exceeded")});
    EXPECT_TRUE(engine.Voxels.empty());
}

// A volume of one sampled slice lies in cube slices 1 and 2, inside the border that
// the normals leave without a gradient; two sampled slices stay where they are.
TEST(PrismoPreparation, ASingleSampledSliceIsTwoThickInsideTheBorder)
{
    const struct {
        int slices;
        double step;
        int expected[4];  // the value of the middle voxel in cube slices 0 to 3
    } cases[] = {{1, 1.0, {0, 128, 128, 0}}, {2, 2.0, {0, 128, 128, 0}}, {2, 1.0, {128, 128, 0, 0}}};
    for (const auto& c : cases) {
        PhantomVolume volume(8, 8, c.slices, 50);
        CPrismoClass engine;
        UseWholeStore(engine, volume);
        engine.SampleStep = c.step;
        engine.WindowLow = 0;
        engine.WindowHigh = 100;
        ASSERT_TRUE(engine.LoadVolume());
        ASSERT_EQ(engine.VolumeDepth, 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(ValueAt(engine, 2, 2, k), c.expected[k]) << c.slices << " at step " << c.step << ", slice " << k;
    }
}

TEST(PrismoPreparation, StepTwoSamplesEveryOtherVoxelAndLeavesTheFirstColumnAndRowOut)
{
    PhantomVolume volume(16, 16, 16, 0);
    for (int z = 0; z < 16; ++z)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                volume.At(x, y, z) = static_cast<std::int16_t>(x + 16 * y);
    CPrismoClass engine;
    UseWholeStore(engine, volume);
    engine.SampleStep = 2.0;
    engine.WindowLow = -1;
    engine.WindowHigh = 255;
    ASSERT_TRUE(engine.LoadVolume());
    ASSERT_EQ(engine.VolumeWidth, 8);
    EXPECT_EQ(ValueAt(engine, 0, 3, 2), 0) << "column 0 lies outside the sampler";
    EXPECT_EQ(ValueAt(engine, 3, 0, 2), 0) << "row 0 lies outside the sampler";
    EXPECT_EQ(ValueAt(engine, 3, 2, 2), 1 + 6 + 16 * 4);
    EXPECT_EQ(ValueAt(engine, 7, 7, 7), 1 + 14 + 16 * 14);
}

// Crop boxes that reach past the store's edges and extents that do not divide by the
// step: everything outside the store comes out empty and nothing is read or written
// outside the store, the mask or the cube (the sanitizer build checks the latter).
TEST(PrismoPreparation, CropBoxesPastTheStoreStayInside)
{
    PhantomVolume volume(21, 19, 17, 700);
    const struct {
        const char* name;
        int x, y, z, width, height, depth;
        double step;
    } cases[] = {
        {"odd box inside", 1, 2, 3, 13, 11, 9, 1.0},
        {"past every edge", 10, 9, 8, 21, 21, 21, 1.0},
        {"odd extents at step 2", 0, 0, 0, 21, 19, 17, 2.0},
        {"past every edge at step 2", 5, 7, 9, 23, 25, 27, 2.0},
        {"at step 4", 3, 3, 3, 19, 17, 15, 4.0},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> mask(static_cast<size_t>(c.width) * c.height, 0);
        mask[0] = 1;
        CPrismoClass engine;
        UseWholeStore(engine, volume);
        engine.Crop = {c.x, c.y, c.z, c.width, c.height, c.depth};
        engine.SampleStep = c.step;
        engine.UseMask = true;
        engine.Mask = mask.data();
        engine.WindowLow = 0;
        engine.WindowHigh = 1000;
        ASSERT_TRUE(engine.LoadVolume()) << c.name;
        const int step = static_cast<int>(c.step);
        for (int k = 0; k < engine.VolumeDepth; ++k)
            for (int j = 0; j < engine.VolumeHeight; ++j)
                for (int i = 0; i < engine.VolumeWidth; ++i) {
                    const int x = c.x + step * i, y = c.y + step * j, z = c.z + step * k;
                    const bool inStore = x < volume.Columns && y < volume.Rows && z < volume.Slices &&
                                         y < c.y + c.height && z < c.z + c.depth && (step == 1 || (x > 0 && y > 0));
                    const bool masked = i == 0 && j == 0;
                    const int expected = inStore && !masked ? 179 : 0;
                    ASSERT_EQ(ValueAt(engine, i, j, k), expected) << c.name << " at " << i << "," << j << "," << k;
                }
    }
}

TEST(PrismoPreparation, MaskedColumnsAreEmptyInEverySlice)
{
    PhantomVolume volume(12, 12, 6, 700);
    std::vector<std::uint8_t> mask(12 * 12, 0);
    mask[5 * 12 + 7] = 1;
    CPrismoClass engine;
    UseWholeStore(engine, volume);
    engine.UseMask = true;
    engine.Mask = mask.data();
    engine.WindowLow = 0;
    engine.WindowHigh = 1000;
    ASSERT_TRUE(engine.LoadVolume());
    for (int k = 0; k < volume.Slices; ++k) {
        EXPECT_EQ(ValueAt(engine, 7, 5, k), 0) << k;
        EXPECT_EQ(ValueAt(engine, 6, 5, k), 179) << k;
    }
}

TEST(PrismoNormals, GradientAndNormalFollowTheCentralDifferences)
{
    PhantomVolume volume(8, 8, 8, 0);
    volume.FillBox(5, 0, 0, 8, 8, 8, 255);  // a wall: gx = 255 at column 4
    CPrismoClass engine;
    UseWholeStore(engine, volume);
    engine.WindowLow = -1;
    engine.WindowHigh = 511;  // CT 255 stores 128, so gx = 128 - 0
    ASSERT_TRUE(engine.LoadVolume());
    EXPECT_EQ(ValueAt(engine, 5, 4, 4), 128);
    EXPECT_EQ(GradientAt(engine, 4, 4, 4), 64);
    EXPECT_NE(NormalAt(engine, 4, 4, 4), 0);
    EXPECT_EQ(GradientAt(engine, 2, 4, 4), 0) << "equal neighbours";
    EXPECT_EQ(NormalAt(engine, 2, 4, 4), 0);
    EXPECT_EQ(GradientAt(engine, 4, 0, 4), 0) << "border voxel";
    EXPECT_EQ(NormalAt(engine, 4, 0, 4), 0);
}

TEST(PrismoNormals, GradientOfAFullStepIs128)
{
    PhantomVolume volume(8, 8, 8, 0);
    volume.FillBox(5, 0, 0, 8, 8, 8, 1000);
    CPrismoClass engine;
    UseWholeStore(engine, volume);
    engine.WindowLow = 0;
    engine.WindowHigh = 1003;  // CT 1000 stores 255
    ASSERT_TRUE(engine.LoadVolume());
    EXPECT_EQ(ValueAt(engine, 5, 4, 4), 255);
    EXPECT_EQ(GradientAt(engine, 4, 4, 4), 128);
}

// The stages that run on several threads give the same bytes as one thread, with the
// real smoothing in place.
TEST(PrismoPreparation, ThreadCountDoesNotChangeTheVoxels)
{
    ImageLibraryForTests library;
    PhantomVolume volume(40, 36, 33, -1000);
    volume.FillSphere(20, 18, 16, 12, 1200);
    volume.FillBox(3, 4, 5, 9, 30, 11, 2400);
    std::vector<std::uint8_t> reference;  // the voxels made on one thread
    for (int threads : {1, 3, 8}) {
        SetRenderThreadCount(threads);
        CPrismoClass engine;
        UseWholeStore(engine, volume);
        engine.WindowLow = -1001;
        engine.WindowHigh = 3001;
        ASSERT_TRUE(engine.LoadVolume());
        const std::vector<std::uint8_t> voxels(engine.Voxels.data(), engine.Voxels.data() + engine.Voxels.size());
        if (reference.empty())
            reference = voxels;
        else
            EXPECT_TRUE(voxels == reference) << threads << " threads";
    }
    SetRenderThreadCount(0);
}

// Large buffers come back from earlier renderings with their old bytes: every voxel,
// the zeros past the crop included, must be written again.
TEST(PrismoPreparation, ReusedBuffersGiveTheSameVoxelsAsFreshOnes)
{
    // 128^3 makes both the cube and the voxels large enough to be kept for reuse.
    // The cropped volume has rows and slices past the crop that must come out 0; the
    // whole bright one, of the same size, leaves them full in the buffers.
    PhantomVolume plain(128, 128, 128, -1000);
    plain.FillSphere(64, 60, 58, 40, 1200);
    PhantomVolume bright(128, 128, 128, 2000);
    auto prepare = [](const PhantomVolume& volume, int cropHeight, int cropDepth) {
        CPrismoClass engine;
        UseWholeStore(engine, volume);
        engine.Crop.height = cropHeight;
        engine.Crop.depth = cropDepth;
        engine.WindowLow = -1001;
        engine.WindowHigh = 3001;
        EXPECT_TRUE(engine.LoadVolume());
        return std::vector<std::uint8_t>(engine.Voxels.data(), engine.Voxels.data() + engine.Voxels.size());
    };
    const std::vector<std::uint8_t> fresh = prepare(plain, 126, 126);
    ASSERT_EQ(fresh.size(), size_t(128) * 128 * 128 * CPrismoClass::kVoxelBytes);
    ASSERT_EQ(prepare(bright, 128, 128).size(), fresh.size());
    EXPECT_TRUE(prepare(plain, 126, 126) == fresh);
}

}  // namespace

}  // namespace lumivol
