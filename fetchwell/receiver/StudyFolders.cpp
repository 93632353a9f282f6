/*
 * Turns received values into single folder names, checks folders with stat() and shortens series
 * paths, each function working on its argument alone.
 */
#include "fetchwell/receiver/StudyFolders.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace fetchwell {

namespace {

bool IsUnsafeCharacter(QChar c)
{
    static const QString reserved = QStringLiteral("/\\:*?\"<>|");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || reserved.contains(c);
}

}  // namespace

QString SafeFolderName(const QString& value)
{
    QString name;
    name.reserve(value.size());
    for (QChar c : value)
        name += IsUnsafeCharacter(c) ? QChar(u'_') : c;
    // An empty name passes the test too and becomes "_"; ".." becomes "__", while "a.b" stays.
    if (name.isEmpty() || name.count(QChar(u'.')) == name.size())
        name = QString(std::max<qsizetype>(name.size(), 1), QChar(u'_'));
    return name;
}

int FolderError(const QString& folder)
{
    struct stat status;
    if (folder.isEmpty())
        return ENOENT;
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return errno;
    return S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
}

QString StudyRelativePath(const QString& seriesFolder)
{
    const QStringList parts = seriesFolder.split(QChar(u'/'));
    // A leading slash adds an empty first part: "/P/D/S" has four and gives "P/D/S".
    if (parts.size() < 4)
        return seriesFolder;
    return parts.mid(parts.size() - 3).join(QChar(u'/'));
}

}  // namespace fetchwell
