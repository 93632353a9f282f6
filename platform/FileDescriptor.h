#pragma once
// An owned POSIX file descriptor, closed with its owner, and whole-buffer I/O on it.

#include <QByteArray>

#include <vector>

#include <sys/uio.h>

namespace platform {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release();
    void reset();

private:
    int m_fd;
};

// Reads to the end of the file; false on a read error.
bool readAll(int fd, QByteArray& data);
// Writes every byte; false on a write error.
bool writeAll(int fd, const QByteArray& data);
// Writes every byte of the pieces, in order, in as few calls as the system allows
// (the pieces are used up); false on a write error.
bool writeAllPieces(int fd, std::vector<iovec>& pieces);

}  // namespace platform
