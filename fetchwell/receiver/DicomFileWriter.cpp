#include "fetchwell/receiver/DicomFileWriter.h"

#include "platform/FileDescriptor.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcostrmb.h>

#include <vector>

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

// Encodes the file piece by piece; each full buffer goes to `sink`.
template <typename Sink>
bool EncodeInPieces(const FileMetaRecord& meta, DcmDataset& dataset, Sink sink)
{
    BorrowedFile borrowed(meta, dataset);
    DcmFileFormat& file = borrowed.File();
    std::vector<char> buffer(65536);
    DcmOutputBufferStream stream(buffer.data(), offile_off_t(buffer.size()));
    file.transferInit();
    OFCondition result = EC_StreamNotifyClient;
    bool delivered = true;
    // The stream hands back a full buffer and the write goes on where it stopped.
    while (result == EC_StreamNotifyClient && delivered) {
        result = file.write(stream, WrittenTransferSyntax(meta), EET_ExplicitLength, nullptr, EGL_recalcGL,
                            EPD_noChange, 0, 0, 0, EWM_fileformat);
        void* written = nullptr;
        offile_off_t length = 0;
        stream.flushBuffer(written, length);
        delivered = sink(static_cast<const char*>(written), qsizetype(length));
    }
    file.transferEnd();
    return delivered && result.good();
}

}  // namespace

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
