/*
 * Wraps the descriptor and the view of one shared-memory object. Opening yields only the
 * descriptor, so a caller can compare sizes before mapping; creating also sizes and maps.
 * Destruction releases this process's hold, while the name lasts until it is unlinked.
 */
#include "lumivol/host/SharedMapping.h"

#include "platform/SystemError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumivol::host {

SharedMapping::~SharedMapping()
{
    if (m_view)
        ::munmap(m_view, m_mapped);
    if (m_fd >= 0)
        ::close(m_fd);
}

std::unique_ptr<SharedMapping> SharedMapping::open(const QString& name, uint32_t& error)
{
    const int fd = ::shm_open(name.toUtf8().constData(), O_RDWR, 0);
    if (fd < 0) {
        error = platform::windowsErrorFromErrno(errno);
        return nullptr;
    }
    return std::unique_ptr<SharedMapping>(new SharedMapping(fd));
}

std::unique_ptr<SharedMapping> SharedMapping::create(const QString& name, size_t bytes, uint32_t& error)
{
    const QByteArray path = name.toUtf8();
    ::shm_unlink(path.constData());
    // The old name was just unlinked, so O_EXCL makes sure that this object is a new, empty one.
    const int fd = ::shm_open(path.constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        error = platform::windowsErrorFromErrno(errno);
        return nullptr;
    }
    // Owns the descriptor from here, so the error returns below close it.
    std::unique_ptr<SharedMapping> mapping(new SharedMapping(fd));
    if (::ftruncate(fd, off_t(bytes)) != 0) {
        error = platform::windowsErrorFromErrno(errno);
        return nullptr;
    }
    if (!mapping->map(bytes, error))
        return nullptr;
    return mapping;
}

void SharedMapping::unlink(const QString& name)
{
    ::shm_unlink(name.toUtf8().constData());
}

size_t SharedMapping::objectSize() const
{
    struct stat info {};
    // A failed fstat counts as size 0, which makes map() refuse.
    return ::fstat(m_fd, &info) == 0 && info.st_size > 0 ? size_t(info.st_size) : 0;
}

bool SharedMapping::map(size_t bytes, uint32_t& error)
{
    if (bytes == 0) {
        error = platform::kErrorInvalidParameter;
        return false;
    }
    // A view longer than the object would fault on first touch: refuse it here.
    if (objectSize() < bytes) {
        error = platform::kErrorAccessDenied;
        return false;
    }
    // MAP_SHARED is what carries writes to the other process.
    void* view = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, 0);
    if (view == MAP_FAILED) {
        error = platform::windowsErrorFromErrno(errno);
        return false;
    }
    // The old view goes only after the new one exists: a failed call leaves it usable, a
    // successful one invalidates earlier data() pointers.
    if (m_view)
        ::munmap(m_view, m_mapped);
    m_view = static_cast<unsigned char*>(view);
    m_mapped = bytes;
    return true;
}

}  // namespace lumivol::host
