// The image library as the program uses it: the built "iplpx.dll" and "ipl.dll" are
// loaded from the build folder and called through the accessor.

#include "lumivol/imaging/ImageLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class ImageLibraryTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test calls into a library
    // that did not load.
    void SetUp() override
    {
        ASSERT_TRUE(m_modules.Load(NORVANE_BINARY_DIR "/lumivol/imaging")) << m_modules.error().toStdString();
    }

    ImageLibraryModules m_modules;
};

// A picture with a row step wider than its pixels, so that row padding is exercised.
struct Picture {
    // Every byte starts as 0xEE, padding included, so a test can tell whether a byte was written.
    Picture(int width, int height, int channels, int padding = 0)
        : width(width), height(height), channels(channels), rowStep(width * channels + padding),
          bytes(static_cast<size_t>(rowStep) * height, 0xEE)
    {
    }
    // Does no bounds check; the reference functions clamp their coordinates first. With 3 channels
    // and a step of 12, at(2, 1, 1) is byte 12 + 6 + 1 = 19.
    unsigned char& at(int x, int y, int c = 0) { return bytes[y * rowStep + x * channels + c]; }
    // The header points into `bytes`, so the picture must outlive it. Step and size are replaced
    // to count the padding: 13x7 with 3 bytes of padding has a step of 16 and a size of 112.
    ImgHeader header()
    {
        ImgHeader h = ImageLibrary::Describe(bytes.data(), width, height, channels);
        h.rowStep = rowStep;
        h.imageSize = static_cast<int>(bytes.size());
        return h;
    }
    // The x * y term keeps the pattern from being a plain sum of a row part and a column part.
    // With seed 1, at(2, 1) is 74 + 91 + 17 + 14 = 196. Padding stays 0xEE.
    void fillPattern(unsigned seed)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < channels; ++c)
                    at(x, y, c) = static_cast<unsigned char>((x * 37 + y * 91 + c * 53 + seed * 17 + x * y * 7) % 256);
    }

    // Declared before `bytes` because members are initialised in declaration order and the
    // buffer's size is computed from rowStep.
    int width, height, channels, rowStep;
    std::vector<unsigned char> bytes;
};

// The Gaussian written out pixel by pixel: weights 1-2-1 by 1-2-1, edges repeated,
// rounded to the nearest value.
int referenceGaussian(Picture& p, int x, int y)
{
    static const int weight[3] = {1, 2, 1};
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            // Clamping folds the weights beyond the edge onto the edge pixel: a corner pixel of a
            // larger picture counts (1 + 2) * (1 + 2) = 9 times out of 16 in its own result.
            const int sx = std::clamp(x + dx, 0, p.width - 1);
            const int sy = std::clamp(y + dy, 0, p.height - 1);
            sum += weight[dx + 1] * weight[dy + 1] * p.at(sx, sy);
        }
    // The weights add up to 16, so adding 8 before dividing rounds halves up. A 1x1 picture
    // returns its pixel v, as (16v + 8) / 16 = v.
    return (sum + 8) / 16;
}

TEST_F(ImageLibraryTest, GaussianMatchesTheKernelWithRepeatedEdges)
{
    // The small sizes reach the edge cases: width 1 has its own branch in the kernel, width 2 has
    // two edge columns and no interior, and height 1 uses the same row as above, middle and below.
    const struct {
        int width, height;
    } sizes[] = {{13, 7}, {1, 1}, {1, 5}, {6, 1}, {2, 2}};
    for (const auto& size : sizes) {
        // Source and target get different padding, so mixing up the two row steps would give wrong
        // pixels.
        Picture source(size.width, size.height, 1, 3);
        source.fillPattern(1);
        Picture target(size.width, size.height, 1, 1);
        ImgHeader from = source.header();
        ImgHeader to = target.header();
        ASSERT_EQ(ImageLibrary::FixedFilter(&from, &to, kImgFilterGaussian3x3), kImgOk);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                ASSERT_EQ(target.at(x, y), referenceGaussian(source, x, y))
                    << size.width << "x" << size.height << " at " << x << "," << y;
            // The target has one padding byte per row, directly after the last pixel, so this
            // checks all of its padding.
            EXPECT_EQ(target.bytes[y * target.rowStep + size.width], 0xEE) << "row padding was written";
        }
    }
}

// The same curve as the kernel's, multiplied out for a = -0.5. Halfway between samples the four
// weights are -0.0625, 0.5625, 0.5625 and -0.0625, which add up to 1.
double referenceCubic(double t)
{
    const double a = std::fabs(t);
    if (a <= 1)
        return 1.5 * a * a * a - 2.5 * a * a + 1;
    if (a < 2)
        return -0.5 * a * a * a + 2.5 * a * a - 4 * a + 2;
    return 0;
}

// One destination sample of the cubic resize, computed in two dimensions at once.
int referenceResize(Picture& p, int outWidth, int outHeight, int x, int y, int c)
{
    // Maps pixel centres to pixel centres. For 10 columns made into 23, x = 0 lands at -0.283; its
    // floor is -1, so columns -2 to 1 are read, clamped to 0, 0, 0 and 1.
    const double sx = (x + 0.5) * p.width / outWidth - 0.5;
    const double sy = (y + 0.5) * p.height / outHeight - 0.5;
    // A bare cast would truncate -0.283 to 0 and pick the wrong four samples, hence the floor.
    const int x0 = static_cast<int>(std::floor(sx));
    const int y0 = static_cast<int>(std::floor(sy));
    double sum = 0;
    for (int j = y0 - 1; j <= y0 + 2; ++j)
        for (int i = x0 - 1; i <= x0 + 2; ++i)
            sum += referenceCubic(sx - i) * referenceCubic(sy - j) *
                   p.at(std::clamp(i, 0, p.width - 1), std::clamp(j, 0, p.height - 1), c);
    // The negative weights can push the sum below 0 or above 255.
    return static_cast<int>(std::clamp(std::lround(sum), 0L, 255L));
}

TEST_F(ImageLibraryTest, CubicResizeMatchesTheReference)
{
    // The cases cover enlarging, shrinking, the equal-size copy, and a 1x1 source where all the
    // taps clamp to the same pixel.
    const struct {
        int channels, fromWidth, fromHeight, toWidth, toHeight;
    } cases[] = {{3, 10, 8, 23, 17}, {4, 16, 12, 7, 5}, {1, 9, 9, 9, 9}, {3, 1, 1, 4, 3},
                 // Large enough to be made in several bands on several threads.
                 {4, 300, 200, 700, 500}, {3, 900, 700, 350, 260}};
    for (const auto& c : cases) {
        Picture source(c.fromWidth, c.fromHeight, c.channels);
        source.fillPattern(3);
        Picture target(c.toWidth, c.toHeight, c.channels);
        ImgHeader from = source.header();
        ImgHeader to = target.header();
        ASSERT_EQ(ImageLibrary::Resize(&from, &to, c.toWidth, c.fromWidth, c.toHeight, c.fromHeight,
                                       kImgInterpolateCubic),
                  kImgOk);
        // A difference of 1 is allowed because the kernel sums floats in two passes and the
        // reference sums doubles in one, so values near a half may round differently.
        for (int y = 0; y < c.toHeight; ++y)
            for (int x = 0; x < c.toWidth; ++x)
                for (int ch = 0; ch < c.channels; ++ch)
                    ASSERT_NEAR(target.at(x, y, ch), referenceResize(source, c.toWidth, c.toHeight, x, y, ch), 1)
                        << c.fromWidth << "->" << c.toWidth << " at " << x << "," << y << "," << ch;
    }
}

TEST_F(ImageLibraryTest, CubicResizeKeepsRampsAndSameSizePictures)
{
    // A horizontal ramp doubled in width: the interior stays an exact ramp.
    Picture ramp(16, 4, 1);
    // The values run from 20 to 170, so neither the byte range nor the clamp bends the ramp.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            ramp.at(x, y) = static_cast<unsigned char>(20 + 10 * x);
    Picture doubled(32, 4, 1);
    ImgHeader from = ramp.header();
    ImgHeader to = doubled.header();
    ASSERT_EQ(ImageLibrary::Resize(&from, &to, 32, 16, 4, 4, kImgInterpolateCubic), kImgOk);
    // From x = 4 (position 1.75, columns 0 to 3) to x = 27 (position 13.25, columns 12 to 15) no
    // tap is clamped. The fractions are quarters, which floats hold exactly, so equality can be
    // asked for: x = 4 gives 37.5, rounded to 38.
    for (int x = 4; x < 28; ++x)
        EXPECT_EQ(doubled.at(x, 2), std::lround(20 + 10 * ((x + 0.5) / 2 - 0.5))) << x;

    // Same size: every sample is copied unchanged.
    Picture source(7, 5, 4);
    source.fillPattern(9);
    Picture copy(7, 5, 4);
    from = source.header();
    to = copy.header();
    ASSERT_EQ(ImageLibrary::Resize(&from, &to, 7, 7, 5, 5, kImgInterpolateCubic), kImgOk);
    // Whole buffers can be compared because neither picture has padding, which the copy would
    // leave alone.
    EXPECT_EQ(copy.bytes, source.bytes);
}

TEST_F(ImageLibraryTest, BadHeadersAreRefusedWithoutWriting)
{
    Picture source(8, 8, 1);
    Picture target(8, 8, 1);
    const ImgHeader good = source.header();
    struct Case {
        const char* what;
        void (*spoil)(ImgHeader& from, ImgHeader& to);
        int expected;
    };
    // Each case spoils one property. Where channels differ, the step is widened and the size
    // cleared so that the header passes its own checks and the comparison between the two is
    // reached.
    const Case cases[] = {
        {"null pixels", [](ImgHeader& f, ImgHeader&) { f.pixels = nullptr; }, kImgBadArgument},
        {"zero width", [](ImgHeader&, ImgHeader& t) { t.width = 0; }, kImgBadArgument},
        {"short row step", [](ImgHeader& f, ImgHeader&) { f.rowStep = 7; }, kImgBadArgument},
        {"buffer too small", [](ImgHeader&, ImgHeader& t) { t.imageSize = 63; }, kImgBadArgument},
        {"16-bit samples", [](ImgHeader& f, ImgHeader&) { f.depth = 16; }, kImgUnsupported},
        {"region of interest", [](ImgHeader& f, ImgHeader&) { f.regionOfInterest = &f; }, kImgUnsupported},
        {"channels differ", [](ImgHeader&, ImgHeader& t) { t.channels = 3; t.rowStep = 24; t.imageSize = 0; },
         kImgBadArgument},
        {"same buffer", [](ImgHeader& f, ImgHeader& t) { t.pixels = f.pixels + 8; t.imageSize = 0; },
         kImgSameBuffer},
    };
    for (const Case& c : cases) {
        ImgHeader from = good;
        ImgHeader to = target.header();
        c.spoil(from, to);
        // Both entry points check the pair of headers before their own arguments, so one expected
        // code serves both.
        EXPECT_EQ(ImageLibrary::FixedFilter(&from, &to, kImgFilterGaussian3x3), c.expected) << c.what;
        EXPECT_EQ(ImageLibrary::Resize(&from, &to, 8, 8, 8, 8, kImgInterpolateCubic), c.expected) << c.what;
    }
    ImgHeader from = good;
    ImgHeader to = target.header();
    EXPECT_EQ(ImageLibrary::FixedFilter(nullptr, &to, kImgFilterGaussian3x3), kImgBadArgument);
    EXPECT_EQ(ImageLibrary::FixedFilter(&from, &to, 5), kImgUnsupported);
    EXPECT_EQ(ImageLibrary::Resize(&from, &to, 8, 8, 8, 8, 1), kImgUnsupported);
    EXPECT_EQ(ImageLibrary::Resize(&from, &to, 0, 8, 8, 8, kImgInterpolateCubic), kImgBadArgument);
    EXPECT_TRUE(std::all_of(target.bytes.begin(), target.bytes.end(), [](unsigned char b) { return b == 0xEE; }));
}

TEST(ImageLibraryUnbound, CallsFailWithoutALibrary)
{
    // The binding is reached through static calls, so it is cleared here instead of relying on
    // test order.
    ImageLibrary::Unbind();
    EXPECT_FALSE(ImageLibrary::IsBound());
    ImgHeader header{};
    // An empty header sent to the library would give kImgBadArgument; kImgUnsupported shows that
    // the accessor answered by itself.
    EXPECT_EQ(ImageLibrary::FixedFilter(&header, &header, kImgFilterGaussian3x3), kImgUnsupported);

    ImageLibraryModules modules;
    EXPECT_FALSE(modules.Load(NORVANE_BINARY_DIR "/no-such-folder"));
    EXPECT_FALSE(modules.error().isEmpty());
    EXPECT_FALSE(ImageLibrary::IsBound());
}

}  // namespace
