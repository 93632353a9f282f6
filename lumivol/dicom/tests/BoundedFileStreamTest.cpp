// DCMTK's parser on a stream with a limit of reads and of inflated bytes: a file with
// more elements than the limit, or a deflated one whose pixel data or other values
// inflate to more than their own allowance, fails at once; one within them parses as
// from any file stream. For the header pass, a deflated data set ends before its pixel
// data, whose claimed length is kept.

#include "lumivol/dicom/BoundedFileStream.h"
#include "lumivol/dicom/tests/DicomTestFiles.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcostrmf.h>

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

struct Walked {
    OFCondition cond;
    bool inflationExhausted = false;
    ClaimedPixelData claim;
};

Walked parseWithin(const QString& path, const InflationLimits& limits, DcmFileFormat& file)
{
    BoundedFileStream stream(OFFilename(QFile::encodeName(path).constData()), 100000, limits);
    file.clear();
    file.transferInit();
    Walked walked;
    walked.cond = file.read(stream, EXS_Unknown, EGL_noChange, 4096);
    file.transferEnd();
    walked.inflationExhausted = stream.InflationExhausted();
    walked.claim = stream.PixelDataClaim();
    return walked;
}

// A 128 x 128 slice (32 kB of pixel data) behind a sequence of undefined length with an
// item of undefined length, and a private value of `privateBytes` zeros, deflated.
QString deflatedSlice(qint64 privateBytes)
{
    const QString folder = dicomtest::newFolder(QStringLiteral("walk"));
    dicomtest::writeSeries(folder, samplect::SeriesForm::SingleNative, {128, 128, 1});
    const QString path = folder + QStringLiteral("/CT0001.dcm");
    EXPECT_TRUE(dicomtest::dcmodify(path, {QStringLiteral("-i"), QStringLiteral("(0008,1140)[0].(0008,1150)=1.2.3")}));
    if (privateBytes > 0)
        dicomtest::addPrivateValue(path, privateBytes);
    const QString deflated = folder + QStringLiteral("/deflated.dcm");
    EXPECT_TRUE(dicomtest::runDcmtk(QStringLiteral("dcmconv"), {QStringLiteral("+td"), QStringLiteral("-e"), path, deflated}));
    return deflated;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void append16(QByteArray& bytes, Uint16 value)
{
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
}

void append32(QByteArray& bytes, Uint32 value)
{
    append16(bytes, Uint16(value & 0xFFFF));
    append16(bytes, Uint16(value >> 16));
}

// A private element of VR UN and undefined length, whose contents DCMTK reads in
// Implicit VR: one item holding a value of 1 kB (which read in Explicit VR would claim some
// gigabytes), then the delimiters.
QByteArray unknownSequence()
{
    QByteArray bytes;
    append16(bytes, 0x0029), append16(bytes, 0x0010), bytes.append("LO"), append16(bytes, 2), bytes.append("X ");
    append16(bytes, 0x0029), append16(bytes, 0x1010), bytes.append("UN"), append16(bytes, 0), append32(bytes, 0xFFFFFFFF);
    append16(bytes, 0xFFFE), append16(bytes, 0xE000), append32(bytes, 0xFFFFFFFF);
    append16(bytes, 0x0029), append16(bytes, 0x1011), append32(bytes, 1024), bytes.append(QByteArray(1024, 'A'));
    append16(bytes, 0xFFFE), append16(bytes, 0xE00D), append32(bytes, 0);
    append16(bytes, 0xFFFE), append16(bytes, 0xE0DD), append32(bytes, 0);
    return bytes;
}

// The 128 x 128 slice deflated with such an element before its pixel data, written by
// hand: DCMTK writes no UN of undefined length.
QString deflatedSliceBehindUnknownSequence()
{
    const QString folder = dicomtest::newFolder(QStringLiteral("unknown"));
    dicomtest::writeSeries(folder, samplect::SeriesForm::SingleNative, {128, 128, 1});
    const QString plain = folder + QStringLiteral("/CT0001.dcm");
    DcmFileFormat file;
    EXPECT_TRUE(file.loadFile(plain.toUtf8().constData()).good());
    DcmDataset& ds = *file.getDataset();
    const QString pixels = folder + QStringLiteral("/pixels.raw");
    const QString rest = folder + QStringLiteral("/rest.raw");
    const QString meta = folder + QStringLiteral("/meta.dcm");
    DcmDataset pixelsOnly;
    pixelsOnly.insert(OFstatic_cast(DcmElement*, ds.remove(DCM_PixelData)));
    EXPECT_TRUE(pixelsOnly.saveFile(pixels.toUtf8().constData(), EXS_LittleEndianExplicit).good());
    EXPECT_TRUE(ds.saveFile(rest.toUtf8().constData(), EXS_LittleEndianExplicit).good());
    EXPECT_TRUE(file.saveFile(meta.toUtf8().constData(), EXS_DeflatedLittleEndianExplicit, EET_ExplicitLength,
                              EGL_recalcGL, EPD_noChange, 0, 0, EWM_updateMeta)
                    .good());
    Uint32 metaLength = 0;
    file.getMetaInfo()->findAndGetUint32(DCM_FileMetaInformationGroupLength, metaLength);
    const QByteArray inflated = fileBytes(rest) + unknownSequence() + fileBytes(pixels);

    const QString path = folder + QStringLiteral("/deflated.dcm");
    DcmOutputFileStream out(OFFilename(path.toUtf8().constData()));
    const QByteArray head = fileBytes(meta).left(128 + 4 + 12 + int(metaLength));
    out.write(head.constData(), head.size());
    EXPECT_TRUE(out.installCompressionFilter(ESC_zlib).good());
    for (int at = 0; at < inflated.size();) {
        at += int(out.write(inflated.constData() + at, inflated.size() - at));
        out.flush();
    }
    do {
        out.flush();
    } while (!out.isFlushed() && out.good());
    return path;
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

namespace lumivol {

// The pixel data and the other values each draw on their own allowance, whichever is
// the larger: 32 kB of pixel data need no room among the other values, and a private
// value never takes the pixel data's room. The pixel data lies behind a sequence of
// undefined length, whose end the walk must find to tell its bytes apart.
TEST(BoundedFileStream, PixelDataAndOtherValuesHaveAllowancesOfTheirOwn)
{
    constexpr long long kPixelBytes = 128 * 128 * 2;
    const struct {
        const char* what;
        qint64 privateBytes;
        long long pixelAllowance;
        long long otherAllowance;
        bool parses;
    } cases[] = {
        {"both within", 0, kPixelBytes, 16 * 1024, true},
        {"pixel data two bytes over", 0, kPixelBytes - 2, 16 * 1024, false},
        {"a private value within the other allowance", 512 * 1024, kPixelBytes, 1024 * 1024, true},
        {"a private value over it, with room for pixel data", 512 * 1024, 1LL << 30, 256 * 1024, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = deflatedSlice(c.privateBytes);
        InflationLimits limits;
        limits.pixelDataBytes = c.pixelAllowance;
        limits.otherBytes = c.otherAllowance;
        DcmFileFormat file;
        const Walked walked = parseWithin(path, limits, file);
        EXPECT_EQ(walked.cond.good() && !walked.inflationExhausted, c.parses) << walked.cond.text();
        if (c.parses) {
            const Uint16* values = nullptr;
            unsigned long count = 0;
            ASSERT_TRUE(file.getDataset()->findAndGetUint16Array(DCM_PixelData, values, &count).good());
            EXPECT_EQ(count, 128u * 128u);
        }
    }
}

// Behind a sequence of VR UN, read in Implicit VR, the pixel data is still told apart: it
// takes its own allowance, not that of the other values (16 kB, less than its 32 kB).
TEST(BoundedFileStream, PixelDataBehindASequenceInImplicitVrHasItsOwnAllowance)
{
    const QString path = deflatedSliceBehindUnknownSequence();
    InflationLimits limits;
    limits.pixelDataBytes = 128 * 128 * 2;
    limits.otherBytes = 16 * 1024;
    DcmFileFormat file;
    const Walked walked = parseWithin(path, limits, file);
    ASSERT_TRUE(walked.cond.good() && !walked.inflationExhausted) << walked.cond.text();
    const Uint16* values = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(file.getDataset()->findAndGetUint16Array(DCM_PixelData, values, &count).good());
    EXPECT_EQ(count, 128u * 128u);
    OFString creator;
    EXPECT_TRUE(file.getDataset()->findAndGetOFString(DcmTagKey(0x0029, 0x0010), creator).good());
}

// For the header pass: every value before the pixel data, none of it, and its length.
TEST(BoundedFileStream, HeaderPassEndsBeforeDeflatedPixelData)
{
    const QString path = deflatedSlice(0);
    InflationLimits limits;
    limits.otherBytes = 16 * 1024;
    limits.endBeforePixelData = true;
    DcmFileFormat file;
    const Walked walked = parseWithin(path, limits, file);
    ASSERT_TRUE(walked.cond.good()) << walked.cond.text();
    DcmDataset& ds = *file.getDataset();
    EXPECT_FALSE(ds.tagExists(DCM_PixelData));
    Uint16 rows = 0;
    EXPECT_TRUE(ds.findAndGetUint16(DCM_Rows, rows).good());
    EXPECT_EQ(rows, 128);
    OFString referenced;
    EXPECT_TRUE(ds.findAndGetOFString(DCM_ReferencedSOPClassUID, referenced, 0, OFTrue).good());
    EXPECT_EQ(referenced, "1.2.3");
    EXPECT_TRUE(walked.claim.found);
    EXPECT_FALSE(walked.claim.undefinedLength);
    EXPECT_EQ(walked.claim.bytes, 128 * 128 * 2);
}

}  // namespace lumivol
