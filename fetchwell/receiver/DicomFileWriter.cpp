#include "fetchwell/receiver/DicomFileWriter.h"

#include "common/app/CommonConstants.h"
#include "platform/FileDescriptor.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcostrmb.h>

#include <cerrno>
#include <cstring>
#include <vector>

using common::FileMetaRecord;

namespace fetchwell {

namespace {

void PutMetaUid(DcmMetaInfo& metaInfo, const DcmTagKey& metaTag, const std::string& uid, DcmDataset& dataset,
                const DcmTagKey& datasetTag)
{
    OFString value(uid.c_str());
    if (value.empty())
        dataset.findAndGetOFString(datasetTag, value);
    metaInfo.putAndInsertString(metaTag, value.c_str());
}

// The file format borrows the data set for the write and hands it back after.
class BorrowedFile {
public:
    BorrowedFile(const FileMetaRecord& meta, DcmDataset& dataset)
        : m_file(&dataset, OFFalse)
    {
        DcmMetaInfo& metaInfo = *m_file.getMetaInfo();
        PutMetaUid(metaInfo, DCM_MediaStorageSOPClassUID, meta.mediaStorageSopClassUid, dataset, DCM_SOPClassUID);
        PutMetaUid(metaInfo, DCM_MediaStorageSOPInstanceUID, meta.mediaStorageSopInstanceUid, dataset,
                   DCM_SOPInstanceUID);
    }
    ~BorrowedFile() { m_file.getAndRemoveDataset(); }
    BorrowedFile(const BorrowedFile&) = delete;
    BorrowedFile& operator=(const BorrowedFile&) = delete;

    DcmFileFormat& File() { return m_file; }

private:
    DcmFileFormat m_file;
};

E_TransferSyntax WrittenTransferSyntax(const FileMetaRecord& meta)
{
    return meta.transferSyntax == EXS_Unknown ? EXS_LittleEndianExplicit : meta.transferSyntax;
}

// DCMTK completes the meta information with its own implementation, which then gives
// way to this receiver's (and the group length follows).
OFCondition CompleteMetaInfo(DcmFileFormat& file, E_TransferSyntax transferSyntax)
{
    OFCondition result = file.validateMetaInfo(transferSyntax, EWM_fileformat);
    DcmMetaInfo& metaInfo = *file.getMetaInfo();
    if (result.good())
        result = metaInfo.putAndInsertString(DCM_ImplementationClassUID, ImplementationClassUid().c_str());
    if (result.good())
        result = metaInfo.putAndInsertString(DCM_ImplementationVersionName, ImplementationVersionName());
    if (result.good())
        result = metaInfo.computeGroupLengthAndPadding(EGL_withGL, EPD_noChange, META_HEADER_DEFAULT_TRANSFERSYNTAX);
    return result;
}

// Writes one part of the file through the stream; each full buffer goes to `sink`,
// which says why it could not take it (empty when it did). The stream hands back a
// full buffer and the write goes on where it stopped.
template <typename Write, typename Sink>
FileWriting WriteThrough(DcmOutputBufferStream& stream, Write write, Sink& sink)
{
    OFCondition result = EC_StreamNotifyClient;
    FileWriting writing;
    while (result == EC_StreamNotifyClient && writing.Written()) {
        result = write();
        void* written = nullptr;
        offile_off_t length = 0;
        stream.flushBuffer(written, length);
        writing.failure = sink(static_cast<const char*>(written), qsizetype(length));
        writing.fileSystem = !writing.Written();
    }
    if (writing.Written() && result.bad())
        writing.failure = QStringLiteral("DCMTK cannot encode the object: %1").arg(QString::fromLocal8Bit(result.text()));
    return writing;
}

// Encodes the file piece by piece: the preamble and the meta information as they
// stand (a write of the whole file format would put DCMTK's implementation back),
// then the data set.
template <typename Sink>
FileWriting EncodeInPieces(const FileMetaRecord& meta, DcmDataset& dataset, Sink sink)
{
    BorrowedFile borrowed(meta, dataset);
    DcmFileFormat& file = borrowed.File();
    const E_TransferSyntax transferSyntax = WrittenTransferSyntax(meta);
    const OFCondition completed = CompleteMetaInfo(file, transferSyntax);
    if (completed.bad())
        return {QStringLiteral("DCMTK cannot make the meta information: %1").arg(QString::fromLocal8Bit(completed.text())),
                false};
    DcmMetaInfo& metaInfo = *file.getMetaInfo();
    std::vector<char> buffer(65536);
    DcmOutputBufferStream stream(buffer.data(), offile_off_t(buffer.size()));
    metaInfo.transferInit();
    dataset.transferInit();
    FileWriting writing = WriteThrough(
        stream, [&] { return metaInfo.write(stream, META_HEADER_DEFAULT_TRANSFERSYNTAX, EET_ExplicitLength, nullptr); },
        sink);
    if (writing.Written())
        writing = WriteThrough(
            stream,
            [&] {
                return dataset.write(stream, transferSyntax, EET_ExplicitLength, nullptr, EGL_recalcGL, EPD_noChange);
            },
            sink);
    dataset.transferEnd();
    metaInfo.transferEnd();
    return writing;
}

}  // namespace

std::string ImplementationClassUid()
{
    return std::string(common::kUidRoot) + "0.1";
}

const char* ImplementationVersionName()
{
    return "KELPO_FW_" NORVANE_VERSION_DIGITS;
}

FileWriting WriteDicomFile(int fd, const QString& what, const FileMetaRecord& meta, DcmDataset& dataset)
{
    return EncodeInPieces(meta, dataset, [fd, &what](const char* bytes, qsizetype length) {
        errno = 0;
        if (platform::writeAll(fd, QByteArray::fromRawData(bytes, length)))
            return QString();
        const char* error = errno ? std::strerror(errno) : "nothing was written";
        return QStringLiteral("Writing %1 failed: %2").arg(what, QString::fromLocal8Bit(error));
    });
}

FileWriting EncodeDicomFile(const FileMetaRecord& meta, DcmDataset& dataset, QByteArray& bytes)
{
    bytes.clear();
    return EncodeInPieces(meta, dataset, [&bytes](const char* piece, qsizetype length) {
        bytes.append(piece, length);
        return QString();
    });
}

}  // namespace fetchwell
