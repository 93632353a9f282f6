// Which files make the series: exclusions by name, the end of the series at the first
// file that differs, files that are only dropped, and the accepted sources.

#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/dicom/tests/SeriesLoad.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace lumivol {

using samplect::SeriesForm;

namespace {

// The eight files are CT0001.dcm to CT0008.dcm, so a name such as CT0004a.dcm sorts between
// CT0004.dcm and CT0005.dcm and can be placed at a chosen point of the listing.
constexpr samplect::VolumeSize kSize{16, 16, 8};

using dicomtest::dcmodify;
using dicomtest::seriesFile;

enum class Content {
    CopyOfFirst,     // the first file again: the same instance, read once
    OtherPatient,    // a file of the series with another Patient ID
    OtherRows,       // a file of the series with other Rows
    NoPosition,      // another instance of the series without Image Position (Patient)
    NotDicom,
    Empty,
};

struct ExtraFileCase {
    const char* what;
    const char* name;
    Content content;
    // The number of slices left with the extra file in the folder: 8 when it changes nothing, or
    // the number of files listed before it when it ends the series.
    int expectedCount;
};

// GoogleTest finds this overload by the parameter's type and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ExtraFileCase& c, std::ostream* os)
{
    *os << c.what;
}

void makeExtraFile(const QString& folder, const ExtraFileCase& c)
{
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(c.name);
    if (c.content == Content::NotDicom || c.content == Content::Empty) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        if (c.content == Content::NotDicom)
            file.write(QByteArray(2000, 'x'));
        return;
    }
    ASSERT_TRUE(QFile::copy(seriesFile(folder, c.content == Content::CopyOfFirst ? 1 : 3), path));
    if (c.content == Content::OtherPatient) {
        ASSERT_TRUE(dcmodify(path, {QStringLiteral("-m"), QStringLiteral("(0010,0020)=OTHER")}));
    }
    if (c.content == Content::OtherRows) {
        ASSERT_TRUE(dcmodify(path, {QStringLiteral("-m"), QStringLiteral("(0028,0010)=8")}));
    }
    if (c.content == Content::NoPosition) {
        // -gin gives the copy an instance UID of its own. With the UID of file 3 it would be a
        // damaged repeat of an instance that is there whole, which is no loss, and the test would
        // see no message box.
        ASSERT_TRUE(dcmodify(path, {QStringLiteral("-gin"), QStringLiteral("-e"), QStringLiteral("(0020,0032)")}));
    }
}

class ExtraFileInFolder : public testing::TestWithParam<ExtraFileCase> {
protected:
    // GoogleTest builds a new fixture for each case, so the count of boxes starts at zero each
    // time.
    testsupport::RecordingMessageBoxService boxes;
};

}  // namespace

TEST_P(ExtraFileInFolder, DecidesWhereTheSeriesEnds)
{
    const QString folder = dicomtest::newFolder(QStringLiteral("extra"));
    dicomtest::writeSeries(folder, SeriesForm::SingleNative, kSize);
    makeExtraFile(folder, GetParam());
    // A directory whose name looks like a slice file must neither add a slice nor end the series.
    QDir(folder).mkdir(QStringLiteral("CT0002 folder.dcm"));
    // Taken when the folder is complete and before the load, so that the comparison below shows
    // whether loading wrote, renamed or removed something.
    const QMap<QString, QString> before = dicomtest::folderSnapshot(folder);

    const auto loaded = dicomtest::loadSeries(folder);
    EXPECT_EQ(loaded->series->Count, GetParam().expectedCount);
    EXPECT_TRUE(loaded->loaded);
    // A file of the series that is dropped leaves its slice out, and the user is told.
    EXPECT_EQ(boxes.count(), GetParam().content == Content::NoPosition ? 1 : 0);
    EXPECT_EQ(dicomtest::folderSnapshot(folder), before);
    // Whatever was dropped, the slices that remain are the series' own, in order.
    for (int z = 0; z < std::min(loaded->series->Count, 4); ++z)
        EXPECT_EQ(loaded->slice(z), dicomtest::expectedSampleSlice(kSize, z)) << z;
}

// The letter a puts CT0004a.dcm behind four files, so a differing file there leaves 4 slices, and
// CT0006a.dcm leaves 6. In a listing that heeded case, ct0004a.DCM would come after CT0008.dcm and
// the count would be 8 instead of 4. CT0000.dcm comes first and repeats the instance of
// CT0001.dcm, so the two make one slice.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtraFileInFolder,
    testing::Values(ExtraFileCase{"dicomdir", "DICOMDIR", Content::CopyOfFirst, 8},
                    ExtraFileCase{"dicomdir_extension", "dicomdir.dcm", Content::CopyOfFirst, 8},
                    ExtraFileCase{"jpg", "scout.jpg", Content::CopyOfFirst, 8},
                    ExtraFileCase{"txt_upper", "NOTES.TXT", Content::CopyOfFirst, 8},
                    ExtraFileCase{"tilde_tm", "CT0001.~tm", Content::CopyOfFirst, 8},
                    ExtraFileCase{"dot_name", ".CT0000.dcm", Content::CopyOfFirst, 8},
                    ExtraFileCase{"ordinary_name_is_read_once", "CT0000.dcm", Content::CopyOfFirst, 8},
                    ExtraFileCase{"other_patient_ends_series", "CT0004a.dcm", Content::OtherPatient, 4},
                    ExtraFileCase{"listing_ignores_case", "ct0004a.DCM", Content::OtherPatient, 4},
                    ExtraFileCase{"other_rows_ends_series", "CT0006a.dcm", Content::OtherRows, 6},
                    ExtraFileCase{"no_position_only_dropped", "CT0004a.dcm", Content::NoPosition, 8},
                    ExtraFileCase{"not_dicom_only_dropped", "CT0004a.dcm", Content::NotDicom, 8},
                    ExtraFileCase{"empty_file_only_dropped", "CT0004a.dcm", Content::Empty, 8}),
    [](const testing::TestParamInfo<ExtraFileCase>& info) { return std::string(info.param.what); });

// A file without Rescale Intercept takes the last one read before it; the first ones,
// with none before them, take 0.
TEST(SeriesIntercept, MissingInterceptCarriesOver)
{
    testsupport::RecordingMessageBoxService boxes;
    constexpr samplect::VolumeSize size{16, 16, 4};
    const QString folder = dicomtest::newFolder(QStringLiteral("intercept"));
    dicomtest::writeSeries(folder, SeriesForm::SingleNative, size);
    ASSERT_TRUE(dcmodify(seriesFile(folder, 1), {QStringLiteral("-e"), QStringLiteral("(0028,1052)")}));
    ASSERT_TRUE(dcmodify(seriesFile(folder, 2), {QStringLiteral("-m"), QStringLiteral("(0028,1052)=-1000")}));
    ASSERT_TRUE(dcmodify(seriesFile(folder, 3), {QStringLiteral("-e"), QStringLiteral("(0028,1052)")}));
    dicomtest::setSourceTitle(seriesFile(folder, 1), "KELPO_CT");  // dcmodify writes a new meta header

    const auto loaded = dicomtest::loadSeries(folder, 0, 1);
    ASSERT_TRUE(loaded->loaded);
    // File 1 has nothing before it and gets 0, file 2 holds -1000, file 3 takes that over, and
    // file 4 keeps the -1024 it was written with.
    const int intercepts[] = {0, -1000, -1000, -1024};
    for (int z = 0; z < size.slices; ++z) {
        // The sample holds signed values; converting them to unsigned keeps their bits, -1
        // becoming 65535, which is the form toCtValues is given.
        const std::vector<std::int16_t> raw = samplect::makeJawSlice(size, z);
        const std::vector<qint16> expected =
            dicomtest::toCtValues(std::vector<std::uint16_t>(raw.begin(), raw.end()), qint16(intercepts[z]));
        EXPECT_EQ(loaded->slice(z), expected) << z;
    }
}

struct SourceCase {
    const char* title;
    bool accepted;
};

class SeriesSource : public testing::TestWithParam<SourceCase> {};

// The files are still collected when the source is refused: the count and the title are set, while
// there is no slice memory and no message box appears.
TEST_P(SeriesSource, OnlyAcceptedSourcesAreRead)
{
    testsupport::RecordingMessageBoxService boxes;
    const QString folder = dicomtest::newFolder(QStringLiteral("source"));
    dicomtest::writeSeries(folder, SeriesForm::SingleNative, {16, 16, 3}, 0, QString::fromLatin1(GetParam().title));

    const auto loaded = dicomtest::loadSeries(folder);
    EXPECT_EQ(loaded->series->Count, 3);
    EXPECT_EQ(loaded->loaded, GetParam().accepted);
    EXPECT_EQ(loaded->store.Slices != nullptr, GetParam().accepted);
    EXPECT_EQ(loaded->series->SourceTitle, QString::fromLatin1(GetParam().title));
    EXPECT_EQ(boxes.count(), 0);
}

// The second title differs from the first in case and in what follows its fifth letter, and is
// still accepted. The fourth title lacks that fifth letter and is refused.
INSTANTIATE_TEST_SUITE_P(Titles, SeriesSource,
                         testing::Values(SourceCase{"KELPO_CT", true}, SourceCase{"kelpoScan", true},
                                         SourceCase{"ORBIS", true}, SourceCase{"KELP", false},
                                         SourceCase{"ACME_CT", false}),
                         [](const testing::TestParamInfo<SourceCase>& info) {
                             return std::string(info.param.title) + (info.param.accepted ? "_accepted" : "_refused");
                         });

TEST(SeriesSource, FileWithoutTitleNeedsTheWholeOrigin)
{
    testsupport::RecordingMessageBoxService boxes;
    const QString folder = dicomtest::newFolder(QStringLiteral("notitle"));
    dicomtest::writeSeries(folder, SeriesForm::SingleNative, {16, 16, 2});
    // An empty title makes setSourceTitle remove the element, so the loader meets files without a
    // title, not files with an empty one.
    for (int n = 1; n <= 2; ++n)
        dicomtest::setSourceTitle(seriesFile(folder, n), "");
    // Model, maker and study description match, but DCMTK wrote these files.
    const auto loaded = dicomtest::loadSeries(folder);
    EXPECT_EQ(loaded->series->Count, 2);
    EXPECT_FALSE(loaded->loaded);
}

}  // namespace lumivol
