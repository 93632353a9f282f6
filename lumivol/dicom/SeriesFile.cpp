#include "lumivol/dicom/SeriesFile.h"

#include "common/files/TazoFileSystemObject.h"
#include "lumivol/dicom/DicomFileSignature.h"
#include "platform/SystemError.h"

#include <dcmtk/dcmdata/dcfilefo.h>

#include <QFileInfo>

using common::CTazoFile;

namespace lumivol {

namespace {

constexpr Uint32 kMaxReadLength = 4096;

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
    const OFCondition cond = file.loadFile(opened.m_strPathA.constData(), EXS_Unknown, EGL_noChange, kMaxReadLength,
                                           ERM_autoDetect);
    return cond.good() ? SeriesFileLoad::Loaded : SeriesFileLoad::LoadFailed;
}

}  // namespace lumivol
