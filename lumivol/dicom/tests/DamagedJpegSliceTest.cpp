// A damaged JPEG frame is a failed slice, never a wrong picture: a frame header that
// does not describe the image, and compressed data that the decoder warns of, leave the
// slice blank and are reported; sound frames of every kind still decode.

#include "lumivol/dicom/JpegFrameHeader.h"
#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/dicom/tests/FileCtValues.h"
#include "lumivol/dicom/tests/SeriesLoad.h"

#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

namespace lumivol {

using samplect::SeriesForm;

namespace {

constexpr samplect::VolumeSize kSize{64, 64, 6};

const QString kUndecodable = QStringLiteral("DICOM Dataset Load Error. Cannot decompress requested frame.");

// Where the parts of a file's first JPEG stream lie.
struct StreamParts {
    qsizetype frameHeader = -1;  // the SOF marker
    qsizetype entropyStart = -1;  // after the SOS segment
    qsizetype end = -1;           // the EOI marker
};

// The first frame header after `from`: lossless (C3), baseline (C0) or extended (C1).
qsizetype findFrameHeader(const QByteArray& bytes, qsizetype from)
{
    const qsizetype start = bytes.indexOf(QByteArray("\xFF\xD8\xFF", 3), from);
    qsizetype first = -1;
    for (const char* marker : {"\xFF\xC0", "\xFF\xC1", "\xFF\xC3"}) {
        const qsizetype at = bytes.indexOf(QByteArray(marker, 2), start);
        if (at > 0 && (first < 0 || at < first))
            first = at;
    }
    return first;
}

StreamParts findStream(const QByteArray& bytes, qsizetype from = 0)
{
    StreamParts parts;
    parts.frameHeader = findFrameHeader(bytes, from);
    const qsizetype scan = bytes.indexOf(QByteArray("\xFF\xDA", 2), parts.frameHeader);
    const int scanLength = quint8(bytes[scan + 2]) << 8 | quint8(bytes[scan + 3]);
    parts.entropyStart = scan + 2 + scanLength;
    parts.end = bytes.indexOf(QByteArray("\xFF\xD9", 2), parts.entropyStart);
    return parts;
}

using Damage = void (*)(QByteArray& bytes, const StreamParts& parts);

void setPrecision(QByteArray& bytes, const StreamParts& parts, char precision)
{
    bytes[parts.frameHeader + 4] = precision;
}

const struct DamageCase {
    const char* what;
    Damage damage;
    bool inFrameHeader;  // touches only the frame header, which the first fragment holds
} kDamages[] = {
    // A damage for the 16-bit frames of the sample series; right for 8-bit baseline frames.
    {"precision 8", [](QByteArray& b, const StreamParts& p) { setPrecision(b, p, 8); }, true},
    {"precision 2", [](QByteArray& b, const StreamParts& p) { setPrecision(b, p, 2); }, true},
    {"16 lines", [](QByteArray& b, const StreamParts& p) { b[p.frameHeader + 5] = 0, b[p.frameHeader + 6] = 16; },
     true},
    {"entropy-coded data zeroed",
     [](QByteArray& b, const StreamParts& p) { b.replace(p.entropyStart, p.end - p.entropyStart, QByteArray(p.end - p.entropyStart, 0)); },
     false},
    // The image ends after half its data: the decoder meets the end marker early.
    {"entropy-coded data ending short",
     [](QByteArray& b, const StreamParts& p) {
         const qsizetype half = p.entropyStart + (p.end - p.entropyStart) / 2;
         b.replace(half, p.end + 2 - half, QByteArray("\xFF\xD9", 2) + QByteArray(p.end - half, 0));
     },
     false},
};

// Damages the stream of the `frame`-th frame (counted from 0) of `path` in place.
void damageFile(const QString& path, Damage damage, int frame = 0)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    StreamParts parts = findStream(bytes);
    for (int f = 0; f < frame; ++f)
        parts = findStream(bytes, parts.end);
    ASSERT_GT(parts.frameHeader, 0);
    ASSERT_GT(parts.end, parts.entropyStart);
    const qsizetype size = bytes.size();
    damage(bytes, parts);
    ASSERT_EQ(bytes.size(), size);
    file.seek(0);
    file.write(bytes);
}

class DamagedJpeg : public testing::Test {
protected:
    testsupport::RecordingMessageBoxService boxes;
};

// The slices of a multi-frame file loaded top down: the blank frame's slice holds the
// range's minimum, every other one the CT values of its frame in `reference`.
void expectOnlyFrameBlank(const dicomtest::LoadedSeries& loaded, const std::vector<std::uint16_t>& reference,
                          const QString& file, int blankFrame)
{
    const std::size_t frameValues = std::size_t(kSize.columns) * kSize.rows;
    for (int frame = 0; frame < kSize.slices; ++frame) {
        const std::vector<std::uint16_t> raw(reference.begin() + frame * frameValues,
                                             reference.begin() + (frame + 1) * frameValues);
        EXPECT_EQ(loaded.slice(kSize.slices - 1 - frame),
                  frame == blankFrame ? std::vector<qint16>(frameValues, qint16(loaded.series->Range.minimum))
                                      : dicomtest::fileCtValues(raw, file))
            << "frame " << frame;
    }
}

}  // namespace

TEST_F(DamagedJpeg, DamagedSliceIsBlankAndReported)
{
    for (const DamageCase& c : kDamages) {
        for (int threads : {1, 4}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << threads << " threads");
            boxes.clear();
            const QString folder = dicomtest::newFolder(QStringLiteral("damaged"));
            dicomtest::writeSeries(folder, SeriesForm::SingleJpegLossless, kSize);
            damageFile(folder + QStringLiteral("/CT0003.dcm"), c.damage);

            const auto loaded = dicomtest::loadSeries(folder, 0, threads);
            ASSERT_TRUE(loaded->loaded);
            ASSERT_EQ(loaded->series->Count, kSize.slices);
            for (int z : {0, 1, 3, 4, 5})
                EXPECT_EQ(loaded->slice(z), dicomtest::expectedSampleSlice(kSize, z)) << z;
            EXPECT_EQ(loaded->slice(2), std::vector<qint16>(std::size_t(kSize.columns) * kSize.rows,
                                                            qint16(loaded->series->Range.minimum)));
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.boxes()[0].text, kUndecodable);
        }
    }
}

// The programs keep DCMTK's logging off: the decoder's warnings still fail the slice,
// and none of them reaches the standard error.
TEST_F(DamagedJpeg, DamagedSliceIsFoundWithDcmtkLoggingOff)
{
    const QString folder = dicomtest::newFolder(QStringLiteral("quiet"));
    dicomtest::writeSeries(folder, SeriesForm::SingleJpegLossless, kSize);
    damageFile(folder + QStringLiteral("/CT0003.dcm"), kDamages[3].damage);  // entropy-coded data zeroed
    std::unique_ptr<dicomtest::LoadedSeries> loaded;
    QByteArray errors;
    {
        dicomtest::DcmtkLoggingOff quiet;
        errors = dicomtest::standardErrorOf([&] { loaded = dicomtest::loadSeries(folder); });
    }

    EXPECT_EQ(errors, QByteArray());
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->FilledSlices, kSize.slices - 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, kUndecodable);
}

// In a multi-frame file of every JPEG process only the damaged frame's slice is blank:
// the frames after it are read as well, also when the frames are cut into fragments.
TEST_F(DamagedJpeg, DamagedFrameLeavesOnlyItsSliceBlank)
{
    const struct {
        const char* name;
        SeriesForm form;
        unsigned fragmentKilobytes;
    } forms[] = {
        {"lossless", SeriesForm::MultiLossless, 0},
        {"baseline", SeriesForm::MultiBaseline, 0},
        {"extended", SeriesForm::MultiExtended, 0},
        {"lossless in fragments", SeriesForm::MultiLossless, 1},
    };
    constexpr int kDamagedFrame = 2;
    for (const auto& form : forms) {
        for (const DamageCase& c : kDamages) {
            if (&c == &kDamages[0] || (form.fragmentKilobytes > 0 && !c.inFrameHeader))
                continue;  // precision 8 is no damage to baseline; item headers are no JPEG data
            SCOPED_TRACE(testing::Message() << form.name << ", " << c.what);
            boxes.clear();
            const QString folder = dicomtest::newFolder(QStringLiteral("frames"));
            dicomtest::writeSeries(folder, form.form, kSize, form.fragmentKilobytes);
            const QString file = folder + QStringLiteral("/CT_MULTI.dcm");
            const std::vector<std::uint16_t> reference = dicomtest::referencePixels(file);
            damageFile(file, c.damage, kDamagedFrame);

            const auto loaded = dicomtest::loadSeries(folder);
            ASSERT_TRUE(loaded->loaded);
            EXPECT_EQ(loaded->series->FilledSlices, kSize.slices - 1);
            expectOnlyFrameBlank(*loaded, reference, file, kDamagedFrame);
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.boxes()[0].text, kUndecodable);
        }
    }
}

// Streams that decode without a warning from the JPEG library into values that their own
// header cannot hold: the frame is as undecodable as a damaged one. (A point transform
// is no such damage: a lossless stream may be coded with one, and its values are masked
// to Bits Stored as every stream's are.)
TEST_F(DamagedJpeg, FrameDecodedOutsideItsPrecisionIsBlank)
{
    const DamageCase cases[] = {
        // DCMTK codes 12-bit lossless data with a precision of 16, which 12 does not read.
        {"precision 12", [](QByteArray& b, const StreamParts& p) { setPrecision(b, p, 12); }, true},
        {"predictor 7", [](QByteArray& b, const StreamParts& p) { b[p.entropyStart - 3] = 7; }, true},
    };
    constexpr int kDamagedFrame = 2;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // 12-bit frames (the extended sample decoded), JPEG lossless with first-order prediction.
        const QString folder = dicomtest::newFolder(QStringLiteral("bits"));
        dicomtest::writeSeries(folder, SeriesForm::MultiExtended, kSize);
        const QString file = folder + QStringLiteral("/CT_MULTI.dcm");
        dicomtest::decompress(file);
        dicomtest::recompress(file, {});
        dicomtest::setSourceTitle(file, "KELPO_CT");  // dcmdjpeg drops it
        const std::vector<std::uint16_t> reference = dicomtest::referencePixels(file);
        damageFile(file, c.damage, kDamagedFrame);

        const auto loaded = dicomtest::loadSeries(folder);
        ASSERT_TRUE(loaded->loaded);
        expectOnlyFrameBlank(*loaded, reference, file, kDamagedFrame);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, kUndecodable);
    }
}

TEST(JpegFrameHeader, IsFoundBehindOtherSegments)
{
    const QByteArray frameHeader("\xFF\xC3\x00\x0B\x10\x01\x00\x02\x00\x01\x01\x11\x00", 13);
    const QByteArray application("\xFF\xE0\x00\x04\xAB\xCD", 6);
    const QByteArray table("\xFF\xC4\x00\x03\x00", 5);
    const QByteArray scan("\xFF\xDA\x00\x02", 4);
    const QByteArray start("\xFF\xD8", 2);
    const struct {
        const char* what;
        QByteArray stream;
        bool found;
    } cases[] = {
        {"at once", start + frameHeader + scan, true},
        {"behind an application segment and a table", start + application + table + frameHeader, true},
        {"behind fill bytes", start + QByteArray("\xFF\xFF", 2) + frameHeader, true},
        {"none before the scan", start + table + scan + frameHeader, false},
        {"cut inside the header", start + frameHeader.left(8), false},
        {"no start of image", frameHeader, false},
        {"a segment longer than the data", start + QByteArray("\xFF\xE0\x7F\xFF", 4) + frameHeader, false},
    };
    for (const auto& c : cases) {
        JpegFrameHeader header;
        const bool found = ReadJpegFrameHeader(reinterpret_cast<const std::uint8_t*>(c.stream.constData()),
                                               std::size_t(c.stream.size()), header);
        EXPECT_EQ(found, c.found) << c.what;
        if (found && c.found) {
            EXPECT_EQ(header.precision, 16) << c.what;
            EXPECT_EQ(header.lines, 256) << c.what;
            EXPECT_EQ(header.samplesPerLine, 512) << c.what;
            EXPECT_EQ(header.components, 1) << c.what;
        }
    }
}

// A stream that comes in pieces (fragments may end anywhere) is read on from where the
// last piece ended, to the predictor of its first scan, whatever the size of the pieces.
TEST(JpegFrameHeader, IsReadAcrossPiecesOfAnySize)
{
    const QByteArray stream = QByteArray("\xFF\xD8", 2) + QByteArray("\xFF\xE0\x00\x06JFIF", 8)
        + QByteArray("\xFF\xC3\x00\x0B\x10\x01\x00\x02\x00\x01\x01\x11\x00", 13)
        + QByteArray("\xFF\xC4\x00\x03\x00", 5) + QByteArray("\xFF\xDA\x00\x08\x01\x01\x00\x01\x00\x00", 10);
    for (int piece = 1; piece <= stream.size(); ++piece) {
        SCOPED_TRACE(piece);
        JpegFrameHeader header;
        std::size_t at = 0;
        FrameHeaderScan scan = FrameHeaderScan::NeedMore;
        for (int end = piece; scan == FrameHeaderScan::NeedMore && end < stream.size() + piece; end += piece) {
            const int length = std::min<int>(end, int(stream.size()));
            scan = ScanJpegFrameHeader(reinterpret_cast<const std::uint8_t*>(stream.constData()), std::size_t(length),
                                       at, header);
        }
        ASSERT_EQ(scan, FrameHeaderScan::Found);
        EXPECT_EQ(header.precision, 16);
        EXPECT_EQ(header.lines, 256);
        EXPECT_EQ(header.samplesPerLine, 512);
        EXPECT_TRUE(header.lossless);
        EXPECT_EQ(header.predictor, 1);
    }
}

}  // namespace lumivol
