/*
 * Writes a 16-bit grey picture with CTiffOut and checks the file at several levels: its first
 * bytes, its tags and samples through libtiff, and the reports of tiffinfo and tiffdump.
 * SamplePicture makes the grey values with the export's own row code, and Write passes them to the
 * writer. The last test provokes failures and checks that the folder keeps its earlier content.
 */
#include "lumivol/export/ExportPicture.h"
#include "lumivol/export/TiffOut.h"
#include "lumivol/export/tests/ExportTestFiles.h"
#include "lumivol/export/tests/WholeExportPictures.h"
#include "platform/tests/FileSizeLimit.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <vector>

#include <tiffio.h>

using namespace lumivol;
using exporttest::GreyPicture;

namespace {

QString Folder()
{
    return exporttest::TestFolder("tiff");
}

// A 401 x 300 picture whose first pixels are white, pure blue, green and red, and black,
// then a ramp; its last pixel is not black.
GreyPicture SamplePicture()
{
    std::vector<uint8_t> display(size_t(401) * 300 * 4, 0);
    // Red is at least 1, so no ramp pixel is black and nothing is trimmed. For the last pixel, k =
    // 120299, the channels are 70, 10 and 5, which gives (70 + 10 + 5) * 85 = 7225.
    for (size_t k = 5; k < size_t(401) * 300; ++k) {
        display[k * 4] = uint8_t(k % 251);
        display[k * 4 + 1] = uint8_t(k % 13);
        display[k * 4 + 2] = uint8_t(k % 7 + 1);
    }
    const uint8_t firsts[5][3] = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}};
    for (int k = 0; k < 5; ++k)
        for (int c = 0; c < 3; ++c)
            display[size_t(k) * 4 + size_t(c)] = firsts[k][c];
    // The display buffer may go away on return, because the grey picture owns its values.
    return exporttest::WholeTiffPicture(DisplayPictureRef{display.data(), 401, 300, 4}, kExportAxial);
}

int Write(const GreyPicture& g, const QString& path, CTiffOut& out)
{
    out.OutputFileName = path;
    out.Width = uint32_t(g.width);
    out.Length = uint32_t(g.height);
    // The writer gets a raw pointer to the samples, so g must stay alive and unchanged until
    // WriteTiff returns. The result is 0 on success and -1 on failure.
    out.Source = g.values.data();
    return out.WriteTiff();
}

TEST(CTiffOut, WritesEveryTagAndSampleLittleEndianOneRowAStrip)
{
    const GreyPicture g = SamplePicture();
    ASSERT_EQ(g.width, 401);
    ASSERT_EQ(g.height, 300);
    ASSERT_EQ(g.values[0], 65025);
    ASSERT_EQ(g.values[1], 21675);
    const QString path = Folder() + "/grey.tif";
    CTiffOut out;
    ASSERT_EQ(Write(g, path, out), 0) << out.ErrorText().toStdString();

    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // The length is given because the expected bytes end in a zero, which a plain string
    // comparison would drop.
    EXPECT_EQ(raw.read(4), QByteArray("II*\0", 4));  // classic TIFF, little-endian

    TIFF* t = TIFFOpen(QFile::encodeName(path).constData(), "r");
    ASSERT_NE(t, nullptr);
    struct Tag {
        ttag_t tag;
        uint32_t expected;
        // Tells which variable TIFFGetField must fill: libtiff stores 32 bits for the sizes and
        // rows per strip, and 16 bits for the other tags in the table. A wrong pointer type would
        // give a wrong value or write past the variable.
        bool wide;
    };
    const Tag tags[] = {
        {TIFFTAG_IMAGEWIDTH, 401, true},        {TIFFTAG_IMAGELENGTH, 300, true},
        {TIFFTAG_ORIENTATION, 1, false},        {TIFFTAG_SAMPLESPERPIXEL, 1, false},
        {TIFFTAG_BITSPERSAMPLE, 16, false},     {TIFFTAG_FILLORDER, 1, false},
        {TIFFTAG_PLANARCONFIG, 1, false},       {TIFFTAG_PHOTOMETRIC, 1, false},
        {TIFFTAG_SAMPLEFORMAT, 1, false},       {TIFFTAG_COMPRESSION, 32773, false},
        {TIFFTAG_ROWSPERSTRIP, 1, true},
    };
    for (const Tag& tag : tags) {
        uint32_t wide = 0;
        uint16_t narrow = 0;
        ASSERT_EQ(tag.wide ? TIFFGetField(t, tag.tag, &wide) : TIFFGetField(t, tag.tag, &narrow), 1) << tag.tag;
        EXPECT_EQ(tag.wide ? wide : narrow, tag.expected) << "tag " << tag.tag;
    }
    // One row a strip means as many strips as rows.
    EXPECT_EQ(TIFFNumberOfStrips(t), 300u);
    std::vector<uint16_t> row(401);
    for (uint32_t y = 0; y < 300; ++y) {
        ASSERT_EQ(TIFFReadScanline(t, row.data(), y, 0), 1);
        for (int x = 0; x < 401; ++x)
            ASSERT_EQ(row[size_t(x)], g.values[size_t(y) * 401 + size_t(x)]) << x << "," << y;
    }
    // After the loop the buffer still holds row 299, so this compares the very last sample of the
    // picture.
    EXPECT_EQ(row.back(), g.values.back());
    EXPECT_NE(row.back(), 0);
    EXPECT_FALSE(TIFFReadDirectory(t));  // one image
    TIFFClose(t);

    QByteArray info, dump;
    ASSERT_EQ(testsupport::runProgram("tiffinfo", {path}, 60000, &info), 0) << info.constData();
    ASSERT_EQ(testsupport::runProgram("tiffdump", {path}, 60000, &dump), 0) << dump.constData();
    for (const char* line : {"Image Width: 401 Image Length: 300", "Bits/Sample: 16", "Sample Format: unsigned integer",
                             "Compression Scheme: PackBits", "Photometric Interpretation: min-is-black",
                             "FillOrder: msb-to-lsb", "Orientation: row 0 top, col 0 lhs", "Samples/Pixel: 1",
                             "Rows/Strip: 1", "Planar Configuration: single image plane"})
        EXPECT_TRUE(info.contains(line)) << line << "\n" << info.constData();
    // Width, length, rows per strip and strip offsets may be stored as SHORT or LONG, so their
    // patterns leave the type open, while compression and sample format must be SHORT. The strip
    // offsets pattern fixes only the count of 300, not the offsets.
    for (const char* pattern : {"Magic: 0x4949 <little-endian> Version: 0x2a", R"(ImageWidth \(256\) \w+ \(\d\) 1<401>)",
                                R"(ImageLength \(257\) \w+ \(\d\) 1<300>)", R"(Compression \(259\) SHORT \(3\) 1<32773>)",
                                R"(RowsPerStrip \(278\) \w+ \(\d\) 1<1>)", R"(StripOffsets \(273\) \w+ \(\d\) 300<)",
                                R"(SampleFormat \(339\) SHORT \(3\) 1<1>)"})
        EXPECT_TRUE(QString::fromLatin1(dump).contains(QRegularExpression(pattern))) << pattern << "\n" << dump.constData();
}

TEST(CTiffOut, SampleFormatFollowsTheDataType)
{
    struct Case {
        int type;
        uint16_t format;
    };
    // The first number is a TIFF data type and the second the sample format: 1 for unsigned
    // integers, 2 for signed, 3 for floating point and 4 for types that are not numbers, here
    // ASCII and UNDEFINED.
    const Case cases[] = {{1, 1}, {3, 1}, {4, 1}, {6, 2}, {8, 2}, {9, 2}, {11, 3}, {12, 3}, {2, 4}, {7, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(CTiffOut::SampleFormatOf(c.type), c.format) << c.type;
}

TEST(CTiffOut, AFailureLeavesNoPartialFileAndTheOldOneIntact)
{
    const GreyPicture g = SamplePicture();
    const QString folder = Folder();
    const QString path = folder + "/kept.tif";
    exporttest::WriteOldFile(path);
    {
        const testsupport::FileSizeLimit limit(4000);
        CTiffOut out;
        EXPECT_EQ(Write(g, path, out), -1);
        // The error text only has to contain this reason, whereas the folder case below compares
        // the whole text.
        EXPECT_TRUE(out.ErrorText().contains("The file size exceeds the limit allowed and cannot be saved."))
            << out.ErrorText().toStdString();
    }
    ASSERT_TRUE(QDir().mkpath(folder + "/a-folder.tif"));
    // Each attempt uses its own writer, so the error text read afterwards can't come from an
    // earlier failure.
    CTiffOut toFolder;
    EXPECT_EQ(Write(g, folder + "/a-folder.tif", toFolder), -1);
    EXPECT_EQ(toFolder.ErrorText(), "Access is denied.");
    CTiffOut missing;
    EXPECT_EQ(Write(g, folder + "/missing/new.tif", missing), -1);
    EXPECT_FALSE(missing.ErrorText().isEmpty());
    CTiffOut empty;
    // Neither a size nor a source was set on this writer. It must fail and must not leave an
    // empty.tif, which the folder listing below would show.
    EXPECT_EQ(empty.WriteTiff(folder + "/empty.tif"), -1);

    EXPECT_EQ(exporttest::ReadAll(path), "old picture");
    EXPECT_EQ(exporttest::FolderEntries(folder), (QStringList{"a-folder.tif", "kept.tif"}));
}

}  // namespace
