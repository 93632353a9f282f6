// DCMTK's parser on a stream with a limit of reads: a file with more elements than the
// limit fails at once, one within it parses as from any file stream.

#include "lumivol/dicom/BoundedFileStream.h"
#include "lumivol/dicom/tests/DicomTestFiles.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QFile>

#include <gtest/gtest.h>

namespace lumivol {

namespace {

OFCondition parse(const QString& path, long long maxReads, DcmFileFormat& file, bool& exhausted)
{
    BoundedFileStream stream(OFFilename(QFile::encodeName(path).constData()), maxReads);
    file.clear();
    file.transferInit();
    const OFCondition cond = file.read(stream, EXS_Unknown, EGL_noChange, 4096);
    file.transferEnd();
    exhausted = stream.Exhausted();
    return cond;
}

}  // namespace

TEST(BoundedFileStream, ParseStopsAtTheLimitAndReadsValuesLater)
{
    const QString folder = dicomtest::newFolder(QStringLiteral("bounded"));
    dicomtest::writeSeries(folder, samplect::SeriesForm::SingleNative, {128, 128, 1});
    const QString path = folder + QStringLiteral("/CT0001.dcm");

    // Within the limit: the whole data set, and the pixel data (32 kB, left to be read
    // on demand) read later through the stream's factory.
    DcmFileFormat whole;
    bool exhausted = true;
    ASSERT_TRUE(parse(path, 1000, whole, exhausted).good());
    EXPECT_FALSE(exhausted);
    const Uint16* values = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(whole.getDataset()->findAndGetUint16Array(DCM_PixelData, values, &count).good());
    EXPECT_EQ(count, 128u * 128u);
    EXPECT_EQ(std::vector<std::uint16_t>(values, values + count), dicomtest::nativePixels(path));

    // Over it: the parse fails, with the reason.
    DcmFileFormat cut;
    const OFCondition cond = parse(path, 20, cut, exhausted);
    EXPECT_TRUE(cond.bad());
    EXPECT_TRUE(exhausted);
}

}  // namespace lumivol
