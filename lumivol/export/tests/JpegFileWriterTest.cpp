/*
 * Writes small pictures with WriteJpegFile and reads them back to check size, chroma sampling,
 * markers, colours and padding. The path is the same in each test: PlanJpegPicture makes the
 * layout, WriteJpegFile writes it, and Decode reads the file with libjpeg into a plain struct. The
 * djpeg program then decodes the block picture as a second check from outside the process. The
 * last test makes writes fail in several ways and looks at what is left in the folder.
 */
#include "lumivol/export/ExportPicture.h"
#include "lumivol/export/JpegFileWriter.h"
#include "lumivol/export/tests/ExportTestFiles.h"
#include "platform/tests/FileSizeLimit.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

using namespace lumivol;

namespace {

// Four blocks of plain colours in the display format, each 32 x 32 pixels, with the
// fourth byte of each pixel set to a value that must not matter.
struct Blocks {
    static constexpr int kSide = 64;
    // The bytes are in blue, green, red order, so the first block is mostly blue. The fourth is a
    // light grey.
    static constexpr uint8_t kColours[4][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {230, 230, 230}};
    explicit Blocks(int bytesPerPixel) : bpp(bytesPerPixel), bytes(size_t(kSide) * kSide * size_t(bytesPerPixel))
    {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                uint8_t* p = &bytes[(size_t(y) * kSide + size_t(x)) * size_t(bpp)];
                const uint8_t* c = kColours[Block(x, y)];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                if (bpp == 4)
                    p[3] = uint8_t(x * 7);
            }
    }
    // Numbers the blocks 0 and 1 along the top, then 2 and 3 along the bottom; for example (40,
    // 10) lies in block 1.
    static int Block(int x, int y) { return (y >= kSide / 2) * 2 + (x >= kSide / 2); }
    DisplayPictureRef ref() const { return DisplayPictureRef{bytes.data(), kSide, kSide, bpp}; }
    int bpp;
    std::vector<uint8_t> bytes;
};

struct Decoded {
    int width = 0, height = 0, components = 0;
    // Indexed by component, then horizontal factor at 0 and vertical factor at 1.
    int sampling[3][2] = {};
    bool jfif = false;
    int comments = 0;
    std::vector<uint8_t> bgr;
};

// Returns the default struct, with width and height 0, if the file can't be opened, so the size
// checks fail in the caller.
Decoded Decode(const QString& path)
{
    Decoded d;
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f)
        return d;
    jpeg_decompress_struct c;
    jpeg_error_mgr e;
    // The error handler has to be in place before jpeg_create_decompress, which may already report
    // through it.
    c.err = jpeg_std_error(&e);
    jpeg_create_decompress(&c);
    jpeg_stdio_src(&c, f);
    // Comment markers are dropped by default, so saving them must be requested before the header
    // is read; otherwise the count would be 0 whatever the file holds.
    jpeg_save_markers(&c, JPEG_COM, 0xFFFF);
    jpeg_read_header(&c, TRUE);
    d.width = int(c.image_width);
    d.height = int(c.image_height);
    d.components = c.num_components;
    for (int k = 0; k < 3 && k < c.num_components; ++k) {
        d.sampling[k][0] = c.comp_info[k].h_samp_factor;
        d.sampling[k][1] = c.comp_info[k].v_samp_factor;
    }
    d.jfif = c.saw_JFIF_marker;
    for (jpeg_saved_marker_ptr m = c.marker_list; m; m = m->next)
        d.comments += m->marker == JPEG_COM;
    // Must come after jpeg_read_header, which sets a default output colour space, and before
    // jpeg_start_decompress, which fixes it. JCS_EXT_BGR is a libjpeg-turbo extension that gives
    // the byte order of the display format.
    c.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&c);
    d.bgr.resize(size_t(d.width) * size_t(d.height) * 3);
    while (c.output_scanline < c.output_height) {
        JSAMPROW row = &d.bgr[size_t(c.output_scanline) * size_t(d.width) * 3];
        jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    std::fclose(f);
    return d;
}

QString Folder()
{
    return exporttest::TestFolder("jpeg");
}

TEST(WriteJpegFile, ReadsBackAsJfifWithHalvedChromaAndItsColours)
{
    for (int bpp : {3, 4}) {
        SCOPED_TRACE(bpp);
        const Blocks blocks(bpp);
        const QString path = Folder() + "/blocks.jpg";
        // A rendering with full screen open is neither cropped nor trimmed, so the layout stays 64
        // x 64 and every block keeps its place.
        const JpegLayout layout = PlanJpegPicture(blocks.ref(), kExportRendered, true);
        QString reason;
        ASSERT_TRUE(WriteJpegFile(path, blocks.ref(), layout, &reason)) << reason.toStdString();
        const Decoded d = Decode(path);
        EXPECT_EQ(d.width, Blocks::kSide);
        EXPECT_EQ(d.height, Blocks::kSide);
        EXPECT_EQ(d.components, 3);
        // Luma factors of 2 x 2 against 1 x 1 for both chroma components mean chroma is stored at
        // half the width and half the height.
        EXPECT_EQ(d.sampling[0][0], 2);
        EXPECT_EQ(d.sampling[0][1], 2);
        for (int k = 1; k < 3; ++k) {
            EXPECT_EQ(d.sampling[k][0], 1);
            EXPECT_EQ(d.sampling[k][1], 1);
        }
        EXPECT_TRUE(d.jfif);
        EXPECT_EQ(d.comments, 0);
        // Each block's centre, away from the chroma blur at the block edges.
        for (int block = 0; block < 4; ++block) {
            // Block 2, for example, is sampled at x = 16, y = 48. A tolerance of 4 allows for the
            // loss in JPEG coding.
            const int x = (block % 2) * 32 + 16, y = (block / 2) * 32 + 16;
            const uint8_t* p = &d.bgr[(size_t(y) * Blocks::kSide + size_t(x)) * 3];
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(p[ch], Blocks::kColours[block][ch], 4) << "block " << block << " channel " << ch;
        }
        QByteArray ppm;
        ASSERT_EQ(testsupport::runProgram("djpeg", {"-ppm", "-outfile", Folder() + "/blocks.ppm", path}, 60000, &ppm), 0)
            << ppm.constData();
        QFile decoded(Folder() + "/blocks.ppm");
        ASSERT_TRUE(decoded.open(QIODevice::ReadOnly));
        EXPECT_TRUE(decoded.readAll().startsWith("P6\n64 64\n255\n"));
    }
}

TEST(WriteJpegFile, PaddedRowsAndColumnsAreBlack)
{
    // 61 x 30 white becomes 64 x 32 with black on the right and at the bottom.
    std::vector<uint8_t> white(size_t(61) * 30 * 3, 255);
    const DisplayPictureRef source{white.data(), 61, 30, 3};
    const QString path = Folder() + "/padded.jpg";
    ASSERT_TRUE(WriteJpegFile(path, source, PlanJpegPicture(source, kExportRendered, true)));
    const Decoded d = Decode(path);
    ASSERT_EQ(d.width, 64);
    ASSERT_EQ(d.height, 32);
    // The three samples lie in the picture, in the last padded column and in the last padded row.
    // The bounds 250 and 5 leave room for ringing next to the sharp edge.
    EXPECT_GT(d.bgr[(size_t(10) * 64 + 30) * 3], 250);
    EXPECT_LT(d.bgr[(size_t(10) * 64 + 63) * 3], 5);
    EXPECT_LT(d.bgr[(size_t(31) * 64 + 30) * 3], 5);
}

TEST(WriteJpegFile, AFailureLeavesNoPartialFileAndTheOldOneIntact)
{
    const Blocks blocks(4);
    const JpegLayout layout = PlanJpegPicture(blocks.ref(), kExportRendered, true);
    const QString folder = Folder();
    const QString path = folder + "/kept.jpg";
    exporttest::WriteOldFile(path);
    {
        // The limit object lives only in this block, so the old file is written before it and the
        // later attempts run after it is gone.
        const testsupport::FileSizeLimit limit(300);
        QString reason;
        EXPECT_FALSE(WriteJpegFile(path, blocks.ref(), layout, &reason));
        EXPECT_EQ(reason, "The file size exceeds the limit allowed and cannot be saved.");
    }
    ASSERT_TRUE(QDir().mkpath(folder + "/a-folder.jpg"));
    QString reason;
    EXPECT_FALSE(WriteJpegFile(folder + "/a-folder.jpg", blocks.ref(), layout, &reason));
    EXPECT_EQ(reason, "Access is denied.");
    EXPECT_FALSE(WriteJpegFile(folder + "/missing/new.jpg", blocks.ref(), layout, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(WriteJpegFile(folder + "/empty.jpg", DisplayPictureRef{}, JpegLayout{}, &reason));

    EXPECT_EQ(exporttest::ReadAll(path), "old picture");
    // Checked after all the attempts, so neither a temporary file nor missing/ or empty.jpg may
    // have been left by any of them.
    EXPECT_EQ(exporttest::FolderEntries(folder), (QStringList{"a-folder.jpg", "kept.jpg"}));
}

}  // namespace
