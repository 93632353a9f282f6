// Loading whole series: the forms the scanner writes, sorting, positions and progress.

#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/dicom/tests/FileCtValues.h"
#include "lumivol/dicom/tests/SeriesLoad.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

namespace lumivol {

using samplect::SeriesForm;

namespace {

// Columns and rows differ, so a load that swapped them would show in the sizes and the slices.
constexpr samplect::VolumeSize kSize{40, 32, 12};

// A single-frame load starts at 0 and ends below 100: 12 slices give 0, 8, 16, 25 and so on up to
// 91. A multi-frame load starts above 0 and ends at 100: 6 frames give 16, 33, 50, 66, 83, 100.
// The conversion to int cuts the fraction off.
std::vector<std::pair<QString, int>> expectedProgress(int count, bool multiFrame)
{
    std::vector<std::pair<QString, int>> steps;
    for (int k = 0; k < count; ++k)
        steps.push_back({QStringLiteral("Decoding Image Data..."), multiFrame ? int((k + 1) * 100.0 / count)
                                                                                : int(k * 100.0 / count)});
    return steps;
}

// Renames the files so that the folder lists them in reverse position order.
void reverseListingOrder(const QString& folder, int count)
{
    // With 12 files CT0001.dcm becomes im0012.dcm and CT0012.dcm becomes im0001.dcm. The new
    // prefix keeps a new name from meeting a file that is still to be renamed, which QFile::rename
    // would not replace.
    for (int z = 1; z <= count; ++z) {
        QFile::rename(folder + QStringLiteral("/CT%1.dcm").arg(z, 4, 10, QLatin1Char('0')),
                      folder + QStringLiteral("/im%1.dcm").arg(count + 1 - z, 4, 10, QLatin1Char('0')));
    }
}

}  // namespace

class SingleFrameSeries : public testing::TestWithParam<SeriesForm> {
protected:
    testsupport::RecordingMessageBoxService boxes;
};

TEST_P(SingleFrameSeries, SlicesAscendByPositionWithCtValues)
{
    const QString folder = dicomtest::newFolder(QStringLiteral("single"));
    dicomtest::writeSeries(folder, GetParam(), kSize);
    // The lowest slice is now listed last, so ascending positions can come only from sorting.
    reverseListingOrder(folder, kSize.slices);

    // The 5 is given to the load here and to expectedSampleSlice below; the two must be the same
    // for the values and the range to match.
    const auto loaded = dicomtest::loadSeries(folder, 5);
    const CDicomSeries& s = *loaded->series;
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(s.Count, kSize.slices);
    EXPECT_EQ(s.Columns, kSize.columns);
    EXPECT_EQ(s.Rows, kSize.rows);
    // Two bytes a value: 40 * 32 * 2 is 2560 bytes a slice, and 12 slices make 30720.
    EXPECT_EQ(s.SliceBytes, kSize.columns * kSize.rows * 2);
    EXPECT_EQ(s.VolumeBytes, s.SliceBytes * kSize.slices);
    EXPECT_DOUBLE_EQ(s.Spacing1, 0.2);
    EXPECT_DOUBLE_EQ(s.Thickness, 0.2);
    EXPECT_EQ(s.SourceTitle, QStringLiteral("KELPO_CT"));
    EXPECT_FALSE(s.MultiFrame);
    EXPECT_EQ(s.LosslessFirstOrder, GetParam() == SeriesForm::SingleJpegLossless);
    // Both start outside what a qint16 can hold, so the first value replaces each of them. They
    // run over all slices, since Range covers the whole volume.
    int minimum = 100000, maximum = -100000;
    for (int z = 0; z < kSize.slices; ++z) {
        SCOPED_TRACE(z);
        const std::vector<qint16> expected = dicomtest::expectedSampleSlice(kSize, z, 5);
        ASSERT_EQ(loaded->slice(z), expected);
        EXPECT_DOUBLE_EQ(s.Positions[z].Position, z * 0.2);
        for (qint16 v : expected) {
            minimum = std::min<int>(minimum, v);
            maximum = std::max<int>(maximum, v);
        }
    }
    EXPECT_EQ(s.Range.minimum, minimum);
    EXPECT_EQ(s.Range.maximum, maximum);
    EXPECT_EQ(loaded->progress.steps, expectedProgress(kSize.slices, false));
    EXPECT_EQ(boxes.count(), 0);
}

// Decoding ahead on several threads gives what reading one file after another gives.
TEST_P(SingleFrameSeries, ParallelDecodingMatchesSequential)
{
    const QString folder = dicomtest::newFolder(QStringLiteral("threads"));
    dicomtest::writeSeries(folder, GetParam(), kSize);
    const auto sequential = dicomtest::loadSeries(folder, 0, 1);
    const auto parallel = dicomtest::loadSeries(folder, 0, 4);
    for (int z = 0; z < kSize.slices; ++z)
        ASSERT_EQ(sequential->slice(z), parallel->slice(z)) << z;
    // The steps must agree in their order as well, so progress may not depend on which thread is
    // done first.
    EXPECT_EQ(sequential->progress.steps, parallel->progress.steps);
}

INSTANTIATE_TEST_SUITE_P(Forms, SingleFrameSeries,
                         testing::Values(SeriesForm::SingleNative, SeriesForm::SingleJpegLossless),
                         [](const testing::TestParamInfo<SeriesForm>& info) {
                             return info.param == SeriesForm::SingleNative ? "native" : "jpeg_lossless";
                         });

struct MultiFrameCase {
    const char* name;
    SeriesForm form;
    unsigned fragmentKilobytes;
    // When set, the file is compressed again by dcmcjpeg with these options.
    const char* dcmcjpegOptions = nullptr;
};

void PrintTo(const MultiFrameCase& c, std::ostream* os)
{
    *os << c.name;
}

class MultiFrameSeries : public testing::TestWithParam<MultiFrameCase> {
protected:
    testsupport::RecordingMessageBoxService boxes;
};

// Frame 0 is the top of the volume: it ends in the last slice, and every slice holds
// what DCMTK's own decoder gives for its frame.
TEST_P(MultiFrameSeries, FramesFillSlicesTopDown)
{
    constexpr samplect::VolumeSize size{96, 80, 6};
    const QString folder = dicomtest::newFolder(QString::fromLatin1(GetParam().name));
    dicomtest::writeSeries(folder, GetParam().form, size, GetParam().fragmentKilobytes);
    const QString file = folder + QStringLiteral("/CT_MULTI.dcm");
    // This comes before the reference is taken, so that the reference is decoded from the very
    // file that is loaded. The options are split at spaces: "+fs 1 -ot" gives three arguments.
    if (GetParam().dcmcjpegOptions)
        dicomtest::recompress(file, QString::fromLatin1(GetParam().dcmcjpegOptions).split(QLatin1Char(' ')));
    std::vector<std::uint16_t> reference = dicomtest::nativePixels(file);
    // Baseline and extended JPEG lose values, so the sample itself cannot serve as the
    // expectation; DCMTK's decoded copy does. A native file that was recompressed is no longer
    // native and needs the decoder too.
    if (GetParam().form != SeriesForm::MultiNative || GetParam().dcmcjpegOptions)
        reference = dicomtest::referencePixels(file);
    const std::size_t frameValues = std::size_t(size.columns) * size.rows;
    // A failure must stop the test here, because the loop below cuts frames out of the reference
    // by offset: 96 * 80 is 7680 values a frame, 46080 for the six.
    ASSERT_EQ(reference.size(), frameValues * size.slices);

    const auto loaded = dicomtest::loadSeries(folder);
    const CDicomSeries& s = *loaded->series;
    ASSERT_TRUE(loaded->loaded);
    EXPECT_TRUE(s.MultiFrame);
    EXPECT_EQ(s.Count, size.slices);
    EXPECT_EQ(s.Frames, size.slices);
    for (int slice = 0; slice < size.slices; ++slice) {
        SCOPED_TRACE(slice);
        // Slice 0 is frame 5 at 100.0 - 1.0 = 99.0, and slice 5 is frame 0 at 100.0, so the
        // positions ascend with the slices although they fall with the frames.
        const int frame = size.slices - 1 - slice;
        EXPECT_EQ(s.Positions[slice].Index, frame);
        EXPECT_DOUBLE_EQ(s.Positions[slice].Position, 100.0 - 0.2 * frame);
        const std::vector<std::uint16_t> raw(reference.begin() + frame * frameValues,
                                             reference.begin() + (frame + 1) * frameValues);
        ASSERT_EQ(loaded->slice(slice), dicomtest::fileCtValues(raw, file));
    }
    EXPECT_EQ(loaded->progress.steps, expectedProgress(size.slices, true));
    EXPECT_EQ(boxes.count(), 0);
}

// In the last case +fs 1 limits the fragments to one kilobyte and -ot leaves the offset table
// empty, so the table does not tell where a frame starts.
INSTANTIATE_TEST_SUITE_P(Forms, MultiFrameSeries,
                         testing::Values(MultiFrameCase{"native", SeriesForm::MultiNative, 0},
                                         MultiFrameCase{"baseline", SeriesForm::MultiBaseline, 0},
                                         MultiFrameCase{"extended", SeriesForm::MultiExtended, 0},
                                         MultiFrameCase{"extended_fragments", SeriesForm::MultiExtended, 1},
                                         MultiFrameCase{"lossless", SeriesForm::MultiLossless, 0},
                                         MultiFrameCase{"lossless_fragments", SeriesForm::MultiLossless, 1},
                                         // Frames found by their markers alone.
                                         MultiFrameCase{"fragments_without_offset_table", SeriesForm::MultiNative, 0,
                                                        "+fs 1 -ot"}),
                         [](const testing::TestParamInfo<MultiFrameCase>& info) { return std::string(info.param.name); });

// A slice whose file name is in an 8-bit code page (Latin-1, from old media) is read
// like the others.
TEST(SeriesFileNames, NameInAnotherCodePageIsRead)
{
    testsupport::RecordingMessageBoxService boxes;
    const QString folder = dicomtest::newFolder(QStringLiteral("names"));
    dicomtest::writeSeries(folder, SeriesForm::SingleNative, kSize);
    // The byte e9 followed by a plain letter is not valid UTF-8, so the name is built from bytes
    // and the file renamed through the C library. The escape ends before the i, which is no hex
    // digit. The name also sorts after the CT files, so slice 2 has to be put back by its
    // position.
    const QByteArray latin1 = QFile::encodeName(folder) + QByteArray("/lat\xe9in.dcm");
    ASSERT_EQ(::rename(QFile::encodeName(dicomtest::seriesFile(folder, 3)).constData(), latin1.constData()), 0);
    // Qt cannot name the file to remove it with the sandbox.
    const struct Removed {
        QByteArray path;
        // The destructor removes the file also when an ASSERT leaves the test early.
        ~Removed() { ::unlink(path.constData()); }
    } removed{latin1};

    const auto loaded = dicomtest::loadSeries(folder);
    ASSERT_TRUE(loaded->loaded);
    ASSERT_EQ(loaded->series->Count, kSize.slices);
    for (int z = 0; z < kSize.slices; ++z)
        EXPECT_EQ(loaded->slice(z), dicomtest::expectedSampleSlice(kSize, z)) << z;
    EXPECT_EQ(boxes.count(), 0);
}

// A CT series from another toolkit, listed by file name, loads in position order with
// each file's own values; its lowest slice lies some 200 mm below the others, which the
// load tells as a gap.
TEST(ForeignSeries, PydicomCtSeriesSortsByPosition)
{
    testsupport::RecordingMessageBoxService boxes;
    const QString source =
        QStringLiteral("/usr/lib/python3/dist-packages/pydicom/data/test_files/dicomdirtests/77654033/CT2");
    if (!QDir(source).exists())
        GTEST_SKIP() << "python3-pydicom's test files are not installed";
    const QString folder = dicomtest::newFolder(QStringLiteral("pydicom"));
    std::vector<std::pair<double, QString>> byPosition;
    for (const QString& name : QDir(source).entryList(QDir::Files)) {
        // Works on copies, because setSourceTitle rewrites the file and the installed ones must
        // stay as they are.
        const QString copy = folder + QLatin1Char('/') + name;
        ASSERT_TRUE(QFile::copy(source + QLatin1Char('/') + name, copy));
        dicomtest::setSourceTitle(copy, "ORBIS_CT");
        byPosition.push_back({dicomtest::filePosition(copy), copy});
    }
    // Pairs compare by position first, so this is the order expected of the slices, whatever order
    // the names have.
    std::sort(byPosition.begin(), byPosition.end());

    const auto loaded = dicomtest::loadSeries(folder);
    ASSERT_TRUE(loaded->loaded);
    // A different count must end the test here, as the loop indexes byPosition by slice.
    ASSERT_EQ(loaded->series->Count, int(byPosition.size()));
    for (int k = 0; k < loaded->series->Count; ++k) {
        const QString& file = byPosition[k].second;
        EXPECT_EQ(loaded->slice(k), dicomtest::toCtValues(dicomtest::nativePixels(file), dicomtest::fileIntercept(file)))
            << qPrintable(file);
    }
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.boxes()[0].text, dicomtest::positionGapText(1, byPosition[0].first, byPosition[1].first));
}

}  // namespace lumivol
