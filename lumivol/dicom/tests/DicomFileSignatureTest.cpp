// Which files the loader hands to DCMTK at all.

#include "lumivol/dicom/DicomFileSignature.h"
#include "lumivol/dicom/tests/DicomTestFiles.h"

#include <dcmtk/dcmdata/dcfilefo.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace lumivol {

namespace {

// A failed assertion here returns from this helper only, so the test goes on to its next step. The
// file is closed on return, so its bytes are on disk before they are checked.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The first file of a sample series, saved again as a bare data set without meta header.
void saveWithoutMetaHeader(const QString& source, const QString& target, E_TransferSyntax syntax)
{
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(source.toUtf8().constData()).good());
    // The data set must hold its pixel data in the target syntax before it can be written in it;
    // saving the data set rather than the file object is what omits the preamble and meta header.
    ASSERT_TRUE(file.getDataset()->chooseRepresentation(syntax, nullptr).good());
    ASSERT_TRUE(file.getDataset()->saveFile(target.toUtf8().constData(), syntax).good());
}

}  // namespace

TEST(DicomFileSignature, PartTenFilesAndBareDataSetsPassOthersDoNot)
{
    const QString folder = dicomtest::newFolder(QStringLiteral("signature"));
    dicomtest::writeSeries(folder, samplect::SeriesForm::SingleNative, {8, 8, 1});
    // Taken while the folder holds nothing but the one-slice series; later, a name such as
    // "bare-big" could sort first.
    const QString partTen = QDir(folder).entryInfoList(QDir::Files).first().absoluteFilePath();
    saveWithoutMetaHeader(partTen, folder + "/bare-little", EXS_LittleEndianImplicit);
    saveWithoutMetaHeader(partTen, folder + "/bare-big", EXS_BigEndianExplicit);
    writeBytes(folder + "/zeros", QByteArray(1 << 20, '\0'));
    writeBytes(folder + "/text", "This is no image, only a few words of text.");
    // Just the tag (0008,0060) in little-endian order, ending before any type or length.
    writeBytes(folder + "/short", QByteArray("\x08\x00\x60\x00", 4));
    writeBytes(folder + "/empty", QByteArray());
    QFile partTenFile(partTen);
    ASSERT_TRUE(partTenFile.open(QIODevice::ReadOnly));
    const QByteArray partTenStart = partTenFile.read(200);
    // 132 bytes are the 128-byte preamble and "DICM", so the zeros stand where group 0002 should
    // start.
    writeBytes(folder + "/dicm-zeros", partTenStart.left(132) + QByteArray(1 << 20, '\0'));
    writeBytes(folder + "/dicm-only", partTenStart.left(132));
    // "DICM", then a data set element where the meta information should begin.
    writeBytes(folder + "/dicm-dataset", partTenStart.left(132) + QByteArray("\x08\x00\x60\x00" "CS" "\x02\x00" "CT", 10));
    // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600), 0);

    const struct {
        QString path;
        bool dicom;
    } cases[] = {
        {partTen, true},
        {folder + "/bare-little", true},
        {folder + "/bare-big", true},
        {folder + "/zeros", false},
        {folder + "/text", false},
        {folder + "/short", false},
        {folder + "/empty", false},
        {folder + "/dicm-zeros", false},
        {folder + "/dicm-only", false},
        {folder + "/dicm-dataset", false},
        {folder + "/pipe", false},
        {folder + "/missing", false},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the path tells which one failed.
    for (const auto& c : cases)
        EXPECT_EQ(LooksLikeDicomFile(QFile::encodeName(c.path)), c.dicom) << c.path.toStdString();
}

}  // namespace lumivol
