#include "lumivol/dicom/SeriesFile.h"

#include "common/files/TazoFileSystemObject.h"
#include "lumivol/dicom/BoundedFileStream.h"
#include "lumivol/dicom/DicomFileSignature.h"
#include "lumivol/dicom/SeriesHeader.h"
#include "platform/FileNameText.h"
#include "platform/SystemError.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <new>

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

SeriesFileLoad parse(const QByteArray& narrowPath, DcmFileFormat& file, const SeriesFileLimits& limits,
                     ClaimedPixelData* claim)
{
    InflationLimits inflation;
    inflation.pixelDataBytes = limits.headerPass ? 0 : limits.pixelDataBytes;
    inflation.otherBytes = kMaxInflatedBesidesPixelData;
    inflation.endBeforePixelData = limits.headerPass;
    BoundedFileStream stream(OFFilename(narrowPath.constData()), kMaxReadsPerFile, inflation);
    OFCondition cond = stream.status();
    if (cond.good())
        cond = file.clear();
    if (cond.bad())
        return SeriesFileLoad::LoadFailed;
    file.setReadMode(ERM_autoDetect);
    file.transferInit();
    cond = file.read(stream, EXS_Unknown, EGL_noChange, kMaxReadLength);
    file.transferEnd();
    if (claim)
        *claim = stream.PixelDataClaim();
    if (cond == EC_MemoryExhausted)
        return SeriesFileLoad::OutOfMemory;
    // A refused value may leave DCMTK a data set that looks whole.
    if (cond.bad() || stream.Exhausted())
        return SeriesFileLoad::LoadFailed;
    const long long checked = limits.pixelDataBytes == SeriesFileLimits::kOwnImage
        ? series_header::PixelDataAllowance(*file.getDataset(), series_header::ReadNumberOfFrames(*file.getDataset()))
        : limits.pixelDataBytes;
    return !limits.headerPass || stream.PixelDataWhole(checked) ? SeriesFileLoad::Loaded : SeriesFileLoad::LoadFailed;
}

}  // namespace

SeriesFileLimits SeriesFileLimits::HeaderPass(long long pixelDataBytes)
{
    SeriesFileLimits limits;
    limits.pixelDataBytes = pixelDataBytes;
    limits.headerPass = true;
    return limits;
}

SeriesFileLimits SeriesFileLimits::PixelPass(long long pixelDataBytes)
{
    SeriesFileLimits limits;
    limits.pixelDataBytes = pixelDataBytes;
    return limits;
}

SeriesFileLoad LoadSeriesFile(const QString& path, DcmFileFormat& file, QString& openError,
                              const SeriesFileLimits& limits, ClaimedPixelData* claim)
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
    try {
        return parse(opened.m_strPathA, file, limits, claim);
    } catch (const std::bad_alloc&) {
        // DCMTK makes room for values without throwing, but not for its elements.
        file.clear();
        return SeriesFileLoad::OutOfMemory;
    }
}

}  // namespace lumivol
