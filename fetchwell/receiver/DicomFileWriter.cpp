#include "fetchwell/receiver/DicomFileWriter.h"

#include "common/app/CommonConstants.h"
#include "platform/FileDescriptor.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcostrmb.h>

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
bool CompleteMetaInfo(DcmFileFormat& file, E_TransferSyntax transferSyntax)
{
    if (file.validateMetaInfo(transferSyntax, EWM_fileformat).bad())
        return false;
    DcmMetaInfo& metaInfo = *file.getMetaInfo();
    return metaInfo.putAndInsertString(DCM_ImplementationClassUID, ImplementationClassUid().c_str()).good()
        && metaInfo.putAndInsertString(DCM_ImplementationVersionName, ImplementationVersionName()).good()
        && metaInfo.computeGroupLengthAndPadding(EGL_withGL, EPD_noChange, META_HEADER_DEFAULT_TRANSFERSYNTAX)
               .good();
}

// Writes one part of the file through the stream; each full buffer goes to `sink`.
// The stream hands back a full buffer and the write goes on where it stopped.
template <typename Write, typename Sink>
bool WriteThrough(DcmOutputBufferStream& stream, Write write, Sink& sink)
{
    OFCondition result = EC_StreamNotifyClient;
    bool delivered = true;
    while (result == EC_StreamNotifyClient && delivered) {
        result = write();
        void* written = nullptr;
        offile_off_t length = 0;
        stream.flushBuffer(written, length);
        delivered = sink(static_cast<const char*>(written), qsizetype(length));
    }
    return delivered && result.good();
}

// Encodes the file piece by piece: the preamble and the meta information as they
// stand (a write of the whole file format would put DCMTK's implementation back),
// then the data set.
template <typename Sink>
bool EncodeInPieces(const FileMetaRecord& meta, DcmDataset& dataset, Sink sink)
{
    BorrowedFile borrowed(meta, dataset);
    DcmFileFormat& file = borrowed.File();
    const E_TransferSyntax transferSyntax = WrittenTransferSyntax(meta);
    if (!CompleteMetaInfo(file, transferSyntax))
        return false;
    DcmMetaInfo& metaInfo = *file.getMetaInfo();
    std::vector<char> buffer(65536);
    DcmOutputBufferStream stream(buffer.data(), offile_off_t(buffer.size()));
    metaInfo.transferInit();
    dataset.transferInit();
    const bool written =
        WriteThrough(
            stream,
            [&] { return metaInfo.write(stream, META_HEADER_DEFAULT_TRANSFERSYNTAX, EET_ExplicitLength, nullptr); },
            sink)
        && WriteThrough(
            stream,
            [&] {
                return dataset.write(stream, transferSyntax, EET_ExplicitLength, nullptr, EGL_recalcGL, EPD_noChange);
            },
            sink);
    dataset.transferEnd();
    metaInfo.transferEnd();
    return written;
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

bool WriteDicomFile(int fd, const FileMetaRecord& meta, DcmDataset& dataset)
{
    return EncodeInPieces(meta, dataset, [fd](const char* bytes, qsizetype length) {
        return platform::writeAll(fd, QByteArray::fromRawData(bytes, length));
    });
}

bool EncodeDicomFile(const FileMetaRecord& meta, DcmDataset& dataset, QByteArray& bytes)
{
    bytes.clear();
    return EncodeInPieces(meta, dataset, [&bytes](const char* piece, qsizetype length) {
        bytes.append(piece, length);
        return true;
    });
}

}  // namespace fetchwell
