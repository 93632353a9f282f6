#include "lumivol/app/ResourceFileWriter.h"

#include "lumivol/app/LibraryFolder.h"
#include "platform/FileDescriptor.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivol {

namespace {

using platform::FileDescriptor;

// The resource's bytes, without a copy.
QByteArray resourceBytes(const BinaryResource& resource)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data),
                                   static_cast<qsizetype>(resource.size));
}

// True when the folder holds a regular file of that name with exactly these bytes.
bool holdsSameBytes(int folder, const QByteArray& name, const BinaryResource& resource)
{
    FileDescriptor file(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (static_cast<std::size_t>(info.st_size) != resource.size)
        return false;
    QByteArray existing;
    return platform::readAll(file.get(), existing) && existing == resourceBytes(resource);
}

QByteArray temporaryName(const QByteArray& name)
{
    return name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
}

bool writeInPlace(int folder, const QByteArray& name, const BinaryResource& resource)
{
    const QByteArray temporary = temporaryName(name);
    FileDescriptor file(::openat(folder, temporary.constData(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700));
    if (!file.valid())
        return false;
    const bool written = platform::writeAll(file.get(), resourceBytes(resource)) && ::close(file.release()) == 0;
    if (written && ::renameat(folder, temporary.constData(), folder, name.constData()) == 0)
        return true;
    ::unlinkat(folder, temporary.constData(), 0);
    return false;
}

}  // namespace

QString WriteResourceFile(const LibraryFolder& folder, const QString& fileName, const BinaryResource& resource)
{
    if (folder.descriptor() < 0 || !resource.data || fileName.isEmpty() || fileName.contains('/'))
        return QString();
    const QByteArray name = QFile::encodeName(fileName);
    if (!holdsSameBytes(folder.descriptor(), name, resource) && !writeInPlace(folder.descriptor(), name, resource))
        return QString();
    return folder.path() + '/' + fileName;
}

}  // namespace lumivol
