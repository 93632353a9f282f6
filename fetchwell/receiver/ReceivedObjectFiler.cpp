#include "fetchwell/receiver/ReceivedObjectFiler.h"

#include "common/dicom/CharacterRepertoire.h"
#include "common/dicom/DcmConv.h"
#include "common/dicom/FileMetaRecord.h"
#include "common/files/StudyStateFile.h"
#include "fetchwell/receiver/DicomFileWriter.h"
#include "fetchwell/receiver/EncapsulationRepair.h"
#include "fetchwell/receiver/FiledInstances.h"
#include "fetchwell/receiver/IntegrityStamp.h"
#include "fetchwell/receiver/ReceivedValues.h"
#include "fetchwell/receiver/SeriesFolder.h"
#include "fetchwell/receiver/StudyFolders.h"
#include "platform/PoolTask.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <QDateTime>

#include <cerrno>
#include <cstring>

#include <unistd.h>

using common::AddItem;
using common::CDcmConv;
using common::FileMetaRecord;
using common::FrameCompressor;
using common::GenerateUid;
using common::JpegFrameSizeFits;

namespace fetchwell {

namespace {

QString FileNameFor(const ReceivedValues& values, int objectIndex)
{
    return values.isDx ? QStringLiteral("PAN.dcm") : QString::number(objectIndex) + QStringLiteral(".dcm");
}

qint32 SecondsSince1998()
{
    const QDateTime reference(QDate(1998, 1, 1), QTime(0, 0), Qt::LocalTime);
    return qint32(reference.secsTo(QDateTime::currentDateTime()));
}

bool IsDxInJpegLossless(DcmDataset& dataset, const FileMetaRecord& meta)
{
    OFString sopClass(meta.mediaStorageSopClassUid.c_str());
    if (sopClass.empty())
        dataset.findAndGetOFString(DCM_SOPClassUID, sopClass);
    return meta.transferSyntax == EXS_JPEGProcess14SV1 && sopClass == UID_DigitalXRayImageStorageForPresentation;
}

FilingOutcome Refused(quint16 status, const QString& reason)
{
    FilingOutcome outcome;
    Refuse(outcome, status, reason);
    return outcome;
}

QString ErrorText(const QString& what, int error)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error ? error : EIO));
}

// The object cannot be filed as it is: it is answered with a failure status and the
// association goes on.
void ObjectFailed(FilingOutcome& outcome, const QString& reason)
{
    Refuse(outcome, kStoreCannotUnderstand, reason);
}

// A call on the file system below the receive root failed: `reason` names it and its error.
void RootFailed(FilingOutcome& outcome, const QString& reason)
{
    outcome.kind = FilingOutcome::kNotFiled;
    outcome.rootFailed = true;
    outcome.reason = reason;
}

// One received object on its way into the receive root.
struct ObjectToFile {
    DcmDataset& dataset;
    const FileMetaRecord& meta;
    const ReceivedValues& values;
    bool implicit;
    int index;
    const QString& rootFolder;
    QByteArray sopInstanceUid;  // as filed
    FiledInstances& filed;
};

// Where one object goes: its series folder, the name it takes (or the file of the same
// object that it replaces) and the temporary file it is written to.
struct Placement {
    SeriesFolder folder;
    QString name;
    QString replaces;
    QString temporary;
    platform::FileDescriptor file;
};

// The stamps, the series folder and the temporary file. Touches only the object and
// the folder, so it may run on another thread while the frames compress.
bool Place(const ObjectToFile& object, Placement& placement, FilingOutcome& outcome)
{
    const ReceivedValues& values = object.values;
    if ((values.fromMaker || object.implicit) && !StampIntegrity(object.dataset, object.meta.transferSyntax)) {
        ObjectFailed(outcome, QStringLiteral("The integrity stamp could not be added"));
        return false;
    }
    if (IsDxInJpegLossless(object.dataset, object.meta))
        RepairSingleFragmentOffsetTable(object.dataset);
    if (const int error = FolderError(object.rootFolder)) {
        RootFailed(outcome, ErrorText(QStringLiteral("The receive root %1 cannot be used").arg(object.rootFolder), error));
        return false;
    }
    const QStringList levels = {SafeFolderName(values.patientId), SafeFolderName(values.studyDate),
                                SafeFolderName(values.seriesUid)};
    if (placement.folder.Open(object.rootFolder, levels) != 0) {
        RootFailed(outcome, placement.folder.Error());
        return false;
    }
    outcome.seriesFolder = placement.folder.Path();
    placement.name = FileNameFor(values, object.index);
    placement.replaces = object.filed.NameOf(placement.folder, object.sopInstanceUid);
    placement.file = placement.folder.CreateTemporary(placement.name, placement.temporary);
    if (!placement.file.valid()) {
        RootFailed(outcome, placement.folder.Error());
        return false;
    }
    return true;
}

// Closes the written temporary file and gives it its name: the name of the file that
// holds the same object, else its own or the next free one. `writing` says why the
// writing failed when it did.
void Complete(const ObjectToFile& object, Placement& placement, FileWriting writing, FilingOutcome& outcome)
{
    if (::close(placement.file.release()) != 0 && writing.Written())
        writing = {ErrorText(QStringLiteral("Closing the file in %1 failed").arg(placement.folder.Path()), errno), true};
    if (!writing.Written()) {
        placement.folder.Discard(placement.temporary);
        if (writing.fileSystem)
            RootFailed(outcome, writing.failure);
        else
            ObjectFailed(outcome, writing.failure);
        return;
    }
    QString name = placement.replaces;
    if (name.isEmpty() || !placement.folder.Replace(placement.temporary, name)) {
        name = placement.name;
        if (!placement.folder.Commit(placement.temporary, name)) {
            RootFailed(outcome, placement.folder.Error());
            return;
        }
    }
    object.filed.Remember(placement.folder, object.sopInstanceUid, name);
    outcome.kind = FilingOutcome::kFiled;
    outcome.status = kStoreSuccess;
    outcome.path = placement.folder.Path() + QChar(u'/') + name;
}

// A write of the file's bytes that failed, with the write's error.
FileWriting WriteFailed(const Placement& placement)
{
    return {ErrorText(QStringLiteral("Writing a file in %1 failed").arg(placement.folder.Path()), errno), true};
}

void FileAsItStands(const ObjectToFile& object, FilingOutcome& outcome)
{
    Placement placement;
    if (!Place(object, placement, outcome))
        return;
    const FileWriting writing =
        WriteDicomFile(placement.file.get(), placement.folder.Path(), object.meta, object.dataset);
    Complete(object, placement, writing, outcome);
}

// The converted data set is stamped, placed and written on a pool thread while this
// thread compresses the frames; the encapsulated Pixel Data then completes the file.
void FileConverted(const ObjectToFile& object, CDcmConv& conv, FilingOutcome& outcome)
{
    Placement placement;
    bool placed = false;
    FileWriting head;
    platform::PoolTask task([&] {
        placed = Place(object, placement, outcome);
        QByteArray bytes;
        if (placed)
            head = EncodeDicomFile(object.meta, object.dataset, bytes);
        errno = 0;
        if (placed && head.Written() && !platform::writeAll(placement.file.get(), bytes))
            head = WriteFailed(placement);
    });
    task.Queue();
    const bool compressed = conv.CompressFrames();
    task.Finish();
    if (!placed)
        return;
    FileWriting writing = head;
    if (writing.Written() && !compressed)
        writing = {QStringLiteral("A frame could not be compressed"), false};
    errno = 0;
    if (writing.Written() && !conv.WritePayload(placement.file.get()))
        writing = WriteFailed(placement);
    Complete(object, placement, writing, outcome);
}

QByteArray UidText(DcmDataset& dataset, const DcmTagKey& tag)
{
    OFString value;
    dataset.findAndGetOFString(tag, value);
    return QByteArray(value.c_str());
}

}  // namespace

QString IdentityMismatch(DcmDataset& dataset, const DicomCommand& command)
{
    const QByteArray sopClass = UidText(dataset, DCM_SOPClassUID);
    const QByteArray sopInstance = UidText(dataset, DCM_SOPInstanceUID);
    if (sopClass != command.affectedSopClassUid)
        return QStringLiteral("SOP Class UID \"%1\" of the data set is not \"%2\" of the command")
            .arg(QString::fromLatin1(sopClass), QString::fromLatin1(command.affectedSopClassUid));
    if (sopInstance != command.affectedSopInstanceUid)
        return QStringLiteral("SOP Instance UID \"%1\" of the data set is not \"%2\" of the command")
            .arg(QString::fromLatin1(sopInstance), QString::fromLatin1(command.affectedSopInstanceUid));
    return QString();
}

bool CompressesLosslessly(DcmDataset& dataset)
{
    Uint16 bitsAllocated = 0, bitsStored = 0, samplesPerPixel = 0, rows = 0, columns = 0;
    Sint32 frames = 1;
    dataset.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    dataset.findAndGetUint16(DCM_BitsStored, bitsStored);
    dataset.findAndGetUint16(DCM_SamplesPerPixel, samplesPerPixel);
    dataset.findAndGetUint16(DCM_Rows, rows);
    dataset.findAndGetUint16(DCM_Columns, columns);
    if (dataset.tagExists(DCM_NumberOfFrames) && dataset.findAndGetSint32(DCM_NumberOfFrames, frames).bad())
        return false;
    DcmElement* pixelData = nullptr;
    if (dataset.findAndGetElement(DCM_PixelData, pixelData).bad() || !pixelData)
        return false;
    const quint64 expectedBytes = quint64(rows) * columns * quint64(frames > 0 ? frames : 0) * 2;
    return bitsAllocated == 16 && bitsStored >= 1 && bitsStored <= 16 && samplesPerPixel == 1 && expectedBytes > 0
        && pixelData->getLength() == expectedBytes && JpegFrameSizeFits(columns, rows);
}

ReceivedObjectFiler::ReceivedObjectFiler(FrameCompressor compress)
    : m_compress(compress)
{
}

FilingOutcome ReceivedObjectFiler::File(DicomMessage& message, int objectIndex, const QString& rootFolder)
{
    if (!message.dataset)
        return Refused(kStoreCannotUnderstand, QStringLiteral("The C-STORE request carried no data set"));
    DcmDataset& dataset = *message.dataset;
    const QString mismatch = IdentityMismatch(dataset, message.command);
    if (!mismatch.isEmpty())
        return Refused(kStoreDataSetDoesNotMatchSopClass, mismatch);

    FileMetaRecord meta;
    ReceivedValues values = ReadReceivedValues(dataset);
    AddModalityCode(dataset);
    meta.transferSyntax = dataset.tagExists(DCM_PixelData) ? message.transferSyntax : EXS_Unknown;

    const bool implicit = meta.transferSyntax == EXS_LittleEndianImplicit;
    CDcmConv conv(m_compress);
    bool compress = false;
    if (implicit && !Convert(dataset, message.abstractSyntax, meta, values, conv, compress))
        return Refused(kStoreCannotUnderstand, QStringLiteral("The object could not be converted"));
    const ObjectToFile object{dataset, meta, values, implicit, objectIndex, rootFolder,
                              UidText(dataset, DCM_SOPInstanceUID), m_filed};
    FilingOutcome outcome;
    outcome.repertoire = values.repertoire;
    if (compress)
        FileConverted(object, conv, outcome);
    else
        FileAsItStands(object, outcome);
    return outcome;
}

bool ReceivedObjectFiler::AnnounceStudy(const QString& rootFolder, const QString& study)
{
    AddItem item(rootFolder, study);
    return item.Write();
}

bool ReceivedObjectFiler::Convert(DcmDataset& dataset, const QByteArray& sopClass, FileMetaRecord& meta,
                                  ReceivedValues& values, CDcmConv& conv, bool& compress)
{
    // The numbers start from the first converted object of this receiver, so that a
    // receiver whose first object came in another transfer syntax still counts from now.
    m_sequence = m_sequenceStarted ? m_sequence + 1 : SecondsSince1998();
    m_sequenceStarted = true;
    if (m_generatedSeriesUid.isEmpty())
        m_generatedSeriesUid = GenerateUid(1, values.repertoire->Decode(values.stationName), 0);
    values.seriesUid = m_generatedSeriesUid;
    if (sopClass != UID_CTImageStorage && sopClass != UID_DigitalXRayImageStorageForPresentation)
        return true;
    // Pixels the compressor would not give back unchanged are filed uncompressed.
    compress = sopClass == UID_CTImageStorage && CompressesLosslessly(dataset);
    if (!compress)
        return conv.ConvertLittleEndian(m_generatedSeriesUid, dataset, meta, m_sequence) == 0;
    if (conv.ConvertLittleEndianToLossless(m_generatedSeriesUid, dataset, meta, m_sequence) != 0)
        return false;
    conv.StartCompression();
    return true;
}

}  // namespace fetchwell
