// The loader benchmark as it is run by hand, against another build.

#include "lumivol/dicom/tests/DicomTestFiles.h"
#include "testsupport/TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace lumivol {

// A build whose benchmark cannot time loads in a process of its own reports no times:
// the benchmark says that it cannot be compared and stops, instead of printing times
// of -1 s and negative ratios.
TEST(LoaderBenchmarkTool, StopsWhenTheOtherBuildCannotBeCompared)
{
    const QString bench = testsupport::binaryDir() + QStringLiteral("/lumivol/dicom/bench/loader_bench");
    const struct {
        const char* what;
        QString program;
    } others[] = {
        {"a program that reports nothing", QStringLiteral("true")},
        {"a program that refuses the child's arguments",
         testsupport::binaryDir() + QStringLiteral("/tools/samplect/samplect")},
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.what);
        QByteArray output;
        const int status = testsupport::runProgram(
            bench,
            {dicomtest::newFolder(QStringLiteral("bench")), QStringLiteral("--size"), QStringLiteral("8x8x2"),
             QStringLiteral("--rounds"), QStringLiteral("1"), QStringLiteral("--loads-only"), QStringLiteral("--against"),
             other.program},
            120000, &output);
        EXPECT_EQ(status, 1) << output.constData();
        EXPECT_TRUE(output.contains(other.program.toUtf8() + " cannot be compared")) << output.constData();
        EXPECT_FALSE(QString::fromUtf8(output).contains(QRegularExpression(QStringLiteral("[0-9] s\\b"))))
            << output.constData();  // no time at all
    }
}

}  // namespace lumivol
