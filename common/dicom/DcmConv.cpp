/*
 * Rewrites a dataset for a new series and, for lossless output, turns its 16-bit pixel data into
 * an encapsulated JPEG element. Both conversions first apply the same edits to the identifiers
 * and, for CT, to the orientation. The lossless one then takes the pixel element out of the
 * dataset and keeps pointers to its frames; WriteDataPayLoad later compresses these and appends
 * the finished element to an existing file. Failures are logged and come back as -1 or false.
 */
#include "common/dicom/DcmConv.h"

#include "common/app/CommonConstants.h"
#include "common/dicom/CharacterRepertoireRegistry.h"
#include "common/dicom/DatasetText.h"
#include "common/jpeg/FrameCompressionJobs.h"
#include "common/jpeg/LosslessJpegCompressor.h"
#include "common/log/ApplicationLog.h"
#include "platform/FileDescriptor.h"

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcvrds.h>

#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <fcntl.h>

namespace common {

namespace {

// Direction cosines of the rows (1, 0, 0) followed by those of the columns (0, 1, 0).
const char kDefaultOrientation[] = "1.000000\\0.000000\\0.000000\\0.000000\\1.000000\\0.000000";

// A value that the loaders can use as it stands: six decimal numbers.
bool HasSixNumbers(DcmDataset& dataset, const DcmTagKey& tag)
{
    OFString value;
    if (dataset.findAndGetOFStringArray(tag, value).bad())
        return false;
    const QList<QByteArray> parts = QByteArray(value.c_str()).split('\\');
    // An empty value splits into one empty part and so fails this count as well.
    if (parts.size() != 6)
        return false;
    for (const QByteArray& part : parts) {
        bool ok = false;
        part.trimmed().toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}

void LogInsertFailure(const char* operation, const char* element, const char* tagSuffix)
{
    LogInfo("ERROR:CDcmConv::%s:Failed to allocate memory for %s%s", operation, element, tagSuffix);
}

bool Insert(DcmDataset& dataset, const DcmTagKey& tag, const char* value, const char* operation,
            const char* element, const char* tagSuffix)
{
    // OFTrue makes the new value replace an element that is already present.
    if (dataset.putAndInsertString(tag, value, OFTrue).good())
        return true;
    LogInsertFailure(operation, element, tagSuffix);
    return false;
}

void AppendItemHeader(QByteArray& out, quint16 element, quint32 length)
{
    // Tag and length go out low byte first, whatever the host's byte order: element 0xE0DD with
    // length 0 becomes FE FF DD E0 00 00 00 00.
    const char header[8] = {char(0xFE), char(0xFF), char(element & 0xFF), char(element >> 8),
                            char(length & 0xFF), char((length >> 8) & 0xFF), char((length >> 16) & 0xFF),
                            char(length >> 24)};
    out.append(header, 8);
}

}  // namespace

CDcmConv::CDcmConv(FrameCompressor compress)
    : m_latin1(FindCharacterRepertoire("ISO_IR 100")), m_compress(compress)
{
}

CDcmConv::~CDcmConv() = default;

// Edits the dataset in place and does not undo anything: after -1 it may already hold some of the
// changes. `operation` and `tagSuffix` serve only to word the log messages.
int CDcmConv::ApplyCommonEdits(const char* operation, const char* tagSuffix, const QString& seriesUid,
                               DcmDataset& dataset, FileMetaRecord& meta, qint32 sequence)
{
    QByteArray modality;
    // The result can be ignored: a missing modality leaves the text empty, and one cut to four
    // bytes cannot equal "CT".
    ReadElementText(dataset, DCM_Modality, 4, modality);
    if (modality == "CT") {
        if (!Insert(dataset, DCM_PatientPosition, "", operation, "T_0018_5100_patientPosition", tagSuffix))
            return -1;
        // remove() hands the element over to the caller, hence the delete; it returns null when
        // the element is absent, which delete accepts.
        delete dataset.remove(DCM_PatientOrientation);
        if (!HasSixNumbers(dataset, DCM_ImageOrientationPatient)
            && !Insert(dataset, DCM_ImageOrientationPatient, kDefaultOrientation, operation,
                       "T_0020_0037_imageOrientation", tagSuffix))
            return -1;
    }

    QByteArray stationName;
    ReadElementText(dataset, DCM_StationName, 16, stationName);
    // The station name serves only as the seed of the new instance UID; a missing one gives an
    // empty seed.
    const QString station = m_latin1 ? m_latin1->Decode(stationName) : QString::fromLatin1(stationName);

    const QByteArray series = g_pDicomCRDefault->Encode(seriesUid);
    if (!Insert(dataset, DCM_SeriesInstanceUID, series.constData(), operation, "T_0020_000e_seriesInstanceUid",
                tagSuffix))
        return -1;

    const QByteArray sopInstance = GenerateSopInstanceUid(station, sequence);
    if (!Insert(dataset, DCM_SOPInstanceUID, sopInstance.constData(), operation, "T_0008_0018_sopInstanceUid",
                tagSuffix))
        return -1;
    // The meta record gets the same UID as the dataset, so that header and content name one
    // instance; 64 characters is the DICOM limit for a UID.
    meta.mediaStorageSopInstanceUid = sopInstance.left(64).toStdString();
    return 0;
}

int CDcmConv::ConvertLittleEndian(const QString& seriesUid, DcmDataset& dataset, FileMetaRecord& meta,
                                  qint32 sequence)
{
    if (ApplyCommonEdits("ConvertLittleEndian", ".", seriesUid, dataset, meta, sequence) != 0)
        return -1;
    // Swaps the two little-endian syntaxes and leaves others as they are; without the `else` the
    // second test would undo the first. Only the record changes here, the dataset is not
    // re-encoded.
    if (meta.transferSyntax == EXS_LittleEndianExplicit)
        meta.transferSyntax = EXS_LittleEndianImplicit;
    else if (meta.transferSyntax == EXS_LittleEndianImplicit)
        meta.transferSyntax = EXS_LittleEndianExplicit;
    return 0;
}

int CDcmConv::ConvertLittleEndianToLossless(const QString& seriesUid, DcmDataset& dataset, FileMetaRecord& meta,
                                            qint32 sequence)
{
    if (ApplyCommonEdits("ConvertLittleEndianToLossless", " tag.", seriesUid, dataset, meta, sequence) != 0)
        return -1;
    if (!TakeFrames(dataset))
        return -1;
    // Set last, so that the record keeps its old syntax when the frames are refused.
    meta.transferSyntax = EXS_JPEGProcess14SV1;
    return 0;
}

bool CDcmConv::TakeFrames(DcmDataset& dataset)
{
    Uint16 rows = 0;
    Uint16 columns = 0;
    Sint32 frameCount = 1;
    const Uint16* samples = nullptr;
    unsigned long sampleCount = 0;
    // Absent rows or columns stay 0 and are refused by the frame-size test below.
    dataset.findAndGetUint16(DCM_Rows, rows);
    dataset.findAndGetUint16(DCM_Columns, columns);
    if (dataset.findAndGetSint32(DCM_NumberOfFrames, frameCount).bad() || frameCount < 1)
        frameCount = 1;
    if (dataset.findAndGetUint16Array(DCM_PixelData, samples, &sampleCount).bad() || !samples) {
        LogInfo("ERROR:CDcmConv::ConvertLittleEndianToLossless:No 16-bit Pixel Data to compress.");
        return false;
    }
    const std::size_t frameSamples = std::size_t(rows) * std::size_t(columns);
    // The zero test must come first because it guards the division. Dividing also avoids an
    // overflow of frames times samples: at 512 x 512, 600000 samples make 2 whole frames, enough
    // for two but not for three. Surplus samples are ignored.
    if (frameSamples == 0 || sampleCount / frameSamples < std::size_t(frameCount)) {
        LogInfo("ERROR:CDcmConv::ConvertLittleEndianToLossless:Pixel Data holds %lu samples, fewer than %d frames of "
                "%d x %d.",
                static_cast<unsigned long long>(sampleCount), int(frameCount), int(columns), int(rows));
        return false;
    }
    // `samples` points into this element's own buffer, so the element is kept alive here after
    // leaving the dataset; releasing it earlier would leave the frame pointers dangling.
    m_pixelData.reset(dataset.remove(DCM_PixelData));
    m_frames.columns = columns;
    m_frames.rows = rows;
    m_frames.frames.clear();
    for (Sint32 i = 0; i < frameCount; ++i)
        m_frames.frames.push_back(samples + std::size_t(i) * frameSamples);
    return true;
}

void CDcmConv::StartCompression()
{
    // Existing jobs are kept, so compression may be started early and CompressFrames can still
    // call this. Without frames no jobs are created, and the loop there then never touches the
    // null pointer.
    if (!m_compression && !m_frames.frames.empty())
        m_compression = std::make_unique<FrameCompressionJobs>(m_frames, kJpegLosslessFirstOrder, m_compress);
}

bool CDcmConv::CompressFrames()
{
    StartCompression();
    for (std::size_t i = 0; i < m_frames.frames.size(); ++i) {
        if (m_compression->Finish(i).empty()) {
            LogInfo("ERROR:CDcmConv::WriteDataPayLoad:Failed to compress frame %d.", int(i));
            return false;
        }
    }
    return true;
}

bool CDcmConv::WritePayload(int fd)
{
    // Explicit little-endian element header: tag (7FE0,0010), VR "OB", two reserved bytes and the
    // undefined length 0xFFFFFFFF, which is why a sequence delimiter has to close the element.
    static const char pixelDataHeader[12] = {char(0xE0), 0x7F, 0x10, 0x00, 'O', 'B', 0, 0,
                                             char(0xFF), char(0xFF), char(0xFF), char(0xFF)};
    // All frames are compressed and checked before the first byte is written, so a failed frame
    // leaves the file as it was.
    if (!CompressFrames())
        return false;
    const std::size_t frameCount = m_frames.frames.size();
    std::vector<const std::vector<quint8>*> streams;
    for (std::size_t i = 0; i < frameCount; ++i)
        streams.push_back(&m_compression->Finish(i));

    // The element's own bytes (headers, offset table, pad byte, delimiter) are gathered
    // in one buffer; the streams go out from where the compressor left them.
    QByteArray own;
    own.append(pixelDataHeader, 12);
    // The first item is the offset table with four bytes for each frame: three frames give a
    // length of 12.
    AppendItemHeader(own, 0xE000, quint32(4 * frameCount));
    quint32 offset = 0;  // from the first byte of the first fragment's item
    for (const std::vector<quint8>* stream : streams) {
        const char offsetBytes[4] = {char(offset & 0xFF), char((offset >> 8) & 0xFF),
                                     char((offset >> 16) & 0xFF), char(offset >> 24)};
        own.append(offsetBytes, 4);
        // A fragment takes 8 header bytes, its stream and a pad byte when the stream's length is
        // odd. Streams of 101 and 50 bytes start at 0 and 110, and a third would start at 168.
        offset += quint32(8 + stream->size() + (stream->size() & 1));
    }
    const qsizetype itemHeaders = own.size();
    for (const std::vector<quint8>* stream : streams)
        AppendItemHeader(own, 0xE000, quint32(stream->size() + (stream->size() & 1)));
    const qsizetype padByte = own.size();
    // One zero byte serves all streams of odd length; the pieces below refer to it repeatedly.
    own.append('\0');
    AppendItemHeader(own, 0xE0DD, 0);

    // Taken only after the last append, since growing may move the buffer; until then positions
    // are kept as offsets.
    char* bytes = own.data();
    std::vector<iovec> pieces{{bytes, std::size_t(itemHeaders)}};
    for (std::size_t i = 0; i < frameCount; ++i) {
        // The header of frame i lies 8 * i bytes into the block of item headers; its stream and,
        // if needed, the pad byte must follow it directly.
        pieces.push_back({bytes + itemHeaders + qsizetype(8 * i), 8});
        // iovec has no const pointer, hence the cast.
        pieces.push_back({const_cast<quint8*>(streams[i]->data()), streams[i]->size()});
        if (streams[i]->size() & 1)
            pieces.push_back({bytes + padByte, 1});
    }
    pieces.push_back({bytes + padByte + 1, 8});
    return platform::writeAllPieces(fd, pieces);
}

bool CDcmConv::WriteDataPayLoad(const QString& path)
{
    // No O_CREAT: the payload only ever completes a file that was written before it.
    const QByteArray name = QFile::encodeName(path);
    // O_APPEND places the element after what the file already holds. A missing path or a directory
    // gives -1 and is logged as a failed open.
    const platform::FileDescriptor file(
        QFileInfo(path).isFile() ? ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC) : -1);
    if (!file.valid()) {
        LogInfo("ERROR:CDcmConv::WriteDataPayLoad:Failed to open file %s", path);
        return false;
    }
    return WritePayload(file.get());
}

QString GenerateUid(int kind, const QString& seed, qint32 sequence, const UidClock& clock)
{
    int sum = 0;
    // Only every second character counts: "ABCD" gives 65 + 67 = 132, and so does "AXCY". The seed
    // alone therefore does not tell two UIDs apart; kind, sequence and clock are passed on as
    // well.
    for (int i = 0; i < seed.size(); i += 2)
        sum += seed.at(i).unicode();
    return MakeUid(QString::number(sum), kind, quint32(sequence), clock);
}

QByteArray GenerateSopInstanceUid(const QString& seed, qint32 sequence)
{
    // Uses the registered default repertoire, so it must run while the registry exists.
    return g_pDicomCRDefault->Encode(GenerateUid(2, seed, sequence));
}

}  // namespace common
