#include "fetchwell/receiver/FiledInstances.h"

#include "fetchwell/receiver/SeriesFolder.h"
#include "platform/FileDescriptor.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fetchwell {

namespace {

// The meta information is a few hundred bytes; a file whose (0002,0003) lies beyond
// this is not one to replace.
constexpr qsizetype kMetaBytes = 16384;

quint32 LittleEndian(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// Explicit VR elements whose length takes four bytes after two reserved ones.
bool HasLongLength(const QByteArray& vr)
{
    static const QByteArray kLong[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ", "UC", "UN", "UR", "UT"};
    for (const QByteArray& candidate : kLong) {
        if (vr == candidate)
            return true;
    }
    return false;
}

QByteArray ReadHead(int fd)
{
    QByteArray bytes(kMetaBytes, Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::pread(fd, bytes.data() + filled, size_t(bytes.size() - filled), off_t(filled));
        if (got <= 0)
            break;
        filled += got;
    }
    bytes.truncate(filled);
    return bytes;
}

// Each regular "*.dcm" file of the folder (hidden temporary files and links left out)
// by the instance it holds.
QHash<QByteArray, QString> ReadFolder(int folder)
{
    QHash<QByteArray, QString> names;
    platform::FileDescriptor own(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* listing = own.valid() ? ::fdopendir(own.get()) : nullptr;
    if (!listing)
        return names;
    own.release();  // the listing closes it
    while (const dirent* entry = ::readdir(listing)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.startsWith(QChar(u'.')) || !name.endsWith(QStringLiteral(".dcm")))
            continue;
        // No link is followed, and a planted pipe does not block the open.
        const platform::FileDescriptor file(
            ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (!file.valid() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const QByteArray uid = ReadFiledInstanceUid(file.get());
        if (!uid.isEmpty() && !names.contains(uid))
            names.insert(uid, name);
    }
    ::closedir(listing);
    return names;
}

}  // namespace

QString FiledInstances::NameOf(const SeriesFolder& folder, const QByteArray& sopInstanceUid)
{
    return Folder(folder).value(sopInstanceUid);
}

void FiledInstances::Remember(const SeriesFolder& folder, const QByteArray& sopInstanceUid, const QString& name)
{
    if (!sopInstanceUid.isEmpty())
        Folder(folder).insert(sopInstanceUid, name);
}

QHash<QByteArray, QString>& FiledInstances::Folder(const SeriesFolder& folder)
{
    auto found = m_folders.find(folder.Path());
    if (found == m_folders.end())
        found = m_folders.insert(folder.Path(), ReadFolder(folder.Descriptor()));
    return *found;
}

QByteArray ReadFiledInstanceUid(int fd)
{
    const QByteArray bytes = ReadHead(fd);
    if (bytes.size() < 132 || bytes.mid(128, 4) != "DICM")
        return {};
    // The meta information is always in Explicit VR Little Endian.
    qsizetype at = 132;
    while (at + 8 <= bytes.size() && LittleEndian(bytes, at, 2) == 0x0002) {
        const quint32 element = LittleEndian(bytes, at + 2, 2);
        const bool longLength = HasLongLength(bytes.mid(at + 4, 2));
        const qsizetype header = longLength ? 12 : 8;
        if (at + header > bytes.size())
            break;
        const qint64 length = longLength ? LittleEndian(bytes, at + 8, 4) : LittleEndian(bytes, at + 6, 2);
        if (at + header + length > bytes.size())
            break;
        if (element == 0x0003) {
            QByteArray uid = bytes.mid(at + header, qsizetype(length));
            while (uid.endsWith('\0') || uid.endsWith(' '))
                uid.chop(1);
            return uid;
        }
        at += header + qsizetype(length);
    }
    return {};
}

}  // namespace fetchwell
