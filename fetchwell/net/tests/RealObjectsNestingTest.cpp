// The nesting guard on real objects: the private blocks of real scanners in python3-
// pydicom's test files, and the sample series, each as it stands and written again by
// DCMTK in Implicit and Explicit VR Little Endian (in Implicit VR the private elements
// are the ones read on their deeper reading). Whatever DCMTK reads whole from a file,
// no deeper than the limit, the scan lets through and the receiver's parse reads.

#include "DatasetNesting.h"
#include "DcmtkDataSetParser.h"
#include "QuietDcmtk.h"

#include "testsupport/TestSupport.h"
#include "tools/samplect/SampleSeriesWriter.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmf.h>
#include <dcmtk/dcmdata/dcmetinf.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace fetchwell {

namespace {

const char* const kRealObjects = "/usr/lib/python3/dist-packages/pydicom/data/test_files";

struct Encoded {
    std::string name;
    E_TransferSyntax syntax;
    QByteArray bytes;
};

// The data set of the file as it stands: its bytes after the meta information.
bool AsItStands(const QString& path, DcmFileFormat& file, Encoded& encoded)
{
    DcmInputFileStream stream(path.toUtf8().constData());
    DcmMetaInfo meta;
    meta.transferInit();
    meta.read(stream, EXS_Unknown);
    meta.transferEnd();
    QFile bytes(path);
    if (!bytes.open(QIODevice::ReadOnly) || !bytes.seek(stream.tell()))
        return false;
    encoded = {path.toStdString(), file.getDataset()->getOriginalXfer(), bytes.readAll()};
    return true;
}

// The data set written again by DCMTK in `syntax`; false when DCMTK cannot write it so.
bool WrittenAgain(DcmFileFormat& file, E_TransferSyntax syntax, Encoded& encoded)
{
    DcmDataset& dataset = *file.getDataset();
    const QString path = testsupport::sandboxDir() + "/written-again.bin";
    if (!dataset.canWriteXfer(syntax, dataset.getOriginalXfer())
        || dataset.saveFile(path.toUtf8().constData(), syntax).bad())
        return false;
    QFile bytes(path);
    if (!bytes.open(QIODevice::ReadOnly))
        return false;
    encoded = {encoded.name + " written in " + DcmXfer(syntax).getXferName(), syntax, bytes.readAll()};
    return true;
}

// The encodings of every file below `folder` that DCMTK reads whole.
std::vector<Encoded> EncodingsOf(const QString& folder)
{
    std::vector<Encoded> encodings;
    QDirIterator files(folder, {"*.dcm"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        DcmFileFormat file;
        Encoded asItStands;
        if (file.loadFile(path.toUtf8().constData()).bad() || !AsItStands(path, file, asItStands))
            continue;
        // A peer never sends a stream-compressed syntax: the receiver does not accept one.
        if (DcmXfer(asItStands.syntax).getStreamCompression() != ESC_none)
            continue;
        encodings.push_back(asItStands);
        for (E_TransferSyntax syntax : {EXS_LittleEndianImplicit, EXS_LittleEndianExplicit}) {
            Encoded again = asItStands;
            if (WrittenAgain(file, syntax, again))
                encodings.push_back(again);
        }
    }
    return encodings;
}

void ExpectEveryOneRead(const std::vector<Encoded>& encodings)
{
    for (const Encoded& encoded : encodings) {
        const std::vector<ByteBlock> blocks = {
            {reinterpret_cast<const unsigned char*>(encoded.bytes.constData()), std::size_t(encoded.bytes.size())}};
        const NestingVerdict verdict = ScanNesting(blocks, encoded.syntax, kMaxSequenceNesting);
        EXPECT_EQ(verdict.scan, NestingScan::kWithinLimit) << encoded.name << ": " << verdict.reason;
        ReceivedBytes received;
        received.Start(encoded.bytes.size());
        received.Append(reinterpret_cast<const unsigned char*>(encoded.bytes.constData()),
                        std::size_t(encoded.bytes.size()));
        std::unique_ptr<DcmDataset> dataset;
        const OFCondition parsed = ParseDataSet(received, encoded.syntax, dataset);
        EXPECT_TRUE(parsed.good()) << encoded.name << ": " << parsed.text();
    }
}

TEST(RealObjectsNesting, TheGuardLetsThroughThePrivateBlocksOfRealScanners)
{
    const testpeer::QuietDcmtk quiet;  // some files make DCMTK warn as it loads them
    const std::vector<Encoded> encodings = EncodingsOf(kRealObjects);
    ASSERT_GE(encodings.size(), 100u) << "python3-pydicom's test files are missing";
    ExpectEveryOneRead(encodings);
}

TEST(RealObjectsNesting, TheGuardLetsThroughTheSampleSeries)
{
    const QString folder = testsupport::sandboxDir() + "/sample-series";
    for (samplect::SeriesForm form : {samplect::SeriesForm::SingleNative, samplect::SeriesForm::MultiLossless}) {
        QDir(folder).removeRecursively();
        samplect::SeriesOptions options;
        options.size = {64, 64, 4};
        options.form = form;
        options.fragmentKilobytes = 2;
        ASSERT_TRUE(samplect::writeSampleSeries(folder, options).isEmpty());
        const std::vector<Encoded> encodings = EncodingsOf(folder);
        ASSERT_FALSE(encodings.empty());
        ExpectEveryOneRead(encodings);
    }
}

}  // namespace

}  // namespace fetchwell
