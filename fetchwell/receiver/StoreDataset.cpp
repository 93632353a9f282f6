// Filing of one received object: stamps, conversion, the file below the receive root,
// and the Success response once the file is in place.

#include "fetchwell/receiver/StoreSCP.h"

#include "common/CharacterRepertoire.h"
#include "common/DcmConv.h"
#include "common/FileMetaRecord.h"
#include "fetchwell/log/SysLog.h"
#include "fetchwell/receiver/EncapsulationRepair.h"
#include "fetchwell/receiver/IntegrityStamp.h"
#include "fetchwell/receiver/DicomFileWriter.h"
#include "fetchwell/receiver/ReceivedValues.h"
#include "fetchwell/receiver/StudyFolders.h"
#include "platform/FileDescriptor.h"
#include "platform/PoolTask.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace fetchwell {

namespace {

const char kCtImageStorage[] = "1.2.840.10008.5.1.4.1.1.2";
const char kDxImageStorage[] = "1.2.840.10008.5.1.4.1.1.1.1";

QString FileNameFor(const ReceivedValues& values, int objectIndex)
{
    return values.isDx ? QStringLiteral("PAN.dcm") : QString::number(objectIndex) + QStringLiteral(".dcm");
}

qint32 SecondsSince1998()
{
    const QDateTime reference(QDate(1998, 1, 1), QTime(0, 0), Qt::LocalTime);
    return qint32(reference.secsTo(QDateTime::currentDateTime()));
}

bool HasPixelData(DcmDataset& dataset)
{
    return dataset.tagExists(DCM_PixelData);
}

// Written under this name in the series folder and renamed into place only when
// complete, so that a failed object never leaves a partial file for the readers.
QString TemporaryPathFor(const QString& path)
{
    const QFileInfo target(path);
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
}

// Renames the complete temporary file into place, or removes what there is of it.
bool CommitFile(const QString& temporary, const QString& path, bool complete)
{
    if (complete)
        complete = std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
    if (!complete)
        QFile::remove(temporary);
    return complete;
}

// The data set without Pixel Data, opened and written as the start of the file.
bool WriteFileHead(const QString& temporary, DcmDataset& dataset, const FileMetaRecord& meta,
                   platform::FileDescriptor& out)
{
    QByteArray head;
    if (!EncodeDicomFile(meta, dataset, head))
        return false;
    out = platform::FileDescriptor(
        ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    return out.valid() && platform::writeAll(out.get(), head);
}

bool IsDxInJpegLossless(DcmDataset& dataset, const FileMetaRecord& meta)
{
    OFString sopClass(meta.mediaStorageSopClassUid.c_str());
    if (sopClass.empty())
        dataset.findAndGetOFString(DCM_SOPClassUID, sopClass);
    return meta.transferSyntax == EXS_JPEGProcess14SV1 && sopClass == kDxImageStorage;
}

}  // namespace

int CStoreSCP::StoreDataset(DicomMessage& message, const QByteArray& sopClass, int objectIndex,
                            QString& seriesFolder)
{
    if (!message.dataset)
        return kNotFiled;
    DcmDataset& dataset = *message.dataset;
    FileMetaRecord meta;
    ReceivedValues values = ReadReceivedValues(dataset);
    m_pRepertoire = values.repertoire;
    AddModalityCode(dataset);
    meta.transferSyntax = HasPixelData(dataset) ? message.transferSyntax : EXS_Unknown;

    const bool implicit = meta.transferSyntax == EXS_LittleEndianImplicit;
    CDcmConv conv;
    if (implicit && !ConvertImplicit(dataset, sopClass, meta, values, conv))
        return kNotFiled;
    const ObjectToFile object{dataset, meta, values, implicit, objectIndex};
    const bool filed = implicit && sopClass == kCtImageStorage ? FileConverted(object, seriesFolder, conv)
                                                               : FileAsItStands(object, seriesFolder);
    if (!filed)
        return kNotFiled;
    return int(m_acceptor->SendStoreResponse(message, 0x0000).Code());
}

bool CStoreSCP::ConvertImplicit(DcmDataset& dataset, const QByteArray& sopClass, FileMetaRecord& meta,
                                ReceivedValues& values, CDcmConv& conv)
{
    // The numbers start from the first converted object of this receiver, so that a
    // receiver whose first object came in another transfer syntax still counts from now.
    m_nSequence = m_bSequenceStarted ? m_nSequence + 1 : SecondsSince1998();
    m_bSequenceStarted = true;
    if (m_strGeneratedSeriesUid.isEmpty())
        m_strGeneratedSeriesUid = GenerateUid(1, values.repertoire->Decode(values.stationName), 0);
    values.seriesUid = m_strGeneratedSeriesUid;
    if (sopClass == kDxImageStorage)
        return conv.ConvertLittleEndian(m_strGeneratedSeriesUid, dataset, meta, m_nSequence) == 0;
    if (sopClass != kCtImageStorage)
        return true;
    if (conv.ConvertLittleEndianToLossless(m_strGeneratedSeriesUid, dataset, meta, m_nSequence) != 0)
        return false;
    conv.StartCompression();
    return true;
}

// The stamps, the folders and the file's path. Touches only the object, the settings
// and the last series folder (both under the receiver's mutex), so it may run on
// another thread while this one compresses.
bool CStoreSCP::PlaceObject(const ObjectToFile& object, QString& seriesFolder, QString& path)
{
    if ((object.values.fromMaker || object.implicit)
        && !StampIntegrity(object.dataset, object.meta.transferSyntax))
        return false;
    if (IsDxInJpegLossless(object.dataset, object.meta))
        RepairSingleFragmentOffsetTable(object.dataset);

    const ReceiverSettings settings = Settings();
    if (!FolderExists(settings.rootFolder))
        return false;
    const ReceivedValues& values = object.values;
    CreateStudyFolders(seriesFolder, settings.rootFolder, values.patientId, values.studyDate, values.seriesUid);
    SetLastSeriesFolder(seriesFolder);
    path = seriesFolder + QChar(u'/') + FileNameFor(values, object.index);
    return true;
}

bool CStoreSCP::FileAsItStands(const ObjectToFile& object, QString& seriesFolder)
{
    QString path;
    if (!PlaceObject(object, seriesFolder, path))
        return false;
    const QString temporary = TemporaryPathFor(path);
    return CommitFile(temporary, path, WriteDicomFile(temporary, object.meta, object.dataset));
}

// The converted data set is stamped, placed and written on a pool thread while this
// thread compresses the frames; the encapsulated Pixel Data then completes the file.
bool CStoreSCP::FileConverted(const ObjectToFile& object, QString& seriesFolder, CDcmConv& conv)
{
    QString path;
    QString temporary;
    platform::FileDescriptor out;
    bool headWritten = false;
    platform::PoolTask head([&] {
        if (!PlaceObject(object, seriesFolder, path))
            return;
        temporary = TemporaryPathFor(path);
        headWritten = WriteFileHead(temporary, object.dataset, object.meta, out);
    });
    head.Queue();
    const bool compressed = conv.CompressFrames();
    head.Finish();

    if (path.isEmpty())
        return false;
    bool complete = headWritten && compressed && conv.WritePayload(out.get());
    if (out.valid())
        complete = ::close(out.release()) == 0 && complete;
    return CommitFile(temporary, path, complete);
}

}  // namespace fetchwell
