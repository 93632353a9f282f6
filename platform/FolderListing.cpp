/*
 * Reads folders with the system's own calls, turning texts into bytes on the way in and names back
 * into texts on the way out. A path that is empty or cannot be turned into bytes counts as no
 * folder. parentFolder() works on the text alone and does not look at the disk.
 */
#include "platform/FolderListing.h"

#include "platform/FileNameText.h"

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

bool isFolderAt(int folder, const char* name, unsigned char type)
{
    if (type == DT_DIR)
        return true;
    // Only a link, or an entry whose type the file system does not report, needs the stat below.
    if (type != DT_LNK && type != DT_UNKNOWN)
        return false;
    struct stat info;
    // Flag 0 follows links, so a dangling link is no folder.
    return ::fstatat(folder, name, &info, 0) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

QStringList subfolderNames(const QString& folder)
{
    QByteArray narrow;
    if (!narrowFileName(folder, narrow) || narrow.isEmpty())
        return {};
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(narrow.constData()));
    if (!dir)
        return {};
    QStringList names;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] == '.' || !isFolderAt(::dirfd(dir.get()), entry->d_name, entry->d_type))
            continue;
        names << fileNameText(QByteArray(entry->d_name));
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only in case get a fixed order, whatever order readdir() gave.
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

bool isFolder(const QString& path)
{
    QByteArray narrow;
    struct stat info;
    return narrowFileName(path, narrow) && !narrow.isEmpty() && ::stat(narrow.constData(), &info) == 0
        && S_ISDIR(info.st_mode);
}

QString parentFolder(const QString& path)
{
    QString trimmed = path;
    // "/a/b//" becomes "/a/b", whose parent is "/a"; a lone "/" is kept.
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    if (trimmed == QLatin1String("/") || slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : trimmed.left(slash);
}

}  // namespace platform
