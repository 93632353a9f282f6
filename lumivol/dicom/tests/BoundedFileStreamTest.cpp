// DCMTK's parser on a stream with a limit of reads and of inflated bytes: a file with
// more elements than the limit, or a deflated one that inflates to more, fails at once;
// one within them parses as from any file stream.

#include "lumivol/dicom/BoundedFileStream.h"
#include "lumivol/dicom/tests/DicomTestFiles.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QFile>

#include <gtest/gtest.h>

namespace lumivol {

namespace {

constexpr long long kNoLimit = 1LL << 40;

OFCondition parse(const QString& path, long long maxReads, DcmFileFormat& file, bool& exhausted,
                  long long maxInflated = kNoLimit, bool* inflationExhausted = nullptr)
{
    InflationLimits limits;
    limits.pixelDataBytes = kNoLimit;
    limits.otherBytes = maxInflated;
    BoundedFileStream stream(OFFilename(QFile::encodeName(path).constData()), maxReads, limits);
    file.clear();
    file.transferInit();
    const OFCondition cond = file.read(stream, EXS_Unknown, EGL_noChange, 4096);
    file.transferEnd();
    exhausted = stream.Exhausted();
    if (inflationExhausted)
        *inflationExhausted = stream.InflationExhausted();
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

// A private value of 16 MB, once plain (skipped, and read on demand) and once deflated
// (inflated as the parse goes), against a limit of 1 MB of inflated bytes.
TEST(BoundedFileStream, InflatedBytesAreLimited)
{
    const struct {
        const char* what;
        bool deflated;
        qint64 privateBytes;
        bool parses;
    } cases[] = {
        {"plain", false, 16 << 20, true},
        {"deflated without the private value", true, 0, true},
        {"deflated", true, 16 << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dicomtest::newFolder(QStringLiteral("inflated"));
        dicomtest::writeSeries(folder, samplect::SeriesForm::SingleNative, {128, 128, 1});
        const QString path = folder + QStringLiteral("/CT0001.dcm");
        if (c.privateBytes > 0)
            dicomtest::addPrivateValue(path, c.privateBytes);
        if (c.deflated)
            dicomtest::deflate(path);
        DcmFileFormat file;
        bool exhausted = false, inflationExhausted = false;
        const OFCondition cond = parse(path, 1000, file, exhausted, 1024 * 1024, &inflationExhausted);
        EXPECT_EQ(cond.good(), c.parses) << cond.text();
        EXPECT_EQ(inflationExhausted, !c.parses);
        if (c.parses) {
            EXPECT_TRUE(file.getDataset()->tagExists(DCM_PixelData));
        }
    }
}

}  // namespace lumivol
