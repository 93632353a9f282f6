// Deflated data sets, which DCMTK inflates in full as it parses them: a series of
// them loads as any other, and a file whose other values inflate to far more than its
// image is given up after a few megabytes and left out, never inflated into memory.

#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/dicom/tests/SeriesLoad.h"

#include <QDir>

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
