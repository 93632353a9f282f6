// Bad input: every case gets a clear message or is dropped quietly, nothing is written
// into the folder, and the load never crashes.

#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/dicom/tests/SeriesLoad.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

#include <sys/stat.h>

#include <algorithm>

#include <QFile>

#include <gtest/gtest.h>

namespace lumivol {

using samplect::SeriesForm;

namespace {

constexpr samplect::VolumeSize kSize{16, 16, 6};

using dicomtest::compressJpegLs;
using dicomtest::seriesFile;

// Compresses a file as JPEG lossless, then takes the start-of-image marker out of its
// stream.
void compressJpegWithoutStart(const QString& path)
{
    const QString compressed = path + QStringLiteral(".jpg.tmp");
    ASSERT_TRUE(dicomtest::runDcmtk(QStringLiteral("dcmcjpeg"), {path, compressed}));
    QFile file(compressed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const qsizetype start = bytes.indexOf(QByteArray("\xFF\xD8\xFF", 3));
    ASSERT_GT(start, 0);
    bytes.replace(start, 2, QByteArray(2, '\0'));
    QFile target(path);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
    target.write(bytes);
    target.close();
    QFile::remove(compressed);
}

// The lowest CT value of the sample slices `slices`: what a blank slice of the sample
// series holds.
qint16 lowestOf(const samplect::VolumeSize& size, std::initializer_list<int> slices)
{
    qint16 lowest = 32767;
    for (int z : slices) {
        for (qint16 v : dicomtest::expectedSampleSlice(size, z))
            lowest = std::min(lowest, v);
    }
    return lowest;
}

std::vector<qint16> blankSlice(const samplect::VolumeSize& size, qint16 air)
{
    return std::vector<qint16>(std::size_t(size.columns) * size.rows, air);
}

// Writes `start` and then zeros up to `size` bytes (a sparse file) as `name` in `folder`.
void writeZerosAfter(const QString& folder, const char* name, const QByteArray& start, qint64 size)
{
    QFile zeros(folder + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
    zeros.write(start);
    ASSERT_TRUE(zeros.resize(size));
}

QByteArray startOf(const QString& path, qint64 bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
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

// A first file without pixel rows cannot give the series its geometry: it is dropped
// and the next file starts the series, instead of the empty store ending the program.
TEST_F(BadSeriesInput, FirstFileWithoutRowsIsDropped)
{
    ASSERT_TRUE(dicomtest::dcmodify(seriesFile(folder, 1), {QStringLiteral("-m"), QStringLiteral("(0028,0010)=0")}));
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

// A file that stops being DICOM between the passes stops the pixel pass; its slice and
// those after it are blank (air, even where a worker had read ahead), and the user is
// told.
TEST_F(BadSeriesInput, FileSpoiledBeforePixelPassStopsItAndIsReported)
{
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        SetUp();
        boxes.clear();
        CDicomSeries series(folder);
        series.SetDecodeThreads(threads);
        ASSERT_EQ(series.Count, kSize.slices);
        QFile spoiled(seriesFile(folder, 4));
        ASSERT_TRUE(spoiled.open(QIODevice::WriteOnly | QIODevice::Truncate));
        spoiled.write(QByteArray(4096, '\0'));
        spoiled.close();
        CSliceStore store;
        EXPECT_TRUE(series.LoadSlices(store));
        EXPECT_EQ(series.FilledSlices, 3);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("DICOM Dataset Load Error."));
        EXPECT_EQ(boxes.boxes()[0].caption, QStringLiteral("DICOM Load Error"));
        const std::size_t values = std::size_t(kSize.columns) * kSize.rows;
        const qint16 air = lowestOf(kSize, {0, 1, 2});
        EXPECT_EQ(series.Range.minimum, air);
        for (int k = 3; k < kSize.slices; ++k)
            EXPECT_EQ(std::vector<qint16>(store.Slices[k], store.Slices[k] + values), blankSlice(kSize, air)) << k;
        store.FreeSlices();
    }
}

// A frame whose stream has lost its start marker leaves its slice blank with the
// decompression message; the frames after it are read too, and every slice holds CT
// values or air.
TEST_F(BadSeriesInput, BrokenFrameLeavesOnlyItsSliceBlank)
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
    EXPECT_EQ(loaded->progress.steps.size(), 4u);
    // Frame 2 is slice 1.
    const qint16 air = lowestOf(size, {0, 2, 3});
    EXPECT_EQ(loaded->series->Range.minimum, air);
    EXPECT_EQ(loaded->slice(1), blankSlice(size, air));
    for (int k : {0, 2, 3})
        EXPECT_EQ(loaded->slice(k), dicomtest::expectedSampleSlice(size, k)) << k;
}

// A multi-frame file that lost the item of its last frame (7 items for 8 frames) is read
// but for that frame, which cannot be found; an offset table that names the lost item
// is no help then, and the frames are found by their markers.
TEST_F(BadSeriesInput, FileMissingTheLastFragmentReadsTheOtherFrames)
{
    constexpr samplect::VolumeSize size{16, 16, 8};
    folder = dicomtest::newFolder(QStringLiteral("short"));
    dicomtest::writeSeries(folder, SeriesForm::MultiLossless, size);
    const QString path = folder + QStringLiteral("/CT_MULTI.dcm");
    {
        DcmFileFormat file;
        ASSERT_TRUE(file.loadFile(path.toUtf8().constData()).good());
        file.loadAllDataIntoMemory();  // before the file is written over
        DcmElement* pixelData = nullptr;
        DcmPixelSequence* sequence = nullptr;
        ASSERT_TRUE(file.getDataset()->findAndGetElement(DCM_PixelData, pixelData).good());
        ASSERT_TRUE(static_cast<DcmPixelData*>(pixelData)
                        ->getEncapsulatedRepresentation(EXS_JPEGProcess14, nullptr, sequence)
                        .good());
        ASSERT_EQ(sequence->card(), 9u);
        DcmPixelItem* last = nullptr;
        ASSERT_TRUE(sequence->remove(last, 8).good());
        delete last;
        ASSERT_TRUE(file.saveFile(path.toUtf8().constData(), EXS_JPEGProcess14, EET_ExplicitLength, EGL_recalcGL,
                                  EPD_noChange, 0, 0, EWM_updateMeta)
                        .good());
    }

    const auto loaded = loadUnchanged();
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->FilledSlices, size.slices - 1);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("DICOM Dataset Load Error. Cannot find requested frame."));
    const qint16 air = lowestOf(size, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(loaded->slice(0), blankSlice(size, air));  // frame 7
    for (int k = 1; k < size.slices; ++k)
        EXPECT_EQ(loaded->slice(k), dicomtest::expectedSampleSlice(size, k)) << k;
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

// A slice that cannot be decoded is left blank, the other slices are filled, and the
// user is told once. Blank is air, the series' lowest value: 0 is water, which the
// renderings would show as a solid plane through the head.
TEST_F(BadSeriesInput, UndecodableSliceIsBlankAndReported)
{
    struct Case {
        const char* what;
        void (*spoil)(const QString&);
    };
    const Case cases[] = {
        {"JPEG-LS", compressJpegLs},
        {"JPEG stream without its start marker", compressJpegWithoutStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        boxes.clear();
        c.spoil(seriesFile(folder, 3));
        const auto loaded = loadUnchanged();
        ASSERT_TRUE(loaded->loaded);
        ASSERT_EQ(loaded->series->Count, kSize.slices);
        EXPECT_EQ(loaded->slice(2), blankSlice(kSize, lowestOf(kSize, {0, 1, 3, 4, 5})));
        for (int k : {0, 1, 3, 4, 5})
            EXPECT_EQ(loaded->slice(k), dicomtest::expectedSampleSlice(kSize, k)) << k;
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("DICOM Dataset Load Error. Cannot decompress requested frame."));
        EXPECT_EQ(boxes.boxes()[0].caption, QStringLiteral("DICOM Load Error"));
    }
}

// A series none of whose slices can be decoded is refused as a load that failed, with
// nothing left allocated: the caller's load message is the one the user sees.
TEST_F(BadSeriesInput, SeriesWithoutOneDecodableSliceIsRefused)
{
    for (int n = 1; n <= kSize.slices; ++n)
        compressJpegLs(seriesFile(folder, n));
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const auto loaded = loadUnchanged(threads);
        EXPECT_EQ(loaded->series->Count, kSize.slices);
        EXPECT_FALSE(loaded->loaded);
        EXPECT_EQ(loaded->store.Slices, nullptr);
        EXPECT_EQ(boxes.count(), 0);
    }
    const QString multi = dicomtest::newFolder(QStringLiteral("multi"));
    dicomtest::writeSeries(multi, SeriesForm::MultiNative, {16, 16, 4});
    compressJpegLs(multi + QStringLiteral("/CT_MULTI.dcm"));
    folder = multi;
    const auto loaded = loadUnchanged();
    EXPECT_EQ(loaded->series->Count, 4);
    EXPECT_FALSE(loaded->loaded);
    EXPECT_EQ(loaded->store.Slices, nullptr);
    EXPECT_EQ(boxes.count(), 0);
}

// One flipped byte makes a file's image far larger than its pixel data (Columns 25984
// for 16 columns of data): the file is dropped, wherever it stands, before it can set
// the geometry of the series.
TEST_F(BadSeriesInput, FileWithLessPixelDataThanItsImageIsDropped)
{
    for (int spoiled : {1, 3}) {
        SCOPED_TRACE(spoiled);
        SetUp();
        ASSERT_TRUE(
            dicomtest::dcmodify(seriesFile(folder, spoiled), {QStringLiteral("-m"), QStringLiteral("(0028,0011)=25984")}));
        const auto loaded = loadUnchanged();
        ASSERT_TRUE(loaded->loaded);
        EXPECT_EQ(loaded->series->Columns, kSize.columns);
        // A later file that differs ends the series there, as any other difference does.
        EXPECT_EQ(loaded->series->Count, spoiled == 1 ? kSize.slices - 1 : spoiled - 1);
        EXPECT_EQ(boxes.count(), 0);
    }
}

// Large files of zeros sorted first in a good series, one with "DICM" after the preamble
// and no meta information (sparse files of 400 MB): they are not DICOM, and are dropped
// without being parsed, so they neither hold up the load nor fill the standard error
// with the parser's warnings.
TEST_F(BadSeriesInput, FilesOfZerosAreDroppedUnparsed)
{
    constexpr qint64 kLarge = 400LL * 1024 * 1024;
    writeZerosAfter(folder, "CT0000a.dcm", QByteArray(), kLarge);
    writeZerosAfter(folder, "CT0000b.dcm", startOf(seriesFile(folder, 1), 132), kLarge);
    std::unique_ptr<dicomtest::LoadedSeries> loaded;
    const QByteArray errors = dicomtest::standardErrorOf([&] { loaded = loadUnchanged(); });
    EXPECT_EQ(errors, QByteArray());
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->Count, kSize.slices);
    EXPECT_EQ(loaded->slice(0), dicomtest::expectedSampleSlice(kSize, 0));
    EXPECT_EQ(boxes.count(), 0);
}

// A file that starts as DICOM does, meta information and all, and goes on with 4 GB of
// zeros (sparse), sorted first: DCMTK would read the zeros as millions of elements for
// many minutes; the parse is given up after a bounded number of reads, the file is
// dropped and the series loads.
TEST_F(BadSeriesInput, FileOfCountlessElementsIsGivenUp)
{
    const QByteArray head = startOf(seriesFile(folder, 1), 512);
    ASSERT_EQ(head.size(), 512);
    const int metaLength = quint8(head[140]) | quint8(head[141]) << 8 | quint8(head[142]) << 16 | quint8(head[143]) << 24;
    writeZerosAfter(folder, "CT0000.dcm", head.left(144 + metaLength), 4LL * 1024 * 1024 * 1024);
    std::unique_ptr<dicomtest::LoadedSeries> loaded;
    {
        dicomtest::DcmtkLoggingOff quiet;
        loaded = loadUnchanged();
    }
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->Count, kSize.slices);
    EXPECT_EQ(loaded->slice(0), dicomtest::expectedSampleSlice(kSize, 0));
    EXPECT_EQ(boxes.count(), 0);
}

}  // namespace lumivol
