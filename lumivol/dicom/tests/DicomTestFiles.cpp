/*
 * Makes the folders and DICOM files that the series tests load, damages or re-encodes them, and
 * reads values back to compare a load with. A test calls newFolder, then writeSeries, then changes
 * single files, found by number through seriesFile, and loads the folder last. Changes go either
 * through DCMTK's command-line tools, run as separate programs, or through DcmFileFormat in this
 * process. Where a helper checks with ASSERT, a failure ends the helper but not the calling test;
 * the readers of pixels and values return empty or zero instead.
 */
#include "lumivol/dicom/tests/DicomTestFiles.h"

#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>

#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

namespace lumivol {

namespace dicomtest {

QString newFolder(const QString& name)
{
    const QString folder = testsupport::sandboxDir() + QLatin1Char('/') + name + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QDir().mkpath(folder);
    return folder;
}

void writeSeries(const QString& folder, samplect::SeriesForm form, samplect::VolumeSize size,
                 unsigned fragmentKilobytes, const QString& sourceTitle)
{
    samplect::SeriesOptions options;
    options.size = size;
    options.form = form;
    options.fragmentKilobytes = fragmentKilobytes;
    options.sourceTitle = sourceTitle;
    const QString error = samplect::writeSampleSeries(folder, options);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
}

QString seriesFile(const QString& folder, int number)
{
    return folder + QStringLiteral("/CT%1.dcm").arg(number, 4, 10, QLatin1Char('0'));
}

bool runDcmtk(const QString& tool, const QStringList& args)
{
    return testsupport::runProgram(tool, args, 60000) == 0;
}

bool dcmodify(const QString& path, const QStringList& edits)
{
    // -nb keeps dcmodify from leaving a .bak copy in the folder, where it would be one more file
    // for the load.
    return runDcmtk(QStringLiteral("dcmodify"), QStringList{QStringLiteral("-nb")} + edits + QStringList{path});
}

namespace {

// Writes `path` anew through one of DCMTK's tools, which reads a file and writes another.
void rewriteWith(const QString& tool, const QString& path, const QStringList& options)
{
    const QString rewritten = path + QStringLiteral(".rewritten");
    ASSERT_TRUE(runDcmtk(tool, options + QStringList{path, rewritten}));
    // The original goes only after the tool has succeeded, and before the rename, because
    // QFile::rename does not replace an existing file.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(rewritten, path));
}

}  // namespace

void compressJpegLs(const QString& path)
{
    rewriteWith(QStringLiteral("dcmcjpls"), path, {});
}

void recompress(const QString& path, const QStringList& options)
{
    rewriteWith(QStringLiteral("dcmcjpeg"), path, options);
}

void decompress(const QString& path)
{
    rewriteWith(QStringLiteral("dcmdjpeg"), path, {});
}

void deflate(const QString& path)
{
    rewriteWith(QStringLiteral("dcmconv"), path, {QStringLiteral("+td")});
}

void addPrivateValue(const QString& path, qint64 bytes)
{
    QFile zeros(path + QStringLiteral(".zeros"));
    ASSERT_TRUE(zeros.open(QIODevice::WriteOnly));
    ASSERT_TRUE(zeros.resize(bytes));
    zeros.close();
    // EXPECT rather than ASSERT, so that the file of zeros is removed on failure too. The creator
    // in (0029,0010) reserves the elements (0029,1000) to (0029,10ff), among them the one filled
    // here.
    EXPECT_TRUE(dcmodify(path, {QStringLiteral("-i"), QStringLiteral("(0029,0010)=NORVANE TEST"), QStringLiteral("-if"),
                                QStringLiteral("(0029,1010)=") + zeros.fileName()}));
    zeros.remove();
}

std::vector<std::uint16_t> nativePixels(const QString& path)
{
    DcmFileFormat file;
    if (file.loadFile(path.toUtf8().constData()).bad())
        return {};
    DcmDataset* ds = file.getDataset();
    Uint16 bitsAllocated = 16;
    ds->findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    unsigned long count = 0;
    // Here one byte becomes one value. In both branches the pointer belongs to the dataset, which
    // ends with this function, hence the copy.
    if (bitsAllocated <= 8) {
        const Uint8* bytes = nullptr;
        if (ds->findAndGetUint8Array(DCM_PixelData, bytes, &count).bad())
            return {};
        return std::vector<std::uint16_t>(bytes, bytes + count);
    }
    const Uint16* words = nullptr;
    if (ds->findAndGetUint16Array(DCM_PixelData, words, &count).bad())
        return {};
    return std::vector<std::uint16_t>(words, words + count);
}

std::vector<std::uint16_t> referencePixels(const QString& path)
{
    // The decoded file stays beside the original, so the folder holds both when it is loaded
    // later.
    const QString decoded = path + QStringLiteral(".dcmdjpeg");
    if (!runDcmtk(QStringLiteral("dcmdjpeg"), {path, decoded}))
        return {};
    return nativePixels(decoded);
}

void setSourceTitle(const QString& path, const char* title)
{
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.toUtf8().constData()).good());
    DcmMetaInfo* meta = file.getMetaInfo();
    // An empty title takes the element out; remove hands it over to the caller, hence the delete.
    if (*title)
        meta->putAndInsertString(DCM_SourceApplicationEntityTitle, title);
    else
        delete meta->remove(DCM_SourceApplicationEntityTitle);
    ASSERT_TRUE(file.saveFile(path.toUtf8().constData(), EXS_Unknown, EET_ExplicitLength, EGL_recalcGL,
                              EPD_noChange, 0, 0, EWM_updateMeta)
                    .good());
}

qint16 fileIntercept(const QString& path)
{
    DcmFileFormat file;
    OFString text;
    if (file.loadFile(path.toUtf8().constData()).bad()
        || file.getDataset()->findAndGetOFString(DCM_RescaleIntercept, text).bad())
        return 0;
    return qint16(std::atoi(text.c_str()));
}

double filePosition(const QString& path)
{
    DcmFileFormat file;
    OFString text;
    file.loadFile(path.toUtf8().constData());
    file.getDataset()->findAndGetOFString(DCM_ImagePositionPatient, text, 2);
    return std::atof(text.c_str());
}

// Redirects descriptor 2 itself, so that output is caught from C and C++ streams and from child
// programs alike.
QByteArray standardErrorOf(const std::function<void()>& run)
{
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = ::dup(2);
    ::dup2(::fileno(capture), 2);
    run();
    // Text still buffered must reach the capture before descriptor 2 points back to its old
    // target.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    // The duplicated descriptor shares its file offset with capture, which stands at the end after
    // the writing.
    std::rewind(capture);
    QByteArray text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, capture)) > 0;)
        text.append(buffer, qsizetype(n));
    std::fclose(capture);
    return text;
}

}  // namespace dicomtest

}  // namespace lumivol
