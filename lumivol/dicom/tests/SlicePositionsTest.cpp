// Where the slices of a series lie: a slice whose position is no place in the scanner
// is left out and counted; slices that share a position (two reconstructions of one
// study in one folder) are stacked as the files are, and the load's box tells it, and
// still tells a gap that they would hide.

#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/dicom/tests/SeriesLoad.h"

#include <QFile>

#include <gtest/gtest.h>

namespace lumivol {

using samplect::SeriesForm;

namespace {

constexpr samplect::VolumeSize kSize{16, 16, 8};

QString repeatedText(int slices)
{
    return QStringLiteral("%1 slice(s) of the series have the position of another slice (two series in one folder?). "
                          "The volume stacks them as slices of their own, so distances across them are too long.")
        .arg(slices);
}

void setPosition(const QString& path, const QString& z)
{
    ASSERT_TRUE(dicomtest::dcmodify(path, {QStringLiteral("-m"), QStringLiteral("(0020,0032)=0\\0\\") + z}));
}

// A second reconstruction of the sample series beside it: the same study and slice
// positions, instances of its own.
void addSecondReconstruction(const QString& folder, samplect::VolumeSize size)
{
    for (int n = 1; n <= size.slices; ++n) {
        const QString copy = folder + QStringLiteral("/B%1.dcm").arg(n, 4, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::copy(dicomtest::seriesFile(folder, n), copy));
        ASSERT_TRUE(dicomtest::dcmodify(copy, {QStringLiteral("-gin")}));  // a new SOP Instance UID
        dicomtest::setSourceTitle(copy, "KELPO_CT");  // which dcmodify drops
    }
}

}  // namespace

TEST(SlicePositions, PositionThatIsNoPlaceIsLeftOutAndCounted)
{
    for (const char* z : {"NaN", "inf", "-inf", "1e300"}) {
        SCOPED_TRACE(z);
        testsupport::RecordingMessageBoxService boxes;
        const QString folder = dicomtest::newFolder(QStringLiteral("position"));
        dicomtest::writeSeries(folder, SeriesForm::SingleNative, kSize);
        setPosition(dicomtest::seriesFile(folder, 4), QString::fromLatin1(z));
        const auto loaded = dicomtest::loadSeries(folder);
        ASSERT_TRUE(loaded->loaded);
        EXPECT_EQ(loaded->series->Count, kSize.slices - 1);
        EXPECT_EQ(loaded->series->DroppedFiles, 1);
        EXPECT_EQ(loaded->slice(3), dicomtest::expectedSampleSlice(kSize, 4));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, dicomtest::leftOutText(1));
    }
}

// Two reconstructions of the study in one folder, once whole and once with three slices
// missing from both: every slice is stacked, the box says how many repeat a position,
// and the gap behind the repeats is told too.
TEST(SlicePositions, RepeatedPositionsAreToldWithTheGapTheyWouldHide)
{
    constexpr samplect::VolumeSize kLong{16, 16, 12};
    const struct {
        const char* what;
        bool gap;
    } cases[] = {{"whole", false}, {"three slices missing from both", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RecordingMessageBoxService boxes;
        const QString folder = dicomtest::newFolder(QStringLiteral("repeated"));
        dicomtest::writeSeries(folder, SeriesForm::SingleNative, kLong);
        addSecondReconstruction(folder, kLong);
        int files = 2 * kLong.slices;
        if (c.gap) {
            for (int n = 5; n < 8; ++n) {
                ASSERT_TRUE(QFile::remove(dicomtest::seriesFile(folder, n)));
                ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/B%1.dcm").arg(n, 4, 10, QLatin1Char('0'))));
            }
            files -= 6;
        }
        const auto loaded = dicomtest::loadSeries(folder);
        ASSERT_TRUE(loaded->loaded);
        EXPECT_EQ(loaded->series->Count, files);
        EXPECT_EQ(loaded->series->DroppedFiles, 0);
        ASSERT_EQ(boxes.count(), 1);
        const QString repeats = repeatedText(files / 2);
        EXPECT_EQ(boxes.boxes()[0].text,
                  c.gap ? dicomtest::positionGapText(1, 3 * 0.2, 7 * 0.2) + QStringLiteral("\n\n") + repeats : repeats);
    }
}

// Of three slices, the longer step is no usual step: the middle one missing is told.
TEST(SlicePositions, GapInThreeSlicesIsTold)
{
    testsupport::RecordingMessageBoxService boxes;
    const QString folder = dicomtest::newFolder(QStringLiteral("three"));
    dicomtest::writeSeries(folder, SeriesForm::SingleNative, {16, 16, 4});
    ASSERT_TRUE(QFile::remove(dicomtest::seriesFile(folder, 3)));
    const auto loaded = dicomtest::loadSeries(folder);
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->Count, 3);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, dicomtest::positionGapText(1, 1 * 0.2, 3 * 0.2));
}

}  // namespace lumivol
