// Bad input: every case gets a clear message or is dropped quietly, nothing is written
// into the folder, and the load never crashes.

#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/dicom/tests/SeriesLoad.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using samplect::SeriesForm;

namespace {

constexpr samplect::VolumeSize kSize{16, 16, 6};

QString seriesFile(const QString& folder, int number)
{
    return folder + QStringLiteral("/CT%1.dcm").arg(number, 4, 10, QLatin1Char('0'));
}

void truncateFile(const QString& path, qint64 keep)
{
    QFile file(path);
    ASSERT_TRUE(file.resize(keep));
}

// Rewrites the pixel data of a file with fewer values than its rows and columns ask for.
void shortenPixelData(const QString& path)
{
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.toUtf8().constData()).good());
    const Uint16 values[10] = {};
    file.getDataset()->putAndInsertUint16Array(DCM_PixelData, values, 10);
    ASSERT_TRUE(file.saveFile(path.toUtf8().constData(), EXS_Unknown, EET_ExplicitLength, EGL_recalcGL,
                              EPD_noChange, 0, 0, EWM_updateMeta)
                    .good());
}

void removePixelData(const QString& path)
{
    ASSERT_TRUE(dicomtest::runDcmtk(QStringLiteral("dcmodify"), {QStringLiteral("-nb"), QStringLiteral("-e"),
                                                                 QStringLiteral("(7fe0,0010)"), path}));
}

class BadSeriesInput : public testing::Test {
protected:
    void SetUp() override
    {
        folder = dicomtest::newFolder(QStringLiteral("bad"));
        dicomtest::writeSeries(folder, SeriesForm::SingleNative, kSize);
    }

    std::unique_ptr<dicomtest::LoadedSeries> loadUnchanged(int threads = 0)
    {
        const QMap<QString, QString> before = dicomtest::folderSnapshot(folder);
        auto loaded = dicomtest::loadSeries(folder, 0, threads);
        EXPECT_EQ(dicomtest::folderSnapshot(folder), before);
        return loaded;
    }

    testsupport::RecordingMessageBoxService boxes;
    QString folder;
};

}  // namespace

TEST_F(BadSeriesInput, LastFileThatDoesNotFitIsDropped)
{
    struct Case {
        const char* what;
        void (*spoil)(const QString&);
    };
    const Case cases[] = {
        {"truncated", [](const QString& path) { truncateFile(path, QFileInfo(path).size() / 2); }},
        {"pixel data too short", shortenPixelData},
        {"no pixel data", removePixelData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        c.spoil(seriesFile(folder, kSize.slices));
        const auto loaded = loadUnchanged();
        EXPECT_EQ(loaded->series->Count, kSize.slices - 1);
        EXPECT_TRUE(loaded->loaded);
        EXPECT_EQ(boxes.count(), 0);
    }
}

// A file in the middle whose pixels cannot be read keeps its place; its slice is
// skipped and the others are filled.
TEST_F(BadSeriesInput, MiddleFileWithoutPixelsIsSkipped)
{
    removePixelData(seriesFile(folder, 3));
    const auto loaded = loadUnchanged();
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->Count, kSize.slices);
    EXPECT_EQ(loaded->progress.steps.size(), std::size_t(kSize.slices));
    EXPECT_EQ(loaded->slice(3), dicomtest::expectedSampleSlice(kSize, 3));
    EXPECT_EQ(boxes.count(), 0);
}

// A first file without pixel rows cannot give the series its geometry: it is dropped
// and the next file starts the series, instead of the empty store ending the program.
TEST_F(BadSeriesInput, FirstFileWithoutRowsIsDropped)
{
    ASSERT_TRUE(dicomtest::runDcmtk(QStringLiteral("dcmodify"), {QStringLiteral("-nb"), QStringLiteral("-m"),
                                                                 QStringLiteral("(0028,0010)=0"),
                                                                 seriesFile(folder, 1)}));
    const auto loaded = loadUnchanged();
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->Count, kSize.slices - 1);
    EXPECT_EQ(loaded->series->Rows, kSize.rows);
    EXPECT_EQ(loaded->slice(0), dicomtest::expectedSampleSlice(kSize, 1));
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(BadSeriesInput, FolderWithoutSeries)
{
    const QString empty = dicomtest::newFolder(QStringLiteral("nothing"));
    QFile text(empty + QStringLiteral("/readme"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a DICOM file");
    text.close();
    for (const QString& f : {empty, empty + QStringLiteral("/missing"), empty + QStringLiteral("/readme/below")}) {
        SCOPED_TRACE(f.toStdString());
        CDicomSeries series(f);
        EXPECT_EQ(series.Count, 0);
        EXPECT_EQ(series.VolumeBytes, 0);
        CSliceStore store;
        EXPECT_FALSE(series.LoadSlices(store));
        EXPECT_EQ(store.Slices, nullptr);
    }
    EXPECT_EQ(boxes.count(), 0);
}

// A link whose target is gone is reported, and the file class never creates its target.
TEST_F(BadSeriesInput, DanglingLinkIsReportedAndNotCreated)
{
    const QString target = dicomtest::newFolder(QStringLiteral("elsewhere")) + QStringLiteral("/gone.dcm");
    ASSERT_TRUE(QFile::link(target, folder + QStringLiteral("/CT0003a.dcm")));
    const auto loaded = loadUnchanged();
    EXPECT_EQ(loaded->series->Count, kSize.slices);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(QStringLiteral("Failed loading file ") + folder
                                                 + QStringLiteral("/CT0003a.dcm\nCreateFile() failed with error 2: ")));
    EXPECT_FALSE(QFile::exists(target));
}

// Only regular files are opened: a named pipe (which would block the load for ever) and
// a link to one are skipped like other files that are not DICOM; a link to a series
// file is followed.
TEST_F(BadSeriesInput, NamedPipesAreSkippedAndLinksToFilesFollowed)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + QStringLiteral("/CT0002a.dcm")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/CT0002a.dcm"), folder + QStringLiteral("/CT0004a.dcm")));
    const QString moved = dicomtest::newFolder(QStringLiteral("kept")) + QStringLiteral("/CT0005.dcm");
    ASSERT_TRUE(QFile::rename(seriesFile(folder, 5), moved));
    ASSERT_TRUE(QFile::link(moved, seriesFile(folder, 5)));
    const auto loaded = loadUnchanged();
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->Count, kSize.slices);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(loaded->slice(3), dicomtest::expectedSampleSlice(kSize, 3));
}

// A file that vanishes between the header pass and the pixel pass stops the pass with
// the open-failure message, the same with one decoding thread as with several.
TEST_F(BadSeriesInput, FileGoneBeforePixelPassStopsIt)
{
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        SetUp();
        boxes.clear();
        dicomtest::RecordingProgress progress;
        CDicomSeries series(folder);
        series.SetDecodeThreads(threads);
        series.Owner = &progress;
        ASSERT_EQ(series.Count, kSize.slices);
        ASSERT_TRUE(QFile::remove(seriesFile(folder, 4)));
        CSliceStore store;
        EXPECT_TRUE(series.LoadSlices(store));
        EXPECT_FALSE(QFile::exists(seriesFile(folder, 4)));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.boxes()[0].caption, QStringLiteral("Error"));
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("Failed loading file %1\nCreateFile() failed with error 2: "
                                                        "The system cannot find the file specified.\r\n")
                                             .arg(seriesFile(folder, 4)));
        EXPECT_EQ(progress.steps.size(), 3u);  // slices 0, 1 and 2 were read
        store.FreeSlices();
    }
}

// A frame whose compressed data is broken stops the multi-frame pass with the
// decompression message; the frames before it are in their slices.
TEST_F(BadSeriesInput, BrokenFrameStopsMultiFramePass)
{
    constexpr samplect::VolumeSize size{16, 16, 4};
    folder = dicomtest::newFolder(QStringLiteral("frames"));
    dicomtest::writeSeries(folder, SeriesForm::MultiLossless, size);
    QFile file(folder + QStringLiteral("/CT_MULTI.dcm"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const QByteArray startOfImage("\xFF\xD8\xFF", 3);
    qsizetype third = -1;
    for (int n = 0; n < 3; ++n)
        third = bytes.indexOf(startOfImage, third + 1);
    ASSERT_GT(third, 0);
    bytes.replace(third, 3, QByteArray(3, '\0'));
    file.seek(0);
    file.write(bytes);
    file.close();

    const auto loaded = loadUnchanged();
    ASSERT_EQ(loaded->series->Count, 4);
    EXPECT_TRUE(loaded->loaded);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("DICOM Dataset Load Error. Cannot decompress requested frame."));
    EXPECT_EQ(boxes.boxes()[0].caption, QStringLiteral("DICOM Load Error"));
    EXPECT_EQ(loaded->progress.steps.size(), 2u);
    // Frame 0 was copied; the CT conversion waits for the whole volume, which never came.
    const std::vector<std::int16_t> frame0 = samplect::makeJawSlice(size, 3);
    EXPECT_EQ(loaded->slice(3), std::vector<qint16>(frame0.begin(), frame0.end()));
}

TEST_F(BadSeriesInput, MoreFramesThanThePositionTableHolds)
{
    const QString multi = dicomtest::newFolder(QStringLiteral("huge"));
    dicomtest::writeSeries(multi, SeriesForm::MultiNative, {1, 1, CDicomSeries::kMaxPositions + 1});
    folder = multi;
    const auto loaded = loadUnchanged();
    EXPECT_EQ(loaded->series->Count, 0);
    EXPECT_FALSE(loaded->loaded);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(QStringLiteral("more than 5000")));
}
