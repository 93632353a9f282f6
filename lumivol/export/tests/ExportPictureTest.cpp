/*
 * Checks how an export turns a display picture into the picture it writes: how much of a blank
 * edge is cut, when a JPEG is padded or cropped, and how TIFF grey values are computed. Pictures
 * with black bands of known width are built in memory and passed by reference to the planning
 * code. The helpers WholeJpegPicture and WholeTiffPicture then collect the planned rows into one
 * buffer, so that sizes and pixels can be compared without writing a file.
 */
#include "lumivol/export/ExportPicture.h"
#include "lumivol/export/tests/WholeExportPictures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace lumivol;
using exporttest::BgrPicture;
using exporttest::GreyPicture;

namespace {

// A picture in the display format whose pixels are all (30, 60, 90) but for black
// bands of the given widths at each edge.
struct Picture {
    // The buffer starts out zeroed and only the pixels inside the bands are set, so a band as wide
    // as the picture leaves it all black. The bands may be given for 3 or 4 bytes a pixel alike.
    Picture(int width, int height, int bytesPerPixel, int top = 0, int bottom = 0, int left = 0, int right = 0)
        : width(width), height(height), bpp(bytesPerPixel), bytes(size_t(width) * size_t(height) * size_t(bytesPerPixel), 0)
    {
        for (int y = top; y < height - bottom; ++y)
            for (int x = left; x < width - right; ++x)
                set(x, y, 30, 60, 90);
    }
    void set(int x, int y, uint8_t b, uint8_t g, uint8_t r)
    {
        uint8_t* p = &bytes[(size_t(y) * size_t(width) + size_t(x)) * size_t(bpp)];
        p[0] = b;
        p[1] = g;
        p[2] = r;
        if (bpp == 4)
            p[3] = 0xEE;  // never read
    }
    // Points into bytes, so the Picture must outlive the reference. A copied Picture has its own
    // buffer and needs its own reference.
    DisplayPictureRef ref() const { return DisplayPictureRef{bytes.data(), width, height, bpp}; }
    int width, height, bpp;
    std::vector<uint8_t> bytes;
};

TEST(FindBlankEdge, CountsBlankRowsAndColumnsInStepsOfFour)
{
    struct Case {
        const char* name;
        int top, bottom, left, right;
        int edge;
        int expected;
    };
    // On the 30 x 40 picture a cut is the blank count rounded down to a multiple of 4: 9 gives 8,
    // 6 gives 4. With too few blank lines the result is -1 or 0 depending on the case, and a
    // picture blank all the way across gives -1, so there a caller must not take the result as a
    // count.
    const Case cases[] = {
        {"9 blank rows at the top", 9, 0, 0, 0, kEdgeTop, 8},
        {"5 blank rows at the top", 5, 0, 0, 0, kEdgeTop, 4},
        {"1 blank row at the top", 1, 0, 0, 0, kEdgeTop, -1},
        {"no blank row", 0, 0, 0, 0, kEdgeTop, -1},
        {"6 blank columns at the left", 0, 0, 6, 0, kEdgeLeft, 4},
        {"9 blank rows at the bottom", 0, 9, 0, 0, kEdgeBottom, 8},
        {"4 blank columns at the right", 0, 0, 0, 4, kEdgeRight, 4},
        {"3 blank columns at the right: none to cut", 0, 0, 0, 3, kEdgeRight, 0},
        {"a picture blank over its whole height", 40, 0, 0, 0, kEdgeBottom, -1},
        {"a picture blank over its whole width", 0, 0, 0, 30, kEdgeRight, -1},
    };
    for (const Case& c : cases) {
        for (int bpp : {3, 4}) {
            const Picture p(30, 40, bpp, c.top, c.bottom, c.left, c.right);
            EXPECT_EQ(FindBlankEdge(p.bytes.data(), c.edge, 30, 40, bpp), c.expected) << c.name << ", " << bpp;
        }
    }
}

TEST(FindBlankEdge, ARowWithOneLitPixelIsNotBlank)
{
    // Rows 7 to 15 start out black, which alone would give 8. The faint red pixel in row 10 leaves
    // only five blank rows below it, and 5 rounds down to 4.
    Picture p(16, 16, 3, 0, 9);
    p.set(15, 10, 0, 0, 1);  // in the bottom band, at its right end
    EXPECT_EQ(FindBlankEdge(p.bytes.data(), kEdgeBottom, 16, 16, 3), 4);  // rows 11..15 are blank
}

TEST(JpegPicture, PadsCropsAndTrimsAsEachViewWants)
{
    struct Case {
        const char* name;
        Picture picture;
        int viewType;
        bool fullScreen;
        int width, height;
        int left, top;  // where the source's (0, 0) lands, when it is kept
    };
    // Sides are padded up to a multiple of 4, so 401 becomes 404 and 50 becomes 52. With full
    // screen closed, a rendering is cropped around its centre to at most 512 a side: (600 - 512) /
    // 2 = 44 source pixels are skipped at the left and top, hence the offset -44. Projections lose
    // blank rows and columns at the bottom and right, so their origin stays at 0.
    const Case cases[] = {
        {"401 x 300 slice keeps its 3 padding columns", Picture(401, 300, 4), kExportAxial, false, 404, 300, 0, 0},
        {"600 x 600 rendering, full screen closed", Picture(600, 600, 4), kExportRendered, false, 512, 512, -44, -44},
        {"600 x 600 rendering, full screen open", Picture(600, 600, 4), kExportRendered, true, 600, 600, 0, 0},
        {"a wide rendering crops only its width", Picture(1000, 300, 4), kExportRendered, false, 512, 300, -244, 0},
        {"projection with 9 black rows at the bottom", Picture(400, 400, 3, 0, 9), kExportCC, false, 400, 392, 0, 0},
        {"projection with 9 black columns at the right", Picture(400, 400, 3, 0, 0, 0, 9), kExportLL, false, 392,
         400, 0, 0},
        {"one black row at the bottom is kept", Picture(400, 400, 3, 0, 1), kExportAP, false, 400, 400, 0, 0},
        {"a rendering is never trimmed", Picture(400, 400, 3, 0, 20, 0, 20), kExportRendered, true, 400, 400, 0, 0},
        {"an all-black slice is written whole", Picture(101, 50, 4, 50), kExportAxial, false, 104, 52, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BgrPicture out = exporttest::WholeJpegPicture(c.picture.ref(), c.viewType, c.fullScreen);
        ASSERT_EQ(out.width, c.width);
        ASSERT_EQ(out.height, c.height);
        ASSERT_EQ(out.bytes.size(), size_t(c.width) * size_t(c.height) * 3);
        // Every output pixel is the source pixel under it, or black outside the source.
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                const int sx = x - c.left, sy = y - c.top;
                const uint8_t* o = &out.bytes[(size_t(y) * size_t(out.width) + size_t(x)) * 3];
                // Only the upper bounds need a test, because left and top are never positive in
                // the table and so sx and sy cannot be negative.
                const bool inside = sx < c.picture.width && sy < c.picture.height;
                const uint8_t* s = inside ? &c.picture.bytes[(size_t(sy) * size_t(c.picture.width) + size_t(sx)) * size_t(c.picture.bpp)] : nullptr;
                ASSERT_EQ(o[0], inside ? s[0] : 0) << x << "," << y;
                ASSERT_EQ(o[1], inside ? s[1] : 0) << x << "," << y;
                ASSERT_EQ(o[2], inside ? s[2] : 0) << x << "," << y;
            }
        }
    }
}

TEST(TiffPicture, GreyOfEveryPixelWithoutPadding)
{
    Picture p(401, 300, 4);
    p.set(0, 0, 255, 255, 255);
    p.set(1, 0, 255, 0, 0);
    p.set(2, 0, 0, 255, 0);
    p.set(3, 0, 0, 0, 255);
    p.set(4, 0, 0, 0, 0);
    // The last pixel of the last row shows whether the rows keep a stride of 401: a picture padded
    // to 404 as in the JPEG would put another value at the end.
    p.set(400, 299, 1, 2, 3);
    const GreyPicture g = exporttest::WholeTiffPicture(p.ref(), kExportAxial);
    ASSERT_EQ(g.width, 401);
    ASSERT_EQ(g.height, 300);
    // White is the largest value, 3 * 255 * 85 = 65025, and still fits 16 bits. The three channels
    // weigh the same, so pure blue, green and red each give 21675.
    EXPECT_EQ(g.values[0], 65025);
    EXPECT_EQ(g.values[1], 21675);
    EXPECT_EQ(g.values[2], 21675);
    EXPECT_EQ(g.values[3], 21675);
    EXPECT_EQ(g.values[4], 0);
    EXPECT_EQ(g.values[5], 30 * 255 / 3 + 60 * 255 / 3 + 90 * 255 / 3);
    EXPECT_EQ(g.values.back(), 1 * 255 / 3 + 2 * 255 / 3 + 3 * 255 / 3);

    struct Case {
        const char* name;
        Picture picture;
        int viewType;
        int width, height;
    };
    // Trimming works on both sides at once: 9 black rows and columns take 8 off each, so 200 x 100
    // becomes 192 x 92. An all-black picture keeps its full size.
    const Case cases[] = {
        {"9 black rows and columns", Picture(200, 100, 3, 0, 9, 0, 9), kExportCC, 192, 92},
        {"1 black row and column", Picture(200, 100, 3, 0, 1, 0, 1), kExportAP, 200, 100},
        {"the rendered view is whole", Picture(200, 100, 4, 0, 9, 0, 9), kExportRendered, 200, 100},
        {"all black", Picture(200, 100, 4, 100), kExportLL, 200, 100},
    };
    for (const Case& c : cases) {
        const GreyPicture t = exporttest::WholeTiffPicture(c.picture.ref(), c.viewType);
        EXPECT_EQ(t.width, c.width) << c.name;
        EXPECT_EQ(t.height, c.height) << c.name;
    }
}

}  // namespace
