#include "common/files/TazoFileSystemObject.h"

#include "platform/FileNameText.h"
#include "platform/SystemError.h"
#include "platform/TextFormat.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace common {

namespace {

using platform::kErrorFileNotFound;
using platform::kErrorFilenameExcedRange;
using platform::kErrorInvalidName;
using platform::kErrorPathNotFound;
using platform::kErrorSuccess;

// The narrow file name of a path. Fails for texts that no file name can carry (empty,
// an embedded NUL, or a lone surrogate that stands for no byte of a name), so that a
// call never acts on a different path than the one it was given.
bool narrowFileName(const QString& path, QByteArray& narrow)
{
    return !path.isEmpty() && platform::narrowFileName(path, narrow);
}

// A missing component of a path that should exist is a missing path, as Windows words
// it for a file or folder that cannot be created there.
quint32 pathError(int posixError)
{
    return posixError == ENOENT ? quint32(kErrorPathNotFound) : platform::windowsErrorFromErrno(posixError);
}

quint32 fullPathName(const QString& path, QString& full)
{
    QByteArray narrow;
    if (!narrowFileName(path, narrow))
        return kErrorInvalidName;
    if (path.startsWith(QLatin1Char('/'))) {
        full = QDir::cleanPath(path);
        return kErrorSuccess;
    }
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    if (!cwd)
        return platform::windowsErrorFromErrno(errno);
    full = QDir::cleanPath(platform::fileNameText(cwd.get()) + QLatin1Char('/') + path);
    return kErrorSuccess;
}

bool isDirectory(const QByteArray& narrow)
{
    struct stat info;
    return ::stat(narrow.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Opens the file, creating it empty when absent, and closes it again; 0 or errno.
// O_NONBLOCK keeps a FIFO in a scanned folder from stopping the caller.
int touchFile(const QByteArray& narrow, int access)
{
    const int fd = ::open(narrow.constData(), access | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

// Windows wildcard matching: "*" any run, "?" one character, letter case ignored.
bool matchesWildcard(QStringView wildcard, QStringView name)
{
    qsizetype w = 0, n = 0;
    qsizetype starAt = -1, resumeAt = 0;
    while (n < name.size()) {
        if (w < wildcard.size() && wildcard[w] == QLatin1Char('*')) {
            starAt = w++;
            resumeAt = n;
        } else if (w < wildcard.size()
                   && (wildcard[w] == QLatin1Char('?') || wildcard[w].toCaseFolded() == name[n].toCaseFolded())) {
            ++w;
            ++n;
        } else if (starAt >= 0) {
            w = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (w < wildcard.size() && wildcard[w] == QLatin1Char('*'))
        ++w;
    return w == wildcard.size();
}

bool lessIgnoringCase(const QString& a, const QString& b)
{
    const int order = a.compare(b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

struct FolderListing {
    QStringList fileNames;
    bool anyMatch = false;
};

// Reads the matching entries of an open folder; 0 or the Windows code of a read error.
quint32 readMatchingEntries(DIR* dir, const QString& wildcard, FolderListing& listing)
{
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            return errno == 0 ? quint32(kErrorSuccess) : platform::windowsErrorFromErrno(errno);
        const QString name = platform::fileNameText(entry->d_name);
        if (!matchesWildcard(wildcard, name))
            continue;
        listing.anyMatch = true;
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        struct stat info;
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode))
            continue;
        listing.fileNames << name;
    }
}

}  // namespace

void CTazoFileSystemObject::SetError(quint32 code, const QString& callName)
{
    m_dwError = code;
    m_strError = platform::formatInserts(QStringLiteral("%1!s! failed with error %2!d!: %3!s!"), callName, code,
                                         platform::systemErrorText(code));
}

quint32 CTazoFileSystemObject::ResolveFullPath(const QString& path)
{
    m_strPath.clear();
    m_strPathW.clear();
    m_strPathA.clear();
    m_dwError = 0;
    m_strError.clear();

    QString full;
    const quint32 error = fullPathName(path, full);
    if (error != kErrorSuccess) {
        SetError(error, QStringLiteral("GetFullPathName()"));
        return m_dwError;
    }
    m_strPath = full;
    m_strPathW = full;
    return m_dwError;
}

quint32 CTazoFileSystemObject::ResolveShortPath()
{
    m_strPathA.clear();
    m_dwError = 0;
    m_strError.clear();
    // Narrow file names are UTF-8 here, with the bytes of names in another code page
    // kept (platform/FileNameText.h): they carry every path that ResolveFullPath
    // accepted, and the 8.3 short form that stands in for names outside an 8-bit code
    // page on Windows is never needed.
    narrowFileName(m_strPath, m_strPathA);
    return m_dwError;
}

CTazoFile::CTazoFile(const QString& path)
{
    CTazoFile::Open(path);
}

quint32 CTazoFile::Open(const QString& path)
{
    if (ResolveFullPath(path) != kErrorSuccess)
        return m_dwError;
    // The resolved path, not the caller's text: ".." is taken by name as Windows does,
    // and the file made here is the one that m_strPathA names to later readers even when
    // the text runs through a symbolic link.
    QByteArray narrow;
    narrowFileName(m_strPath, narrow);
    int error = touchFile(narrow, O_RDONLY);
    if (error != 0)
        error = touchFile(narrow, O_RDWR);
    if (error != 0) {
        SetError(pathError(error), QStringLiteral("CreateFile()"));
        return m_dwError;
    }
    return ResolveShortPath();
}

quint32 CreateDirectoryRecursive(const QString& folder)
{
    QByteArray narrow;
    if (!narrowFileName(folder, narrow))
        return folder.isEmpty() ? quint32(kErrorPathNotFound) : quint32(kErrorInvalidName);
    // Also bounds the recursion below, which climbs one folder per call.
    if (narrow.size() >= PATH_MAX)
        return kErrorFilenameExcedRange;
    if (isDirectory(narrow))
        return kErrorSuccess;

    const QString trimmed = folder.trimmed();
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash > 0) {
        const quint32 error = CreateDirectoryRecursive(trimmed.left(slash));
        if (error != kErrorSuccess)
            return error;
    }
    if (::mkdir(narrow.constData(), 0777) != 0 && errno != EEXIST)
        return pathError(errno);
    return kErrorSuccess;
}

quint32 FindFilesByPattern(QStringList& files, const QString& pattern)
{
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : pattern.left(slash);
    const QString wildcard = pattern.mid(slash + 1);

    QString fullFolder;
    QByteArray narrow;
    if (fullPathName(folder, fullFolder) != kErrorSuccess || !narrowFileName(fullFolder, narrow))
        return kErrorPathNotFound;
    std::unique_ptr<DIR, FolderCloser> dir(::opendir(narrow.constData()));
    if (!dir)
        return pathError(errno);

    FolderListing listing;
    const quint32 error = readMatchingEntries(dir.get(), wildcard, listing);
    if (error != kErrorSuccess)
        return error;
    if (!listing.anyMatch)
        return kErrorFileNotFound;
    std::sort(listing.fileNames.begin(), listing.fileNames.end(), lessIgnoringCase);
    for (const QString& name : listing.fileNames)
        files << QDir::cleanPath(fullFolder + QLatin1Char('/') + name);
    return kErrorSuccess;
}

}  // namespace common
