// The sample maker program as the quick start runs it.

#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "lumivol/dicom/tests/SeriesLoad.h"
#include "platform/Profile.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace lumivol {

namespace {

// The program is taken from the build tree, so the tests run the tool of their own build.
QString samplectPath()
{
    return testsupport::binaryDir() + QStringLiteral("/tools/samplect/samplect");
}

}  // namespace

// Follows one run from the command line to the loaded volume: the tool writes the series in a
// process of its own, then this process reads back the remembered folder and loads the files.
TEST(SampleMakerTool, WritesSeriesAndRemembersIt)
{
    testsupport::RecordingMessageBoxService boxes;
    // The test does not create this subfolder itself; that is left to the tool.
    const QString folder = dicomtest::newFolder(QStringLiteral("tool")) + QStringLiteral("/jaw");
    ASSERT_EQ(testsupport::runProgram(samplectPath(), {folder, QStringLiteral("--form"), QStringLiteral("single-lossless"),
                                                       QStringLiteral("--size"), QStringLiteral("24x20x5"),
                                                       QStringLiteral("--remember")}),
              0);
    // The lookup falls back to an empty string, so a folder that was not remembered fails the
    // comparison.
    const platform::Profile lumivol(QStringLiteral("Norvane"), QStringLiteral("Lumivol"));
    EXPECT_EQ(lumivol.getString(QStringLiteral("Default Settings"), QStringLiteral("LastFolderLocation"), QString()),
              folder);
    const auto loaded = dicomtest::loadSeries(folder);
    ASSERT_TRUE(loaded->loaded);
    EXPECT_EQ(loaded->series->Count, 5);
    // Index 4 is the last of the five slices, so a series that is short or in the wrong order
    // would show here.
    EXPECT_EQ(loaded->slice(4), dicomtest::expectedSampleSlice({24, 20, 5}, 4));
}

// The tool runs in the user's locale: under a German one the C runtime writes "0,2".
TEST(SampleMakerTool, WritesDecimalsWithAFullStopUnderAnyLocale)
{
    const QString folder = dicomtest::newFolder(QStringLiteral("toollocale")) + QStringLiteral("/jaw");
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the restore below depends on that difference.
    const QByteArray previous = qgetenv("LC_ALL");
    // The child process inherits this environment. The test's own C locale does not change, as
    // setlocale is not called.
    qputenv("LC_ALL", "de_DE.UTF-8");
    const int exitCode = testsupport::runProgram(
        samplectPath(), {folder, QStringLiteral("--form"), QStringLiteral("single-native"), QStringLiteral("--size"),
                         QStringLiteral("24x20x3")});
    if (previous.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", previous);
    // Checked only after the environment is restored, because a failing ASSERT returns at once and
    // would leave the German locale to later tests.
    ASSERT_EQ(exitCode, 0);
    const auto loaded = dicomtest::loadSeries(folder);
    ASSERT_TRUE(loaded->loaded);
    // A spacing written as "0,2" would not be read as 0.2, so these values show which separator
    // the tool wrote.
    EXPECT_DOUBLE_EQ(loaded->series->Spacing1, 0.2);
    EXPECT_DOUBLE_EQ(loaded->series->Spacing2, 0.2);
    EXPECT_DOUBLE_EQ(loaded->series->Thickness, 0.2);
}

TEST(SampleMakerTool, RefusesBadArguments)
{
    const QString folder = dicomtest::newFolder(QStringLiteral("toolbad"));
    // In turn: no arguments, an unknown form, a size without its slice count, an option without
    // its value, and a size with zero columns.
    const QStringList cases[] = {
        {},
        {folder, QStringLiteral("--form"), QStringLiteral("multi-jpeg2000")},
        {folder, QStringLiteral("--size"), QStringLiteral("64x64")},
        {folder, QStringLiteral("--size")},
        {folder, QStringLiteral("--size"), QStringLiteral("0x64x64")},
    };
    for (const QStringList& args : cases) {
        SCOPED_TRACE(args.join(QLatin1Char(' ')).toStdString());
        EXPECT_NE(testsupport::runProgram(samplectPath(), args), 0);
    }
}

}  // namespace lumivol
