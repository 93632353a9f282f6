// A retrieval as it happens in the field: DCMTK's dcmqrscp archive, asked by movescu,
// opens an association to the receiver and sends a study of CT slices and a DX image.

#include "ReceiverFixture.h"
#include "SampleObjects.h"

#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcuid.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>

namespace fetchwell {

namespace {

// Runs a real archive process beside the receiver and has it push a study over the network.
// StartArchive copies sample files into the sandbox, indexes them and starts dcmqrscp. Move then
// asks that archive to send one study, and the objects arrive on a separate association that the
// archive opens to the receiver. The receiver has to be started before the archive, because its
// port is written into the archive's configuration.
class MoveFromArchiveTest : public ReceiverFixture {
protected:
    // The archive's storage lies in the sandbox, so the process is ended before the base class
    // tears down. SIGTERM gets five seconds, then SIGKILL follows; the last wait lets QProcess
    // collect the exit.
    void TearDown() override
    {
        if (archive.state() != QProcess::NotRunning) {
            ::kill(pid_t(archive.processId()), SIGTERM);
            if (!archive.waitForFinished(5000))
                ::kill(pid_t(archive.processId()), SIGKILL);
            archive.waitForFinished(5000);
        }
        ReceiverFixture::TearDown();
    }

    // An archive on its own port whose only move destination is the receiver.
    void StartArchive(const QStringList& files)
    {
        const QString storage = sandbox + "/archive";
        QDir().mkpath(storage);
        QStringList stored;
        for (const QString& file : files) {
            const QString target = storage + "/" + QFileInfo(file).fileName();
            ASSERT_TRUE(QFile::copy(file, target));
            stored << target;
        }
        // dcmqrscp answers queries from the index in its storage directory, not from the files
        // themselves, so the copies must be registered before it starts.
        ASSERT_EQ(testsupport::runProgram("dcmqridx", QStringList{storage} << stored), 0);
        archivePort = testsupport::freeTcpPort();
        const QString config = sandbox + "/dcmqrscp.cfg";
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("NetworkTCPPort = %1\nMaxPDUSize = 16384\nMaxAssociations = 4\n"
                                  "HostTable BEGIN\nfetchwell = (%2, 127.0.0.1, %3)\nHostTable END\n"
                                  "VendorTable BEGIN\nVendorTable END\n"
                                  "AETable BEGIN\nARCHIVE %4 RW (100, 64mb) ANY\nAETable END\n")
                       .arg(archivePort)
                       .arg(settings.localAeTitle)
                       .arg(port)
                       .arg(storage)
                       .toUtf8());
        file.close();
        // With -s the archive serves associations in its own process, so the signals in TearDown
        // reach the process doing the work.
        archive.start("dcmqrscp", {"-s", "-c", config});
        ASSERT_TRUE(archive.waitForStarted(5000));
        // A started process may not have opened its port yet, and movescu would then be refused.
        ASSERT_TRUE(testsupport::waitUntilListening(archivePort));
    }

    // The receiver's AE title serves both as the caller and as the move destination (-aem). The
    // result is movescu's exit code, 0 on success.
    int Move(const QByteArray& studyUid)
    {
        return testsupport::runProgram("movescu", {"-S", "-aet", settings.localAeTitle, "-aec", "ARCHIVE", "-aem",
                                                   settings.localAeTitle, "-k", "0008,0052=STUDY", "-k",
                                                   "0020,000D=" + QString::fromLatin1(studyUid), "127.0.0.1",
                                                   QString::number(archivePort)},
                                       60000);
    }

    QProcess archive;
    int archivePort = 0;
};

TEST_F(MoveFromArchiveTest, StudyArrivesConvertedAndFiled)
{
    QStringList files;
    std::vector<SampleObject> slices;
    for (int i = 0; i < 3; ++i) {
        SampleObject slice;
        slice.sopInstanceUid += QByteArray::number(i);
        // The seeds 10, 11 and 12 tell the slices apart when their pixels are compared below.
        slice.seed = 10 + i;
        slices.push_back(slice);
        files << Sample(QStringLiteral("ct%1.dcm").arg(i));
        WriteSampleObject(files.back(), slice, EXS_LittleEndianImplicit);
    }
    SampleObject pan;
    pan.modality = "DX";
    pan.sopClassUid = UID_DigitalXRayImageStorageForPresentation;
    pan.sopInstanceUid = "1.2.826.0.1.3680043.10.1321.8.1";
    pan.seriesUid = "1.2.826.0.1.3680043.10.1321.8";
    files << Sample("pan.dcm");
    WriteSampleObject(files.back(), pan, EXS_LittleEndianImplicit);

    // Only implicit VR is taken, so the archive has to send every object that way.
    settings.acceptJpegLossless = settings.acceptExplicitLittleEndian = false;
    ASSERT_TRUE(StartReceiver().Ok());
    StartArchive(files);
    ASSERT_EQ(Move("1.2.826.0.1.3680043.10.1321.6"), 0);
    ASSERT_TRUE(WaitForReceiver());

    const QStringList filed = FiledFiles();
    ASSERT_EQ(filed.size(), 4) << filed.join(" ").toStdString();
    // Sections 0 to 2 drop the file name: "a/b/c/0.dcm" gives "a/b/c".
    const QString series = filed[0].section('/', 0, 2);
    QStringList ctFiles;
    for (const QString& file : filed) {
        EXPECT_EQ(file.section('/', 0, 2), series);  // one generated series for the whole receiver
        const QString path = root + "/" + file;
        if (file.endsWith("/PAN.dcm")) {
            EXPECT_EQ(ReadTransferSyntax(path), EXS_LittleEndianExplicit);
            EXPECT_EQ(ReadValue(path, 0x0009, 0x0101), "3");
            EXPECT_EQ(ReadPixels(path), SamplePixels(pan));
        } else {
            // The slices came in uncompressed, so the receiver itself encoded them as lossless
            // JPEG, while the DX image above stays uncompressed.
            EXPECT_EQ(ReadTransferSyntax(path), EXS_JPEGProcess14SV1);
            ctFiles << path;
        }
    }
    ASSERT_EQ(ctFiles.size(), 3);
    // The archive chooses the order; each slice must come back whole.
    std::vector<std::vector<quint16>> received;
    for (const QString& path : ctFiles)
        received.push_back(ReadPixels(path));
    for (const SampleObject& slice : slices)
        EXPECT_NE(std::find(received.begin(), received.end(), SamplePixels(slice)), received.end());
    // Four objects leave a single study entry, named by their shared folder.
    EXPECT_EQ(StudyStateEntries(), QStringList{series});
    EXPECT_FALSE(receiver->StoreFailed());
}

}  // namespace

}  // namespace fetchwell
