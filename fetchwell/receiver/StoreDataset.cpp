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

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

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
    if ((values.fromMaker || implicit) && !StampIntegrity(dataset, meta.transferSyntax))
        return kNotFiled;
    if (IsDxInJpegLossless(dataset, meta))
        RepairSingleFragmentOffsetTable(dataset);

    const ReceiverSettings settings = Settings();
    if (!FolderExists(settings.rootFolder))
        return kNotFiled;
    CreateStudyFolders(seriesFolder, settings.rootFolder, values.patientId, values.studyDate, values.seriesUid);
    SetLastSeriesFolder(seriesFolder);

    const bool appendPayload = implicit && sopClass == kCtImageStorage;
    const QString path = seriesFolder + QChar(u'/') + FileNameFor(values, objectIndex);
    if (!FileObject(path, dataset, meta, appendPayload ? &conv : nullptr))
        return kNotFiled;
    return int(m_acceptor->SendStoreResponse(message, 0x0000));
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
    if (sopClass == kCtImageStorage)
        return conv.ConvertLittleEndianToLossless(m_strGeneratedSeriesUid, dataset, meta, m_nSequence) == 0;
    return true;
}

// Written under a temporary name in the series folder and renamed into place only
// when complete, so that a failed object never leaves a partial file for the readers.
bool CStoreSCP::FileObject(const QString& path, DcmDataset& dataset, const FileMetaRecord& meta, CDcmConv* payload)
{
    const QFileInfo target(path);
    const QString temporary = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    bool ok = payload ? WriteWithPayload(temporary, dataset, meta, *payload) : WriteDicomFile(temporary, meta, dataset);
    if (ok)
        ok = std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok)
        QFile::remove(temporary);
    return ok;
}

// The converted frames are compressed first and the whole file goes out through one
// descriptor: the data set and its encapsulated Pixel Data after it.
bool CStoreSCP::WriteWithPayload(const QString& path, DcmDataset& dataset, const FileMetaRecord& meta,
                                 const CDcmConv& conv)
{
    QByteArray pixelData;
    QByteArray file;
    if (!conv.EncodePayload(pixelData) || !EncodeDicomFile(meta, dataset, file))
        return false;
    platform::FileDescriptor out(
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    const bool written = out.valid() && platform::writeAll(out.get(), file) && platform::writeAll(out.get(), pixelData);
    return ::close(out.release()) == 0 && written;
}
