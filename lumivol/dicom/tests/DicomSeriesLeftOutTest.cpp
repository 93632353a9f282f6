// What the volume lacks: files of the series that the loader leaves out are counted and
// told once per load, together with the reasons for blank slices, in one box; a file
// that repeats an instance counts once and is no loss.

#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/dicom/tests/SeriesLoad.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace lumivol {

using samplect::SeriesForm;

namespace {

constexpr samplect::VolumeSize kSize{16, 16, 8};

const QString kLoadCaption = QStringLiteral("DICOM Load Error");
const QString kUndecodable = QStringLiteral("DICOM Dataset Load Error. Cannot decompress requested frame.");
const QString kNoPixels = QStringLiteral("DICOM Dataset Load Error. The requested frame holds no pixel data.");

using dicomtest::compressJpegLs;
using dicomtest::dcmodify;
using dicomtest::seriesFile;

void savePixelData(const QString& path, const Uint16* values, unsigned long count)
{
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.toUtf8().constData()).good());
    ASSERT_TRUE(file.getDataset()->putAndInsertUint16Array(DCM_PixelData, values, count).good());
    ASSERT_TRUE(file.saveFile(path.toUtf8().constData(), EXS_Unknown, EET_ExplicitLength, EGL_recalcGL,
                              EPD_noChange, 0, 0, EWM_updateMeta)
                    .good());
}

// The ways a file of the series can come to hold no image.
void removePixelData(const QString& path)
{
    ASSERT_TRUE(dcmodify(path, {QStringLiteral("-e"), QStringLiteral("(7fe0,0010)")}));
}

void shortenPixelData(const QString& path)
{
    const Uint16 values[10] = {};
    savePixelData(path, values, 10);
}

// Cut inside its pixel data, as a copy that did not finish.
void cutShort(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.resize(QFileInfo(path).size() - 100));
}

void removePosition(const QString& path)
{
    ASSERT_TRUE(dcmodify(path, {QStringLiteral("-e"), QStringLiteral("(0020,0032)")}));
}

class LeftOutFiles : public testing::Test {
protected:
    void SetUp() override
    {
        folder = dicomtest::newFolder(QStringLiteral("leftout"));
        dicomtest::writeSeries(folder, SeriesForm::SingleNative, kSize);
    }

    // The one box of the load, or an empty record when there was none.
    testsupport::RecordedMessageBox onlyBox() const
    {
        EXPECT_LE(boxes.count(), 1);
        return boxes.count() == 1 ? boxes.boxes()[0] : testsupport::RecordedMessageBox{};
    }

    testsupport::RecordingMessageBoxService boxes;
    QString folder;
};

}  // namespace

// Each way a file of the series is left out, in the middle and at the end of the
// listing: the volume has one slice fewer, and the user is told so once.
TEST_F(LeftOutFiles, EachFileOfTheSeriesLeftOutIsCountedAndTold)
{
    struct Case {
        const char* what;
        void (*spoil)(const QString&);
    };
    const Case cases[] = {
        {"no pixel data", removePixelData},
        {"too little pixel data", shortenPixelData},
        {"cut short", cutShort},
        {"no position", removePosition},
    };
    for (const Case& c : cases) {
        for (int spoiled : {4, kSize.slices}) {
            SCOPED_TRACE(testing::Message() << c.what << ", file " << spoiled);
            SetUp();
            boxes.clear();
            c.spoil(seriesFile(folder, spoiled));
            const auto loaded = dicomtest::loadSeries(folder);
            ASSERT_TRUE(loaded->loaded);
            EXPECT_EQ(loaded->series->Count, kSize.slices - 1);
            EXPECT_EQ(loaded->series->DroppedFiles, 1);
            for (int k = 0, z = 0; k < loaded->series->Count; ++k, ++z) {
                z += z == spoiled - 1;
                EXPECT_EQ(loaded->slice(k), dicomtest::expectedSampleSlice(kSize, z)) << k;
            }
            EXPECT_EQ(onlyBox().text, dicomtest::leftOutText(1));
            EXPECT_EQ(onlyBox().caption, kLoadCaption);
        }
    }
}

// Several files left out and a slice that cannot be decoded: one box says all of it.
TEST_F(LeftOutFiles, OneBoxPerLoadSaysWhyAndHowMany)
{
    removePixelData(seriesFile(folder, 2));
    cutShort(seriesFile(folder, 5));
    removePosition(seriesFile(folder, 7));
    compressJpegLs(seriesFile(folder, 3));
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        boxes.clear();
        const auto loaded = dicomtest::loadSeries(folder, 0, threads);
        ASSERT_TRUE(loaded->loaded);
        EXPECT_EQ(loaded->series->Count, kSize.slices - 3);
        EXPECT_EQ(onlyBox().text, kUndecodable + QStringLiteral("\n\n") + dicomtest::leftOutText(3));
        EXPECT_EQ(onlyBox().caption, kLoadCaption);
    }
}

// Files that are no slices of this series are no loss: another series' file ends the
// series where it stands (as before), a file that is not DICOM and a file that DCMTK
// cannot read and holds no values of the series are only dropped.
TEST_F(LeftOutFiles, FilesOfNoSliceOfTheSeriesAreNotCounted)
{
    QFile notDicom(folder + QStringLiteral("/CT0002a.dcm"));
    ASSERT_TRUE(notDicom.open(QIODevice::WriteOnly));
    notDicom.write(QByteArray(2000, 'x'));
    notDicom.close();
    QFile cutEarly(folder + QStringLiteral("/CT0003a.dcm"));
    ASSERT_TRUE(cutEarly.open(QIODevice::WriteOnly));
    QFile first(seriesFile(folder, 1));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    cutEarly.write(first.read(200));  // the preamble and a part of the meta header
    cutEarly.close();
    const QString otherPatient = folder + QStringLiteral("/CT0006a.dcm");
    ASSERT_TRUE(QFile::copy(seriesFile(folder, 7), otherPatient));
    ASSERT_TRUE(dcmodify(otherPatient, {QStringLiteral("-m"), QStringLiteral("(0010,0020)=OTHER"),
                                        QStringLiteral("-e"), QStringLiteral("(7fe0,0010)")}));

    const auto loaded = dicomtest::loadSeries(folder);
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->Count, 6);
    EXPECT_EQ(loaded->series->DroppedFiles, 0);
    EXPECT_EQ(boxes.count(), 0);
}

// A first file that is left out is counted when the file that takes its place starts
// the same series.
TEST_F(LeftOutFiles, FirstFileLeftOutIsCounted)
{
    removePixelData(seriesFile(folder, 1));
    const auto loaded = dicomtest::loadSeries(folder);
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->Count, kSize.slices - 1);
    EXPECT_EQ(loaded->slice(0), dicomtest::expectedSampleSlice(kSize, 1));
    EXPECT_EQ(onlyBox().text, dicomtest::leftOutText(1));
}

// A folder in which every file is there twice is the series once, without a word; a
// damaged copy of an instance that is there whole is no loss either.
TEST_F(LeftOutFiles, RepeatedInstanceCountsOnce)
{
    for (int n = 1; n <= kSize.slices; ++n)
        ASSERT_TRUE(QFile::copy(seriesFile(folder, n), folder + QStringLiteral("/copy%1.dcm").arg(n)));
    removePixelData(folder + QStringLiteral("/copy3.dcm"));
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const auto loaded = dicomtest::loadSeries(folder, 0, threads);
        ASSERT_TRUE(loaded->loaded);
        EXPECT_EQ(loaded->series->Count, kSize.slices);
        for (int z = 0; z < kSize.slices; ++z)
            EXPECT_EQ(loaded->slice(z), dicomtest::expectedSampleSlice(kSize, z)) << z;
        EXPECT_EQ(boxes.count(), 0);
    }
}

// A file whose pixel data is there but empty is read as a slice without values: it is
// blank, and the box says that it holds no pixel data rather than that it could not be
// decompressed.
TEST_F(LeftOutFiles, SliceWithoutPixelValuesSaysSo)
{
    savePixelData(seriesFile(folder, 3), nullptr, 0);
    const auto loaded = dicomtest::loadSeries(folder);
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->Count, kSize.slices);
    EXPECT_EQ(loaded->slice(2), std::vector<qint16>(std::size_t(kSize.columns) * kSize.rows,
                                                    qint16(loaded->series->Range.minimum)));
    EXPECT_EQ(onlyBox().text, kNoPixels);
    EXPECT_EQ(onlyBox().caption, kLoadCaption);
}

// Ten slices missing from the series, as when a folder was copied in part: the slices
// are stacked as they are, and the box says where the positions have a gap. Files left
// out leave gaps too, which their own line tells (EachFileOfTheSeriesLeftOutIsCountedAndTold).
TEST(PositionGap, IsToldOncePerLoad)
{
    constexpr samplect::VolumeSize kLong{16, 16, 24};
    testsupport::RecordingMessageBoxService boxes;
    const QString folder = dicomtest::newFolder(QStringLiteral("gap"));
    dicomtest::writeSeries(folder, SeriesForm::SingleNative, kLong);
    for (int n = 8; n < 18; ++n)
        ASSERT_TRUE(QFile::remove(seriesFile(folder, n)));

    const auto loaded = dicomtest::loadSeries(folder);
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->Count, kLong.slices - 10);
    EXPECT_EQ(loaded->slice(7), dicomtest::expectedSampleSlice(kLong, 17));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, dicomtest::positionGapText(1, 6 * 0.2, 17 * 0.2));
    EXPECT_EQ(boxes.boxes()[0].caption, kLoadCaption);
}

}  // namespace lumivol
