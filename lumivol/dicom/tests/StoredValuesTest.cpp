// Pixel values are read as DICOM defines them, in every path of the loader: only the
// Bits Stored low bits are the value (old overlay planes above them are no CT values,
// and do not make a JPEG frame fail), signed data is sign-extended, a rescale slope other
// than 1 is applied, and 8-bit data is taken at its size.

#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/dicom/tests/FileCtValues.h"
#include "lumivol/dicom/tests/PixelDataEdits.h"
#include "lumivol/dicom/tests/SeriesLoad.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace lumivol {

using samplect::SeriesForm;

namespace {

constexpr samplect::VolumeSize kSize{24, 20, 4};

// The air and no-data rules on a CT value.
qint16 ctRule(int hu)
{
    return hu < -20000 ? qint16(32767) : hu < -1000 ? qint16(-1000) : qint16(hu);
}

// How a case stores the sample's CT values (HU), and what each then loads as.
struct Storage {
    const char* name;
    int bitsStored;
    bool isSigned;
    const char* intercept;
    std::uint16_t (*store)(int hu, std::size_t index);  // the raw 16-bit value
    qint16 (*loads)(int hu);                             // the CT value it must load as
};

const Storage kStorages[] = {
    // 12 bits stored, unsigned, with overlay planes in bits 12 to 15 here and there.
    {"overlay bits above Bits Stored 12", 12, false, "-1024",
     [](int hu, std::size_t i) {
         const int stored = std::clamp(hu + 1024, 0, 4095);
         const int overlay = (i % 7 == 0 ? 0x1000 : 0) | (i % 5 == 0 ? 0x8000 : 0) | (i % 11 == 0 ? 0x6000 : 0);
         return std::uint16_t(stored | overlay);
     },
     [](int hu) { return ctRule(std::clamp(hu + 1024, 0, 4095) - 1024); }},
    // 12 bits stored, signed, written without sign extension: -1000 is 0x0C18.
    {"signed Bits Stored 12 not sign-extended", 12, true, "0",
     [](int hu, std::size_t) { return std::uint16_t(std::clamp(hu, -2048, 2047) & 0x0FFF); },
     [](int hu) { return ctRule(std::clamp(hu, -2048, 2047)); }},
};

// The sample series in `form`, its values stored as `storage` says, compressed with
// dcmcjpeg's lossless default when `jpeg`.
void writeStoredSeries(const QString& folder, SeriesForm form, const Storage& storage, bool jpeg)
{
    dicomtest::writeSeries(folder, form, kSize);
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        const QString path = folder + QLatin1Char('/') + name;
        dicomtest::rewriteNativePixels(path, [&](DcmDataset& ds, std::vector<std::uint16_t>& values) {
            for (std::size_t i = 0; i < values.size(); ++i)
                values[i] = storage.store(std::int16_t(values[i]) + samplect::kRescaleIntercept, i);
            ds.putAndInsertUint16(DCM_BitsStored, Uint16(storage.bitsStored));
            ds.putAndInsertUint16(DCM_HighBit, Uint16(storage.bitsStored - 1));
            ds.putAndInsertUint16(DCM_PixelRepresentation, storage.isSigned ? 1 : 0);
            ds.putAndInsertString(DCM_RescaleIntercept, storage.intercept);
        });
        if (jpeg)
            dicomtest::recompress(path, {});
        dicomtest::setSourceTitle(path, "KELPO_CT");
    }
}

std::vector<qint16> expectedSlice(int z, qint16 (*loads)(int hu))
{
    std::vector<qint16> values;
    for (std::int16_t v : samplect::makeJawSlice(kSize, z))
        values.push_back(loads(v + samplect::kRescaleIntercept));
    return values;
}

}  // namespace

// Every path: single-frame and multi-frame files, native and JPEG lossless (whose
// streams DCMTK codes with all 16 bits, the overlay bits too).
TEST(StoredValues, AreReadAsStoredInEveryPath)
{
    for (const Storage& storage : kStorages) {
        for (SeriesForm form : {SeriesForm::SingleNative, SeriesForm::MultiNative}) {
            for (bool jpeg : {false, true}) {
                SCOPED_TRACE(testing::Message() << storage.name << (form == SeriesForm::MultiNative ? ", multi-frame" : "")
                                                << (jpeg ? ", JPEG lossless" : ", native"));
                testsupport::RecordingMessageBoxService boxes;
                const QString folder = dicomtest::newFolder(QStringLiteral("stored"));
                writeStoredSeries(folder, form, storage, jpeg);

                const auto loaded = dicomtest::loadSeries(folder);
                EXPECT_TRUE(loaded->loaded);
                EXPECT_EQ(loaded->series->Count, kSize.slices);
                if (!loaded->loaded || loaded->series->Count != kSize.slices)
                    continue;
                for (int z = 0; z < kSize.slices; ++z)
                    EXPECT_EQ(loaded->slice(z), expectedSlice(z, storage.loads)) << "slice " << z;
                EXPECT_EQ(boxes.count(), 0);
            }
        }
    }
}

// The reading of the values agrees with dcmdjpeg's decoding of the same JPEG file, taken
// as stored: the overlay bits are in the stream, and only they are dropped.
TEST(StoredValues, JpegValuesAreDcmdjpegsMasked)
{
    const QString folder = dicomtest::newFolder(QStringLiteral("overlay"));
    writeStoredSeries(folder, SeriesForm::MultiNative, kStorages[0], true);
    const QString file = folder + QStringLiteral("/CT_MULTI.dcm");
    const std::vector<std::uint16_t> reference = dicomtest::referencePixels(file);
    ASSERT_FALSE(reference.empty());
    ASSERT_GT(*std::max_element(reference.begin(), reference.end()), 4095);  // the overlay bits are kept

    const auto loaded = dicomtest::loadSeries(folder);
    ASSERT_TRUE(loaded->loaded);
    const std::size_t frameValues = std::size_t(kSize.columns) * kSize.rows;
    const std::vector<qint16> all = dicomtest::fileCtValues(reference, file);
    for (int frame = 0; frame < kSize.slices; ++frame) {
        EXPECT_EQ(loaded->slice(kSize.slices - 1 - frame),
                  std::vector<qint16>(all.begin() + frame * frameValues, all.begin() + (frame + 1) * frameValues))
            << "frame " << frame;
    }
}

// A slope other than 1: stored x slope + intercept, rounded, then the HU offset.
TEST(StoredValues, RescaleSlopeIsApplied)
{
    for (SeriesForm form : {SeriesForm::SingleNative, SeriesForm::MultiNative}) {
        SCOPED_TRACE(form == SeriesForm::MultiNative ? "multi-frame" : "single-frame");
        const QString folder = dicomtest::newFolder(QStringLiteral("slope"));
        dicomtest::writeSeries(folder, form, kSize);
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            const QString path = folder + QLatin1Char('/') + name;
            ASSERT_TRUE(dicomtest::dcmodify(path, {QStringLiteral("-m"), QStringLiteral("(0028,1053)=2.5"),
                                                   QStringLiteral("-m"), QStringLiteral("(0028,1052)=-1024.5")}));
            dicomtest::setSourceTitle(path, "KELPO_CT");  // dcmodify makes the meta header anew
        }
        constexpr qint16 kOffset = 7;
        const auto loaded = dicomtest::loadSeries(folder, kOffset);
        ASSERT_TRUE(loaded->loaded);
        for (int z = 0; z < kSize.slices; ++z) {
            std::vector<qint16> expected;
            for (std::int16_t v : samplect::makeJawSlice(kSize, z)) {
                const double hu = std::round(v * 2.5 - 1024.5);
                expected.push_back(ctRule(int(std::clamp(hu, -32768.0, 32767.0)) + kOffset));
            }
            EXPECT_EQ(loaded->slice(z), expected) << "slice " << z;
        }
    }
}

// The project's own JPEG baseline sample: DCMTK's lossy encoder fits the 16-bit values
// into 8 bits with a rescale slope; read with it, the volume is the jaw, not air.
TEST(StoredValues, BaselineSampleLoadsAsTheJaw)
{
    constexpr samplect::VolumeSize size{64, 64, 4};
    const QString folder = dicomtest::newFolder(QStringLiteral("baseline"));
    dicomtest::writeSeries(folder, SeriesForm::MultiBaseline, size);
    const auto loaded = dicomtest::loadSeries(folder);
    ASSERT_TRUE(loaded->loaded);
    for (int z = 0; z < size.slices; ++z) {
        const std::vector<qint16> got = loaded->slice(z);
        const std::vector<qint16> truth = dicomtest::expectedSampleSlice(size, z);
        double error = 0;
        int bone = 0;
        int boneFound = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            error += std::abs(got[i] - truth[i]);
            bone += truth[i] > 1000;
            boneFound += truth[i] > 1000 && got[i] > 900;
        }
        // 8-bit steps of some 32 HU, lossy: close, and bone shows as bone.
        EXPECT_LT(error / double(got.size()), 32.0) << "slice " << z;
        EXPECT_GE(boneFound, bone * 9 / 10) << "slice " << z;
    }
    {
        int bone = 0;
        for (int z = 0; z < size.slices; ++z) {
            for (qint16 v : dicomtest::expectedSampleSlice(size, z))
                bone += v > 1000;
        }
        EXPECT_GT(bone, 100);  // the sample has bone to find
    }
}

// 8-bit native files (odd rows x columns, so each value carries a pad byte) are taken
// at their size: no file is left out, the last one neither.
TEST(StoredValues, EightBitSeriesKeepsEveryFile)
{
    constexpr samplect::VolumeSize size{15, 13, 4};
    testsupport::RecordingMessageBoxService boxes;
    const QString folder = dicomtest::newFolder(QStringLiteral("eight"));
    dicomtest::writeSeries(folder, SeriesForm::SingleNative, size);
    for (const QString& name : QDir(folder).entryList(QDir::Files)) {
        dicomtest::rewriteNativePixels(folder + QLatin1Char('/') + name,
                                       [](DcmDataset& ds, std::vector<std::uint16_t>& values) {
                                           std::vector<Uint8> bytes;
                                           for (std::uint16_t v : values)
                                               bytes.push_back(Uint8(std::clamp(std::int16_t(v) / 16, 0, 255)));
                                           ds.putAndInsertUint16(DCM_BitsAllocated, 8);
                                           ds.putAndInsertUint16(DCM_BitsStored, 8);
                                           ds.putAndInsertUint16(DCM_HighBit, 7);
                                           ds.putAndInsertUint16(DCM_PixelRepresentation, 0);
                                           ds.putAndInsertString(DCM_RescaleSlope, "16");
                                           ds.putAndInsertUint8Array(DCM_PixelData, bytes.data(), bytes.size());
                                           values.clear();
                                       });
    }
    const auto loaded = dicomtest::loadSeries(folder);
    ASSERT_TRUE(loaded->loaded);
    ASSERT_EQ(loaded->series->Count, size.slices);
    for (int z = 0; z < size.slices; ++z) {
        std::vector<qint16> expected;
        for (std::int16_t v : samplect::makeJawSlice(size, z))
            expected.push_back(ctRule(std::clamp(v / 16, 0, 255) * 16 - 1024));
        EXPECT_EQ(loaded->slice(z), expected) << "slice " << z;
    }
    EXPECT_EQ(boxes.count(), 0);
}

}  // namespace lumivol
