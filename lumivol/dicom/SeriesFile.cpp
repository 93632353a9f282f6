#include "lumivol/dicom/SeriesFile.h"

#include "common/files/TazoFileSystemObject.h"
#include "lumivol/dicom/BoundedFileStream.h"
#include "lumivol/dicom/DicomFileSignature.h"
#include "platform/SystemError.h"

#include <dcmtk/dcmdata/dcfilefo.h>

#include <QFileInfo>

using common::CTazoFile;

namespace lumivol {

namespace {

constexpr Uint32 kMaxReadLength = 4096;

// What a file may cost DCMTK's parser before it is given up as no image (see
// BoundedFileStream.h). A CT slice takes a few hundred reads, a multi-frame file of 400
// frames cut into 1 kB fragments some 60,000; a million is about half a second of
// parsing.
constexpr long long kMaxReadsPerFile = 1000000;

OFCondition parse(const QByteArray& narrowPath, DcmFileFormat& file)
{
    BoundedFileStream stream(OFFilename(narrowPath.constData()), kMaxReadsPerFile);
    OFCondition cond = stream.status();
    if (cond.good())
        cond = file.clear();
    if (cond.bad())
        return cond;
    file.setReadMode(ERM_autoDetect);
    file.transferInit();
    cond = file.read(stream, EXS_Unknown, EGL_noChange, kMaxReadLength);
    file.transferEnd();
    return cond;
}

}  // namespace

SeriesFileLoad LoadSeriesFile(const QString& path, DcmFileFormat& file, QString& openError)
{
    // The file class creates a missing file; a series folder must stay as it is.
    if (!QFileInfo::exists(path)) {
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
    return parse(opened.m_strPathA, file).good() ? SeriesFileLoad::Loaded : SeriesFileLoad::LoadFailed;
}

}  // namespace lumivol
