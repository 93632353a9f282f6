/*
 * Passes descriptors from owner to owner with -1 as the empty state, and loops over read, write
 * and writev because one call may move fewer bytes than asked. A call interrupted by a signal is
 * repeated. Other errors end the loop with false, after part of the data may have been moved.
 */
#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>

#include <climits>

#include <unistd.h>

namespace platform {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    if (this != &other) {
        reset();
        m_fd = other.release();
    }
    return *this;
}

int FileDescriptor::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void FileDescriptor::reset()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool readAll(int fd, QByteArray& data)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // Appends, so earlier content of data stays, as does what was read before an error.
        data.append(buffer, n);
    }
}

bool writeAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool writeAllPieces(int fd, std::vector<iovec>& pieces)
{
    std::size_t first = 0;
    while (first < pieces.size()) {
        const int count = int(std::min<std::size_t>(pieces.size() - first, IOV_MAX));
        ssize_t n = ::writev(fd, pieces.data() + first, count);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes written is a failure only when the first piece holds some; an empty piece is
        // skipped below.
        if (n < 0 || (n == 0 && pieces[first].iov_len > 0))
            return false;
        // Skips what went out, the last piece perhaps in part.
        while (first < pieces.size() && std::size_t(n) >= pieces[first].iov_len) {
            n -= ssize_t(pieces[first].iov_len);
            ++first;
        }
        if (first < pieces.size()) {
            // With pieces of 10 and 20 bytes and n = 15, the loop above leaves n = 5, so the
            // second piece now starts 5 bytes in, with 15 left.
            pieces[first].iov_base = static_cast<char*>(pieces[first].iov_base) + n;
            pieces[first].iov_len -= std::size_t(n);
        }
    }
    return true;
}

}  // namespace platform
