#pragma once
// Rewrites a received object before it is filed: new Series and SOP Instance UIDs, the
// fixed edits of CT objects, and either the switch between Implicit and Explicit VR
// Little Endian or the move of its frames out of the data set, so that the object is
// written as JPEG Lossless and its compressed frames appended to the written file.
//
// Calling order: construct; one Convert operation on the data set and its file-meta
// record; optionally StartCompression and CompressFrames; write the file (without
// Pixel Data after the lossless conversion); then WriteDataPayLoad on that file (or
// WritePayload to the open file); destroy.

#include "common/dicom/FileMetaRecord.h"
#include "common/dicom/UidGenerator.h"
#include "common/jpeg/FrameArray.h"
#include "common/jpeg/LosslessJpegCompressor.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

class DcmDataset;
class DcmElement;

namespace common {

class CDicomCharacterRepertoire;
class FrameCompressionJobs;

class CDcmConv {
public:
    explicit CDcmConv(FrameCompressor compress = CompressFrameJpeg);
    ~CDcmConv();
    CDcmConv(const CDcmConv&) = delete;
    CDcmConv& operator=(const CDcmConv&) = delete;

    // The common edits, then the file-meta transfer syntax swapped between Implicit and
    // Explicit VR Little Endian (others stay). 0, or -1 when an element could not be
    // inserted (logged; the edits made before stay).
    int ConvertLittleEndian(const QString& seriesUid, DcmDataset& dataset, FileMetaRecord& meta, qint32 sequence);

    // The common edits, then every frame of the 16-bit Pixel Data is copied into the
    // frame array, Pixel Data is removed and the file-meta transfer syntax becomes JPEG
    // Lossless (1.2.840.10008.1.2.4.70). -1 (logged) when an element could not be
    // inserted or when the Pixel Data is missing or shorter than rows x columns x frames
    // samples: nothing is read past its end.
    int ConvertLittleEndianToLossless(const QString& seriesUid, DcmDataset& dataset, FileMetaRecord& meta,
                                      qint32 sequence);

    // Appends the encapsulated Pixel Data to the file written without it: an offset
    // table with one entry per frame, one fragment of even length per frame, the
    // sequence delimiter. Every frame is compressed before the file is touched, and the
    // element goes out in one append (several for objects of over 300 frames). true
    // when all of it was written; on false the file may end in an incomplete element,
    // so the caller must not keep it.
    bool WriteDataPayLoad(const QString& path);

    // Starts compressing every frame but the first on the shared thread pool.
    void StartCompression();
    // Compresses the first frame here and waits for the others (starting them first
    // when needed); false (logged) when a frame could not be compressed.
    bool CompressFrames();

    // The same element written at the file position of `fd`, for a writer that wrote
    // the rest of the file through it; compresses first when that is not done. false
    // (logged) when a frame could not be compressed (nothing written then) or the
    // write failed.
    bool WritePayload(int fd);

    const CFrameArray& Frames() const { return m_frames; }

private:
    int ApplyCommonEdits(const char* operation, const char* tagSuffix, const QString& seriesUid,
                         DcmDataset& dataset, FileMetaRecord& meta, qint32 sequence);
    bool TakeFrames(DcmDataset& dataset);

    QString m_text;
    CFrameArray m_frames;
    // The Pixel Data taken out of the data set: the frames point into its value, so no
    // frame is copied.
    std::unique_ptr<DcmElement> m_pixelData;
    // Declared after the Pixel Data, so that it goes first: its tasks read the frames.
    std::unique_ptr<FrameCompressionJobs> m_compression;
    CDicomCharacterRepertoire* m_latin1 = nullptr;
    FrameCompressor m_compress;
};

// A new UID (UidGenerator.h) whose node is the sum of the seed's UTF-16 units at even
// positions: kind 1 for a Series Instance UID, kind 2 with the object's sequence
// number (its 32 bits read without sign) for a SOP Instance UID.
QString GenerateUid(int kind, const QString& seed, qint32 sequence, const UidClock& clock = UidClock::system());
// Kind 2 as 8-bit text of the default repertoire, for SOP Instance UIDs.
QByteArray GenerateSopInstanceUid(const QString& seed, qint32 sequence);

}  // namespace common
