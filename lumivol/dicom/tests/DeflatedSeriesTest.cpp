// Deflated data sets, which DCMTK inflates in full as it parses them: a series of
// them loads as any other, and a file whose other values inflate to more than a few
// megabytes, or whose pixel data inflates to more than a slice of the series, is left
// out and counted, never inflated into memory.

#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/dicom/tests/SeriesLoad.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace lumivol {

using samplect::SeriesForm;

namespace {

// A sample series whose files are all deflated; the first keeps its source title.
void writeDeflatedSeries(const QString& folder, SeriesForm form, samplect::VolumeSize size)
{
    dicomtest::writeSeries(folder, form, size);
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& name : files)
        dicomtest::deflate(folder + QLatin1Char('/') + name);
    dicomtest::setSourceTitle(folder + QLatin1Char('/') + files.first(), "KELPO_CT");
}

// Makes `path` a deflated file whose pixel data holds `frames` frames of zeros, each the
// size of its image, as its Number of Frames says, or, with `claimFrames` false, the same
// bytes behind a Number of Frames that says nothing of them.
void inflateClaim(const QString& path, int frames, bool claimFrames)
{
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.toUtf8().constData()).good());
    DcmDataset& ds = *file.getDataset();
    Uint16 rows = 0, columns = 0;
    ds.findAndGetUint16(DCM_Rows, rows);
    ds.findAndGetUint16(DCM_Columns, columns);
    const std::vector<Uint16> zeros(std::size_t(rows) * columns * std::size_t(frames), 0);
    ASSERT_TRUE(ds.putAndInsertUint16Array(DCM_PixelData, zeros.data(), unsigned(zeros.size())).good());
    if (claimFrames) {
        ASSERT_TRUE(ds.putAndInsertString(DCM_NumberOfFrames, QByteArray::number(frames).constData()).good());
    }
    ASSERT_TRUE(file.saveFile(path.toUtf8().constData(), EXS_DeflatedLittleEndianExplicit).good());
}

}  // namespace

// Single-frame files, and one multi-frame file whose pixel data alone inflates to more
// than the other values of any image may (5 MB).
TEST(DeflatedSeries, LoadsAsAPlainOne)
{
    const struct {
        const char* name;
        SeriesForm form;
        samplect::VolumeSize size;
    } cases[] = {
        {"single-frame", SeriesForm::SingleNative, {40, 32, 6}},
        {"multi-frame", SeriesForm::MultiNative, {128, 128, 160}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RecordingMessageBoxService boxes;
        const QString folder = dicomtest::newFolder(QStringLiteral("deflated"));
        writeDeflatedSeries(folder, c.form, c.size);
        const auto loaded = dicomtest::loadSeries(folder);
        ASSERT_TRUE(loaded->loaded);
        ASSERT_EQ(loaded->series->Count, c.size.slices);
        for (int z : {0, c.size.slices / 2, c.size.slices - 1})
            EXPECT_EQ(loaded->slice(z), dicomtest::expectedSampleSlice(c.size, z)) << z;
        EXPECT_EQ(boxes.count(), 0);
    }
}

// Files of the series, deflated, whose private values inflate to 64 MB each beside an
// image of 8 kB: they are left out and counted, as files that hold no image are, and
// the series loads from its plain files.
TEST(DeflatedSeries, FileInflatingFarBeyondItsImageIsLeftOut)
{
    constexpr samplect::VolumeSize kSize{64, 64, 6};
    testsupport::RecordingMessageBoxService boxes;
    const QString folder = dicomtest::newFolder(QStringLiteral("inflating"));
    dicomtest::writeSeries(folder, SeriesForm::SingleNative, kSize);
    for (int n : {2, 5}) {
        dicomtest::addPrivateValue(dicomtest::seriesFile(folder, n), 64LL * 1024 * 1024);
        dicomtest::deflate(dicomtest::seriesFile(folder, n));
    }
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        boxes.clear();
        const auto loaded = dicomtest::loadSeries(folder, 0, threads);
        ASSERT_TRUE(loaded->loaded);
        EXPECT_EQ(loaded->series->Count, kSize.slices - 2);
        EXPECT_EQ(loaded->series->DroppedFiles, 2);
        EXPECT_EQ(loaded->slice(1), dicomtest::expectedSampleSlice(kSize, 2));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, dicomtest::leftOutText(2));
    }
}

}  // namespace lumivol

namespace lumivol {

// Files of a single-frame series that claim a large image, deflated, whose pixel data
// is as large as the claim: the pixel pass would inflate each in full, several at once.
// A slice takes 8 kB; their pixel data 2 MB (within the few megabytes any other value
// may take) or 16 MB. They are left out and counted, and the series loads from the rest.
TEST(DeflatedSeries, FileClaimingMoreThanASliceIsLeftOut)
{
    constexpr samplect::VolumeSize kSize{64, 64, 8};
    const struct {
        const char* what;
        int frames;
        bool claimFrames;
    } cases[] = {
        {"2,048 frames claimed and held", 2048, true},
        {"256 frames held behind one", 256, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RecordingMessageBoxService boxes;
        const QString folder = dicomtest::newFolder(QStringLiteral("claiming"));
        dicomtest::writeSeries(folder, SeriesForm::SingleNative, kSize);
        for (int n : {3, 6})
            inflateClaim(dicomtest::seriesFile(folder, n), c.frames, c.claimFrames);
        const auto loaded = dicomtest::loadSeries(folder, 0, 4);
        ASSERT_TRUE(loaded->loaded);
        EXPECT_EQ(loaded->series->Count, kSize.slices - 2);
        EXPECT_EQ(loaded->series->DroppedFiles, 2);
        EXPECT_EQ(loaded->slice(2), dicomtest::expectedSampleSlice(kSize, 3));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, dicomtest::leftOutText(2));
    }
}

}  // namespace lumivol

namespace lumivol {

// A deflated file cut short inside its pixel data, as a copy that did not finish: the
// header pass, which keeps none of its pixel values, still finds it lacking, and leaves
// it out as it does a plain file cut short; the pixel pass reads every other file.
TEST(DeflatedSeries, FileCutShortIsLeftOut)
{
    constexpr samplect::VolumeSize kSize{64, 64, 6};
    testsupport::RecordingMessageBoxService boxes;
    const QString folder = dicomtest::newFolder(QStringLiteral("cut"));
    dicomtest::writeSeries(folder, SeriesForm::SingleNative, kSize);
    const QString cut = dicomtest::seriesFile(folder, 3);
    dicomtest::deflate(cut);
    QFile file(cut);
    ASSERT_TRUE(file.resize(QFileInfo(cut).size() - 100));
    const auto loaded = dicomtest::loadSeries(folder, 0, 4);
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->Count, kSize.slices - 1);
    EXPECT_EQ(loaded->series->DroppedFiles, 1);
    EXPECT_EQ(loaded->slice(2), dicomtest::expectedSampleSlice(kSize, 3));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, dicomtest::leftOutText(1));
}

}  // namespace lumivol
