/*
 * Sets up a real DICOM archive for tests: sample files are written and patched on disk, indexed
 * with dcmqridx and served by a dcmqrscp process. The receiver's port and the local AE title go
 * into the archive's configuration, so both must be final before StartArchive runs. ArchiveStation
 * then gives the program's own client the address, while FindscuPatientIds asks the same archive
 * through DCMTK's findscu as an independent reference.
 */
#include "ArchiveFixture.h"

#include "fetchwell/receiver/tests/SampleObjects.h"
#include "testsupport/TestSupport.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QDir>
#include <QFile>


namespace fetchwell {

// Tests rely on the order and on these values. P1 has two studies, so a match on that patient
// gives two rows, and SMITHSON shows whether a search for the last name SMITH also takes longer
// names. The dates run from 20231201 to 20240305.
const ArchiveStudy kArchiveStudies[4] = {
    {"1.2.826.0.1.3680043.10.1321.90.1", "1.2.826.0.1.3680043.10.1321.90.1.1", "SMITH^JOHN", "P1", "20240302",
     "ACC1", "S1", "CT", 3},
    {"1.2.826.0.1.3680043.10.1321.90.2", "1.2.826.0.1.3680043.10.1321.90.2.1", "SMITH^JOHN", "P1", "20240305",
     "ACC2", "S2", "DX", 1},
    {"1.2.826.0.1.3680043.10.1321.90.3", "1.2.826.0.1.3680043.10.1321.90.3.1", "DOE^JANE", "P2", "20240228",
     "ACC3", "S3", "CT", 2},
    {"1.2.826.0.1.3680043.10.1321.90.4", "1.2.826.0.1.3680043.10.1321.90.4.1", "SMITHSON^ANN", "P3", "20231201",
     "ACC4", "S4", "CT", 2},
};

namespace {

// A sample object moved into one of the archive's studies.
void WriteArchiveObject(const QString& path, const ArchiveStudy& study, int index)
{
    SampleObject object;
    object.modality = study.modality;
    if (object.modality == "DX")
        object.sopClassUid = "1.2.840.10008.5.1.4.1.1.1.1";
    object.seriesUid = study.seriesUid;
    // UIDs count from 1 while the index counts from 0: the first object of the first study ends in
    // ".90.1.1.1".
    object.sopInstanceUid = QByteArray(study.seriesUid) + "." + QByteArray::number(index + 1);
    object.patientId = study.patientId;
    object.patientName = study.patientName;
    object.studyDate = study.studyDate;
    object.seed = index + 3;
    WriteSampleObject(path, object, EXS_LittleEndianExplicit);
    // The study UID, accession number, study ID and series number are not set through SampleObject
    // above, so the written file is loaded again, patched and saved over itself.
    DcmFileFormat file;
    ASSERT_TRUE(file.loadFile(path.toUtf8().constData()).good());
    DcmDataset* dataset = file.getDataset();
    dataset->putAndInsertString(DCM_StudyInstanceUID, study.studyUid);
    dataset->putAndInsertString(DCM_AccessionNumber, study.accession);
    dataset->putAndInsertString(DCM_StudyID, study.studyId);
    dataset->putAndInsertString(DCM_SeriesNumber, "1");
    ASSERT_TRUE(file.saveFile(path.toUtf8().constData(), EXS_LittleEndianExplicit).good());
}

}  // namespace

void ArchiveFixture::TearDown()
{
    // The archive's storage and configuration lie in the sandbox, so its process is stopped before
    // the base fixture's teardown runs.
    archive.stop();
    ReceiverFixture::TearDown();
}

void ArchiveFixture::StartArchive()
{
    const QString storage = sandbox + QStringLiteral("/archive");
    QDir().mkpath(storage);
    QStringList files;
    for (const ArchiveStudy& study : kArchiveStudies) {
        for (int i = 0; i < study.objects; ++i) {
            files << storage + QStringLiteral("/%1.%2.dcm").arg(QString::fromLatin1(study.seriesUid)).arg(i);
            WriteArchiveObject(files.back(), study, i);
        }
    }
    // dcmqridx takes the storage folder first, then the files to register in its index. dcmqrscp
    // answers from that index, so this has to come before its start.
    ASSERT_EQ(testsupport::runProgram(QStringLiteral("dcmqridx"), QStringList{storage} << files), 0);
    archivePort = testsupport::freeTcpPort();
    const QString config = sandbox + QStringLiteral("/dcmqrscp.cfg");
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The archive resolves a move destination through the HostTable: the local AE title leads to
    // the receiver's port, DOWNAE to a port picked as free. ANY lets every calling title query
    // ARCHIVE, so a title missing from the table fails at the move and not at the association. The
    // arguments fill %1 to %5 in order.
    file.write(QStringLiteral("NetworkTCPPort = %1\nMaxPDUSize = 16384\nMaxAssociations = 4\n"
                              "HostTable BEGIN\nfetchwell = (%2, 127.0.0.1, %3)\ndown = (DOWNAE, 127.0.0.1, %4)\n"
                              "HostTable END\nVendorTable BEGIN\nVendorTable END\n"
                              "AETable BEGIN\nARCHIVE %5 RW (100, 64mb) ANY\nAETable END\n")
                   .arg(archivePort)
                   .arg(settings.localAeTitle)
                   .arg(port)
                   .arg(testsupport::freeTcpPort())
                   .arg(storage)
                   .toUtf8());
    // Closing flushes the text to disk before dcmqrscp reads it.
    file.close();
    // One process per association: in single-process mode this dcmqrscp ends with its
    // first association.
    ASSERT_TRUE(archive.start(QStringLiteral("dcmqrscp"), {QStringLiteral("-c"), config}, archivePort));
}

StationChoice ArchiveFixture::ArchiveStation() const
{
    CDicomNode node;
    node.StationName = QStringLiteral("Archive");
    node.IPAddress = QStringLiteral("127.0.0.1");
    node.AETitle = QStringLiteral("ARCHIVE");
    node.Port = QString::number(archivePort);
    return ChooseNode(node);
}

QStringList ArchiveFixture::FindscuPatientIds(const QStringList& keys) const
{
    // A folder per key set, emptied first, keeps answers of an earlier call from being read as
    // answers to this one.
    const QString folder = sandbox + QStringLiteral("/findscu-%1").arg(qHash(keys.join(QLatin1Char('|'))));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QStringList arguments = {QStringLiteral("-S"), QStringLiteral("-aet"), settings.localAeTitle,
                             QStringLiteral("-aec"), QStringLiteral("ARCHIVE"), QStringLiteral("-X"),
                             QStringLiteral("-od"), folder, QStringLiteral("-k"), QStringLiteral("0008,0052=STUDY"),
                             QStringLiteral("-k"), QStringLiteral("0010,0020")};
    // These follow the empty Patient ID key, which just asks for the value back, so a caller's
    // "0010,0020=P3" can put a value in its place.
    for (const QString& key : keys)
        arguments << QStringLiteral("-k") << key;
    arguments << QStringLiteral("127.0.0.1") << QString::number(archivePort);
    QByteArray output;
    // The failure text stands where IDs are expected, so a comparison with real IDs fails and
    // shows findscu's output.
    if (testsupport::runProgram(QStringLiteral("findscu"), arguments, 30000, &output) != 0)
        return {QStringLiteral("<findscu failed>"), QString::fromLocal8Bit(output)};
    QStringList ids;
    const QStringList answers = QDir(folder).entryList({QStringLiteral("rsp*.dcm")}, QDir::Files, QDir::Name);
    for (const QString& answer : answers)
        ids << QString::fromLatin1(ReadValue(folder + QLatin1Char('/') + answer, 0x0010, 0x0020));
    return ids;
}

}  // namespace fetchwell
