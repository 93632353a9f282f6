#include "lumivol/dicom/SeriesFile.h"

#include "common/files/TazoFileSystemObject.h"
#include "lumivol/dicom/BoundedFileStream.h"
#include "lumivol/dicom/DicomFileSignature.h"
#include "platform/FileNameText.h"
#include "platform/SystemError.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <algorithm>

#include <sys/stat.h>

using common::CTazoFile;

namespace lumivol {

namespace {

constexpr Uint32 kMaxReadLength = 4096;

// What a file may cost DCMTK's parser before it is given up as no image (see
// BoundedFileStream.h). A CT slice takes a few hundred reads, a multi-frame file of 400
// frames cut into 1 kB fragments some 60,000; a million is about half a second of
// parsing.
constexpr long long kMaxReadsPerFile = 1000000;

// What a deflated data set may inflate besides its image's pixel data: the rest of an
// image's data set takes a few kilobytes, or some hundred with private data.
constexpr long long kMaxInflatedBesidesImage = 4LL * 1024 * 1024;

// A value of a data set holds at most this many bytes (its length is 32 bits).
constexpr long long kMaxValueBytes = 0xFFFFFFFE;

struct Parse {
    OFCondition cond;
    bool inflationExhausted = false;
};

Parse parse(const QByteArray& narrowPath, DcmFileFormat& file, long long maxInflatedBytes)
{
    BoundedFileStream stream(OFFilename(narrowPath.constData()), kMaxReadsPerFile, maxInflatedBytes);
    OFCondition cond = stream.status();
    if (cond.good())
        cond = file.clear();
    if (cond.bad())
        return {cond};
    file.setReadMode(ERM_autoDetect);
    file.transferInit();
    cond = file.read(stream, EXS_Unknown, EGL_noChange, kMaxReadLength);
    file.transferEnd();
    return {cond, stream.InflationExhausted()};
}

// The bytes of the pixel data that the image in `ds` describes (rows, columns, samples,
// bits allocated and frames); 0 when it describes none.
long long imageBytes(DcmDataset& ds)
{
    Uint16 rows = 0, columns = 0, samples = 1, bitsAllocated = 0;
    Sint32 frames = 1;
    ds.findAndGetUint16(DCM_Rows, rows);
    ds.findAndGetUint16(DCM_Columns, columns);
    ds.findAndGetUint16(DCM_SamplesPerPixel, samples);
    ds.findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    ds.findAndGetSint32(DCM_NumberOfFrames, frames);
    const long long frameBytes = (static_cast<long long>(rows) * columns * samples * bitsAllocated + 7) / 8;
    const long long count = std::max<Sint32>(frames, 1);
    if (frameBytes == 0)
        return 0;
    return frameBytes > kMaxValueBytes / count ? kMaxValueBytes : frameBytes * count;
}

// A deflated data set is inflated first as far as any image's data set needs besides
// its pixel data. When that is not enough, it is read again, once, with room for the
// pixel data of the image that the part read describes: a file whose other values are
// larger than that is given up.
OFCondition parseBounded(const QByteArray& narrowPath, DcmFileFormat& file)
{
    const Parse first = parse(narrowPath, file, kMaxInflatedBesidesImage);
    if (first.cond.good() || !first.inflationExhausted)
        return first.cond;
    const long long pixels = imageBytes(*file.getDataset());
    if (pixels == 0)
        return first.cond;
    return parse(narrowPath, file, kMaxInflatedBesidesImage + pixels).cond;
}

}  // namespace

SeriesFileLoad LoadSeriesFile(const QString& path, DcmFileFormat& file, QString& openError)
{
    // The file class creates a missing file; a series folder must stay as it is.
    QByteArray narrow;
    struct stat info;
    if (platform::narrowFileName(path, narrow) && ::stat(narrow.constData(), &info) != 0) {
        openError = QStringLiteral("CreateFile() failed with error %1: %2")
                        .arg(platform::kErrorFileNotFound)
                        .arg(platform::systemErrorText(platform::kErrorFileNotFound));
        return SeriesFileLoad::OpenFailed;
    }
    const CTazoFile opened(path);
    if (opened.m_dwError != 0) {
        openError = opened.m_strError;
        return SeriesFileLoad::OpenFailed;
    }
    if (!LooksLikeDicomFile(opened.m_strPathA))
        return SeriesFileLoad::LoadFailed;
    return parseBounded(opened.m_strPathA, file).good() ? SeriesFileLoad::Loaded : SeriesFileLoad::LoadFailed;
}

}  // namespace lumivol
