#include "lumivol/app/ResourceFileWriter.h"

#include "lumivol/app/LibraryFolder.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Closes a descriptor when the scope ends.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { if (m_fd >= 0) ::close(m_fd); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool readAll(int fd, unsigned char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// True when the folder holds a regular file of that name with exactly these bytes.
bool holdsSameBytes(int folder, const QByteArray& name, const BinaryResource& resource)
{
    Descriptor file(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info;
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (static_cast<std::size_t>(info.st_size) != resource.size)
        return false;
    std::vector<unsigned char> existing(resource.size);
    return readAll(file.get(), existing.data(), existing.size()) &&
           std::memcmp(existing.data(), resource.data, resource.size) == 0;
}

QByteArray temporaryName(const QByteArray& name)
{
    return name + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
}

bool writeInPlace(int folder, const QByteArray& name, const BinaryResource& resource)
{
    const QByteArray temporary = temporaryName(name);
    Descriptor file(::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                             0700));
    if (file.get() < 0)
        return false;
    const bool written = writeAll(file.get(), resource.data, resource.size) && file.close();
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
