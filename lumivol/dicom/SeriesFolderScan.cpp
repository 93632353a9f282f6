#include "lumivol/dicom/SeriesFolderScan.h"

#include "common/files/TazoFileSystemObject.h"
#include "platform/FileNameText.h"

#include <sys/stat.h>

using common::FindFilesByPattern;

namespace lumivol {

namespace {

bool isExcluded(const QString& name)
{
    static const char* const kOtherExtensions[] = {".JPG", ".TXT", ".BMP", ".BIN", ".DDS", ".~TM", ".DIR"};
    if (name.startsWith(QLatin1Char('.')))
        return true;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = (dot < 0 ? name : name.left(dot)).toUpper();
    const QString extension = dot < 0 ? QString() : name.mid(dot).toUpper();
    if (stem == QLatin1String("DICOMDIR"))
        return true;
    for (const char* other : kOtherExtensions) {
        if (extension == QLatin1String(other))
            return true;
    }
    return false;
}

}  // namespace

QStringList ScanSeriesFolder(const QString& folder)
{
    QStringList listed;
    // "*" rather than "*.*": file names without an extension are common for DICOM files.
    if (FindFilesByPattern(listed, folder + QStringLiteral("/*")) != 0)
        return {};
    QStringList files;
    for (const QString& path : listed) {
        // Regular files only (links followed): opening a named pipe or a device could
        // block the load for ever. A link whose target is gone stays, to be reported.
        QByteArray narrow;
        struct stat info;
        const bool otherThanFile = platform::narrowFileName(path, narrow) && ::stat(narrow.constData(), &info) == 0
            && !S_ISREG(info.st_mode);
        if (!otherThanFile && !isExcluded(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)))
            files.append(path);
    }
    return files;
}

}  // namespace lumivol
